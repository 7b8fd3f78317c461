// The files that say what the package is and may be done with agree with each other and with
// the build: one licence text, every font the build reads accounted for, the release's date.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

const fs::path kSource = FROST_SOURCE_DIR;

// The words of a text, one blank between each: licence texts are the same however wrapped.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string all, word;
    while (in >> word) all += (all.empty() ? "" : " ") + word;
    return all;
}

// The text of a copyright file's stand-alone License paragraph, its "." lines dropped.
std::string licenceText(const std::string& copyright, const std::string& name) {
    const std::size_t start = copyright.find("\n\nLicense: " + name + "\n");
    if (start == std::string::npos) return "";
    std::istringstream lines(copyright.substr(copyright.find('\n', start + 2) + 1));
    std::string text, line;
    while (std::getline(lines, line) && !line.empty() && line[0] == ' ')
        if (line != " .") text += line + "\n";
    return text;
}

TEST(PackageFiles, TheCopyrightFileCarriesTheLicenceWordForWord) {
    const std::string licence = readFile(kSource / "LICENSE");
    const std::string permission = licence.substr(licence.find("Permission is hereby granted"));
    const std::string copyright = readFile(kSource / "packaging/copyright");
    EXPECT_EQ(words(licenceText(copyright, "Expat")), words(permission));
    EXPECT_NE(licence.find("Copyright (c) 2026 The Frostvelline developers\n"), std::string::npos);
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 The Frostvelline developers\nLicense: Expat\n"),
              std::string::npos);
}

TEST(PackageFiles, TheCopyrightFileNamesEveryConsoleFontTheBuildReads) {
    const std::string build = readFile(kSource / "machine/CMakeLists.txt");
    const std::string copyright = readFile(kSource / "packaging/copyright");
    const std::regex font("([A-Za-z0-9]+-[A-Za-z]+[0-9]+)\\.psf\\.gz");
    int fonts = 0;
    for (std::sregex_iterator it(build.begin(), build.end(), font), end; it != end; ++it) {
        SCOPED_TRACE((*it)[1].str());
        ++fonts;
        EXPECT_NE(copyright.find((*it)[1].str()), std::string::npos);
    }
    EXPECT_GT(fonts, 0) << "machine/CMakeLists.txt names its fonts some other way now";
}

TEST(PackageFiles, ManualPagesCarryTheDateOfTheNewestChangelogEntry) {
    const std::string changelog = readFile(kSource / "packaging/changelog");
    std::smatch trailer;
    ASSERT_TRUE(std::regex_search(changelog, trailer,
                                  std::regex("\n -- [^\n]*>  [A-Z][a-z]{2}, ([0-9]{1,2}) ([A-Z][a-z]{2}) ([0-9]{4}) ")));
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const int month = int(months.find(trailer[2].str())) / 3 + 1;
    char date[16];
    std::snprintf(date, sizeof date, "%s-%02d-%02d", trailer[3].str().c_str(), month, std::stoi(trailer[1].str()));
    for (const char* page : {"frostvelline.6", "tlvkop.6"}) {
        SCOPED_TRACE(page);
        const std::string text = readFile(fs::path(FROST_BINARY_DIR) / "man" / page);
        std::smatch heading;
        ASSERT_TRUE(std::regex_search(text, heading, std::regex("\n\\.TH [A-Z]+ 6 \"([^\"]*)\"")));
        EXPECT_EQ(heading[1].str(), date);
    }
}

}  // namespace
