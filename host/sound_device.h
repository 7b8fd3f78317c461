// The window's sound output: SDL's audio device playing the session's sound ring. Its sample
// clock is the clock of a window session.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/shared_session.h"

namespace host {

class SoundDevice {
public:
    // Nothing, after a line on standard error, when no device opens; machine time then follows
    // the wall clock.
    static std::unique_ptr<SoundDevice> open(HostShared& host, const std::string& programName);
    ~SoundDevice();

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

private:
    SoundDevice(HostShared& host, SDL_AudioDeviceID device) : host_(host), device_(device) {}

    HostShared& host_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace host
