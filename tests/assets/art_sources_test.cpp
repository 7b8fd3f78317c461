// The art sources are read strictly, and every image file draws, through the game's own loader
// and drawBlock, exactly as the tool designed it.
#include <gtest/gtest.h>

#include <set>

#include "assets/tool/blocks.h"
#include "assets/tool/panel_pictures.h"
#include "assets/tool/panel_style.h"
#include "assets/tool/pixel_grid.h"
#include "game/image_files.h"
#include "tests/console/console_fixture.h"

namespace {

// Follows the art from text grids to pixels on the console's screen. The first tests feed small
// grids to the parser, and the later ones build blocks and pictures from the art folder. The
// drawing test loads finished files from the game folder and compares them with the blocks built
// from the sources, so sources and files must be in step. A block has two forms, the colours seen
// on screen and the colours stored in the file, which differ for blocks meant for xor on grey.
TEST(ArtSources, GridsWithMistakesAreRefusedWithTheirLine) {
    const assets::Legend legend = assets::parseLegend(". 0\nW 15\n- -\n");
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"sprite a\n.W.\n.W\n", "line 3: row length differs"},
        {"sprite a\n.X.\n", "line 2: character 'X'"},
        {".W.\n", "line 1: pixels outside a sprite"},
        {"sprite a\n.\n\nsprite a\nW\n", "defined twice"},
        {"sprite a\n", "has no rows"},
    };
    for (const Case& c : cases) {
        try {
            assets::parseGrids(c.text, legend);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ArtSources, GridsReadThroughTheLegend) {
    const assets::Legend legend = assets::parseLegend("# comment\n. 0\nW 15 white\n- -\n");
    const auto grids = assets::parseGrids("# a sprite\nsprite flag\nW.-\n-W.\n", legend);
    const assets::Canvas& flag = grids.at("flag");
    ASSERT_EQ(flag.width, 3);
    ASSERT_EQ(flag.height, 2);
    // Row by row from the top: "W.-" gives 15, 0, transparent, and "-W." gives transparent, 15, 0.
    EXPECT_EQ(flag.pixels, (std::vector<std::uint8_t>{15, 0, assets::kTransparent, assets::kTransparent, 15, 0}));
}

class ImageFilesAsDesigned : public consoletest::ConsoleTest {};

TEST_F(ImageFilesAsDesigned, EveryFileDrawsItsStoredBlockPixelForPixel) {
    con.setDisplayMode(9);
    const std::vector<assets::BlockArt> blocks =
        assets::buildBlocks(assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art"));
    for (const assets::BlockArt& block : blocks) {
        SCOPED_TRACE(block.fileName);
        // Sized by the game's own table rather than by the file, so the block is loaded into the
        // room it has in play.
        console::BlockStorage storage(1, game::imageRoom(block.number));
        console::loadImageFile(std::string(FROST_GAME_DIR) + "/" + block.fileName, storage, 1);
        // Without this, pixels of the previous block could show beside a smaller one and upset the
        // width check below.
        con.clearScreen();
        con.drawBlock(0, 0, storage, 1, console::BlockAction::replace);
        // Drawing with replace puts the file's colours on the screen unchanged, so the stored form
        // is the one to compare, not the seen one.
        const assets::Canvas stored = assets::storedBlock(block);
        // Mismatches are counted so that a bad file gives one failure, not one for each pixel.
        int wrong = 0;
        for (int y = 0; y < stored.height; ++y)
            for (int x = 0; x < stored.width; ++x) wrong += consoletest::pixelAt(pc, x, y) != stored.at(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(consoletest::pixelAt(pc, stored.width, 0), 0) << "drawn wider than the block";
    }
}

// The tool paints each file the game loads, once, and nothing else.
TEST(ArtSources, TheToolPaintsExactlyTheImageFilesTheGameLoads) {
    // Multisets keep duplicates, so a number painted twice differs from one loaded once.
    std::multiset<int> painted, loaded;
    for (const assets::BlockArt& block : assets::buildBlocks(assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art")))
        painted.insert(block.number);
    for (int number = 0; number <= game::kLastImage; ++number)
        if (game::imageRoom(number) > 0) loaded.insert(number);
    EXPECT_EQ(painted, loaded);
}

// Blocks laid with xor on the grey panels are designed in the colours seen there.
TEST(ArtSources, XorBlocksAreStoredThroughTheGrey) {
    const std::vector<assets::BlockArt> blocks =
        assets::buildBlocks(assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art"));
    for (const assets::BlockArt& block : blocks) {
        const assets::Canvas stored = assets::storedBlock(block);
        // Xor with 7 is its own inverse: white, 15, is stored as 8, and 8 ^ 7 gives 15 again on
        // the grey.
        for (std::size_t i = 0; i < stored.pixels.size(); ++i)
            ASSERT_EQ(stored.pixels[i] ^ (block.xorOnGrey ? 7 : 0), block.seen.pixels[i]) << block.fileName;
    }
}

TEST(PanelPictures, NothingPaintedRunsOverTheFrame) {
    const assets::ArtSources sources = assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art");
    const struct {
        const char* name;
        assets::Canvas picture;
    } pictures[] = {
        {"logo", assets::logoPicture(sources)},
        {"chalet", assets::chaletPicture(sources)},
        {"snowman", assets::snowmanPicture(sources)},
        {"gondola", assets::gondolaPicture(sources)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const assets::Canvas& art = p.picture;
        // The black line one pixel in, all the way round.
        for (int x = 1; x < art.width - 1; ++x) {
            // Row 1 and the second row from the bottom; the outermost pixels are not looked at. In
            // a picture 100 wide, x runs from 1 to 98.
            EXPECT_EQ(art.at(x, 1), assets::ega::black) << x << ",1";
            EXPECT_EQ(art.at(x, art.height - 2), assets::ega::black) << x << "," << art.height - 2;
        }
        for (int y = 1; y < art.height - 1; ++y) {
            EXPECT_EQ(art.at(1, y), assets::ega::black) << "1," << y;
            EXPECT_EQ(art.at(art.width - 2, y), assets::ega::black) << art.width - 2 << "," << y;
        }
    }
}

}  // namespace
