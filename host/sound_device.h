// The window's sound output: SDL's audio device playing the session's sound ring. Its sample
// clock is the clock of a window session. F9 mutes it and F10 softens it, for the listener only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/shared_session.h"
#include "host/sound_ring_player.h"

namespace host {

class SoundDevice {
public:
    // Nothing, after a line on standard error, when no device opens; machine time then follows
    // the wall clock.
    static std::unique_ptr<SoundDevice> open(HostShared& host, const std::string& programName);
    ~SoundDevice();

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Only the window's thread switches them.
    void toggleMuted() { listening_.muted = !listening_.muted; }
    void toggleFiltered() { listening_.filtered = !listening_.filtered; }

private:
    explicit SoundDevice(HostShared& host) : host_(host) {}

    static void play(void* userdata, Uint8* stream, int length);

    HostShared& host_;
    Listening listening_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace host
