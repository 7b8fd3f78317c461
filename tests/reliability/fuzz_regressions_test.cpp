// The seeds and every input a fuzzer ever found a fault with, through their fuzz body: each
// must keep all the promises the body checks (also in builds without libFuzzer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

class FuzzRegressions : public testing::TestWithParam<fuzz::Body> {
protected:
    static void SetUpTestSuite() { fuzz::enterScratchFolder(); }

    static void runAll(const fuzz::Body& body, const std::vector<fs::path>& inputs) {
        host::HeadlessSession session;
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            const std::vector<std::uint8_t> bytes = bytesOf(input);
            try {
                session.reset();
                body.run(bytes, session);
            } catch (const fuzz::FuzzFailure& failure) {
                ADD_FAILURE() << failure.what();
            }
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

INSTANTIATE_TEST_SUITE_P(Bodies, FuzzRegressions, testing::ValuesIn(fuzz::kBodies),
                         [](const testing::TestParamInfo<fuzz::Body>& info) { return std::string(info.param.name); });

}  // namespace
