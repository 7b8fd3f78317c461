// The image files of the game folder against the game's own tables: every file the game loads
// is there, in the layout its loader reads, fits the array the game gives it, and stands on the
// screen at every place the game draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/game_screen.h"

namespace assetstest {
namespace {

namespace fs = std::filesystem;

std::vector<int> imagesTheGameLoads() {
    std::vector<int> numbers;
    for (int number = 0; number <= game::kLastImage; ++number)
        if (game::imageRoom(number) > 0) numbers.push_back(number);
    return numbers;
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int word(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }

struct BlockSize {
    int width = 0, height = 0;
};

BlockSize blockSize(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() < 11 ? BlockSize{} : BlockSize{word(bytes, 7), word(bytes, 9)};
}

std::vector<std::uint8_t> imageFile(int number) { return fileBytes(fs::path(FROST_GAME_DIR) / game::imageFileName(number)); }

TEST(ImageFiles, EveryFileTheGameLoadsFitsTheArrayTheGameGivesIt) {
    for (int number : imagesTheGameLoads()) {
        SCOPED_TRACE(game::imageFileName(number));
        const std::vector<std::uint8_t> bytes = imageFile(number);
        ASSERT_GE(bytes.size(), 11u) << "no header and block size";
        EXPECT_EQ(bytes[0], 0xFD);
        const int length = word(bytes, 5);
        EXPECT_EQ(length, int(bytes.size()) - 7) << "the header's length is not the data's";
        const BlockSize size = blockSize(bytes);
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
        // The size words, then four plane rows of whole bytes for every row.
        EXPECT_EQ(length, 4 + size.height * 4 * ((size.width + 7) / 8)) << "data and block size differ";
        EXPECT_LE(length, 4 * game::imageRoom(number)) << "larger than the array the game loads it into";
    }
}

// Names the game never loads would be art nobody sees, or a file the game lost.
TEST(ImageFiles, TheGameFolderHoldsNoOtherImageFile) {
    std::set<std::string> loaded;
    for (int number : imagesTheGameLoads()) loaded.insert(game::imageFileName(number));
    for (const fs::directory_entry& entry : fs::directory_iterator(FROST_GAME_DIR)) {
        // Only the marker byte: the folder holds the programs too.
        std::ifstream in(entry.path(), std::ios::binary);
        if (in.get() != 0xFD) continue;
        EXPECT_TRUE(loaded.count(entry.path().filename().string())) << entry.path() << " is an image file the game never loads";
    }
}

TEST(ImageFiles, EveryFixedPlaceHoldsItsBlockInsideTheScreen) {
    for (const auto& table : game::kFixedPlaces)
        for (const game::BlockPlace& place : table) {
            const BlockSize size = blockSize(imageFile(place.number));
            EXPECT_GT(size.width, 0) << game::imageFileName(place.number);
            EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + size.width <= 640 && place.y + size.height <= 350)
                << game::imageFileName(place.number) << " at " << place.x << "," << place.y << " is " << size.width
                << " x " << size.height;
        }
}

class ImageFilesOnScreen : public GameScreen {};

// The same through the game's loader and drawBlock, with the game's arrays and actions.
TEST_F(ImageFilesOnScreen, FixedBlocksDrawAtEveryPlaceOfTheGame) {
    for (const auto& table : game::kFixedPlaces)
        for (const game::BlockPlace& place : table) {
            SCOPED_TRACE(game::imageFileName(place.number));
            ASSERT_NO_THROW(load(place.number));
            EXPECT_NO_THROW(draw(place));
        }
}

TEST_F(ImageFilesOnScreen, MovingBlocksDrawWhereverTheyGo) {
    for (int number : {3, 4, 32, 33}) ASSERT_NO_THROW(load(number));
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

// The three poses share one storage, a pose's room each.
class SkierStorage : public GameScreen {
protected:
    void SetUp() override {
        GameScreen::SetUp();
        for (auto [file, element] : kPoses) console::loadImageFile(std::string(FROST_GAME_DIR) + "/" + file, skier, element);
    }
    static constexpr std::pair<const char*, int> kPoses[] = {
        {"SKAVRN.005", 1}, {"SKAVRN.006", 1 + game::kPoseElements}, {"SKAVRN.007", 1 + 2 * game::kPoseElements}};
    console::BlockStorage skier{1, game::kSkierElements};
};

TEST_F(SkierStorage, EveryPoseDrawsAlongTheSkiersRowAndUpTheSlope) {
    for (auto [file, element] : kPoses)
        for (int x = 210; x <= 400; x += 5)
            EXPECT_NO_THROW(con.drawBlock(float(x), 250, skier, element, BlockAction::replace)) << file << x;
    for (int x : {210, 400})
        for (int y = 199; y >= 0; --y)
            EXPECT_NO_THROW(con.drawBlock(float(x), float(y), skier, kPoses[1].second, BlockAction::bitOr)) << y;
}

TEST_F(SkierStorage, NoPoseRunsIntoTheNextOnesRoom) {
    for (auto [file, element] : kPoses) {
        SCOPED_TRACE(file);
        con.clearScreen();
        con.drawBlock(300, 250, skier, element, BlockAction::replace);
        const std::vector<int> shared = region(290, 240, 340, 319);
        con.clearScreen();
        load(file, game::kPoseElements);
        draw(file, 300, 250);
        EXPECT_EQ(region(290, 240, 340, 319), shared);
    }
}

}  // namespace
}  // namespace assetstest
