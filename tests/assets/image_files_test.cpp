// Every image file loads into the array the game gives it and draws at every place the game
// draws it, with the game's action, without an error.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "console/run_time_error.h"
#include "tests/assets/game_screen.h"

namespace assetstest {
namespace {

struct Place {
    int x = 0;
    int y = 0;
    BlockAction action = BlockAction::replace;
};

struct FixedBlock {
    const char* file;
    int elements;
    std::vector<Place> places;
};

constexpr BlockAction R = BlockAction::replace;
constexpr BlockAction X = BlockAction::bitXor;

// The game's table: file, array, places and actions (title blocks included).
const FixedBlock kFixedBlocks[] = {
    {"Skavrn.008", kLargeElements, {{52, 249, X}}},
    {"Skavrn.009", kLargeElements, {{50, 10, X}}},
    {"Skavrn.010", kSmallElements, {{50, 148, X}}},
    {"Skavrn.011", kSmallElements, {{464, 10, X}}},
    {"Skavrn.012", kSmallElements, {{555, 11, X}, {555, 39, X}, {482, 151, X}}},
    {"Skavrn.013", kSmallElements, {{464, 38, X}}},
    {"Skavrn.014", kSmallElements, {{464, 66, X}}},
    {"Skavrn.015", kSmallElements, {{555, 66, X}, {555, 94, X}}},
    {"Skavrn.016", kSmallElements, {{464, 114, X}}},
    {"Skavrn.017", kSmallElements, {{31, 142, X}}},
    {"Skavrn.018", kSmallElements, {{122, 149, X}, {212, 149, X}, {302, 149, X}, {392, 149, X}}},
    {"Skavrn.019", kSmallElements, {{464, 86, X}}},
    {"Skavrn.020", kLargeElements, {{490, 230, X}}},
    {"Skavrn.022", kLargeElements, {{280, 140, R}}},
    {"Skavrn.023", kSmallElements, {{280, 140, R}, {280, 140, X}}},
    {"Skavrn.024", kSmallElements, {{52, 182, R}}},
    {"Skavrn.026", kSmallElements, {{492, 190, R}}},
    {"Skavrn.027", kSmallElements, {{492, 190, R}}},
    {"Skavrn.028", kSmallElements, {{52, 125, R}}},
    {"Skavrn.029", kSmallElements, {{52, 125, R}}},
    {"Skavrn.035", kSmallElements, {{464, 151, R}}},
    {"Skavrn.037", kLargeElements, {{280, 120, R}}},
    {"Skavrn.036", kSmallElements, {{280, 193, R}}},
    {"Skavrn.040", kSmallElements, {{300, 131, R}, {300, 131, X}}},
};

class ImageFiles : public GameScreen {};

TEST_F(ImageFiles, FixedBlocksDrawAtEveryPlaceOfTheGame) {
    for (const FixedBlock& block : kFixedBlocks) {
        SCOPED_TRACE(block.file);
        ASSERT_NO_THROW(load(block.file, block.elements));
        for (const Place& place : block.places) EXPECT_NO_THROW(draw(block.file, place.x, place.y, place.action));
    }
}

TEST_F(ImageFiles, MovingBlocksDrawWhereverTheyGo) {
    ASSERT_NO_THROW(load("SKAVRN.004", kPoseElements));
    ASSERT_NO_THROW(load("SKAVRN.003", kPoseElements));
    ASSERT_NO_THROW(load("Skavrn.032", kSmallElements));
    ASSERT_NO_THROW(load("Skavrn.033", kSmallElements));
    for (int x : {210, 305, 400}) {
        for (int y = 10; y <= 280; y += 10) EXPECT_NO_THROW(draw("SKAVRN.004", x, y)) << x << "," << y;
        EXPECT_NO_THROW(draw("SKAVRN.003", x, 280));
        EXPECT_NO_THROW(draw("SKAVRN.003", x, 0));
    }
    for (int i = 0; i <= 11; ++i) {
        EXPECT_NO_THROW(draw("Skavrn.032", 206 + 20 * i, 40));
        EXPECT_NO_THROW(draw("Skavrn.033", 216 + 20 * i, 40));
    }
}

// The three poses share one storage of 3000 elements, 1000 each.
class SkierStorage : public GameScreen {
protected:
    void SetUp() override {
        GameScreen::SetUp();
        for (auto [file, element] : kPoses) console::loadImageFile(std::string(FROST_GAME_DIR) + "/" + file, skier, element);
    }
    static constexpr std::pair<const char*, int> kPoses[] = {{"SKAVRN.005", 1}, {"SKAVRN.006", 1001}, {"SKAVRN.007", 2001}};
    console::BlockStorage skier{1, 3000};
};

TEST_F(SkierStorage, EveryPoseDrawsAlongTheSkiersRowAndUpTheSlope) {
    for (auto [file, element] : kPoses)
        for (int x = 210; x <= 400; x += 5)
            EXPECT_NO_THROW(con.drawBlock(float(x), 250, skier, element, BlockAction::replace)) << file << x;
    for (int x : {210, 400})
        for (int y = 199; y >= 0; --y)
            EXPECT_NO_THROW(con.drawBlock(float(x), float(y), skier, 1001, BlockAction::bitOr)) << y;
}

TEST_F(SkierStorage, NoPoseRunsIntoTheNextOnesRoom) {
    for (auto [file, element] : kPoses) {
        SCOPED_TRACE(file);
        con.clearScreen();
        con.drawBlock(300, 250, skier, element, BlockAction::replace);
        const std::vector<int> shared = region(290, 240, 340, 319);
        con.clearScreen();
        load(file, kPoseElements);
        draw(file, 300, 250);
        EXPECT_EQ(region(290, 240, 340, 319), shared);
    }
}

}  // namespace
}  // namespace assetstest
