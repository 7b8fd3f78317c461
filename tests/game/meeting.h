// A driver for the run loop's tests that reads the game's state: it picks a tree coming down
// the slope and steers the skier so that the tree reaches the skier's row at a chosen offset
// from the skier, to meet it or to pass beside it.
#pragma once

#include <optional>

#include "game/game_state.h"
#include "machine/machine_state.h"

namespace gametest {

struct Meeting {
    int slot = 0;
    float treeX = 0;
    float skierX = 0;
    float testTick = 0;  // the tick in which the tree reaches row 250
};

class MeetingPlanner {
public:
    // offset: skierX - treeX at the meeting; residue: treeX % 5 wanted, or any.
    static constexpr int kAnyResidue = -1;
    // alone: a tree that no other reaches the row with; first: the next tree to reach it (the
    // first of its tick in slot order), so that none passes before it.
    enum class Choice { alone, first };
    MeetingPlanner(int offset, int residue, Choice choice = Choice::alone)
        : offset_(offset), residue_(residue), choice_(choice) {}

    // At a tick's start: the key that brings the skier to the planned place, choosing a tree
    // first if none is planned. A planned tree that has gone (a new run) is forgotten.
    machine::Key steer(const game::GameState& s);
    const std::optional<Meeting>& planned() const { return planned_; }
    void forget() { planned_.reset(); }

private:
    void plan(const game::GameState& s);

    int offset_;
    int residue_;
    Choice choice_;
    std::optional<Meeting> planned_;
};

}  // namespace gametest
