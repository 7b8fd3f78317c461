// The example scripts of the README, the host's README and the manual page, read out of the
// documents themselves and played headless by the real game with its real viewers: each shows
// what its words say it shows.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/game/game_folder.h"
#include "tests/game/picture.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

const Records kRecords{" 60 ", "Velline", " 25.5 ", "Velline", "Velline", " 2 "};

// The lines of every example block (``` in Markdown, .EX to .EE in the manual page) that read
// as script lines; a block without an event among them is no script to play.
std::vector<std::string> exampleScripts(const std::string& document) {
    const std::regex scriptLine(R"(^(#.*|[0-9]+ [a-z]+.*)$)");
    std::vector<std::string> scripts;
    std::string script;
    bool hasEvent = false;
    bool inBlock = false;
    std::size_t at = 0;
    while (at < document.size()) {
        const std::size_t end = std::min(document.find('\n', at), document.size());
        const std::string line = document.substr(at, end - at);
        at = end + 1;
        if (line.rfind("```", 0) == 0 || line == ".EX" || line == ".EE") {
            if (inBlock && hasEvent) scripts.push_back(script);
            script.clear();
            hasEvent = false;
            inBlock = !inBlock;
        } else if (inBlock && std::regex_match(line, scriptLine)) {
            script += line + "\n";
            hasEvent = hasEvent || line.front() != '#';
        }
    }
    return scripts;
}

enum class Shows { slope, scoreBoard, graphicsModeNine };

struct Claim {
    const char* file;  // as the script names it
    Shows shows;
};

struct DocumentCase {
    const char* document;
    std::vector<Claim> claims;
};

// Where the document's words say what a file of its example shows.
const DocumentCase kDocuments[] = {
    // "play a little, look at it, quit with the score board"
    {"README.md", {{"slope.png", Shows::slope}, {"board.png", Shows::scoreBoard}}},
    // "the name prompt, then three seconds of skiing to the left"
    {"host/README.md", {{"start.png", Shows::slope}, {"screen.txt", Shows::graphicsModeNine}}},
    // "Play a little without a window, look at the slope"
    {"packaging/frostvelline.6.in", {{"slope.png", Shows::slope}}},
};

// Every coloured pixel of the block where it would be drawn: a tree beside it may cover its
// black margin.
bool colouredPixelsAt(const Screen& screen, const Picture& block, int x, int y) {
    for (int dy = 0; dy < block.height; ++dy)
        for (int dx = 0; dx < block.width; ++dx)
            if (block.at(dx, dy) != 0 && screen.at(x + dx, y + dy) != block.at(dx, dy)) return false;
    return true;
}

// The skier in one of its three poses on its row of the slope.
bool showsTheSlope(const fs::path& png, const fs::path& gameFolder) {
    const Screen screen = Screen::fromPng(png);
    for (const char* pose : {"SKAVRN.005", "SKAVRN.006", "SKAVRN.007"}) {
        const Picture skier = loadPicture(gameFolder / pose);
        for (int x = 210; x <= 400; x += 5)
            if (colouredPixelsAt(screen, skier, x, 250)) return true;
    }
    return false;
}

class DocumentExample : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentExample, ShowsWhatItsWordsSay) {
    const DocumentCase& c = GetParam();
    const std::vector<std::string> scripts = exampleScripts(readFile(fs::path(FROST_SOURCE_DIR) / c.document));
    ASSERT_EQ(scripts.size(), 1u) << "one example script in " << c.document;
    const std::string& script = scripts.front();
    for (const Claim& claim : c.claims)
        ASSERT_NE(script.find(claim.file), std::string::npos) << claim.file << " is not in the example:\n" << script;

    const fs::path folder = gameFolder(kRecords);
    const testsupport::ProgramRun run = runSki(folder, script, Viewers::run);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    for (const Claim& claim : c.claims) {
        SCOPED_TRACE(claim.file);
        const fs::path file = folder / claim.file;
        ASSERT_TRUE(fs::exists(file));
        switch (claim.shows) {
        case Shows::slope: EXPECT_TRUE(showsTheSlope(file, folder)) << "no skier on the slope"; break;
        case Shows::scoreBoard:
            EXPECT_EQ(Screen::fromPng(file).text(2, 21, 30), "Frostvelline 3.3 - Score Board");
            break;
        case Shows::graphicsModeNine: EXPECT_EQ(readFile(file), "graphics 9\n"); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExample, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                             std::string name = info.param.document;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace gametest
