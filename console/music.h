// Music strings: the letter-and-number notation turned into note queue entries for the engine.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/machine.h"
#include "machine/music_engine.h"

namespace console {

enum class Articulation { legato, normal, staccato };

// Lasts from one string to the next for the life of the program.
struct MusicSettings {
    int tempo = 120;  // quarter notes a minute
    int defaultLength = 4;
    int octave = 4;
    Articulation articulation = Articulation::normal;
    bool foreground = true;
};

class MusicPlayer {
public:
    // Every program starts with an empty queue, whatever a program before it left in the machine.
    explicit MusicPlayer(machine::Machine& machine);

    // Plays one string; a refused command raises error 5 (the entries before it stay queued).
    void playMusic(std::string_view text);
    // Silences the speaker and forgets what was queued.
    void stop();

    const MusicSettings& settings() const { return settings_; }

private:
    void playTone(int frequencyHz, std::uint32_t duration);
    void playRest(std::uint32_t duration);
    void queue(machine::NoteEntry entry);

    machine::Machine& machine_;
    MusicSettings settings_;
};

// The entry length in timer ticks for a duration in units of 1/400 s at the nominal rate.
std::uint16_t entryTicks(std::uint32_t duration);

}  // namespace console
