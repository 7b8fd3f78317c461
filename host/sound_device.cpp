// The device takes what the ring holds; when it runs dry it plays silence without counting it,
// so machine time waits for a slow program instead of running off without it.
#include "host/sound_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

constexpr Uint16 kDeviceBufferSamples = 512;

void playFromRing(void* userdata, Uint8* stream, int length) {
    SoundRing& ring = static_cast<HostShared*>(userdata)->ring;
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const auto wanted = static_cast<std::uint64_t>(length) / sizeof(std::int16_t);
    const std::uint64_t read = ring.read.load(std::memory_order_relaxed);
    const std::uint64_t held = ring.written.load(std::memory_order_acquire) - read;
    const std::uint64_t taken = std::min(wanted, held);
    for (std::uint64_t i = 0; i < taken; ++i) out[i] = ring.samples[(read + i) % kRingSamples];
    std::fill(out + taken, out + wanted, std::int16_t{0});
    ring.read.store(read + taken, std::memory_order_release);
}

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

SDL_AudioDeviceID openDevice(HostShared& host, std::string& error) {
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
    wanted.callback = playFromRing;
    wanted.userdata = &host;
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(HostShared& host, const std::string& programName) {
    std::string error;
    const SDL_AudioDeviceID device = openDevice(host, error);
    if (device == 0) {
        std::fprintf(stderr, "%s: no sound device (%s); going on without sound\n", programName.c_str(), error.c_str());
        return nullptr;
    }
    host.ring.read.store(host.ring.written.load());
    host.deviceOpen = true;
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SoundDevice>(new SoundDevice(host, device));
}

SoundDevice::~SoundDevice() {
    host_.deviceOpen = false;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host
