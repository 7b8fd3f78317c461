// Build tool: writes the character generator's code page 437 fonts as C++ arrays, taking each
// glyph from the first Debian console font (PSF, gzip) that has the character.
//   make_bios_fonts <output.cpp> <font folder> <14-line font>... -- <16-line font>...
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/bios_font.h"

namespace {

struct PsfFont {
    std::string name;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;  // one byte a row: the fonts are 8 dots wide
    std::map<char32_t, int> glyphOf;
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = got < 0;
    gzclose(file);
    if (failed) throw std::runtime_error("cannot decompress " + path);
    return bytes;
}

std::uint32_t little32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

// Returns the code point at b[at] and moves past it; nullopt for a malformed sequence.
std::optional<char32_t> decodeUtf8(const std::vector<std::uint8_t>& b, std::size_t& at) {
    const std::uint8_t lead = b.at(at++);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) { extra = 1; value = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; value = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; value = lead & 0x07; }
    else return std::nullopt;
    for (int i = 0; i < extra; ++i) {
        const std::uint8_t next = b.at(at);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = value << 6 | (next & 0x3F);
        ++at;
    }
    return value;
}

// Only single code points name a glyph here; combining sequences (after FFFEh / FEh) are skipped.
PsfFont parsePsf(const std::string& name, const std::vector<std::uint8_t>& b) {
    PsfFont font;
    font.name = name;
    std::size_t glyphCount = 0;
    std::size_t glyphBytes = 0;
    std::size_t glyphsAt = 0;
    bool hasTable = false;
    bool version2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        glyphCount = (b[2] & 1) ? 512 : 256;
        hasTable = (b[2] & 6) != 0;
        glyphBytes = b[3];
        font.height = b[3];
        glyphsAt = 4;
    } else if (b.size() >= 32 && little32(b, 0) == 0x864AB572) {
        version2 = true;
        glyphsAt = little32(b, 8);
        hasTable = little32(b, 12) & 1;
        glyphCount = little32(b, 16);
        glyphBytes = little32(b, 20);
        font.height = static_cast<int>(little32(b, 24));
        if (little32(b, 28) != 8) throw std::runtime_error(name + " is not 8 dots wide");
    } else {
        throw std::runtime_error(name + " is not a PSF font");
    }
    if (glyphBytes != static_cast<std::size_t>(font.height) || b.size() < glyphsAt + glyphCount * glyphBytes)
        throw std::runtime_error(name + " is truncated or not 8 dots wide");
    for (std::size_t g = 0; g < glyphCount; ++g) {
        const auto first = b.begin() + static_cast<std::ptrdiff_t>(glyphsAt + g * glyphBytes);
        font.glyphs.emplace_back(first, first + static_cast<std::ptrdiff_t>(glyphBytes));
    }
    if (!hasTable) throw std::runtime_error(name + " has no Unicode table");

    std::size_t at = glyphsAt + glyphCount * glyphBytes;
    for (std::size_t g = 0; g < glyphCount && at < b.size(); ++g) {
        bool inSequence = false;
        while (at < b.size()) {
            if (version2) {
                const std::uint8_t byte = b[at];
                if (byte == 0xFF) { ++at; break; }
                if (byte == 0xFE) { ++at; inSequence = true; continue; }
                const auto point = decodeUtf8(b, at);
                if (!point) throw std::runtime_error(name + " has a malformed Unicode table");
                if (!inSequence) font.glyphOf.emplace(*point, static_cast<int>(g));
            } else {
                if (at + 1 >= b.size()) throw std::runtime_error(name + " has a truncated Unicode table");
                const char32_t unit = b[at] | b[at + 1] << 8;
                at += 2;
                if (unit == 0xFFFF) break;
                if (unit == 0xFFFE) { inSequence = true; continue; }
                if (!inSequence) font.glyphOf.emplace(unit, static_cast<int>(g));
            }
        }
    }
    return font;
}

// The few characters that no console font has, drawn here: the pointers of 10h and 11h.
struct DrawnGlyph {
    int code = 0;
    int height = 0;
    const char* rows[16] = {};
};

