// A player that sees nothing but the screen. At the start of every tick it finds the skier and
// the trees on the slope and picks the arrow key that keeps the skier out of every tree's way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "machine/machine_state.h"

namespace gametest {

class Autopilot {
public:
    // Learns what a tree and the skier's three poses look like from the game's image files.
    explicit Autopilot(const std::filesystem::path& gameFolder);

    // At a wait for the next tick: the key to type, or none when the slope shows no run going
    // on (a level's end, a picture, a dialog) or the previous key is still waiting.
    std::optional<machine::Key> steer(const machine::MachineState& pc);
    // Keeps up with the trees at a tick's start while someone else steers.
    void watch(const machine::MachineState& pc);

    // A tree it sees or remembers, left x and top y as last drawn.
    struct Tree {
        int x = 0;
        int y = 0;
    };

    struct Sprite {
        int width = 0;
        int height = 0;
        struct Pixel {
            int dx = 0;
            int dy = 0;
            int colour = 0;
        };
        std::vector<Pixel> pixels;  // the coloured ones, in an order that tells shapes apart fast
    };

private:
    void followTrees(const machine::MachineState& pc);
    void findNewTrees(const machine::MachineState& pc);
    bool treeAt(const machine::MachineState& pc, int x, int y, int fewestSeen) const;
    void cover(const Tree& tree, int by);
    void coverRows(const Tree& tree, int top, int bottom, int by);
    bool coveredByOthers(int x, int y, int ownRects) const;
    std::optional<int> skierDrift(const machine::MachineState& pc, int& skierX) const;
    int chooseDrift(int skierX) const;

    Sprite tree_;
    Sprite poses_[3];  // steering left, straight, steering right
    std::vector<Tree> trees_;
    // For every pixel of the screen, how many known trees' rectangles hold it.
    std::vector<std::uint8_t> cover_;
    std::optional<int> keyDrift_;  // the drift of the key typed at the previous tick's start
};

}  // namespace gametest
