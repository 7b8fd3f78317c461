// Installing the data files and the first records file.
#include "assets/tool/install.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "assets/tool/pixel_grid.h"
#include "console/file_names.h"

namespace assets {

namespace {

namespace fs = std::filesystem;

// Puts generated files into the game folder and creates the first records file from a text source.
// installDataFile clears differing spellings and then overwrites, whereas installRecordsIfMissing
// writes only if findAnySpelling comes back empty. The source text passes through
// parseRecordsSource into a Records, which recordsFileText turns into the stored lines.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// A missing folder counts as no match. If several spellings exist, the one returned depends on the
// directory's own order.
std::string findAnySpelling(const std::string& folder, const std::string& fileName) {
    if (!fs::is_directory(folder)) return "";
    for (const auto& entry : fs::directory_iterator(folder))
        if (console::sameNameIgnoringCase(entry.path().filename().string(), fileName))
            return entry.path().filename().string();
    return "";
}

// The exact spelling is left for the caller to overwrite. The folder must exist, or the directory
// iterator throws.
void removeOtherSpellings(const std::string& folder, const std::string& fileName) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != fileName && console::sameNameIgnoringCase(name, fileName)) fs::remove(entry.path());
    }
}

// Removal has to come first: on a file system that ignores case, writing would reuse the old
// spelling's file, and the removal would then delete the new data.
void installDataFile(const std::string& folder, const std::string& fileName, const Bytes& bytes) {
    removeOtherSpellings(folder, fileName);
    writeBytes(folder + "/" + fileName, bytes);
}

Records parseRecordsSource(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
        // Only the first equals sign splits the line, so "a = b = c" gives key "a" and value "b =
        // c". A repeated key keeps its last value.
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw std::runtime_error("records source: expected key = value: " + line);
        values[trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    // A key with an empty value counts as present, which allows empty names; for a number,
    // std::stof then throws.
    auto take = [&](const char* key) {
        const auto found = values.find(key);
        if (found == values.end()) throw std::runtime_error(std::string("records source: no ") + key);
        return found->second;
    };
    Records records;
    records.highScore = std::stof(take("highScore"));
    records.highScoreName = take("highScoreName");
    records.longestTime = std::stof(take("longestTime"));
    records.longestTimeName = take("longestTimeName");
    records.highLevelName = take("highLevelName");
    records.highLevel = std::stof(take("highLevel"));
    return records;
}

void installRecordsIfMissing(const std::string& sourcePath, const std::string& folder) {
    // Parsing before the check means a faulty source is reported even when a records file already
    // exists.
    const Records records = parseRecordsSource(readTextFile(sourcePath));
    fs::create_directories(folder);
    if (!findAnySpelling(folder, "SKAvrn.002").empty()) return;
    const std::string text = recordsFileText(records);
    writeBytes(folder + "/SKAvrn.002", Bytes(text.begin(), text.end()));
}

}  // namespace assets
