// Writes the seed corpora of the fuzz programs, one folder a body: small pictures made here
// with giflib, the game's own data files behind the choice bytes their bodies expect, and
// strings and key sequences of the kinds the programs meet.
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Picture {
    int width = 1;
    int height = 1;
    int colourBits = 1;
    bool colourTable = true;
    bool interlaced = false;
    bool extension = false;
};

int appendOutput(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A GIF87a file of one image, its pixels a diagonal pattern of every colour.
Bytes gifFile(const Picture& p) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendOutput, &error);
    if (gif == nullptr) return {};
    const int colours = 1 << p.colourBits;
    std::vector<GifColorType> table(static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i)
        table[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(i * 11),
                                              static_cast<GifByteType>(255 - i)};
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    EGifPutScreenDesc(gif, p.width, p.height, p.colourBits, 0, p.colourTable ? map : nullptr);
    if (p.extension) {
        const GifByteType comment[] = {'s', 'e', 'e', 'd'};
        EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, sizeof comment, comment);
    }
    EGifPutImageDesc(gif, 0, 0, p.width, p.height, p.interlaced, nullptr);
    std::vector<GifPixelType> row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y) % colours);
        EGifPutLine(gif, row.data(), p.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // giflib writes GIF89a as soon as a file has an extension; the decoder reads only GIF87a.
    if (out.size() > 6) out[4] = '7';
    return out;
}

// A GIF87a file written byte by byte, for layouts no encoder makes: a 2-colour global table,
// one image with the given size, flags and minimum code size, then the data sub-blocks as given.
Bytes handMadeGif(int width, int height, std::uint8_t imageFlags, std::uint8_t minimumCodeSize, const Bytes& data) {
    auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    auto high = [](int v) { return static_cast<std::uint8_t>(v >> 8 & 0xFF); };
    Bytes out = {'G', 'I', 'F', '8', '7', 'a', low(width), high(width), low(height), high(height), 0x80, 0, 0,
                 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, low(width), high(width), low(height), high(height),
                 imageFlags, minimumCodeSize};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(';');
    return out;
}

Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes joined(Bytes front, const Bytes& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
}

