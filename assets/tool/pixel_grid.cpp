// Parser of the text pixel grids under assets/art.
#include "assets/tool/pixel_grid.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace assets {

namespace {

// "# " opens a comment; a bare '#' is a pixel, as in the font's grids.
bool isComment(const std::string& line) { return line == "#" || line.rfind("# ", 0) == 0; }

// The number counts lines from 1 within the text being parsed. Being noreturn, it lets the callers
// go on as if their check had passed.
[[noreturn]] void fail(int lineNumber, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + why);
}

}  // namespace

// A character listed twice keeps its last value. A line starting with "# " is taken as a comment
// first, so '#' itself cannot be given a colour here.
Legend parseLegend(const std::string& text) {
    Legend legend;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || isComment(line)) continue;
        if (line.size() < 3 || line[1] != ' ') fail(lineNumber, "expected \"<char> <colour>\"");
        // The value ends at the next space, and the rest of the line is free text: "w 15 white"
        // gives "15". Without a second space the length becomes huge and substr takes everything
        // to the end.
        const std::string value = line.substr(2, line.find(' ', 2) - 2);
        if (value == "-") {
            legend[line[0]] = kTransparent;
            continue;
        }
        const int colour = std::stoi(value);
        if (colour < 0 || colour > 15) fail(lineNumber, "colour outside 0..15");
        legend[line[0]] = std::uint8_t(colour);
    }
    return legend;
}

// An empty name means that no section is open; rows collects the lines of the open one until
// finish turns them into a canvas.
std::map<std::string, Canvas> parseGrids(const std::string& text, const Legend& legend) {
    std::map<std::string, Canvas> grids;
    std::istringstream in(text);
    std::string line, name;
    std::vector<std::string> rows;
    int lineNumber = 0;
    // Runs at a new header, at a blank line and at the end of the text. It clears the name, so a
    // further call does nothing and several blank lines in a row do no harm.
    auto finish = [&] {
        if (name.empty()) return;
        if (rows.empty()) fail(lineNumber, "sprite " + name + " has no rows");
        Canvas canvas(int(rows[0].size()), int(rows.size()));
        // at() finds every character, because each row was checked against the legend before it
        // was kept.
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) canvas.set(x, y, legend.at(rows[y][x]));
        if (!grids.emplace(name, canvas).second) fail(lineNumber, "sprite " + name + " defined twice");
        name.clear();
        rows.clear();
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // With Windows line ends getline leaves the carriage return. It would count as a pixel,
        // and a blank line would not look empty and so would not end its section.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("sprite ", 0) == 0) {
            finish();
            name = line.substr(7);
            continue;
        }
        // Tested before the rows, so a pixel row can be neither a lone '#' nor begin with "# ".
        if (isComment(line)) continue;
        if (line.empty()) {
            finish();
            continue;
        }
        if (name.empty()) fail(lineNumber, "pixels outside a sprite section");
        if (!rows.empty() && line.size() != rows[0].size()) fail(lineNumber, "row length differs in " + name);
        for (char c : line)
            if (!legend.count(c)) fail(lineNumber, std::string("character '") + c + "' is not in the legend");
        rows.push_back(line);
    }
    finish();
    return grids;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    // An empty file sets the stream's fail state here, but str() still returns an empty string.
    out << in.rdbuf();
    return out.str();
}

}  // namespace assets
