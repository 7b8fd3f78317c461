// The window's sound output: SDL's audio device playing the session's sound ring. Its sample
// clock is the clock of a window session. The player's choices (mute, the gentle filter, the
// volume) change what is heard, never what is played.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/shared_session.h"
#include "host/sound_ring_player.h"
#include "host/window_settings.h"

namespace host {

class SoundDevice {
public:
    // Nothing, after a line on standard error, when no device opens; machine time then follows
    // the wall clock.
    static std::unique_ptr<SoundDevice> open(HostShared& host, const std::string& programName);
    ~SoundDevice();

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Only the window's thread sets them; volume from kSoftestVolume to kFullVolume.
    void listen(bool muted, bool filtered, int volume) {
        listening_.muted = muted;
        listening_.filtered = filtered;
        listening_.quieterSteps = kFullVolume - volume;
    }

private:
    explicit SoundDevice(HostShared& host) : host_(host) {}

    static void play(void* userdata, Uint8* stream, int length);

    HostShared& host_;
    Listening listening_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace host
