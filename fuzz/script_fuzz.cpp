// Fuzzing the SKI_SCRIPT parser: any text gives either events in time order, each complete,
// or the number of a line that is there and a reason, never both.
#include <algorithm>
#include <string_view>

#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "host/script.h"

namespace fuzz {

// The session goes unused, so kBodies lists this body as changing nothing and setBack does no
// reset for it.
void script(Input input, host::HeadlessSession&) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const host::Script parsed = host::parseScript(text);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (parsed.error) {
        require(parsed.events.empty(), "a malformed script has no events");
        require(parsed.error->line >= 1 && parsed.error->line <= lines, "the error names a line of the script");
        require(!parsed.error->message.empty(), "the error gives a reason");
        return;
    }
    int lastLine = 0;
    std::uint64_t lastClocks = 0;
    for (const host::ScriptEvent& event : parsed.events) {
        // Strictly greater, with lastLine starting at 0, so a line gives at most one event; the
        // times checked next may be equal.
        require(event.line > lastLine && event.line <= lines, "events keep the order of their lines");
        require(eventClocks(event) >= lastClocks, "event times never decrease");
        lastLine = event.line;
        lastClocks = eventClocks(event);
        // The event's clock count is written as time text and parsed again as a script of one
        // line, and the same count must come back exactly. The error is tested first because at(0)
        // throws when there are no events.
        const host::Script again = host::parseScript(host::scriptTimeForClocks(lastClocks) + " quit\n");
        require(!again.error && eventClocks(again.events.at(0)) == lastClocks, "a clock's own time text falls on it");
        switch (event.verb) {
            case host::ScriptVerb::key:
            case host::ScriptVerb::down:
            case host::ScriptVerb::up: require(event.keys.size() == 1, "key, down and up name one key"); break;
            case host::ScriptVerb::type: require(!event.keys.empty(), "type presses a key a character"); break;
            case host::ScriptVerb::snap:
            case host::ScriptVerb::text: require(!event.file.empty(), "snap and text name a file"); break;
            case host::ScriptVerb::quit: require(event.keys.empty(), "quit presses nothing"); break;
        }
    }
}

}  // namespace fuzz
