// A short soak: fifty whole games with seeded random keys, four at a time.
#include <gtest/gtest.h>

#include "tests/reliability/soak.h"
#include "tests/support/run_program.h"

namespace reliability {
namespace {

TEST(ShortSoak, FiftyRandomGamesKeepEveryPromise) {
    SoakOptions options;
    options.jobs = 4;
    options.games = 50;
    options.seed = 1000;
    options.folder = testsupport::freshFolder("short-soak");
    options.levelOneScript = std::filesystem::path(FROST_SOURCE_DIR) / "tests/reliability/level_one.script";
    const SoakReport report = runSoak(options, [](const std::string&) {});
    EXPECT_EQ(report.games, 50);
    EXPECT_TRUE(report.problems.empty()) << describe(report);
    EXPECT_GT(report.levelChanges, 0) << "no game got through a level change:\n" << describe(report);
}

}  // namespace
}  // namespace reliability
