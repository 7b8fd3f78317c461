// Names resolved without regard to letter case, and ? and * matching.
#include "console/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/files/scratch_folder.h"

namespace {

using console::matchesWildcard;
using console::resolveFileName;

// Checks resolveFileName against a real folder and matchesWildcard against plain strings. The
// fixture fills its scratch folder before each test, and a name is resolved component by component
// against what is on disk. A name that matches nothing is no error: the rest comes back as given.
class ResolveNames : public testing::Test {
protected:
    void SetUp() override {
        // The spellings of twin and pair are separate files, which takes a file system that tells
        // letter case apart.
        for (const char* name : {"Leveldat.001", "SKAvrn.002", "sub/Inner.TXT", "TWIN", "Twin", "twin", "Pair",
                                 "PAIR"}) {
            folder.write(name, "x");
        }
    }
    tests::ScratchFolder folder;
};

TEST_F(ResolveNames, EachComponentTakesItsExactOrOnlyCaseInsensitiveMatch) {
    struct Case {
        const char* name;
        const char* resolved;
    };
    // For tWiN no spelling is exact, so TWIN wins, capitals coming before small letters in byte
    // order. In nodir/LEVELDAT.001 the first component already fails, so the second is not looked
    // up in the folder above.
    const Case cases[] = {
        {"Leveldat.001", "Leveldat.001"},
        {"leveldat.001", "Leveldat.001"},
        {"LEVELDAT.001", "Leveldat.001"},
        {"skavrn.002", "SKAvrn.002"},
        {"SUB/inner.txt", "sub/Inner.TXT"},
        {"./skavrn.002", "./SKAvrn.002"},
        {"Sub/../LEVELDAT.001", "sub/../Leveldat.001"},
        // Exact spellings win over the others; otherwise the first in byte order.
        {"twin", "twin"},
        {"Twin", "Twin"},
        {"tWiN", "TWIN"},
        {"pair", "PAIR"},
        // Nothing matches: the name as given, from that component on.
        {"New.Txt", "New.Txt"},
        {"SUB/New.Txt", "sub/New.Txt"},
        {"nodir/LEVELDAT.001", "nodir/LEVELDAT.001"},
        {"leveldat.001/x", "Leveldat.001/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveFileName(c.name), c.resolved) << c.name;
    }
}

TEST_F(ResolveNames, AbsoluteNamesResolveBelowTheRoot) {
    // The scratch folder is the current folder, so this prefix is already spelled exactly and only
    // the part after it changes.
    const std::string absolute = std::filesystem::current_path().string();
    EXPECT_EQ(resolveFileName(absolute + "/SUB/INNER.txt"), absolute + "/sub/Inner.TXT");
}

TEST(Wildcards, QuestionMarkIsOneCharacterStarIsAnyRun) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // In *ab against aab the star must first try the empty run, fail at the second a, and then
    // take one character. In LEVEL*.0?1 the star stands for dat and the mark for 0.
    const Case cases[] = {
        {"leveldat.001", "LEVELDAT.001", true},
        {"leveldat.001", "leveldat.0011", false},
        {"*", "anything.at.all", true},
        {"*", "", true},
        {"**", "", true},
        {"?", "", false},
        {"?", "a", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"LEVEL*.0?1", "leveldat.001", true},
        {"*.txt", "notes.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.*", "noext", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXcYb", false},
        {"*a", "aaa", true},
        {"*ab", "aab", true},
        {"a*", "ba", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
    }
}

}  // namespace
