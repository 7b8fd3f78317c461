// The review images: what the player will see of the blocks and pictures, for people to judge.
#include "assets/tool/review.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "assets/tool/panel_style.h"
#include "game/image_files.h"

namespace assets {

namespace {

// Returns a reference into the caller's vector, valid as long as that vector is unchanged. The
// name must match exactly, including upper and lower case.
const BlockArt& find(const std::vector<BlockArt>& blocks, const std::string& fileName) {
    for (const BlockArt& b : blocks)
        if (b.fileName == fileName) return b;
    throw std::runtime_error("no block " + fileName);
}

// What the game's drawBlock makes of a stored block; the review must show the xor as it lands.
void draw(Canvas& screen, const BlockArt& block, int x, int y, console::BlockAction action) {
    // Works on the stored pixels, not on block.seen, because a block meant for xor only looks
    // right once it is combined with its background.
    const Canvas stored = storedBlock(block);
    for (int r = 0; r < stored.height; ++r)
        for (int c = 0; c < stored.width; ++c) {
            // Places off the screen count as black, so a block may overlap the edge without
            // reading outside the canvas.
            const std::uint8_t under = screen.contains(x + c, y + r) ? screen.at(x + c, y + r) : 0;
            const std::uint8_t p = stored.at(c, r);
            // On a grey panel, colour 7, a stored 8 under xor lands as 15, white, and a stored 7
            // as 0, black. Under replace the stored number lands unchanged.
            screen.set(x + c, y + r,
                       action == console::BlockAction::replace  ? p
                       : action == console::BlockAction::bitXor ? under ^ p
                                                                 : under | p);
        }
}

// Blocks at the game's places, in its order.
void drawPlaces(Canvas& screen, const std::vector<BlockArt>& blocks, std::span<const game::BlockPlace> places) {
    for (const game::BlockPlace& place : places)
        draw(screen, find(blocks, game::imageFileName(place.number)), int(place.x), int(place.y), place.action);
}

// A stand-in for the game's text: white on black 8 x 14 cells at a text row and column.
void printAt(Canvas& screen, const Font& font, int row, int column, const std::string& text) {
    // Rows and columns count from 1: row 12, column 65 starts at pixel 512, 154. The 640 x 350
    // screen holds 80 columns and 25 rows.
    const int x = 8 * (column - 1), y = 14 * (row - 1);
    // The whole cells are blacked first, the spaces in the text included, so they wipe out what
    // was drawn there.
    fillRect(screen, x, y, x + 8 * int(text.size()) - 1, y + 13, ega::black);
    for (std::size_t i = 0; i < text.size(); ++i)
        drawText(screen, font, x + 8 * int(i) + 1, y + 3, std::string(1, text[i]), ega::white, TextStyle{1, 1, false});
}

}  // namespace

// The grey panels must be down before the blocks, since xor blocks take their final colours from
// them. Columns 208 to 445 stay black for the slope. The printed numbers are only samples.
Canvas mockPlayfield(const std::vector<BlockArt>& blocks, const Font& font) {
    Canvas screen(640, 350, ega::black);
    fillRect(screen, 0, 0, 207, 349, ega::grey);
    fillRect(screen, 446, 0, 639, 349, ega::grey);
    drawPlaces(screen, blocks, game::kPlayfieldBlocks);
    // A span of one element lets a single place go through the same drawing as the full list.
    drawPlaces(screen, blocks, std::span(&game::kNewHighScore, 1));  // a notice lit, to judge it too
    printAt(screen, font, 12, 65, " 2 ");
    printAt(screen, font, 2, 65, " 42.3 ");
    printAt(screen, font, 4, 65, " 131 ");
    printAt(screen, font, 6, 65, " 131 ");
    printAt(screen, font, 8, 68, " 55.4 ");
    printAt(screen, font, 10, 65, " 3 ");
    const BlockArt& tree = find(blocks, "SKAVRN.004");
    for (auto [x, y] : {std::pair{230, 40}, {300, 110}, {372, 170}, {258, 230}, {395, 270}})
        draw(screen, tree, x, y, console::BlockAction::replace);
    draw(screen, find(blocks, "SKAVRN.007"), 300, 250, console::BlockAction::replace);
    return screen;
}

// Here the whole screen is grey before the title's blocks go on, and a sample name is printed as
// the player's entry.
Canvas mockTitle(const std::vector<BlockArt>& blocks, const Font& font) {
    Canvas screen(640, 350, ega::grey);
    drawPlaces(screen, blocks, game::kTitleBlocks);
    printAt(screen, font, 12, 11, "INGRID");
    return screen;
}

Canvas contactSheet(const std::vector<BlockArt>& blocks, const Font& font) {
    // Blocks flow left to right, twice their size, each under its file name and role.
    const int sheetWidth = 1280, gap = 10;
    struct Spot {
        int x, y;
    };
    // Two passes: the first only fixes the spots, because the sheet's height is known once the
    // last row is laid out; the second paints by the same index.
    std::vector<Spot> spots;
    int x = gap, y = gap, rowHeight = 0;
    for (const BlockArt& block : blocks) {
        // A cell is as wide as the wider of its caption and the block, which gets a margin of 4 on
        // each side before doubling.
        const int w = std::max((block.seen.width + 8) * 2, textWidth(font, block.fileName + "  " + block.role));
        // The extra 12 rows hold the caption: the block is painted 10 rows below the spot, which
        // leaves 2 rows beneath it.
        const int h = (block.seen.height + 8) * 2 + 12;
        // A block that would cross the right margin opens a new row, placed below the tallest
        // block of the row just ended.
        if (x + w > sheetWidth - gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        spots.push_back({x, y});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // y is the top of the last row, whose height has not been added yet.
    Canvas sheet(sheetWidth, y + rowHeight + gap, ega::blue);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockArt& block = blocks[i];
        // the block on what it is drawn onto: the grey panels for xor blocks, the black slope otherwise
        Canvas onto(block.seen.width + 8, block.seen.height + 8, block.xorOnGrey ? ega::grey : ega::black);
        draw(onto, block, 4, 4, block.xorOnGrey ? console::BlockAction::bitXor : console::BlockAction::replace);
        drawText(sheet, font, spots[i].x, spots[i].y, block.fileName + "  " + block.role, ega::white);
        blit(sheet, scaled(onto, 2, 2), spots[i].x, spots[i].y + 10);
    }
    return sheet;
}

// Each picture has its own colour table, so one indexed image could not hold them all; the sheet
// is put together in true colour.
void writePictureSheet(const std::string& path, const std::vector<Picture>& pictures, const Font& font) {
    const int columns = 3, cellW = kPictureWidth + 8, cellH = kPictureHeight + 20;
    // Rounded up so that a partly filled last row gets its space: 11 pictures need (11 + 2) / 3 =
    // 4 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    const int width = columns * cellW + 8, height = rows * cellH + 8;
    std::vector<Rgb> rgb(std::size_t(width) * height, Rgb{0, 0, 85});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Picture 4 goes to column 1, row 1: x0 = 8 + 328 = 336 and y0 = 8 + 220 = 228.
        const int x0 = 8 + int(i % columns) * cellW, y0 = 8 + int(i / columns) * cellH;
        // The label is only a mask: drawn in colour 1 on 0, with the ones turned white and the
        // zeros leaving the sheet's background.
        Canvas label(kPictureWidth, 10, 0);
        drawText(label, font, 0, 1, pictures[i].fileName, 1);
        for (int y = 0; y < label.height; ++y)
            for (int x = 0; x < label.width; ++x)
                if (label.at(x, y)) rgb[std::size_t(y0 + y) * width + x0 + x] = {255, 255, 255};
        // Starts 11 rows down, under the 10 rows of the label and a blank one. Every picture must
        // be the full 320 x 200, and at() throws if a pixel's number is not in its colour table.
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                rgb[std::size_t(y0 + 11 + y) * width + x0 + x] = pictures[i].colours.at(pictures[i].pixels.at(x, y));
    }
    writePngRgb(path, width, height, rgb);
}

}  // namespace assets
