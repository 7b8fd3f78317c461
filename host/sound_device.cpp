// The device takes what the ring holds; when it runs dry it plays silence without counting it,
// so machine time waits for a slow program instead of running off without it.
#include "host/sound_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace host {

namespace {

constexpr Uint16 kDeviceBufferSamples = 512;

// The sound libraries SDL tries in turn write their own complaints to standard error on a
// machine without sound; the one line that matters is ours.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

SDL_AudioDeviceID openDevice(SDL_AudioCallback callback, void* userdata, std::string& error) {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kSampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferSamples;
    wanted.callback = callback;
    wanted.userdata = userdata;
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

}  // namespace

void SoundDevice::play(void* userdata, Uint8* stream, int length) {
    auto& device = *static_cast<SoundDevice*>(userdata);
    playFromRing(device.host_.ring, device.listening_, reinterpret_cast<std::int16_t*>(stream),
                 static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

std::unique_ptr<SoundDevice> SoundDevice::open(HostShared& host, const std::string& programName) {
    std::unique_ptr<SoundDevice> sound(new SoundDevice(host));
    std::string error;
    sound->device_ = openDevice(&SoundDevice::play, sound.get(), error);
    if (sound->device_ == 0) {
        std::fprintf(stderr, "%s: no sound device (%s); going on without sound\n", programName.c_str(), error.c_str());
        return nullptr;
    }
    host.ring.read.store(host.ring.written.load());
    host.deviceOpen = true;
    SDL_PauseAudioDevice(sound->device_, 0);
    return sound;
}

SoundDevice::~SoundDevice() {
    if (device_ == 0) return;
    host_.deviceOpen = false;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host
