// The installed game: cmake --install into a prefix of the test's own, then the launcher run
// headless as players would run it, twice, by two players and across an upgrade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "assets/tool/data_files.h"
#include "assets/tool/install.h"
#include "console/folder_lock.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runHeadless;

// The first start's two pictures, the title, a name and the quit dialog's Y.
constexpr const char* kQuitWithScoreBoard =
    "12500 type ANNA\n"
    "12600 key Enter\n"
    "14000 key Esc\n"
    "14100 key y\n";

// The holders of the three records: lines 2, 4 and 5 of the records file.
std::vector<std::string> holdersIn(const std::string& records) {
    // Only text ended by "\r\n" counts as a line. With any number but six the result is empty, so
    // a damaged file fails the comparison with the names instead of being indexed past its end.
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = records.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(records.substr(start, end - start));
    if (lines.size() != 6) return {};
    return {lines[1], lines[3], lines[4]};
}

// Every file and link under folder, with its bytes or where it points.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Links are asked about first, because is_regular_file follows them and would record the
    // target's bytes. Folders are not recorded, so a new empty one makes no difference between two
    // snapshots. The map sorts by name, whatever order the folder is read in.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = readFile(entry.path());
    }
    return files;
}

// Looks at the owner's bit only, and follows a link to the file it points to.
bool isExecutable(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// Every test installs anew under a root of its own, so it may overwrite installed files or run an
// upgrade without disturbing the others.
class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Link targets are later compared with paths built from root, so links in root's own path
        // are resolved first.
        root = fs::canonical(testsupport::freshTestFolder());
        prefix = root / "usr";
        launcher = prefix / FROST_INSTALL_LAUNCHER;
        programs = prefix / FROST_INSTALL_PROGRAMS;
        data = prefix / FROST_INSTALL_DATA;
        // Comes last because it needs prefix. A failed assertion in it counts as a fatal failure
        // of SetUp, and the test's body is then not run.
        install();
    }

    // Can be called again in a test: a second call installs over the same prefix and serves as the
    // upgrade.
    void install() {
        const testsupport::ProgramRun run =
            runHeadless(FROST_CMAKE, root, "", {}, {"--install", FROST_BINARY_DIR, "--prefix", prefix.string()});
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    }

    // One player's start of the launcher from folder `start` (made if needed) with a script.
    testsupport::ProgramRun play(const fs::path& dataHome, const std::string& script,
                                 const std::vector<std::string>& arguments = {}) {
        // The launcher starts in a folder apart from the player's data, so files that land in the
        // wrong one can be told apart. HOME names a folder nobody makes: if it appears, the
        // launcher used HOME in place of XDG_DATA_HOME.
        const fs::path start = root / "start";
        fs::create_directories(start);
        return runHeadless(launcher, start, script,
                           {{"XDG_DATA_HOME", dataHome.string()}, {"HOME", (root / "nohome").string()}}, arguments);
    }

    // Holds all that a test writes: the install in usr, the players' data and the folder the
    // launcher starts in.
    fs::path root;
    fs::path prefix;
    // As the build is configured: bin/ and share/ of the prefix, or games/ and share/games/ as
    // Debian's package has them.
    fs::path launcher;
    // Where the programs besides the launcher are installed.
    fs::path programs;
    // The installed data files, which a run must leave as they are.
    fs::path data;
};

