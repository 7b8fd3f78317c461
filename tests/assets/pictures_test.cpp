// Every picture is a GIF87a file the viewer reads: 320 x 200, one global colour table, no local
// table and no extension, it decodes to the picture the tool painted, and it has the rights the
// other data files have.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/tool/pictures.h"

namespace {

// Checks the finished picture files from two sides: their raw bytes against the fixed GIF layout,
// and their decoded pixels and colours against pictures painted afresh from the art sources. The
// order of this list matters, because the decoding test pairs entry i with picture i of
// buildPictures. Two further tests look at the files' permissions and at the palettes of the
// painted pictures.
const char* const kPictureFiles[] = {"skavrn.021", "skavrn.001", "LEVEL.001",  "LEVEL.002",  "LEVEL.003",  "LEVEL.004",
                                     "LEVEL.005",  "skavrn.041", "skavrn.042", "skavrn.043", "skavrn.044", "Skavrn.045"};

// A file that cannot be opened gives an empty vector, which the size check in the layout test then
// reports.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first: 0x40 0x01 is 0x0140, or 320. The offsets are not checked, so callers must know
// the length beforehand.
int word(const std::vector<unsigned char>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

TEST(Pictures, EachFileIsTheGifSubsetTheViewerReads) {
    for (const char* name : kPictureFiles) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> b = readFile(std::string(FROST_GAME_DIR) + "/" + name);
        // Header and screen descriptor take 13 bytes, the colour table 768 and the image
        // descriptor 10. This must stop the test on failure, since the reads below index up to
        // byte 790.
        ASSERT_GT(b.size(), 13u + 768u + 10u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
        EXPECT_EQ(word(b, 6), 320);
        EXPECT_EQ(word(b, 8), 200);
        const int flags = b[10];
        ASSERT_TRUE(flags & 0x80) << "a global colour table";
        // The field holds the power less one: 7 means 2 to the 8th, 256 entries.
        EXPECT_EQ(flags & 7, 7) << "of 256 entries";
        EXPECT_EQ(b[12], 0) << "the reserved byte";
        const std::size_t image = 13 + 3 * 256;
        EXPECT_EQ(b[image], ',') << "the image comes first: no extension block";
        EXPECT_EQ(word(b, image + 1), 0);
        EXPECT_EQ(word(b, image + 3), 0);
        EXPECT_EQ(word(b, image + 5), 320);
        EXPECT_EQ(word(b, image + 7), 200);
        EXPECT_EQ(b[image + 9] & 0x80, 0) << "no local colour table";
        EXPECT_EQ(b.back(), ';');
    }
}

TEST(Pictures, EachDecodesToThePaintedPicture) {
    const std::vector<assets::Picture> painted =
        assets::buildPictures(assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art"));
    // Must be fatal, because the loop indexes kPictureFiles by the painted count.
    ASSERT_EQ(painted.size(), std::size(kPictureFiles));
    for (std::size_t i = 0; i < painted.size(); ++i) {
        const assets::Picture& picture = painted[i];
        EXPECT_EQ(picture.fileName, kPictureFiles[i]);
        SCOPED_TRACE(picture.fileName);
        int error = 0;
        GifFileType* gif = DGifOpenFileName((std::string(FROST_GAME_DIR) + "/" + picture.fileName).c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        ASSERT_GE(gif->ImageCount, 1);
        EXPECT_EQ(gif->ExtensionBlockCount, 0);
        const SavedImage& image = gif->SavedImages[0];
        // giflib attaches extensions found before an image to that image and trailing ones to the
        // file, so both counts are needed.
        EXPECT_EQ(image.ExtensionBlockCount, 0);
        ASSERT_NE(gif->SColorMap, nullptr);
        for (int c = 0; c < gif->SColorMap->ColorCount; ++c) {
            const GifColorType rgb = gif->SColorMap->Colors[c];
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((assets::Rgb{rgb.Red, rgb.Green, rgb.Blue}), picture.colours[std::size_t(c)]) << "colour " << c;
        }
        // The comparison below reads as many raster bytes as there are painted pixels, so the
        // areas must agree first.
        ASSERT_EQ(image.ImageDesc.Width * image.ImageDesc.Height, int(picture.pixels.pixels.size()));
        EXPECT_TRUE(std::equal(picture.pixels.pixels.begin(), picture.pixels.pixels.end(), image.RasterBits));
        DGifCloseFile(gif, &error);
    }
}

// The viewer's colour registers hold six bits a component: a picture whose colours are already
// six-bit shows as painted, and one that uses few of its 256 entries wastes the palette.
TEST(Pictures, HaveTheSameRightsAsTheOtherDataFiles) {
    namespace fs = std::filesystem;
    // Compared with a neighbouring data file instead of a fixed mode, so the result does not hang
    // on the umask of the build.
    const fs::perms imageFile = fs::status(fs::path(FROST_GAME_DIR) / "SKAVRN.003").permissions();
    for (const char* name : kPictureFiles)
        EXPECT_EQ(fs::status(fs::path(FROST_GAME_DIR) / name).permissions(), imageFile) << name;
}

TEST(Pictures, ColoursAreSixBitAndPlenty) {
    for (const assets::Picture& picture :
         assets::buildPictures(assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art"))) {
        SCOPED_TRACE(picture.fileName);
        // Six-bit 32 widens to 32 * 255 / 63 = 129, which passes; 130 also shifts down to 32 but
        // is not 129, so it fails.
        for (const assets::Rgb& rgb : picture.colours)
            for (std::uint8_t c : rgb) EXPECT_EQ(c, (c >> 2) * 255 / 63);
        std::vector<bool> used(256);
        // Counts the palette entries that pixels refer to, not distinct colours.
        for (std::uint8_t p : picture.pixels.pixels) used[p] = true;
        EXPECT_GE(std::count(used.begin(), used.end(), true), 64);
    }
}

}  // namespace
