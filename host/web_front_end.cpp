// The page's side lives in web/page.js (Module.frostPage); these are the few calls across.
#include "host/web_front_end.h"

#include <emscripten.h>

#include <algorithm>

#include "host/key_table.h"
#include "host/png_file.h"
#include "host/script_player.h"

// clang-format off
EM_JS(double, frostPageHeardSamples, (), { return Module.frostPage.heardSamples(); });
EM_JS(void, frostPageFollowFrom, (double samples), { Module.frostPage.followFrom(samples); });
EM_JS(void, frostPagePlay, (const std::int16_t* samples, int count), { Module.frostPage.play(samples, count); });
EM_JS(void, frostPageShow, (const std::uint32_t* pixels, int width, int height), {
    Module.frostPage.show(pixels, width, height);
});
EM_JS(int, frostPageNextKey, (), { return Module.frostPage.nextKey(); });
EM_JS(int, frostPagePaused, (), { return Module.frostPage.paused() ? 1 : 0; });
EM_JS(int, frostPageScreenshotWanted, (), { return Module.frostPage.screenshotWanted() ? 1 : 0; });
EM_JS(void, frostPageSaveScreenshot, (const std::uint8_t* png, int bytes), { Module.frostPage.saveScreenshot(png, bytes); });
// clang-format on

namespace host {

namespace {

constexpr std::uint64_t kStepClocks = machine::kTimerClocksPerSecond / 250;
// Browsers hand sound over in larger blocks than a desktop device does: more lead.
constexpr double kLeadSamples = kSampleRate * 0.08;
constexpr double kLongestLagSamples = kSampleRate * 0.1;  // given up, not caught up
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kScriptedFrameMs = 1000.0 / 20;
constexpr int kPausedNapMs = 50;

// The screen to the canvas, at most once a frame of the page's; true when it was shown.
bool showNowAndThen(const machine::MachineState& pc, machine::Frame& frame, double& shownAtMs, double everyMs) {
    const double now = emscripten_get_now();
    if (now - shownAtMs < everyMs) return false;
    shownAtMs = now;
    machine::scanOut(pc, frame);
    frostPageShow(frame.pixels.data(), frame.width, frame.height);
    return true;
}

void saveScreenshotIfWanted(const machine::MachineState& pc) {
    if (frostPageScreenshotWanted() == 0) return;
    machine::Frame shot;
    machine::scanOut(pc, shot);
    const std::vector<std::uint8_t> png = encodePng(shot);
    frostPageSaveScreenshot(png.data(), static_cast<int>(png.size()));
}

}  // namespace

PlayedPageFrontEnd::PlayedPageFrontEnd(SharedSession session, std::vector<ScriptEvent> events, std::string programName)
    : SessionFrontEnd(session, std::move(events), std::move(programName)) {
    host().deviceOpen = true;  // the page takes every sample from the ring
    frostPageFollowFrom(0);
}

void PlayedPageFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    const std::uint64_t keysBefore = pc.keyboard.keysTyped;
    while (!sessionOver(pc)) {
        takePageKeys(pc);
        if (wake != machine::WakeOn::deadline && pc.keyboard.keysTyped != keysBefore) return;
        if (pc.session.nowClocks >= deadlineClocks) return;
        advanceTo(pc, std::min(deadlineClocks, pc.session.nowClocks + kStepClocks));
        keepPace(pc);
    }
}

void PlayedPageFrontEnd::takePageKeys(machine::MachineState& pc) {
    machine::Machine machine(pc, *this);
    for (int packed = frostPageNextKey(); packed >= 0; packed = frostPageNextKey())
        typeKey(machine, host(), machine::Key{static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)});
}

void PlayedPageFrontEnd::passSamplesToPage() {
    SoundRing& ring = host().ring;
    const std::uint64_t written = ring.written.load();
    samples_.clear();
    for (std::uint64_t at = ring.read.load(); at < written; ++at) samples_.push_back(ring.samples[at % kRingSamples]);
    ring.read.store(written);
    if (!samples_.empty()) frostPagePlay(samples_.data(), static_cast<int>(samples_.size()));
}

void PlayedPageFrontEnd::keepPace(machine::MachineState& pc) {
    passSamplesToPage();
    showNowAndThen(pc, frame_, shownAtMs_, kFrameMs);
    saveScreenshotIfWanted(pc);
    const auto made = static_cast<double>(host().speaker.samplesMade);
    if (frostPagePaused() != 0) {
        while (frostPagePaused() != 0) emscripten_sleep(kPausedNapMs);
        frostPageFollowFrom(made);  // the hidden time never happened
    }
    // A program that computed for long fell behind: it goes on from here instead of racing.
    if (frostPageHeardSamples() - made > kLongestLagSamples) frostPageFollowFrom(made);
    for (double ahead = made - frostPageHeardSamples(); ahead > kLeadSamples; ahead = made - frostPageHeardSamples())
        emscripten_sleep(static_cast<unsigned>(std::max(1.0, (ahead - kLeadSamples) * 1000 / kSampleRate)));
}

void ScriptedPageFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    HeadlessFrontEnd::letTimePass(pc, deadlineClocks, wake);
    // Virtual time does not look at the wall clock: letting the page breathe changes nothing.
    if (showNowAndThen(pc, frame_, shownAtMs_, kScriptedFrameMs)) emscripten_sleep(0);
}

}  // namespace host
