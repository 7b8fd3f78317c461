// The player's game folder: where it lies, the links to the install, and records that are never
// taken from the player.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include "launcher/player_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Tests the rules for the player's game folder in three layers. The path table checks how the
// folder is derived from the two environment values. The fixture then builds a small install and a
// player folder path, runs preparePlayerFolder on them and inspects what lies on disk: links, the
// copied records, permissions, leftovers. Last come the checks on who may write to or own the
// folder. The table tests call SetUp again for each row they run, so a row does not inherit what
// the one before did to the tree.
TEST(PlayerFolderPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/ann", "/data/frostvelline"},
        {"/data/", "/home/ann", "/data/frostvelline"},
        {nullptr, "/home/ann", "/home/ann/.local/share/frostvelline"},
        {"", "/home/ann", "/home/ann/.local/share/frostvelline"},
        // A relative folder would move with the current folder: the rules say to ignore it.
        {"data", "/home/ann", "/home/ann/.local/share/frostvelline"},
        {"/data", nullptr, "/data/frostvelline"},
        {nullptr, nullptr, ""},
        {"data", "home/ann", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        // Compared as paths, element by element, so a doubled slash from "/data/" plus a name
        // would still count as equal; the test pins the folder and not its exact spelling.
        EXPECT_EQ(launcher::playerFolderPath(c.xdgDataHome, c.home), fs::path(c.expected));
    }
}

// The temporary stream is closed at the end of the statement, so the text is on disk when this
// returns. An existing file is cut to the new text. A missing parent folder makes the open fail
// without an error, so callers create folders first.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A small install of three files, and a player folder not made yet.
class PlayerFolder : public ::testing::Test {
protected:
    // Googletest runs this before each test, and the table tests call it again by hand. They rely
    // on freshTestFolder giving a tree without leftovers: a folder left at mode 0777 by one row
    // would give the next row the wrong reason.
    void SetUp() override {
        const fs::path root = testsupport::freshTestFolder();
        // Resolved on the root because canonical needs a path that exists, and the player folder
        // does not yet. The tests compare link targets with this path, so it should hold no
        // symbolic links itself.
        data = fs::canonical(root) / "share";
        // Kept three levels below "home", since the test on other users' rights climbs three
        // parents to find that folder.
        player = fs::canonical(root) / "home/.local/share/frostvelline";
        fs::create_directories(data);
        writeFile(data / "SKAVRN.003", "image");
        writeFile(data / "skavrn.021", "picture");
        writeFile(data / "SKAvrn.002", "first records");
    }

    // The names in the player folder that match name without regard to letter case.
    std::vector<std::string> spellingsOf(const std::string& name) const {
        // Lists entries without following links, so stale links count too. The order of a folder
        // listing is unspecified, which does no harm while the tests expect exactly one spelling.
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(player)) {
            std::string a = entry.path().filename().string(), b = name;
            // The cast matters: tolower is undefined for negative values, which a plain char above
            // 127 may have.
            for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (a == b) found.push_back(entry.path().filename().string());
        }
        return found;
    }

public:
    // Public because the rows' lambdas reach these through a plain PlayerFolder reference, and
    // protected members would be closed to them inside a test's derived class.
    fs::path data;
    fs::path player;
};

