// The 31 image files: composition of every block from the art sources, and where the game puts it.
#include "assets/tool/blocks.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "assets/tool/panel_pictures.h"
#include "assets/tool/panel_style.h"
#include "assets/tool/pixel_grid.h"

namespace assets {

namespace {

// The status numbers stand in 8 x 14 text cells; every field is sunk around one text row, with
// a black pixel row above and below the cells and its dark left edge 3 pixels before the first
// cell. It runs on through the end pieces, far enough for the longest numbers.
constexpr int kFieldRightX = 618;  // the field's lit right edge, in the end pieces

// A field around the text row that starts at block row textRow, from block column x1 to x2.
void statusField(Canvas& block, int textRow, int x1, int x2, bool openLeft, bool openRight) {
    sunkenField(block, x1, textRow - 2, x2, textRow + 15, openLeft, openRight);
}

// A label and the left part of its field; the end piece at x = 555 continues the field.
Canvas labelBlock(const ArtSources& art, const std::string& label, int height, int textRow, int fieldTextX,
                  bool closed) {
    const int blockX = 464;
    const int width = closed ? 546 - blockX + 1 : 554 - blockX + 1;
    Canvas block(width, height, ega::grey);
    statusField(block, textRow, fieldTextX - 3 - blockX, width - 1, false, !closed);
    engravedText(block, art.font, 2, textRow, label, ega::blue, TextStyle{1, 2, true});
    return block;
}

Canvas endPiece(int height, int textRow) {
    Canvas block(kFieldRightX - 555 + 2, height, ega::grey);
    statusField(block, textRow, 0, kFieldRightX - 555, true, false);
    return block;
}

Canvas slopeBlock(const Canvas& figure, int width, int height, int column, int row) {
    Canvas block(width, height, ega::black);
    blit(block, figure, column, row);
    return block;
}

// A dialog plate on the black slope: grey face, bevelled edge, a dark rim to part it from the snow.
Canvas dialogPlate(int width, int height) {
    Canvas block(width, height, ega::black);
    raisedPlate(block, 1, 1, width - 2, height - 2);
    drawRect(block, 0, 0, width - 1, height - 1, ega::darkGrey);
    return block;
}

// A black cell for the letter the game prints as the answer, sunk into the plate.
void answerCell(Canvas& block, int cellX, int cellY) {
    sunkenField(block, cellX - 2, cellY - 2, cellX + 9, cellY + 15);
}

Canvas notice(const ArtSources& art, int width, int height, const std::vector<std::string>& lines, bool lit,
              const std::string& icon) {
    Canvas block(width, height, ega::grey);
    const int top = (height - int(lines.size()) * 9) / 2 + 1;
    if (!lit) {
        sunkenField(block, 0, 0, width - 1, height - 1);
        fillRect(block, 1, 1, width - 2, height - 2, ega::grey);
        for (std::size_t i = 0; i < lines.size(); ++i)
            engravedText(block, art.font, (width - textWidth(art.font, lines[i])) / 2, top + int(i) * 9, lines[i],
                         ega::darkGrey);
        return block;
    }
    raisedPlate(block, 0, 0, width - 1, height - 1, ega::red);
    drawRect(block, 2, 2, width - 3, height - 3, ega::yellow);
    const Canvas& picture = art.sprites.at(icon);
    const int iconX = 5, textCentre = (width + iconX + picture.width) / 2 + 1;
    blit(block, picture, iconX, (height - picture.height) / 2, kTransparent);
    for (std::size_t i = 0; i < lines.size(); ++i)
        shadowTextCentred(block, art.font, textCentre, top + int(i) * 9, lines[i], ega::yellow, ega::black);
    return block;
}

Canvas crashPicture(const ArtSources& art) {
    Canvas block = dialogPlate(100, 52);
    fillRect(block, 3, 3, 96, 48, ega::red);
    drawRect(block, 3, 3, 96, 48, ega::brightRed);
    shadowTextCentred(block, art.font, 50, 7, "CRASH!", ega::yellow, ega::black, TextStyle{2, 2, true});
    blit(block, art.sprites.at("star"), 8, 27, kTransparent);
    blit(block, art.sprites.at("broken_ski"), 79, 27, kTransparent);
    shadowTextCentred(block, art.font, 50, 28, "ONE TRY", ega::white, ega::black);
    shadowTextCentred(block, art.font, 50, 38, "LOST", ega::white, ega::black);
    return block;
}

Canvas pauseBanner(const ArtSources& art) {
    Canvas block = dialogPlate(100, 32);
    shadowTextCentred(block, art.font, 50, 5, "PAUSED", ega::blue, ega::white, TextStyle{2, 2, true});
    engravedText(block, art.font, 14, 21, "PRESS ENTER", ega::red);
    return block;
}

// The upper game-over block; its plate runs on into the lower block drawn right below it.
Canvas gameOverUpper(const ArtSources& art) {
    Canvas block(100, 73, ega::black);
    raisedPlate(block, 1, 1, 98, 80);
    drawRect(block, 0, 0, 99, 90, ega::darkGrey);
    fillRect(block, 4, 4, 95, 24, ega::blue);
    shadowTextCentred(block, art.font, 50, 8, "GAME OVER", ega::yellow, ega::black, TextStyle{1, 2, true});
    engravedText(block, art.font, 8, 30, "NO TRIES LEFT", ega::black);
    engravedText(block, art.font, 8, 44, "Y, ENTER:", ega::blue);
    engravedText(block, art.font, 20, 53, "NEW GAME", ega::blue);
    engravedText(block, art.font, 8, 63, "N: SCORES", ega::red);
    return block;
}

Canvas gameOverLower(const ArtSources& art) {
    Canvas block(100, 22, ega::black);
    raisedPlate(block, 1, -9, 98, 20);
    drawRect(block, 0, -10, 99, 21, ega::darkGrey);
    engravedText(block, art.font, 8, 7, "PLAY AGAIN?", ega::black);
    answerCell(block, 368 - 280, 196 - 193);
    return block;
}

Canvas quitDialog(const ArtSources& art) {
    Canvas block = dialogPlate(110, 56);
    fillRect(block, 4, 4, 105, 14, ega::blue);
    shadowTextCentred(block, art.font, 55, 6, "QUIT THE RUN?", ega::white, ega::black, TextStyle{1, 1, true});
    engravedText(block, art.font, 6, 19, "Y, ENTER: QUIT", ega::red);
    engravedText(block, art.font, 6, 28, "N: SKI ON", ega::blue);
    answerCell(block, 336 - 300, 168 - 131);
    engravedText(block, art.font, 6, 41, "Y/N", ega::black);
    engravedText(block, art.font, 52, 41, "?", ega::black);
    return block;
}

Canvas titleCaption(const ArtSources& art) {
    // Left end of the name field with its label, a caption above and a hint below; clear (grey)
    // over the middle pieces, which xor onto the same grey.
    Canvas block(240, 46, ega::grey);
    const int fieldX = 76 - 31;
    sunkenField(block, fieldX, 10, 121 - 31, 27, false, true);
    engravedText(block, art.font, 2, 11, "NAME", ega::blue, TextStyle{1, 2, true});
    engravedText(block, art.font, fieldX, 0, "TYPE YOUR NAME, THEN PRESS ENTER", ega::black);
    engravedText(block, art.font, fieldX, 31, "QUIT OR EXIT LEAVES THE GAME", ega::darkGrey);
    return block;
}

Canvas titleFieldPiece() {
    Canvas block(90, 21, ega::grey);
    sunkenField(block, 0, 3, 89, 20, true, true);
    return block;
}

Canvas eraser() { return Canvas(25, 40, ega::black); }

}  // namespace

ArtSources loadArtSources(const std::string& artFolder) {
    namespace fs = std::filesystem;
    ArtSources sources;
    const Legend legend = parseLegend(readTextFile(artFolder + "/legend.txt"));
    sources.font = parseFont(readTextFile(artFolder + "/font.txt"));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(artFolder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        if (path.extension() != ".txt" || name == "legend.txt" || name == "font.txt") continue;
        try {
            for (auto& [sprite, grid] : parseGrids(readTextFile(path.string()), legend))
                if (!sources.sprites.emplace(sprite, grid).second)
                    throw std::runtime_error("sprite " + sprite + " is defined again");
        } catch (const std::exception& e) {
            throw std::runtime_error(path.string() + ": " + e.what());
        }
    }
    return sources;
}

std::vector<BlockArt> buildBlocks(const ArtSources& art) {
    const auto& sprite = [&](const char* name) -> const Canvas& { return art.sprites.at(name); };
    std::vector<BlockArt> blocks;
    auto add = [&](int number, Canvas seen, bool xorOnGrey, std::string role) {
        std::vector<game::BlockPlace> places;
        for (const auto& table : game::kFixedPlaces)
            for (const game::BlockPlace& place : table)
                if (place.number == number) places.push_back(place);
        blocks.push_back({number, game::imageFileName(number), std::move(seen), xorOnGrey, std::move(places),
                          std::move(role)});
    };
    const Canvas skierLeft = sprite("skier_left");
    // The moving blocks have no fixed place; the mock playfield shows them at places of its own.
    add(3, eraser(), false, "object eraser");
    add(4, slopeBlock(sprite("pine"), 25, 40, 0, 10), false, "the moving object");
    add(5, slopeBlock(skierLeft, 22, 50, 5, 14), false, "skier steering left");
    add(6, slopeBlock(sprite("skier_straight"), 22, 50, 5, 14), false, "skier straight");
    add(7, slopeBlock(mirrored(skierLeft), 22, 50, 5, 14), false, "skier steering right");
    add(8, snowmanPicture(art), true, "left panel picture");
    add(9, logoPicture(art), true, "left panel logo");
    add(10, keyHelpPicture(art), true, "left panel keys");
    add(11, labelBlock(art, "TIME", 22, 4, 512, false), true, "time label");
    add(12, endPiece(20, 3), true, "field end piece (time, score, name)");
    add(13, labelBlock(art, "SCORE", 22, 4, 512, false), true, "score label");
    add(14, labelBlock(art, "HIGH", 20, 4, 512, false), true, "highest score label");
    add(15, endPiece(20, 4), true, "field end piece (records)");
    add(16, labelBlock(art, "TRIES", 28, 12, 512, true), true, "tries label");
    add(17, titleCaption(art), true, "title: name label");
    add(18, titleFieldPiece(), true, "title: name field");
    add(19, labelBlock(art, "LONGEST", 28, 12, 536, false), true, "longest time label");
    add(20, gondolaPicture(art), true, "right panel picture");
    add(22, crashPicture(art), false, "collision picture");
    add(23, pauseBanner(art), false, "pause banner");
    add(24, chaletPicture(art), false, "left panel picture");
    add(26, notice(art, 102, 38, {"HIGH SCORE"}, false, "trophy"), false, "high score notice, plain");
    add(27, notice(art, 102, 38, {"NEW", "HIGH", "SCORE!"}, true, "trophy"), false, "new high score");
    add(28, notice(art, 104, 22, {"LONGEST TIME"}, false, "clock"), false, "longest time notice, plain");
    add(29, notice(art, 104, 22, {"NEW LONGEST", "TIME!"}, true, "clock"), false, "new longest time");
    add(32, sprite("banner_red"), false, "finish banner, piece 1");
    add(33, sprite("banner_yellow"), false, "finish banner, piece 2");
    add(35, labelBlock(art, "LEVEL", 20, 3, 512, true), false, "level label");
    add(37, gameOverUpper(art), false, "game over, upper");
    add(36, gameOverLower(art), false, "game over, lower");
    add(40, quitDialog(art), false, "quit dialog");
    return blocks;
}

Canvas storedBlock(const BlockArt& block) {
    Canvas stored = block.seen;
    if (block.xorOnGrey)
        for (std::uint8_t& p : stored.pixels) p ^= 7;
    return stored;
}

}  // namespace assets
