// The device takes what the ring holds; when it runs dry it plays silence without counting it,
// so machine time waits for a slow program instead of running off without it.
#include "host/sound_device.h"

#include <algorithm>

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

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(HostShared& host) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
