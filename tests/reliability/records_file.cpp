// The shape of a whole records file.
#include "tests/reliability/records_file.h"

#include <regex>
#include <vector>

namespace reliability {

bool isWholeRecordsFile(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) return false;  // a last line cut off
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    if (lines.size() != 6) return false;
    // A number line: the sign position, digits with a point or an exponent, one blank.
    static const std::regex numberLine(R"([ -](\d+\.?\d*|\.\d+)(E[+-]\d\d)? )");
    for (const std::size_t n : {0u, 2u, 5u})
        if (!std::regex_match(lines[n], numberLine)) return false;
    for (const std::size_t n : {1u, 3u, 4u})
        if (lines[n].find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

}  // namespace reliability
