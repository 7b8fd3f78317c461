// The window's frames: once a refresh, in the middle of the refresh before the one that shows
// them when presents wait for the display, as a plain timer at its rate when they do not.
#include <gtest/gtest.h>

#include <vector>

#include "host/frame_schedule.h"

namespace {

TEST(FrameSchedule, FramesComeOnceARefreshAndSyncedPresentsSetTheirPhase) {
    const struct {
        const char* what;
        int refreshHz;
        bool synced;
        // Each step: a frame asked for at that time (ms), then, when present >= 0, its present
        // coming back at that time; the schedule's next frame after it.
        struct Step {
            double frameMs;
            double presentMs;
            double nextMs;
        };
        std::vector<Step> steps;
    } cases[] = {
        {"a timer at the display's rate", 100, false, {{0, 1, 10}, {10, 11, 20}, {20, -1, 30}, {31, -1, 40}}},
        {"an unknown rate is 60 Hz", 0, false, {{0, -1, 1000.0 / 60}}},
        {"after a stall no frames are owed", 100, false, {{0, -1, 10}, {95, -1, 105}}},
        {"a present that waited sets the phase: half a refresh after it", 100, true,
         {{0, 10, 15}, {15, 20, 25}, {25, -1, 35}, {35, 40, 45}}},
        {"a present that missed its refresh moves the phase on", 100, true, {{5, 20, 25}, {25, 40, 45}}},
    };
    for (const auto& c : cases) {
        host::FrameSchedule schedule(c.refreshHz, c.synced);
        for (const auto& step : c.steps) {
            ASSERT_TRUE(schedule.due(step.frameMs / 1000 + 1e-9)) << c.what << ": at " << step.frameMs << " ms";
            schedule.frameTaken(step.frameMs / 1000);
            if (step.presentMs >= 0) schedule.presented(step.presentMs / 1000);
            EXPECT_NEAR(schedule.next() * 1000, step.nextMs, 1e-6) << c.what << ": after " << step.frameMs << " ms";
            EXPECT_FALSE(schedule.due(step.nextMs / 1000 - 0.0001)) << c.what;
        }
    }
}

}  // namespace
