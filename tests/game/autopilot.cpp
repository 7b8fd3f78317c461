#include "tests/game/autopilot.h"

#include <algorithm>
#include <cstdlib>

#include "machine/keyboard.h"
#include "tests/console/console_fixture.h"
#include "tests/game/in_process_game.h"
#include "tests/game/picture.h"

namespace gametest {

namespace {

// The rules of the slope as a player learns them: the skier stands on row 250 at x 210 to 400
// in steps of 5; a tree moves 10 pixels a tick, shows first at y 10, tests the skier's row at
// y 250 and is wiped at y 280; a tree at x meets the skier at X when x - 17 < X < x + 20.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kSkierRow = 250;
constexpr int kLeftmostSkier = 210;
constexpr int kSkierPlaces = 39;
constexpr int kSkierStep = 5;
constexpr int kTreeStep = 10;
constexpr int kTreeTestRow = 250;
constexpr int kTreeWipeRow = 280;
constexpr int kLeftmostTree = 210;
constexpr int kRightmostTree = 400;
constexpr int kNewTreeRow = 10;
constexpr int kLongestLookAhead = (kTreeTestRow - kTreeStep) / kTreeStep;  // a tree first seen at 10
constexpr int kFewestTreePixelsSeen = 40;
constexpr int kFewestSkierPixelsSeen = 30;
constexpr int kTreeSamples = 16;
constexpr int kCentreX = 305;

Autopilot::Sprite spriteOf(const Picture& picture) {
    Autopilot::Sprite sprite{picture.width, picture.height, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != 0) sprite.pixels.push_back({x, y, picture.at(x, y)});
    // Neighbouring pixels tend to agree; a scattered order finds a mismatch in a pixel or two.
    std::stable_sort(sprite.pixels.begin(), sprite.pixels.end(), [](const auto& a, const auto& b) {
        return (a.dx * 7919 + a.dy * 104729) % 97 < (b.dx * 7919 + b.dy * 104729) % 97;
    });
    return sprite;
}

bool meets(int treeX, int skierX) { return treeX - 17 < skierX && treeX + 20 > skierX; }

machine::Key keyFor(int step) {
    if (step < 0) return kLeftKey;
    if (step > 0) return kRightKey;
    return kUpKey;  // stand still
}

}  // namespace

Autopilot::Autopilot(const std::filesystem::path& gameFolder)
    : tree_(spriteOf(loadPicture(gameFolder / "SKAVRN.004"))),
      poses_{spriteOf(loadPicture(gameFolder / "SKAVRN.005")), spriteOf(loadPicture(gameFolder / "SKAVRN.006")),
             spriteOf(loadPicture(gameFolder / "SKAVRN.007"))},
      cover_(static_cast<std::size_t>(kScreenWidth * kScreenHeight), 0) {}

std::optional<machine::Key> Autopilot::steer(const machine::MachineState& pc) {
    if (pc.bios.videoMode != machine::kBios640x350x16) return std::nullopt;
    followTrees(pc);
    findNewTrees(pc);
    int shownX = 0;
    const std::optional<int> shownDrift = skierDrift(pc, shownX);
    if (!shownDrift) {
        keyDrift_.reset();
        return std::nullopt;
    }
    if (machine::keyWaiting(pc.keyboard)) return std::nullopt;
    // The skier shown was drawn before the last tick's move; the key typed then, or else the
    // pose, tells the drift of that move.
    const int drift = keyDrift_ ? *keyDrift_ : *shownDrift;
    const int skierX = std::clamp(shownX + drift, kLeftmostSkier, kLeftmostSkier + (kSkierPlaces - 1) * kSkierStep);
    const int step = chooseDrift(skierX);
    keyDrift_ = step * kSkierStep;
    return keyFor(step);
}

void Autopilot::watch(const machine::MachineState& pc) {
    if (pc.bios.videoMode != machine::kBios640x350x16) return;
    followTrees(pc);
    findNewTrees(pc);
    keyDrift_.reset();
}

void Autopilot::cover(const Tree& tree, int by) {
    coverRows(tree, tree.y, tree.y + tree_.height, by);
}

void Autopilot::coverRows(const Tree& tree, int top, int bottom, int by) {
    const int last = std::min(bottom, kScreenHeight);
    const int right = std::min(tree.x + tree_.width, kScreenWidth);
    for (int y = top; y < last; ++y) {
        std::uint8_t* row = &cover_[static_cast<std::size_t>(y * kScreenWidth)];
        for (int x = tree.x; x < right; ++x) row[x] = static_cast<std::uint8_t>(row[x] + by);
    }
}

bool Autopilot::coveredByOthers(int x, int y, int ownRects) const {
    return cover_[static_cast<std::size_t>(y * kScreenWidth + x)] > ownRects;
}

// Every tree moved on by one step since the last look; one that no longer shows where it
// should has gone with a new run or a new level.
void Autopilot::followTrees(const machine::MachineState& pc) {
    // Each rectangle moves down a step: its top rows leave it, as many rows below join it.
    std::vector<Tree> moved;
    for (Tree tree : trees_) {
        coverRows(tree, tree.y, tree.y + kTreeStep, -1);
        tree.y += kTreeStep;
        if (tree.y <= kTreeWipeRow) {
            coverRows(tree, tree.y + tree_.height - kTreeStep, tree.y + tree_.height, +1);
            moved.push_back(tree);
        } else {
            coverRows(tree, tree.y, tree.y + tree_.height - kTreeStep, -1);
        }
    }
    trees_.clear();
    for (const Tree& tree : moved) {
        bool seen = tree.y == kTreeWipeRow;  // its eraser still covers the skier's feet
        int sampled = 0;
        for (std::size_t i = 0; i < tree_.pixels.size() && !seen && sampled < kTreeSamples; ++i) {
            const Sprite::Pixel& p = tree_.pixels[i];
            const int x = tree.x + p.dx, y = tree.y + p.dy;
            if (coveredByOthers(x, y, 1)) continue;
            seen = consoletest::pixelAt(pc, x, y) == p.colour;
            ++sampled;
        }
        if (seen || sampled == 0) {
            trees_.push_back(tree);
        } else {
            cover(tree, -1);
        }
    }
}

bool Autopilot::treeAt(const machine::MachineState& pc, int x, int y, int fewestSeen) const {
    int seen = 0;
    const Sprite::Pixel* pixels = tree_.pixels.data();
    for (std::size_t i = 0, n = tree_.pixels.size(); i < n; ++i) {
        const Sprite::Pixel& p = pixels[i];
        const int sx = x + p.dx, sy = y + p.dy;
        if (consoletest::pixelAt(pc, sx, sy) == p.colour) {
            seen += !coveredByOthers(sx, sy, 0);
        } else if (!coveredByOthers(sx, sy, 0)) {
            return false;
        }
    }
    return seen >= fewestSeen;
}

// New trees come in at the top, one step down from where they start; a tree partly hidden by
// another is found once the other is known.
void Autopilot::findNewTrees(const machine::MachineState& pc) {
    const int y = kNewTreeRow;
    for (bool found = true; found;) {
        found = false;
        // Behind another tree a new one may show only a pixel or two.
        bool known[kScreenWidth] = {};
        bool behind[kScreenWidth] = {};
        for (const Tree& tree : trees_) {
            if (tree.y == y) known[tree.x] = true;
            if (std::abs(tree.y - y) >= tree_.height) continue;
            for (int x = std::max(0, tree.x - tree_.width + 1); x < std::min(kScreenWidth, tree.x + tree_.width); ++x)
                behind[x] = true;
        }
        for (int x = kLeftmostTree; x <= kRightmostTree; ++x) {
            if (known[x] || !treeAt(pc, x, y, behind[x] ? 1 : kFewestTreePixelsSeen)) continue;
            trees_.push_back({x, y});
            cover(trees_.back(), +1);
            found = true;
        }
    }
}

std::optional<int> Autopilot::skierDrift(const machine::MachineState& pc, int& skierX) const {
    for (int place = 0; place < kSkierPlaces; ++place) {
        const int x = kLeftmostSkier + place * kSkierStep;
        for (int pose = 0; pose < 3; ++pose) {
            int seen = 0;
            bool matches = true;
            const Sprite::Pixel* pixels = poses_[pose].pixels.data();
            for (std::size_t i = 0, n = poses_[pose].pixels.size(); i < n; ++i) {
                const Sprite::Pixel& p = pixels[i];
                const int sx = x + p.dx, sy = kSkierRow + p.dy;
                if (coveredByOthers(sx, sy, 0)) continue;
                if (consoletest::pixelAt(pc, sx, sy) != p.colour) {
                    matches = false;
                    break;
                }
                ++seen;
            }
            if (matches && seen >= kFewestSkierPixelsSeen) {
                skierX = x;
                return (pose - 1) * kSkierStep;
            }
        }
    }
    return std::nullopt;
}

// Looks ahead to every tree on the slope: step j is the move j ticks from now, and reach says
// how many of those moves a path from each place survives.
int Autopilot::chooseDrift(int skierX) const {
    bool danger[kLongestLookAhead + 2][kSkierPlaces] = {};
    int lookAhead = 0;
    for (const Tree& tree : trees_) {
        if (tree.y > kTreeTestRow - kTreeStep || tree.y < kTreeStep) continue;
        const int j = (kTreeTestRow - kTreeStep - tree.y) / kTreeStep;
        lookAhead = std::max(lookAhead, j + 1);
        // A tree drawn over another one a step behind it can hide it whole: so each tree stands
        // for two, the one seen and one that may follow it through the same place.
        for (int place = 0; place < kSkierPlaces; ++place) {
            if (!meets(tree.x, kLeftmostSkier + place * kSkierStep)) continue;
            danger[j][place] = true;
            danger[j + 1][place] = true;
        }
    }
    int reach[kLongestLookAhead + 2][kSkierPlaces];
    for (int place = 0; place < kSkierPlaces; ++place) reach[lookAhead + 1][place] = lookAhead + 1;
    for (int j = lookAhead; j >= 1; --j) {
        const int* later = reach[j + 1];
        for (int place = 0; place < kSkierPlaces; ++place) {
            int best = j - 1;
            if (!danger[j][place]) {
                const int left = place > 0 ? place - 1 : 0;
                const int right = place < kSkierPlaces - 1 ? place + 1 : place;
                best = later[left] > later[place] ? later[left] : later[place];
                best = later[right] > best ? later[right] : best;
            }
            reach[j][place] = best;
        }
    }
    const int here = (skierX - kLeftmostSkier) / kSkierStep;
    int chosen = 0;
    int chosenReach = -1;
    int chosenDistance = 0;
    for (const int step : {0, -1, 1}) {
        const int next = std::clamp(here + step, 0, kSkierPlaces - 1);
        const int r = lookAhead == 0 ? 1 : reach[1][next];
        const int distance = std::abs(kLeftmostSkier + next * kSkierStep - kCentreX);
        if (r > chosenReach || (r == chosenReach && distance < chosenDistance)) {
            chosen = step;
            chosenReach = r;
            chosenDistance = distance;
        }
    }
    return chosen;
}

}  // namespace gametest