// Checks the install in two ways: a fixed list of paths with their execute permission, then the
// data files compared with those in the build's folder.
TEST_F(InstalledGame, EveryPartLandsInItsPlace) {
    struct Case {
        fs::path path;
        bool program;
    };
    const Case cases[] = {
        {launcher, true},
        {programs / "ski", true},
        {programs / "tlvkop", true},
        {programs / "tlvkopa", true},
        {programs / "tlvkopb", true},
        {programs / "tlvkopc", true},
#if FROST_VIEWER_WINDOW_FORMS
        {programs / "tlvkop-window", true},
        {programs / "tlvkopa-window", true},
        {programs / "tlvkopb-window", true},
        {programs / "tlvkopc-window", true},
#endif
        {prefix / "share/man/man6/frostvelline.6.gz", false},
        {prefix / "share/man/man6/tlvkop.6.gz", false},
        {prefix / "share/man/man6/tlvkopc.6.gz", false},
        {prefix / "share/applications/org.example.frostvelline.desktop", false},
        {prefix / "share/metainfo/org.example.frostvelline.metainfo.xml", false},
        {prefix / "share/doc/frostvelline/README.md", false},
        {prefix / "share/doc/frostvelline" / FROST_INSTALL_LICENCE, false},
        {prefix / "share/doc/frostvelline/docs/playfield.png", false},
    };
    // The permission is checked both ways: a manual page or document that can be executed fails
    // just as a program that cannot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(fs::is_regular_file(c.path));
        EXPECT_EQ(isExecutable(c.path), c.program);
    }

    // Every file of the game's naming that the build made, byte for byte; the records as they
    // come with the game, whatever a developer's games left in the build's own folder.
    const std::regex dataName("[A-Za-z]+\\.[0-9]{3}");
    // The pattern wants letters, a dot and three digits: SKAVRN.003 fits, frostvelline.6 does not.
    // Executables of such a name are passed over, and SKAvrn.002 is left to the check after the
    // loop.
    int dataFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(FROST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, dataName) || isExecutable(entry.path()) || name == "SKAvrn.002" ||
            name == "Leveldat.001")
            continue;
        SCOPED_TRACE(name);
        ++dataFiles;
        ASSERT_TRUE(fs::is_regular_file(data / name));
        EXPECT_FALSE(isExecutable(data / name));
        EXPECT_EQ(readFile(data / name), readFile(entry.path()));
    }
    // Without a lower bound, a wrong or nearly empty build folder would pass with hardly a file
    // compared.
    EXPECT_GT(dataFiles, 30);
    // The expected records come from the source text, put into the game's file form by the asset
    // tool's own functions, and not from the build's folder.
    const std::string firstRecords = readFile(std::string(FROST_SOURCE_DIR) + "/assets/records.txt");
    EXPECT_EQ(readFile(data / "SKAvrn.002"), assets::recordsFileText(assets::parseRecordsSource(firstRecords)));
}

// Follows the entry as a desktop would: from its Exec line to a program beside the launcher, and
// from its Icon line to a picture in each size folder.
TEST_F(InstalledGame, DesktopEntryStartsTheLauncherWithAnIconOfEachFolderSize) {
    const fs::path entry = prefix / "share/applications/org.example.frostvelline.desktop";
    const testsupport::ProgramRun check = runHeadless(FROST_DESKTOP_FILE_VALIDATE, root, "", {}, {entry.string()});
    EXPECT_EQ(check.exitStatus, 0);
    // The validator may print warnings and still exit with 0, so both of its outputs have to be
    // empty too.
    EXPECT_EQ(check.standardOutput + check.standardError, "");

    const std::string text = readFile(entry);
    std::smatch exec, icon;
    // The newline in front ties the match to the start of a line, so a TryExec line is not taken
    // for Exec. The capture stops at a space, which leaves out any arguments: "Exec=name %f" gives
    // "name".
    ASSERT_TRUE(std::regex_search(text, exec, std::regex("\nExec=([^ \n]+)")));
    ASSERT_TRUE(std::regex_search(text, icon, std::regex("\nIcon=([^\n]+)")));
    EXPECT_TRUE(isExecutable(launcher.parent_path() / exec[1].str()));
    // The folder's name promises a size, as 64x64 does, and the picture itself has to keep it.
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const testsupport::PngImage image =
            testsupport::readPng(prefix / "share/icons/hicolor" / folder / "apps" / (icon[1].str() + ".png"));
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
    }
}

// appstreamcli checks the metainfo against the desktop entry it names, as a software centre
// would read them; it takes the folder above the prefix /usr. A finding of any level, even "no
// metadata found", turns its last line into a count.
TEST_F(InstalledGame, SoftwareCentresFindTheGameWithoutAComplaint) {
    // The prefix is root/usr, so root is the top of the tree to check. With --no-net the result
    // does not depend on a network.
    const testsupport::ProgramRun check =
        runHeadless(FROST_APPSTREAMCLI, root, "", {}, {"validate-tree", "--pedantic", "--no-net", root.string()});
    EXPECT_EQ(check.exitStatus, 0);
    EXPECT_TRUE(std::regex_search(check.standardOutput, std::regex("Validation was successful\\.\n*$")))
        << check.standardOutput << check.standardError;
    const std::string metainfo = readFile(prefix / "share/metainfo/org.example.frostvelline.metainfo.xml");
    // FROST_VERSION is a string literal joined into the search text when compiled. A new version
    // therefore needs a release entry of its own in the metainfo.
    EXPECT_NE(metainfo.find("<release version=\"" FROST_VERSION "\""), std::string::npos);
}

