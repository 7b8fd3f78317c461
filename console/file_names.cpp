// Resolving names without regard to letter case, and matching ? and * wildcards.
#include "console/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "console/files_system.h"

namespace console {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool nameExists(const std::string& path) {
    struct stat info {};
    // Links are not followed, so a link whose target is gone still counts as an existing name.
    return fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry of a folder whose name equals `component` but for letter case; the first in byte
// order when there are several.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view component) {
    DIR* dir = opendir(folderOrCurrent(folder).c_str());
    // A folder that cannot be opened counts as having no match, not as an error.
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (!sameNameIgnoringCase(entryName, component)) continue;
        // The name is copied because the next readdir may overwrite the entry it points into.
        if (!found || entryName < *found) found = std::string(entryName);
    }
    closedir(dir);
    return found;
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

// Each component is looked up in the folder resolved so far, an exact spelling winning over a
// folded one. With DATA/LEVEL.001 on disk, "data/level.001" misses twice and becomes
// "DATA/LEVEL.001".
std::string resolveFileName(std::string_view name) {
    std::string resolved;
    std::size_t start = 0;
    // Equality lets the empty component after a trailing slash through, so "a/" ends normally.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        const std::string_view component = name.substr(start, end - start);
        const bool special = component.empty() || component == "." || component == "..";
        if (!special && !nameExists(resolved + std::string(component))) {
            const std::optional<std::string> match = findIgnoringCase(resolved, component);
            if (!match) {
                // From the first component without a match on, the rest stays as typed, so a file
                // yet to be created keeps its given spelling.
                resolved += name.substr(start);
                return resolved;
            }
            resolved += *match;
        } else {
            resolved += component;
        }
        if (slash == std::string_view::npos) break;
        resolved += '/';
        start = slash + 1;
    }
    return resolved;
}

SplitName splitFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(path)};
    // The folder keeps its slash, so the two parts joined give the path again: "/x" splits into
    // "/" and "x".
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    // Greedy with one point of return: after a mismatch the last * takes one more character.
    std::size_t p = 0;
    std::size_t n = 0;
    std::optional<std::size_t> starAt;
    std::size_t starMatchEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; the name position is kept so that it can grow later.
            starAt = p++;
            starMatchEnd = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starAt) {
            // For "*ab" on "aab", b fails against the second a; the star then takes the first a,
            // and "ab" matches the rest.
            p = *starAt + 1;
            n = ++starMatchEnd;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Leftover stars match nothing, but a leftover ? needs a character: "a?" does not match "a".
    return p == pattern.size();
}

}  // namespace console
