// The art of the slope keeps the game's screen clean and fair: moving blocks erase their own
// trail, the eraser and the end-of-level animation leave nothing behind, and a collision comes
// when skier and pine visibly touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/assets/game_screen.h"

namespace assetstest {
namespace {

class SlopeArt : public GameScreen {
protected:
    void SetUp() override {
        GameScreen::SetUp();
        for (const char* pose : kPoses) load(pose, game::kPoseElements);
        load("SKAVRN.004", game::kPoseElements);
        load("SKAVRN.003", game::kPoseElements);
        load("Skavrn.032", game::kSmallElements);
        load("Skavrn.033", game::kSmallElements);
    }
    // The columns in which a drawing left any colour, within a band of rows.
    std::optional<std::pair<int, int>> colouredColumns(int y1, int y2) const {
        std::optional<std::pair<int, int>> span;
        for (int x = 208; x <= 445; ++x)
            for (int y = y1; y <= y2; ++y)
                if (pixel(x, y) != 0) {
                    span = span ? std::pair{span->first, x} : std::pair{x, x};
                    break;
                }
        return span;
    }
    void slope() { fill(208, 0, 445, 349, 0); }

    static constexpr const char* kPoses[] = {"SKAVRN.005", "SKAVRN.006", "SKAVRN.007"};
};

TEST_F(SlopeArt, TheObjectCoversItsOwnTrailMovingDown) {
    for (int y = 0; y <= 270; y += 10) {
        slope();
        draw("SKAVRN.004", 300, y);
        draw("SKAVRN.004", 300, y + 10);
        const std::vector<int> moved = region(208, 0, 445, 349);
        slope();
        draw("SKAVRN.004", 300, y + 10);
        EXPECT_EQ(moved, region(208, 0, 445, 349)) << "from y = " << y;
    }
}

// A tick draws the skier at its new place in the pose of the key just read: any pose may follow
// any other, moved by -5, 0 or +5.
TEST_F(SlopeArt, TheSkierCoversItsOwnTrailMovingSideways) {
    for (const char* before : kPoses)
        for (const char* after : kPoses)
            for (int drift : {-5, 0, 5}) {
                SCOPED_TRACE(std::string(before) + " then " + after + " moved " + std::to_string(drift));
                slope();
                draw(before, 300, 250);
                draw(after, 300 + drift, 250);
                const std::vector<int> moved = region(208, 240, 445, 319);
                slope();
                draw(after, 300 + drift, 250);
                EXPECT_EQ(moved, region(208, 240, 445, 319));
            }
}

TEST_F(SlopeArt, TheEraserTakesAwayTheObjectAtTheBottom) {
    slope();
    draw("SKAVRN.004", 400, 270);
    draw("SKAVRN.004", 400, 280);
    draw("SKAVRN.003", 400, 280);
    EXPECT_TRUE(allOfColour(208, 0, 445, 349, 0));
    EXPECT_TRUE(allOfColour(446, 0, 639, 349, 0)) << "the eraser must not reach the right panel";
}

// The end-of-level animation: skier taken away, banner, the rising skier's trail, the curtain,
// the banner again and the eraser at the top leave only the banner on the slope.
TEST_F(SlopeArt, TheEndOfLevelAnimationLeavesNoTrailOfTheRisingSkier) {
    for (int skierX : {210, 305, 400}) {
        SCOPED_TRACE(skierX);
        auto banner = [&] {
            for (int i = 0; i <= 11; ++i) {
                draw("Skavrn.032", 206 + 20 * i, 40);
                draw("Skavrn.033", 216 + 20 * i, 40);
            }
        };
        slope();
        draw("SKAVRN.006", skierX, 250);
        draw("SKAVRN.006", skierX, 250, BlockAction::bitXor);
        banner();
        for (int y = 199; y >= 0; --y) draw("SKAVRN.006", skierX, y, BlockAction::bitOr);
        for (int r = 249; r >= 65; --r) fill(skierX, 200, skierX + 21, r, 0);
        banner();
        draw("SKAVRN.003", skierX, 0);
        const std::vector<int> after = region(208, 0, 445, 319);
        slope();
        banner();
        draw("SKAVRN.003", skierX, 0);
        EXPECT_EQ(after, region(208, 0, 445, 319));
    }
}

// The game calls it a collision when objectX - 17 < skierX < objectX + 20, tested when the pine
// stands on the skier's row (y = 250). Drawn side by side, the two must overlap exactly then.
TEST_F(SlopeArt, ACollisionIsWhenSkierAndPineVisiblyTouch) {
    const int objectX = 300;
    slope();
    draw("SKAVRN.004", objectX, 250);
    const auto pine = colouredColumns(250, 319);
    ASSERT_TRUE(pine);
    for (const char* pose : kPoses)
        for (int skierX = objectX - 30; skierX <= objectX + 30; ++skierX) {
            slope();
            draw(pose, skierX, 250);
            const auto skier = colouredColumns(250, 319);
            ASSERT_TRUE(skier) << pose;
            const bool touching = skier->first <= pine->second && skier->second >= pine->first;
            const bool collision = objectX - 17 < skierX && objectX + 20 > skierX;
            EXPECT_EQ(touching, collision) << pose << " at skierX = " << skierX;
        }
}

// The skier is drawn before the objects in a tick; a pine that passes beside the skier (no
// collision) must not blank any of the skier with its black surround.
TEST_F(SlopeArt, APinePassingBesideTheSkierLeavesTheSkierWhole) {
    for (const char* pose : kPoses)
        for (int skierX : {300 - 17, 300 + 20}) {
            slope();
            draw(pose, skierX, 250);
            const std::vector<int> alone = region(208, 240, 445, 319);
            for (int y : {240, 250, 260}) {
                slope();
                draw(pose, skierX, 250);
                draw("SKAVRN.004", 300, y);
                const std::vector<int> both = region(208, 240, 445, 319);
                for (std::size_t i = 0; i < both.size(); ++i) {
                    if (alone[i] == 0) continue;
                    ASSERT_EQ(both[i], alone[i]) << pose << " at " << skierX << ", pine at y " << y;
                }
            }
        }
}

}  // namespace
}  // namespace assetstest