TEST_F(PlayerFolder, FirstStartLinksTheDataAndCopiesTheRecords) {
    launcher::preparePlayerFolder(data, player);

    for (const char* name : {"SKAVRN.003", "skavrn.021"}) {
        SCOPED_TRACE(name);
        // Asserted, since read_symlink throws on something that is not a link.
        ASSERT_TRUE(fs::is_symlink(player / name));
        EXPECT_EQ(fs::read_symlink(player / name), data / name);
    }
    ASSERT_FALSE(fs::is_symlink(player / "SKAvrn.002")) << "a linked records file would be shared by every player";
    EXPECT_EQ(testsupport::readFile(player / "SKAvrn.002"), "first records");
    // Two links and one copy make three; a further entry would be something the preparation left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(player), fs::directory_iterator()), 3) << "no scratch file left";
    // Made private, folders above it included.
    struct stat info {};
    // Looks at "share", one above the player folder, which did not exist before the call. The mask
    // keeps the nine permission bits and drops the file type.
    ASSERT_EQ(stat(player.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PlayerFolder, RecordsUnderAnySpellingAreThePlayers) {
    for (const char* spelling : {"SKAvrn.002", "skavrn.002", "SKAVRN.002"}) {
        SCOPED_TRACE(spelling);
        // Clears the previous spelling, which would otherwise be found beside the new one.
        fs::remove_all(player);
        fs::create_directories(player);
        writeFile(player / spelling, "ANNA's records");

        launcher::preparePlayerFolder(data, player);
        // The second call meets a folder that is already prepared, as on each later start, and
        // must leave the records as they are.
        launcher::preparePlayerFolder(data, player);

        // With "skavrn.002" present, the install's "SKAvrn.002" must not be added beside it, or
        // there would be two records files differing in letter case alone.
        EXPECT_EQ(spellingsOf("SKAvrn.002"), std::vector<std::string>{spelling});
        EXPECT_EQ(testsupport::readFile(player / spelling), "ANNA's records");
    }
}

TEST_F(PlayerFolder, LinksFollowAMovedOrUpgradedInstallAndThePlayersOwnFilesStay) {
    const fs::path old = data.parent_path() / "old-share";
    fs::create_directories(old);
    // The old image still exists, so the links to it are not dangling: they have to be replaced
    // because of where they point, not because they are broken.
    writeFile(old / "SKAVRN.003", "old image");
    fs::create_directories(player);
    fs::create_symlink(old / "SKAVRN.003", player / "SKAVRN.003");
    // An older install spelled it differently; the game would pick either.
    fs::create_symlink(old / "SKAVRN.003", player / "Skavrn.003");
    // A regular file under a name the install also has; being no link, it must not be replaced by
    // one.
    writeFile(player / "skavrn.021", "the player's own picture");

    launcher::preparePlayerFolder(data, player);

    EXPECT_EQ(fs::read_symlink(player / "SKAVRN.003"), data / "SKAVRN.003");
    // The link under the other spelling is gone, leaving the install's spelling alone.
    EXPECT_EQ(spellingsOf("SKAVRN.003"), std::vector<std::string>{"SKAVRN.003"});
    EXPECT_FALSE(fs::is_symlink(player / "skavrn.021"));
    EXPECT_EQ(testsupport::readFile(player / "skavrn.021"), "the player's own picture");
}

TEST_F(PlayerFolder, FailuresAreReportedNotPassedOver) {
    struct Case {
        const char* what;
        std::function<void(PlayerFolder&)> arrange;
    };
    // Each row spoils one thing after SetUp: the source folder, the place of the target, or the
    // one file that is copied instead of linked.
    const Case cases[] = {
        {"no install", [](PlayerFolder& f) { fs::remove_all(f.data); }},
        {"a file where the folder should be",
         [](PlayerFolder& f) {
             fs::create_directories(f.player.parent_path());
             writeFile(f.player, "");
         }},
        {"an install without records", [](PlayerFolder& f) { fs::remove(f.data / "SKAvrn.002"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        EXPECT_THROW(launcher::preparePlayerFolder(data, player), fs::filesystem_error);
    }
}

}  // namespace

// Another user who may write into the game folder, or into a folder above it, can plant links
// there that the game would write through, or swap the folder for one of theirs.
TEST_F(PlayerFolder, AFolderOthersMayWriteOrOwnIsNotTrusted) {
    // It need only differ from root, the one user for whom the row using it runs.
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* what;
        std::function<void(PlayerFolder&)> arrange;
        const char* reason;  // empty: trusted
        bool needsRoot = false;
    };
    // The modes are set with chmod after creation because the umask would trim those given at
    // creation. 0757 gives write to others but not to the group, so that row fails if the group's
    // bit alone is looked at.
    const Case cases[] = {
        {"none made yet", [](PlayerFolder&) {}, ""},
        {"made by the launcher", [](PlayerFolder& f) { launcher::preparePlayerFolder(f.data, f.player); }, ""},
        {"written by all", [](PlayerFolder& f) { fs::create_directories(f.player); chmod(f.player.c_str(), 0777); },
         "frostvelline may be written by other users"},
        {"a folder above it written by all",
         [](PlayerFolder& f) { fs::create_directories(f.player); chmod(f.player.parent_path().parent_path().c_str(), 0757); },
         ".local may be written by other users"},
        {"another user's",
         [](PlayerFolder& f) { fs::create_directories(f.player); chown(f.player.c_str(), kNobody, kNobody); },
         "frostvelline belongs to another user", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;  // only root can give a folder away
        SetUp();
        c.arrange(*this);
        // The second argument comes out as "home": from frostvelline up to share, .local, home.
        // The row that opens up .local shows that folders between the two are looked at as well.
        const std::string reason = launcher::untrustedFolderReason(player, player.parent_path().parent_path().parent_path());
        if (c.reason[0] == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            // A part of the message is enough, so the text in front of the folder's name, such as
            // a longer path, may change freely.
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

// A start killed between making a scratch file and renaming it leaves the file behind.
TEST_F(PlayerFolder, ScratchFilesOfStartsThatAreGoneAreSwept) {
    fs::create_directories(player);
    // The parent process is certainly alive and is not this one, so the file must be spared for
    // its running process and not for carrying the test's own number.
    const std::string living = ".SKAVRN.003." + std::to_string(getppid()) + ".new";
    // The two large numbers lie above the highest process number Linux gives out, 4194304, so no
    // running process can own those files.
    for (const std::string name : {".SKAVRN.003.99999999.new", ".SKAvrn.002.99999998.new", living.c_str()})
        writeFile(player / name, "");
    launcher::preparePlayerFolder(data, player);
    EXPECT_FALSE(fs::exists(player / ".SKAVRN.003.99999999.new"));
    EXPECT_FALSE(fs::exists(player / ".SKAvrn.002.99999998.new"));
    EXPECT_TRUE(fs::exists(player / living)) << "its start may still be running";
}
