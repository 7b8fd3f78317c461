// Fuzzing the music-string player: any strings, one a line, played one after another on a
// virtual clock, so that the settings and the queue carry from one string to the next.
#include <string>
#include <string_view>

#include "console/music.h"
#include "console/run_time_error.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "host/in_process_session.h"
#include "machine/music_engine.h"

namespace fuzz {

void music(Input input, host::HeadlessSession& pc) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    console::MusicPlayer player(pc.machine());
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        try {
            player.playMusic(text.substr(from, end - from));
        } catch (const console::RunTimeError& error) {
            require(error.number == 5, "a refused command is error 5");
        }
        const console::MusicSettings& settings = player.settings();
        require(settings.tempo >= 32 && settings.tempo <= 255, "the tempo stays in 32 to 255");
        require(settings.defaultLength >= 1 && settings.defaultLength <= 64, "the length stays in 1 to 64");
        require(settings.octave >= 0 && settings.octave <= 6, "the octave stays in 0 to 6");
        require(pc.pc().music.bytesHeld <= 192, "the queue holds at most its 192 bytes");
        from = end + 1;
    }
    player.stop();
    require(!machine::musicEngineRunning(pc.pc().music), "stopping silences the engine");
}

}  // namespace fuzz