// The keys of a typed text as character and scan code pairs (the scan code is not looked at).
Bytes keyPairs(const std::string& text) {
    Bytes pairs;
    for (const char c : text) pairs.insert(pairs.end(), {static_cast<std::uint8_t>(c), 0});
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER GAME_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path seeds = argv[1];
    const fs::path game = argv[2];

    // Picture decoder: settings byte (layout + 6 * holdPalette), scales byte, placing byte.
    const fs::path pictures = seeds / "picture_decoder";
    writeSeed(pictures, "four-colours", joined({0, 0, 0}, gifFile({4, 4, 2})));
    writeSeed(pictures, "interlaced-ega", joined({4 + 6, 0, 0}, gifFile({16, 8, 4, true, true})));
    writeSeed(pictures, "fitted-planar", joined({1 + 12, 1 | 1 << 2, 0}, gifFile({32, 20, 8})));
    writeSeed(pictures, "extension-doubled", joined({2, 2 | 2 << 2, 0}, gifFile({8, 8, 4, true, false, true})));
    writeSeed(pictures, "no-colour-table", joined({3, 0, 3, 0xF6, 0xFF, 4, 0}, gifFile({2, 2, 1, false})));
    writeSeed(pictures, "wide-row", joined({0, 0, 0}, gifFile({330, 2, 3})));
    // What the decoder is left to handle on its own: an empty image to fit, rows longer than its
    // row buffer, codes of 13 bits, a table that fills without a clear code, data cut short.
    const Bytes codes = {4, 0x8C, 0x2D, 0x99, 0x87, 0};
    writeSeed(pictures, "zero-width-fitted", joined({0, 1 | 1 << 2, 0}, handMadeGif(0, 4, 0, 2, codes)));
    writeSeed(pictures, "rows-past-the-buffer", joined({0, 0, 0}, handMadeGif(2000, 3, 0, 2, codes)));
    writeSeed(pictures, "thirteen-bit-codes", joined({0, 0, 0}, handMadeGif(4, 4, 0, 12, codes)));
    Bytes noClear = {255};
    for (int i = 0; i < 255; ++i) noClear.push_back(static_cast<std::uint8_t>(i * 73 + 1));
    const Bytes subBlock = noClear;
    for (int block = 0; block < 40; ++block) noClear.insert(noClear.end(), subBlock.begin(), subBlock.end());
    noClear.push_back(0);
    writeSeed(pictures, "full-table-no-clear", joined({0, 0, 0}, handMadeGif(64, 64, 0, 2, noClear)));
    writeSeed(pictures, "interlaced-two-rows", joined({0, 0, 0}, handMadeGif(4, 2, 0x40, 2, codes)));
    writeSeed(pictures, "cut-short", joined({0, 0, 0}, handMadeGif(40, 40, 0, 2, {200, 0x8C, 0x2D})));
    for (const char* name : {"skavrn.021", "LEVEL.001"})
        writeSeed(pictures, name, joined({0, 0, 0}, fileBytes(game / name)));

    // Image files: choice byte (storage + 6 * element), then the file.
    const fs::path images = seeds / "image_file";
    writeSeed(images, "eraser", joined({0}, fileBytes(game / "SKAVRN.003")));
    writeSeed(images, "skier-pose-1001", joined({1 + 6}, fileBytes(game / "SKAVRN.005")));
    writeSeed(images, "large-panel", joined({3}, fileBytes(game / "Skavrn.008")));
    writeSeed(images, "small-panel", joined({2}, fileBytes(game / "Skavrn.011")));
    Bytes twentyByTwo = {0xFD, 0, 0, 0, 0, 28, 0, 20, 0, 2, 0};
    for (int i = 0; i < 24; ++i) twentyByTwo.push_back(static_cast<std::uint8_t>(0x5A + i * 29));
    writeSeed(images, "twenty-by-two", joined({0}, twentyByTwo));

    // Text files: a byte of read kinds (bit k: the k-th read is a whole line), then the file.
    const fs::path texts = seeds / "text_file";
    constexpr std::uint8_t kRecordsReads = 0b00011010;  // number, line, number, line, line, number
    writeSeed(texts, "records", joined({kRecordsReads}, fileBytes(game / "SKAvrn.002")));
    writeSeed(texts, "level-state", joined({0b00001000}, textBytes(" 2 \r\n 131 \r\n 42.3 \r\nAnn\r\n 4 \r\n")));
    writeSeed(texts, "odd-numbers",
              joined({0b00100100}, textBytes(" 1.677722E+07 \r\n-4 ,word\r\n\"Ann, Bob\" \r\n 1D+39 \r\n.05\r\n")));
    constexpr char kBareLineEnds[] = "12\n\n\r\r 7 , 8\r\nx\0y\x1A";
    writeSeed(texts, "bare-line-ends",
              joined({0b01010101}, textBytes(std::string(kBareLineEnds, sizeof kBareLineEnds - 1))));

    // Music strings, one a line.
    const fs::path tunes = seeds / "music";
    writeSeed(tunes, "viewer-tunes",
              textBytes("<L14CCCC L10EL4F\n>L14FL8F L6E L3C\nL14FF L6G L8FEL2C\n<<<L2G>L2CL1F >L8ABL4>C  L4<<<<F"));
    writeSeed(tunes, "every-command", textBytes("T255L64O0CDEFGAB\nMSML MN MB N84N0 P0P64. C#D+E-\nMF T32 L1 C8..;O6B"));
    writeSeed(tunes, "refused", textBytes("B#\nL0\nT31\nO7\nX\nC65\nN85"));

    // Typed lines: mode byte, cursor row and column bytes, prompt length, then the key pairs.
    const fs::path lines = seeds / "read_line";
    writeSeed(lines, "anna", joined({1, 11, 10, 0}, keyPairs("  Anna  \r")));
    writeSeed(lines, "redo-from-start", joined({0, 24, 0, 3}, keyPairs("Anna, Bob\r\"Anna, Bob\"\r\r")));
    writeSeed(lines, "backspaces", joined({1, 0, 78, 5}, keyPairs("ab\b\b\bcd\x1b\r")));
    writeSeed(lines, "overlong", joined({0, 20, 0, 0}, keyPairs(std::string(260, 'w') + "\r")));
    writeSeed(lines, "arrows", joined({1, 5, 5, 1}, {0, 72, 0, 80, 'x', 0, 0, 75, 13, 28}));

    // SKI_SCRIPT texts.
    const fs::path scripts = seeds / "script";
    writeSeed(scripts, "readme", textBytes("# play a little\n500 type Ann\n600 key Enter\n3000 key Left\n"
                                           "4000 snap slope.png\n5000 key Esc\n5100 key y\n6000 text board.txt\n7000 quit\n"));
    writeSeed(scripts, "every-key", textBytes("1 key Enter\r\n2 key Esc\n3 key Backspace\n4 key Tab\n5 key Space\n6 key Up\n"
                                              "7 key PgDn\n8 key F12\n9 key Del\n10 key p\n  11\ttype  a b \n"));
    writeSeed(scripts, "malformed", textBytes("10 key Left\n5 key Right\n"));
    writeSeed(scripts, "recording", textBytes("# Frostvelline 3.3.0 recording, 20 ticks a second\n12268.931 key A\n"
                                              "12396.912 key Enter\n24717.3678 key Left\n28215.000001 key y\n"
                                              "31000.5 quit\n"));
    // The window's settings file.
    const fs::path settings = seeds / "settings_file";
    writeSeed(settings, "saved", textBytes("# The Frostvelline window, as it was when it last closed.\nwidth 960\n"
                                           "height 720\nfullscreen no\n"));
    writeSeed(settings, "mended-by-hand", textBytes("  width\t1920 \r\nheight 63\nfullscreen yes\nheight 99999\nzoom 2\n"));

    // The level state file as the game writes it at a level change.
    const fs::path levelStates = seeds / "level_state";
    writeSeed(levelStates, "level-two", textBytes(" 2 \r\n 131 \r\n 42.3 \r\nAnn\r\n 4 \r\n 31.5 \r\n 500 \r\n 0 \r\n"
                                                  "Bob\r\nCid\r\nDee\r\n"));
    writeSeed(levelStates, "cut-short", textBytes(" 3 \r\n 1.677722E+07 \r\n"));
    return 0;
}