// Ann plays on empty records, the game is upgraded, Ann plays again, and then Bert starts for the
// first time. After each step the test looks at whose records changed.
TEST_F(InstalledGame, PlayersKeepTheirOwnRecordsAcrossRunsAndUpgrades) {
    // Empty records go to the first player whose game ends, so the game's writing shows.
    std::ofstream(data / "SKAvrn.002", std::ios::binary) << assets::recordsFileText({});
    // Taken after the records were emptied, so that the test's own change is not put down to a
    // run.
    const std::map<std::string, std::string> installed = snapshot(prefix);
    const fs::path ann = root / "ann-data", bert = root / "bert-data";

    testsupport::ProgramRun run = play(ann, kQuitWithScoreBoard, {});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const fs::path folder = ann / "frostvelline";
    // In the player's folder the game's data is a link into the install, while the records are a
    // real file. Were they a link as well, a finished game would write into the install that all
    // players share.
    EXPECT_TRUE(fs::is_symlink(folder / "SKAVRN.003"));
    EXPECT_EQ(fs::read_symlink(folder / "SKAVRN.003"), data / "SKAVRN.003");
    EXPECT_FALSE(fs::is_symlink(folder / "SKAvrn.002"));
    const std::string annasRecords = readFile(folder / "SKAvrn.002");
    EXPECT_EQ(holdersIn(annasRecords), (std::vector<std::string>{"ANNA", "ANNA", "ANNA"}));
    EXPECT_EQ(snapshot(prefix), installed) << "a run wrote into the install";
    EXPECT_FALSE(fs::exists(root / "nohome")) << "XDG_DATA_HOME was not followed";

    // An upgrade brings the records that come with the game back into the install.
    install();
    // The install now has its filled records again, while Ann's folder still has the file her
    // first game wrote. The launcher must not replace it with the installed one.
    run = play(ann, "12500 type QUIT\n12600 key Enter\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), annasRecords);

    // Bert runs the same script as Ann's first game, but starts from the filled records, and these
    // come out of his game unchanged. His file therefore equals the installed one, and Ann's is
    // not touched.
    run = play(bert, kQuitWithScoreBoard);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(readFile(bert / "frostvelline/SKAvrn.002"), readFile(data / "SKAvrn.002"));
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), annasRecords);
}

// Relative names, in variables and in options, must be resolved against the start folder and not
// against the player's game folder.
TEST_F(InstalledGame, FileVariablesAreTakenFromTheFolderTheLauncherStartedIn) {
    const fs::path start = root / "start";
    // The test makes the out folder itself, in the place where the relative names below should
    // lead.
    fs::create_directories(start / "out");
    const testsupport::ProgramRun run =
        runHeadless(launcher, start, "12500 type QUIT\n12600 key Enter\n",
                    {{"XDG_DATA_HOME", (root / "data").string()}, {"SKI_AUDIO", "out/run.wav"}});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(fs::is_regular_file(start / "out/run.wav"));

    // The options' files likewise: a run recorded there replays from there.
    const std::map<std::string, std::string> data{{"XDG_DATA_HOME", (root / "data").string()}};
    // Here data is the environment for these two runs; it hides the fixture's field of the same
    // name.
    const testsupport::ProgramRun recorded =
        runHeadless(launcher, start, "12500 type QUIT\n12600.5 key Enter\n", data,
                    {"--record", "out/run.txt"});
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.standardError;
    const std::string recording = readFile(start / "out/run.txt");
    // The half in 12600.5 shows that the recording keeps fractions of the script's times and does
    // not round them.
    EXPECT_NE(recording.find("\n12600.5 key Enter\n"), std::string::npos) << recording;
    // The script is empty this time, so the recording has to supply the keys that bring the game
    // to its end.
    const testsupport::ProgramRun replayed =
        runHeadless(launcher, start, "", data, {"--replay", "out/run.txt"});
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.standardError;
}

// The launcher tells a second player start while a game runs, before it changes anything, and
// one that finds a game folder others may write into refuses it.
TEST_F(InstalledGame, TheLauncherStartsNoGameInAFolderThatIsHeldOrOpenToOthers) {
    // The game folder is made in advance, since both cases are about a folder the launcher finds
    // and not one it makes.
    const fs::path dataHome = root / "data";
    const fs::path folder = dataHome / "frostvelline";
    fs::create_directories(folder);
    {
        // The test itself holds the lock in place of a running game. The inner block ends the
        // lock's life before the second case, which would otherwise meet a held folder again.
        const console::FolderLock held(folder.string());
        ASSERT_EQ(held.outcome(), console::FolderLock::Outcome::held);
        const testsupport::ProgramRun run = play(dataHome, kQuitWithScoreBoard);
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_NE(run.standardError.find("a game is already running in this folder"), std::string::npos)
            << run.standardError;
        // An empty folder here also shows that the lock leaves no file of its own in it.
        EXPECT_TRUE(fs::is_empty(folder)) << "the launcher prepared a folder a game holds";
    }
    // perms::all is 0777, so the group and all others may write into the folder. Nothing holds it
    // now, so the refusal can only come from the permissions.
    fs::permissions(folder, fs::perms::all);
    const testsupport::ProgramRun run = play(dataHome, kQuitWithScoreBoard);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("may be written by other users"), std::string::npos) << run.standardError;
    EXPECT_TRUE(fs::is_empty(folder));
}

