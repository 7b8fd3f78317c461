// Parsing music strings into note queue entries and waiting on the engine as the string asks.
#include "console/music.h"

#include <algorithm>
#include <cctype>

#include "console/run_time_error.h"

namespace console {

namespace {

constexpr int kOctaveSixHz[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
constexpr int kNoteSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
constexpr int kLowestToneHz = 37;

// A shift that rounds: plus one when the last bit shifted out was set.
int frequencyOf(int octave, int semitone) {
    const int shift = 6 - octave;
    const int hz = kOctaveSixHz[semitone];
    if (shift == 0) return hz;
    return (hz >> shift) + ((hz >> (shift - 1)) & 1);
}

// Reads the string's characters with blanks and tabs left out.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() {
        skipBlanks();
        return at_ >= text_.size();
    }
    char peek() {
        skipBlanks();
        return at_ < text_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_]))) : '\0';
    }
    char take() {
        const char c = peek();
        if (at_ < text_.size()) ++at_;
        return c;
    }
    // One to four digits; a fifth only where the string ends right after it. A ";" just after
    // the number goes with it. Returns -1 when no digit stands here.
    long number() {
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return -1;
        long value = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            if (++digits == 5) {
                const int fifth = take() - '0';
                if (!atEnd()) raiseError(ErrorNumber::illegalFunctionCall);
                return value * 10 + fifth;
            }
            value = value * 10 + (take() - '0');
        }
        if (at_ < text_.size() && text_[at_] == ';') ++at_;
        return value;
    }
    std::uint32_t dots(std::uint32_t duration) {
        std::uint32_t added = duration;
        while (peek() == '.') {
            take();
            added /= 2;
            duration += added;
            if (duration > 65535) raiseError(ErrorNumber::illegalFunctionCall);
        }
        return duration;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

long requiredNumber(Reader& reader, long lowest, long highest) {
    const long n = reader.number();
    if (n < lowest || n > highest) raiseError(ErrorNumber::illegalFunctionCall);
    return n;
}

}  // namespace

std::uint16_t entryTicks(std::uint32_t duration) {
    const std::uint32_t ticks = duration + duration / 2;
    return static_cast<std::uint16_t>(ticks > 65535 ? 65535 : ticks);
}

MusicPlayer::MusicPlayer(machine::Machine& machine) : machine_(machine) { stop(); }

void MusicPlayer::queue(machine::NoteEntry entry) {
    machine::MachineState& pc = machine_.pc();
    while (!machine::queueNoteEntry(pc.music, entry)) {
        machine::startMusicEngine(pc);
        // Room comes only with the tick that takes the next entry; the ticks before it only
        // count down the sound playing now, so one wait sleeps through them all.
        machine_.waitUntil(machine::nextMusicTickClocks(pc, std::max<std::uint32_t>(pc.music.ticksLeft, 1)));
    }
}

void MusicPlayer::playRest(std::uint32_t duration) {
    queue({machine::EntryKind::note, entryTicks(duration), machine::kSilentDivisor});
}

void MusicPlayer::playTone(int frequencyHz, std::uint32_t duration) {
    if (frequencyHz < kLowestToneHz) raiseError(ErrorNumber::illegalFunctionCall);
    const auto divisor =
        static_cast<std::uint16_t>(machine::kTimerClocksPerSecond / static_cast<std::uint32_t>(frequencyHz));
    std::uint32_t sounding = duration;
    std::uint32_t gap = 0;
    switch (settings_.articulation) {
        case Articulation::legato: break;
        case Articulation::normal: sounding = std::max<std::uint32_t>(7 * duration / 8, 1); gap = duration / 8; break;
        case Articulation::staccato: sounding = std::max<std::uint32_t>(3 * duration / 4, 1); gap = duration / 4; break;
    }
    queue({machine::EntryKind::note, entryTicks(sounding), divisor});
    if (gap > 0) queue({machine::EntryKind::gap, entryTicks(gap), machine::kSilentDivisor});
}

void MusicPlayer::playMusic(std::string_view text) {
    Reader reader(text);
    auto durationOf = [&](long length) {
        return static_cast<std::uint32_t>(96000 / (settings_.tempo * length));
    };
    while (!reader.atEnd()) {
        const char command = reader.take();
        switch (command) {
            case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
                int semitone = kNoteSemitone[command - 'A'];
                const char accidental = reader.peek();
                if (accidental == '#' || accidental == '+') {
                    if (command == 'B' || command == 'E') raiseError(ErrorNumber::illegalFunctionCall);
                    reader.take();
                    ++semitone;
                } else if (accidental == '-') {
                    if (command == 'C' || command == 'F') raiseError(ErrorNumber::illegalFunctionCall);
                    reader.take();
                    --semitone;
                }
                long length = reader.number();
                if (length <= 0) length = settings_.defaultLength;  // none, or 0
                if (length > 64) raiseError(ErrorNumber::illegalFunctionCall);
                playTone(frequencyOf(settings_.octave, semitone), reader.dots(durationOf(length)));
                break;
            }
            case 'N': {
                const long n = requiredNumber(reader, 0, 84);
                const std::uint32_t duration = reader.dots(durationOf(settings_.defaultLength));
                if (n == 0) playRest(duration);
                else playTone(frequencyOf(static_cast<int>((n - 1) / 12), static_cast<int>((n - 1) % 12)), duration);
                break;
            }
            case 'P': {
                // P0 is a rest of nothing: its dots go with it and nothing is queued.
                const long n = requiredNumber(reader, 0, 64);
                if (n == 0) {
                    reader.dots(0);
                    break;
                }
                playRest(reader.dots(durationOf(n)));
                break;
            }
            case 'L': settings_.defaultLength = static_cast<int>(requiredNumber(reader, 1, 64)); break;
            case 'O': settings_.octave = static_cast<int>(requiredNumber(reader, 0, 6)); break;
            case 'T': settings_.tempo = static_cast<int>(requiredNumber(reader, 32, 255)); break;
            case '<': if (settings_.octave > 0) --settings_.octave; break;
            case '>': if (settings_.octave < 6) ++settings_.octave; break;
            case 'M': {
                switch (reader.take()) {
                    case 'L': settings_.articulation = Articulation::legato; break;
                    case 'N': settings_.articulation = Articulation::normal; break;
                    case 'S': settings_.articulation = Articulation::staccato; break;
                    case 'F': settings_.foreground = true; break;
                    case 'B': settings_.foreground = false; break;
                    default: raiseError(ErrorNumber::illegalFunctionCall);
                }
                break;
            }
            default: raiseError(ErrorNumber::illegalFunctionCall);
        }
    }

    machine::MachineState& pc = machine_.pc();
    if (pc.music.bytesHeld > 0) machine::startMusicEngine(pc);
    if (!settings_.foreground) return;
    // Returns while the last note still sounds: the next string queues up behind it. Until the
    // sound playing now is down to its last tick, each tick only counts it down and the test
    // cannot fail, so the wait goes straight to that tick.
    while (machine::musicEngineRunning(pc.music) && (pc.music.noteEntriesWaiting | pc.music.ticksLeft) >= 2)
        machine_.waitUntil(machine::nextMusicTickClocks(pc, std::max<std::uint32_t>(pc.music.ticksLeft, 2) - 1));
}

void MusicPlayer::stop() { machine::stopMusicEngine(machine_.pc()); }

}  // namespace console