const DrawnGlyph kDrawnGlyphs[] = {
    {0x10, 14, {"........", "#.......", "##......", "###.....", "####....", "#####...", "#######.",
                "#####...", "####....", "###.....", "##......", "#.......", "........", "........"}},
    {0x11, 14, {"........", "......#.", ".....##.", "....###.", "...####.", "..#####.", "#######.",
                "..#####.", "...####.", "....###.", ".....##.", "......#.", "........", "........"}},
    {0x10, 16, {"........", "........", "#.......", "##......", "###.....", "####....", "#####...", "#######.",
                "#####...", "####....", "###.....", "##......", "#.......", "........", "........", "........"}},
    {0x11, 16, {"........", "........", "......#.", ".....##.", "....###.", "...####.", "..#####.", "#######.",
                "..#####.", "...####.", "....###.", ".....##.", "......#.", "........", "........", "........"}},
};

std::optional<std::vector<std::uint8_t>> drawnGlyph(int height, int code) {
    for (const DrawnGlyph& glyph : kDrawnGlyphs) {
        if (glyph.code != code || glyph.height != height) continue;
        std::vector<std::uint8_t> rows;
        for (int r = 0; r < height; ++r) {
            std::uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) bits = static_cast<std::uint8_t>(bits << 1 | (glyph.rows[r][x] == '#'));
            rows.push_back(bits);
        }
        return rows;
    }
    return std::nullopt;
}

bool blank(const std::vector<std::uint8_t>& rows) {
    for (std::uint8_t row : rows) if (row) return false;
    return true;
}

// Codes whose character is blank by nature: the glyph may be empty.
bool blankByNature(int code) { return code == 0x20 || code == 0xFF; }

std::optional<std::vector<std::uint8_t>> glyphFor(const std::vector<PsfFont>& fonts, int height, int code) {
    const char32_t point = machine::cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (code == 0x00) return std::vector<std::uint8_t>(static_cast<std::size_t>(height), 0);
    for (const PsfFont& font : fonts) {
        const auto found = font.glyphOf.find(point);
        if (found == font.glyphOf.end()) continue;
        const auto& rows = font.glyphs[static_cast<std::size_t>(found->second)];
        if (blank(rows) && !blankByNature(code)) continue;
        return rows;
    }
    return drawnGlyph(height, code);
}

void writeFont(std::ofstream& out, const char* arrayName, const std::vector<PsfFont>& fonts, int height) {
    for (const PsfFont& font : fonts) {
        if (font.height != height) throw std::runtime_error(font.name + " is not the right height");
    }
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::ostringstream missing;
    for (int code = 0; code < 256; ++code) {
        if (auto rows = glyphFor(fonts, height, code)) {
            glyphs.push_back(std::move(*rows));
        } else {
            missing << ' ' << code;
        }
    }
    if (!missing.str().empty()) {
        std::ostringstream message;
        message << "no font of " << height << " lines has the codes" << missing.str();
        throw std::runtime_error(message.str());
    }

    out << "const std::uint8_t " << arrayName << "[256][" << height << "] = {\n";
    for (const auto& rows : glyphs) {
        out << "    {";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", rows[r]);
            out << (r ? ", " : "") << hex;
        }
        out << "},\n";
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <output.cpp> <font folder> <14-line font>... -- <16-line font>...\n", argv[0]);
        return 2;
    }
    try {
        const std::string folder = argv[2];
        std::vector<PsfFont> fonts14;
        std::vector<PsfFont> fonts16;
        std::vector<PsfFont>* into = &fonts14;
        for (int i = 3; i < argc; ++i) {
            const std::string name = argv[i];
            if (name == "--") { into = &fonts16; continue; }
            into->push_back(parsePsf(name, readGzip(folder + "/" + name)));
        }
        std::ofstream out(argv[1]);
        out << "// Generated by make_bios_fonts from Debian's console fonts; do not edit.\n"
               "#include \"machine/bios_font.h\"\n\nnamespace machine {\n\n";
        writeFont(out, "kFont8x14", fonts14, 14);
        writeFont(out, "kFont8x16", fonts16, 16);
        out << "}  // namespace machine\n";
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_bios_fonts: %s\n", error.what());
        return 1;
    }
    return 0;
}