// Only a relative SKI_SCRIPT or SKI_AUDIO needs the folder the launcher was started in.
TEST_F(InstalledGame, AStartFolderThatIsGoneMattersOnlyToRelativeFileVariables) {
    // The script is named by its full path, so the first run has no relative name to resolve and
    // should play to its end.
    const fs::path script = root / "quit.script";
    std::ofstream(script) << "12500 type QUIT\n12600 key Enter\n";
    // The shell removes the folder it stands in and then becomes the launcher through exec, which
    // keeps the vanished working folder and hands the exit status straight back. The folder is
    // gone afterwards, so the second run can make it again.
    const std::string fromAGoneFolder =
        "mkdir gone && cd gone && rmdir \"$PWD\" && exec '" + (prefix / "bin/frostvelline").string() + "'";
    const std::map<std::string, std::string> environment = {{"XDG_DATA_HOME", (root / "data").string()},
                                                            {"SKI_SCRIPT", script.string()}};
    testsupport::ProgramRun run = runHeadless("/bin/sh", root, "", environment, {"-c", fromAGoneFolder});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;

    std::map<std::string, std::string> withAudio = environment;
    // The one difference from the first run is this relative name, so the failure below must come
    // from it.
    withAudio["SKI_AUDIO"] = "run.wav";
    run = runHeadless("/bin/sh", root, "", withAudio, {"-c", fromAGoneFolder});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("cannot tell the current folder"), std::string::npos) << run.standardError;
}

// Each case gives the exit status and a piece of each output: 0 for an answer, 2 for a command
// line the launcher does not accept.
TEST_F(InstalledGame, OptionsAnswerWithoutStartingTheGame) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string output;
        std::string error;
    };
    const fs::path dataHome = root / "data";
    // The cases take the edges of each rule: --help is accepted alone but not with another option
    // after it, a missing file name is reported for the option that lacks it, and a pace must be a
    // whole number in its entirety. So 0 and 1001 fall just outside the range, and "12x" and "2.5"
    // are refused instead of being read as 12 and 2.
    const Case cases[] = {
        {{"--version"}, 0, "frostvelline " FROST_VERSION "\n", ""},
        {{"--help"}, 0, (dataHome / "frostvelline").string(), ""},
        {{"--help"}, 0, data.string(), ""},
        {{"--help"}, 0, "Alt+Enter", ""},
        {{"--help"}, 0, "too fast? try --pace 12", ""},
        {{"--level", "5"}, 2, "", "no option \"--level\""},
        {{"--help", "--version"}, 2, "", "no option \"--help\""},
        {{"--record"}, 2, "", "--record needs a file name"},
        {{"--record", "run.txt", "--replay"}, 2, "", "--replay needs a file name"},
        {{"--pace"}, 2, "", "--pace takes a whole number of ticks a second from 1 to 1000, not \"\""},
        {{"--pace", "0"}, 2, "", "not \"0\""},
        {{"--pace", "1001"}, 2, "", "not \"1001\""},
        {{"--pace", "12x"}, 2, "", "not \"12x\""},
        {{"--window", "--pace", "2.5"}, 2, "", "not \"2.5\""},
        {{"--pace", "12", "--fast"}, 2, "", "no option \"--fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.output + c.error);
        const testsupport::ProgramRun run = play(dataHome, "", c.arguments);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        // An empty expected text is found in any output, so for the refused options this line
        // checks nothing.
        EXPECT_NE(run.standardOutput.find(c.output), std::string::npos) << run.standardOutput;
        EXPECT_NE(run.standardError.find(c.error), std::string::npos) << run.standardError;
        // Makes up for the same gap on standard error: where no error is expected, there must be
        // none at all.
        EXPECT_EQ(run.standardError.empty(), c.error.empty());
    }
    // All the cases share this folder, so one look at the end covers every run.
    EXPECT_FALSE(fs::exists(dataHome)) << "an option made the game folder";
}

