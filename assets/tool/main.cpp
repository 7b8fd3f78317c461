// frost_assets: builds the game's data files from the art sources, at build time.
//   frost_assets build <art folder> <game folder> <review folder>
//   frost_assets records <records source> <game folder>   (writes the records file only if missing)
//   frost_assets icon <art folder> <size> <png file>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "assets/tool/blocks.h"
#include "assets/tool/data_files.h"
#include "assets/tool/icon.h"
#include "assets/tool/install.h"
#include "assets/tool/pictures.h"
#include "assets/tool/review.h"
#include "game/image_files.h"

namespace {

// Everything is loaded and painted from one ArtSources, and the finished blocks and pictures are
// used twice: first written to the game folder, then composed into the review images. An exception
// passes straight to main, so files written before it stay in place.
int build(const std::string& artFolder, const std::string& gameFolder, const std::string& reviewFolder) {
    using namespace assets;
    const ArtSources sources = loadArtSources(artFolder);
    std::filesystem::create_directories(gameFolder);
    std::filesystem::create_directories(reviewFolder);
    const std::vector<BlockArt> blocks = buildBlocks(sources);
    for (const BlockArt& block : blocks) {
        // The file holds the block in its stored form, not as seen. The size check stands between
        // encoding and installing, so a block too large for its array stops the build before its
        // own file is installed.
        const Bytes file = imageFile(encodeBlock(storedBlock(block)));
        // The block's width and height words and its planes fill the array the game loads it into.
        if (int(file.size()) - 7 > 4 * game::imageRoom(block.number))
            throw std::runtime_error(block.fileName + " does not fit its array");
        installDataFile(gameFolder, block.fileName, file);
    }
    const std::vector<Picture> pictures = buildPictures(sources);
    for (const Picture& picture : pictures) {
        const std::string path = gameFolder + "/" + picture.fileName;
        removeOtherSpellings(gameFolder, picture.fileName);
        writeGif(path, picture.pixels, picture.colours);
    }
    // The review canvases hold colour numbers 0 to 15, which index this table; the pictures below
    // bring their own colours instead.
    const std::vector<Rgb> ega(kEgaColours.begin(), kEgaColours.end());
    writePng(reviewFolder + "/playfield.png", mockPlayfield(blocks, sources.font), ega);
    writePng(reviewFolder + "/title.png", mockTitle(blocks, sources.font), ega);
    writePng(reviewFolder + "/blocks.png", contactSheet(blocks, sources.font), ega);
    writePictureSheet(reviewFolder + "/pictures.png", pictures, sources.font);
    for (const Picture& picture : pictures)
        writePng(reviewFolder + "/" + picture.fileName + ".png", picture.pixels, picture.colours);
    return 0;
}

}  // namespace

// Exit status is 0 on success, 1 when an exception was reported and 2 for a wrong command line.
// argc counts the program name and the command too, so three folders make 5.
int main(int argc, char** argv) {
    try {
        // Without arguments argv[1] is no usable string, so an empty command takes its place and
        // falls through to the usage text.
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "build" && argc == 5) return build(argv[2], argv[3], argv[4]);
        if (command == "records" && argc == 4) {
            assets::installRecordsIfMissing(argv[2], argv[3]);
            return 0;
        }
        if (command == "icon" && argc == 5) {
            const std::vector<assets::Rgb> ega(assets::kEgaColours.begin(), assets::kEgaColours.end());
            // std::stoi throws on text that does not start with a number, which ends in the catch
            // below with status 1; it ignores trailing characters, so "64px" counts as 64.
            assets::writePng(argv[4], assets::desktopIcon(assets::loadArtSources(argv[2]), std::stoi(argv[3])), ega);
            return 0;
        }
        std::fprintf(stderr, "usage: frost_assets build <art> <game folder> <review folder>\n"
                             "       frost_assets records <records source> <game folder>\n"
                             "       frost_assets icon <art folder> <size> <png file>\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frost_assets: %s\n", e.what());
        return 1;
    }
}
