// The seeds and every input a fuzzer ever found a fault with, through their fuzz body: each
// must keep all the promises the body checks (also in builds without libFuzzer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> inputs;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    return inputs;
}

// Every byte of the two sessions' pages alike, but for the machine lock, which only one holds,
// and, unless asked for, the display memory.
bool sameSession(host::HeadlessSession& one, host::HeadlessSession& other, bool displayMemoryToo = true) {
    const auto* a = reinterpret_cast<const std::byte*>(&one.pc());
    const auto* b = reinterpret_cast<const std::byte*>(&other.pc());
    constexpr std::size_t lockAt = offsetof(machine::MachineState, lock);
    constexpr std::size_t planesAt = offsetof(machine::MachineState, vga) + offsetof(machine::VgaState, planes);
    std::vector<std::pair<std::size_t, std::size_t>> leftOut{{lockAt, lockAt + sizeof(machine::MachineState::lock)}};
    if (!displayMemoryToo) leftOut.emplace_back(planesAt, planesAt + sizeof(machine::VgaState::planes));
    std::sort(leftOut.begin(), leftOut.end());
    std::size_t from = 0;
    bool alike = true;
    for (const auto& [at, end] : leftOut) {
        alike = alike && std::memcmp(a + from, b + from, at - from) == 0;
        from = end;
    }
    return alike && std::memcmp(a + from, b + from, sizeof(machine::MachineState) - from) == 0 &&
           std::memcmp(&one.host(), &other.host(), sizeof(host::HostShared)) == 0;
}

class FuzzRegressions : public testing::TestWithParam<fuzz::Body> {
protected:
    static void SetUpTestSuite() { fuzz::enterScratchFolder(); }

    // As the fuzz program runs them, on one session; after each input the session must be as
    // a fresh one again, or one input would change what the next one does. A body that clears
    // the display memory before it looks at it gets planes full of junk, and must end as the
    // same input does on a session made anew.
    static void runAll(const fuzz::Body& body, const std::vector<fs::path>& inputs) {
        const bool clearsTheDisplay = body.changes == fuzz::Changes::everythingClearingTheDisplayFirst;
        host::HeadlessSession session;
        host::HeadlessSession fresh;
        host::HeadlessSession clean;
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            const std::vector<std::uint8_t> bytes = bytesOf(input);
            try {
                fuzz::setBack(body, session);
                if (clearsTheDisplay) std::memset(session.pc().vga.planes, 0xA5, sizeof session.pc().vga.planes);
                body.run(bytes, session);
                if (clearsTheDisplay) {
                    clean.reset();
                    body.run(bytes, clean);
                    EXPECT_TRUE(sameSession(session, clean)) << "what the display memory held before the run still shows";
                }
            } catch (const fuzz::FuzzFailure& failure) {
                ADD_FAILURE() << failure.what();
            }
            fuzz::setBack(body, session);
            EXPECT_TRUE(sameSession(session, fresh, !clearsTheDisplay))
                << "the reset leaves something of the input behind, or the body changed what it says it leaves alone";
            EXPECT_TRUE(session.frontEnd().keys.empty() && session.frontEnd().nextKey == 0);
        }
    }
};

// The seeds, and every input a fuzzer found a fault with (added under fuzz_cases/BODY/).
TEST_P(FuzzRegressions, SeedsAndFoundInputsKeepEveryPromise) {
    const std::vector<fs::path> seeds = inputsIn(fs::path(FROST_FUZZ_SEEDS) / GetParam().name);
    ASSERT_FALSE(seeds.empty()) << "the seed corpus was not made";
    runAll(GetParam(), seeds);
    runAll(GetParam(), inputsIn(fs::path(FROST_SOURCE_DIR) / "tests/reliability/fuzz_cases" / GetParam().name));
}

// The reset for bodies that never draw: the display memory, first and last byte, stays as it
// stands, and everything around it, the latches right after it too, is set back.
TEST(SessionReset, AllButTheDisplayMemoryLeavesThePlanesAndSetsBackTheRest) {
    host::HeadlessSession session;
    host::HeadlessSession fresh;
    machine::MachineState& pc = session.pc();
    pc.vga.planes[0][0] = 0xA5;
    pc.vga.planes[3][machine::kPlaneBytes - 1] = 0x5A;
    pc.vga.latches[0] = 0x77;
    pc.bios.cursorRow = 9;
    pc.music.bytesHeld = 3;
    session.frontEnd().keys.push_back({});

    session.resetAllButDisplayMemory();
    EXPECT_EQ(pc.vga.planes[0][0], 0xA5);
    EXPECT_EQ(pc.vga.planes[3][machine::kPlaneBytes - 1], 0x5A);
    pc.vga.planes[0][0] = fresh.pc().vga.planes[0][0];
    pc.vga.planes[3][machine::kPlaneBytes - 1] = fresh.pc().vga.planes[3][machine::kPlaneBytes - 1];
    EXPECT_TRUE(sameSession(session, fresh)) << "only the display memory may stay as it stood";
    EXPECT_TRUE(session.frontEnd().keys.empty());

    pc.vga.planes[1][100] = 0x11;
    session.reset();
    EXPECT_TRUE(sameSession(session, fresh)) << "the whole reset sets the display memory back too";
}

INSTANTIATE_TEST_SUITE_P(Bodies, FuzzRegressions, testing::ValuesIn(fuzz::kBodies),
                         [](const testing::TestParamInfo<fuzz::Body>& info) { return std::string(info.param.name); });

}  // namespace