// Plays one script three times and compares the pictures taken at the same script time: the
// default pace, --pace 12, and SKI_TICK_RATE set to 12.
TEST_F(InstalledGame, PaceStartsTheGameAtThatManyTicksASecond) {
    // A second into the run the slope shows how far the trees came and the clock how far it ran.
    const std::string script = "12500 type ANN\n12600 key Enter\n13650 snap slope.png\n13700 quit\n";
    const struct {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    } runs[] = {{{}, {}}, {{"--pace", "12", "--window"}, {}}, {{}, {{"SKI_TICK_RATE", "12"}}}};
    std::vector<std::string> slopes;
    for (const auto& r : runs) {
        // The number of pictures so far names the folder: data0, data1, data2. Each run is thus a
        // first start, and the times in the script fit all three alike.
        const fs::path dataHome = root / ("data" + std::to_string(slopes.size()));
        std::map<std::string, std::string> environment = r.environment;
        environment["XDG_DATA_HOME"] = dataHome.string();
        const testsupport::ProgramRun run =
            runHeadless(prefix / "bin/frostvelline", root, script, environment, r.arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
        // The script gives snap a plain file name, and the picture lands in the player's game
        // folder.
        slopes.push_back(readFile(dataHome / "frostvelline" / "slope.png"));
        // Empty results would compare equal below and say nothing about the pace.
        ASSERT_FALSE(slopes.back().empty());
    }
    // Needed beside the next check: if both settings were ignored, the pictures of runs 1 and 2
    // would still be equal.
    EXPECT_NE(slopes[1], slopes[0]) << "--pace 12 plays as the default pace";
    EXPECT_EQ(slopes[1], slopes[2]) << "--pace 12 plays otherwise than a tick rate of 12";
}

// With -z groff formats the page but prints nothing of it, and -ww turns on all its warnings, so
// whatever stands on standard error is a complaint.
TEST(ManualPages, RenderWithoutWarnings) {
    for (const char* page : {"frostvelline.6", "tlvkop.6"}) {
        SCOPED_TRACE(page);
        const fs::path folder = testsupport::freshFolder("ManualPages");
        const testsupport::ProgramRun run = runHeadless(
            FROST_GROFF, folder, "", {}, {"-man", "-ww", "-z", (fs::path(FROST_BINARY_DIR) / "man" / page).string()});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardError, "");
    }
}

// Collects the variable names from the sources and looks for each in the manual's section on the
// environment, so a newly read variable fails here until it is documented.
TEST(ManualPages, NameEveryEnvironmentVariableTheProgramsRead) {
    const std::string page = readFile(std::string(FROST_SOURCE_DIR) + "/packaging/frostvelline.6.in");
    const std::size_t environment = page.find(".SH ENVIRONMENT");
    ASSERT_NE(environment, std::string::npos);
    // The search for the next heading starts one character on, so that it does not find this one
    // again. If no section follows, find gives npos, the length becomes huge and substr stops at
    // the end of the page.
    const std::string documented = page.substr(environment, page.find(".SH", environment + 1) - environment);

    // The host reads its variables through two small helpers beside getenv.
    const std::regex read("\\b(?:getenv|isSet|hasValue)\\(\"([A-Z_]+)\"\\)");
    // A set, so a variable read in several places is checked once.
    std::set<std::string> names;
    for (const char* folder : {"machine", "console", "host", "game", "viewer", "launcher"}) {
        const fs::path path = fs::path(FROST_SOURCE_DIR) / folder;
        // A folder that is not there is passed over without a word, which is why the names are
        // checked for a known one after the loop.
        if (!fs::is_directory(path)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            const std::string source = readFile(entry.path());
            // Finds only names written as literals in the call: getenv("SKI_AUDIO") gives
            // SKI_AUDIO, while a name passed in a variable is not seen. The matches point into
            // source, which has to live as long as the iterator.
            for (std::sregex_iterator m(source.begin(), source.end(), read), end; m != end; ++m)
                names.insert((*m)[1].str());
        }
    }
    // With a wrong source folder names would be empty, and the loop below would pass without
    // checking anything.
    ASSERT_TRUE(names.count("SKI_HEADLESS")) << "the sources were not found";
    // The word boundaries ask for the whole name. An underscore counts as part of a word, so a
    // mention of SKI_TICK_RATE would not do for a variable called SKI_TICK.
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_search(documented, std::regex("\\b" + name + "\\b"))) << name;
}

}  // namespace
