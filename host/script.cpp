// Reads a script line by line; the first malformed line stops it with its number and the reason.
#include "host/script.h"

#include "host/key_table.h"
#include "host/utf8.h"

namespace host {

namespace {

// A script longer than this is surely a mistake; it also keeps ms * clocks within 64 bits.
constexpr std::size_t kLongestTimeDigits = 12;
// A millionth of a millisecond is finer than a clock, so six digits place a key on any clock.
constexpr std::size_t kLongestFractionDigits = 6;
constexpr std::uint64_t kMillionths = 1'000'000;
constexpr std::uint64_t kBillionths = 1'000'000'000;
constexpr std::string_view kHeaderStart = "# Frostvelline ";
constexpr std::string_view kHeaderRecording = " recording";
constexpr std::string_view kHeaderPaceStart = ", ";
constexpr std::string_view kHeaderPace = " ticks a second";

struct Verb {
    std::string_view word;
    ScriptVerb verb;
};

constexpr Verb kVerbs[] = {
    {"key", ScriptVerb::key}, {"down", ScriptVerb::down}, {"up", ScriptVerb::up}, {"type", ScriptVerb::type}, {"snap", ScriptVerb::snap},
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
    case ScriptVerb::key:
    case ScriptVerb::down:
    case ScriptVerb::up: {
        const std::string_view name = trimmed(arguments);
        if (name.empty()) return std::string(verbWord) + " needs a key name";
        const std::optional<machine::Key> key = keyForName(name);
        if (!key) return "unknown key \"" + std::string(name) + "\"";
        event.keys.push_back(*key);
        return {};
    }
    case ScriptVerb::type:
        if (arguments.empty()) return "type needs text";
    {
        constexpr const char* kComplaint = "type takes printable ASCII and code page 437's characters (in UTF-8) only";
        const std::vector<std::uint32_t> points = codePointsOf(arguments);
        std::string wellFormed;
        for (std::uint32_t point : points) appendUtf8(wellFormed, point);
        if (wellFormed != arguments) return kComplaint;
        for (std::uint32_t point : points) {
            const std::optional<machine::Key> key = keyForTextCharacter(point);
            if (!key) return kComplaint;
            event.keys.push_back(*key);
        }
        return {};
    }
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

bool allDigits(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }

std::uint64_t numberOf(std::string_view digits) {
    std::uint64_t value = 0;
    for (char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return value;
}

// "MS" or "MS.F" with one to six digits F; false when the word is neither.
bool parseTime(std::string_view word, ScriptEvent& event) {
    const std::size_t point = word.find('.');
    const std::string_view whole = word.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : word.substr(point + 1);
    if (whole.empty() || whole.size() > kLongestTimeDigits || !allDigits(whole)) return false;
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.size() > kLongestFractionDigits || !allDigits(fraction)))
        return false;
    event.atMs = numberOf(whole);
    std::uint64_t millionths = numberOf(fraction);
    for (std::size_t i = fraction.size(); i < kLongestFractionDigits; ++i) millionths *= 10;
    event.atMillionths = static_cast<std::uint32_t>(millionths);
    return true;
}

std::string timeText(std::uint64_t ms, std::uint64_t fraction, std::size_t fractionDigits) {
    std::string text = std::to_string(ms);
    if (fractionDigits == 0) return text;
    std::string digits = std::to_string(fraction);
    return text + "." + std::string(fractionDigits - digits.size(), '0') + digits;
}

std::string timeText(const ScriptEvent& event) {
    std::size_t digits = kLongestFractionDigits;
    std::uint64_t fraction = event.atMillionths;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    return timeText(event.atMs, fraction, digits);
}

bool before(const ScriptEvent& a, const ScriptEvent& b) {
    return a.atMs < b.atMs || (a.atMs == b.atMs && a.atMillionths < b.atMillionths);
}

// The pace of a comment "# Frostvelline VERSION recording, N ticks a second"; 0 for any other.
std::uint32_t paceOfHeader(std::string_view comment) {
    if (!comment.starts_with(kHeaderStart)) return 0;
    comment.remove_prefix(kHeaderStart.size());
    const std::size_t versionEnd = comment.find(' ');
    if (versionEnd == 0 || versionEnd == std::string_view::npos) return 0;
    comment.remove_prefix(versionEnd);
    if (!comment.starts_with(kHeaderRecording) || !comment.ends_with(kHeaderPace)) return 0;
    comment.remove_prefix(kHeaderRecording.size());
    comment.remove_suffix(kHeaderPace.size());
    if (!comment.starts_with(kHeaderPaceStart)) return 0;
    const std::string_view pace = comment.substr(kHeaderPaceStart.size());
    if (pace.empty() || pace.size() > 4 || !allDigits(pace)) return 0;
    return static_cast<std::uint32_t>(numberOf(pace));
}

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    ScriptEvent last;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (trimmed(line).empty()) continue;
        if (trimmed(line).front() == '#') {
            if (script.events.empty() && script.recordedPace == 0) script.recordedPace = paceOfHeader(trimmed(line));
            continue;
        }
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
        ScriptEvent event;
        event.line = lineNumber;
        if (!parseTime(timeWord, event))
            return fail("the line must begin with the time in milliseconds, with at most six digits after a point, "
                        "not \"" + std::string(timeWord) + "\"");
        if (before(event, last))
            return fail("the time " + timeText(event) + " comes before the time " + timeText(last) +
                        " of an earlier line");
        last.atMs = event.atMs;
        last.atMillionths = event.atMillionths;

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
    // (ms + millionths / 10^6) * clocks / 1000, rounded up, without leaving 64 bits.
    const std::uint64_t wholeClocks = event.atMs * machine::kTimerClocksPerSecond;
    const std::uint64_t restBillionths =
        wholeClocks % 1000 * kMillionths + event.atMillionths * machine::kTimerClocksPerSecond;
    return wholeClocks / 1000 + (restBillionths + kBillionths - 1) / kBillionths;
}

std::string scriptTimeForClocks(std::uint64_t clocks) {
    // The largest time of d digits after the point that is not past the clock falls on it once
    // a step of the last digit is finer than a clock.
    std::uint64_t scale = 1;
    for (std::size_t digits = 0;; ++digits, scale *= 10) {
        const std::uint64_t perMs = 1000 * scale;
        const std::uint64_t units = clocks / machine::kTimerClocksPerSecond * perMs +
                                    clocks % machine::kTimerClocksPerSecond * perMs / machine::kTimerClocksPerSecond;
        ScriptEvent event;
        event.atMs = units / scale;
        std::uint64_t millionths = units % scale;
        for (std::size_t i = digits; i < kLongestFractionDigits; ++i) millionths *= 10;
        event.atMillionths = static_cast<std::uint32_t>(millionths);
        if (eventClocks(event) == clocks || digits == kLongestFractionDigits) return timeText(event.atMs, units % scale, digits);
    }
}

std::string recordingHeader(std::string_view version, std::uint32_t ticksPerSecond) {
    std::string header = std::string(kHeaderStart) + std::string(version) + std::string(kHeaderRecording);
    if (ticksPerSecond != 0)
        header += std::string(kHeaderPaceStart) + std::to_string(ticksPerSecond) + std::string(kHeaderPace);
    return header;
}

}  // namespace host
