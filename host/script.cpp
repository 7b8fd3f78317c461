// Reads a script line by line; the first malformed line stops it with its number and the reason.
#include "host/script.h"

#include "host/key_table.h"

namespace host {

namespace {

// A script longer than this is surely a mistake; it also keeps ms * clocks within 64 bits.
constexpr std::size_t kLongestTimeDigits = 12;

struct Verb {
    std::string_view word;
    ScriptVerb verb;
};

constexpr Verb kVerbs[] = {
    {"key", ScriptVerb::key}, {"type", ScriptVerb::type}, {"snap", ScriptVerb::snap},
    {"text", ScriptVerb::text}, {"quit", ScriptVerb::quit},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; rest keeps everything after the one blank that ends it.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    rest = end < s.size() ? s.substr(end + 1) : std::string_view{};
    return s.substr(0, end);
}

// Fills event from one line's verb and arguments; returns the complaint, empty when fine.
std::string parseVerb(std::string_view verbWord, std::string_view arguments, ScriptEvent& event) {
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (v.word == verbWord) verb = &v;
    if (verb == nullptr) return "unknown verb \"" + std::string(verbWord) + "\"";
    event.verb = verb->verb;
    switch (verb->verb) {
    case ScriptVerb::key: {
        const std::string_view name = trimmed(arguments);
        if (name.empty()) return "key needs a key name";
        const std::optional<machine::Key> key = keyForName(name);
        if (!key) return "unknown key \"" + std::string(name) + "\"";
        event.keys.push_back(*key);
        return {};
    }
    case ScriptVerb::type:
        if (arguments.empty()) return "type needs text";
        for (char c : arguments) {
            const std::optional<machine::Key> key = keyForCharacter(c);
            if (!key) return "type takes printable ASCII characters only";
            event.keys.push_back(*key);
        }
        return {};
    case ScriptVerb::snap:
    case ScriptVerb::text:
        event.file = std::string(trimmed(arguments));
        if (event.file.empty()) return std::string(verbWord) + " needs a file name";
        return {};
    case ScriptVerb::quit:
        if (!trimmed(arguments).empty()) return "quit takes nothing after it";
        return {};
    }
    return {};
}

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    std::uint64_t lastMs = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (trimmed(line).empty() || trimmed(line).front() == '#') continue;
        // Only the left is trimmed: the text of a type keeps its blanks to the end of the line.
        std::string_view content = line;
        while (isBlank(content.front())) content.remove_prefix(1);

        auto fail = [&](std::string message) {
            script.events.clear();
            script.error = ScriptError{lineNumber, std::move(message)};
            return script;
        };
        std::string_view afterTime;
        const std::string_view timeWord = firstWord(content, afterTime);
        if (timeWord.size() > kLongestTimeDigits ||
            timeWord.find_first_not_of("0123456789") != std::string_view::npos)
            return fail("the line must begin with the time in milliseconds, not \"" + std::string(timeWord) + "\"");
        ScriptEvent event;
        event.line = lineNumber;
        for (char digit : timeWord) event.atMs = event.atMs * 10 + static_cast<std::uint64_t>(digit - '0');
        if (event.atMs < lastMs)
            return fail("the time " + std::to_string(event.atMs) + " comes before the time " +
                        std::to_string(lastMs) + " of an earlier line");
        lastMs = event.atMs;

        while (!afterTime.empty() && isBlank(afterTime.front())) afterTime.remove_prefix(1);
        std::string_view arguments;
        const std::string_view verbWord = firstWord(afterTime, arguments);
        if (verbWord.empty()) return fail("a verb must follow the time");
        if (std::string complaint = parseVerb(verbWord, arguments, event); !complaint.empty())
            return fail(std::move(complaint));
        script.events.push_back(std::move(event));
    }
    return script;
}

std::uint64_t eventClocks(const ScriptEvent& event) {
    return (event.atMs * machine::kTimerClocksPerSecond + 999) / 1000;
}

}  // namespace host
