// The game's screen for the art tests: a console in the 640 x 350 mode, the image files of the
// game folder loaded into storages of the sizes the game gives them, drawn at the game's places,
// and pixel reads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/image_file.h"
#include "game/image_files.h"
#include "tests/console/console_fixture.h"

namespace assetstest {

using console::BlockAction;

class GameScreen : public consoletest::ConsoleTest {
protected:
    void SetUp() override { con.setDisplayMode(9); }

    // A storage of 1..elements holding the named file at element 1, as the game loads it.
    console::BlockStorage& load(const std::string& fileName, int elements) {
        auto storage = std::make_unique<console::BlockStorage>(1, elements);
        console::loadImageFile(std::string(FROST_GAME_DIR) + "/" + fileName, *storage, 1);
        return *(storages[fileName] = std::move(storage));
    }
    // The numbered file into an array of the room the game gives it.
    console::BlockStorage& load(int number) { return load(game::imageFileName(number), game::imageRoom(number)); }
    void draw(const std::string& fileName, int x, int y, BlockAction action = BlockAction::replace) {
        con.drawBlock(float(x), float(y), *storages.at(fileName), 1, action);
    }
    void draw(const game::BlockPlace& place) {
        con.drawBlock(place.x, place.y, *storages.at(game::imageFileName(place.number)), 1, place.action);
    }
    int pixel(int x, int y) const { return consoletest::pixelAt(pc, x, y); }
    void fill(int x1, int y1, int x2, int y2, int colour) { con.fillBox(float(x1), float(y1), float(x2), float(y2), colour); }
    bool allOfColour(int x1, int y1, int x2, int y2, int colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (pixel(x, y) != colour) return false;
        return true;
    }

    // Colour numbers of a box of the screen, row by row, to compare two drawings.
    std::vector<int> region(int x1, int y1, int x2, int y2) const {
        std::vector<int> colours;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) colours.push_back(pixel(x, y));
        return colours;
    }

    std::map<std::string, std::unique_ptr<console::BlockStorage>> storages;
};

}  // namespace assetstest
