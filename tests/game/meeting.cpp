/*
 * Picks a tree and steers the skier to a set offset from it by the tick in which the tree stands
 * on row 250. Each call of steer() drops a plan that is over or whose tree has changed, asks
 * plan() for a new one if none is left, and turns the plan into a key. When no tree fits, planned_
 * stays empty and the answer is the Up key.
 */
#include "tests/game/meeting.h"

#include <cmath>

#include "tests/game/in_process_game.h"

namespace gametest {

namespace {

constexpr float kTestRow = 250;
constexpr float kTreeStep = 10;
constexpr float kSkierStep = 5;

}  // namespace

void MeetingPlanner::plan(const game::GameState& s) {
    const auto& objectX = *s.objectX;
    const auto& objectY = *s.objectY;
    int first = 0;
    for (int i = 1; i <= 5; ++i)
        if (objectY[i] < kTestRow && (first == 0 || objectY[i] > objectY[first])) first = i;
    for (int i = 1; i <= 5; ++i) {
        const float y = objectY[i];
        if (y < kTreeStep || y >= kTestRow || (choice_ == Choice::first && i != first)) continue;
        // A tree at y = 200 needs (250 - 200) / 10 = 5 ticks.
        const float ticksToTest = (kTestRow - y) / kTreeStep;
        const float x = objectX[i];
        const float skierX = x + static_cast<float>(offset_);
        if (residue_ != kAnyResidue && static_cast<int>(x) % 5 != residue_) continue;
        if (skierX < 210 || skierX > 400 || std::fmod(skierX, kSkierStep) != 0) continue;
        // The skier makes one move a tick, the last one in the tick before the test.
        if (std::fabs(skierX - s.skierX) / kSkierStep > ticksToTest - 1) continue;
        bool alone = true;
        for (int j = 1; j <= 5; ++j) alone = alone && (j == i || objectY[j] != y);
        if (choice_ == Choice::alone && !alone) continue;
        planned_ = Meeting{i, x, skierX, s.tickCount + ticksToTest};
        return;
    }
}

machine::Key MeetingPlanner::steer(const game::GameState& s) {
    if (planned_ && (s.tickCount >= planned_->testTick || (*s.objectX)[planned_->slot] != planned_->treeX ||
                     (*s.objectY)[planned_->slot] < 0))
        planned_.reset();
    if (!planned_) plan(s);
    if (!planned_ || planned_->skierX == s.skierX) return kUpKey;
    return planned_->skierX < s.skierX ? kLeftKey : kRightKey;
}

}  // namespace gametest
