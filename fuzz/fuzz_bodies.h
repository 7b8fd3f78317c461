// The fuzz bodies: each feeds one input to one reader of outside input and checks what that
// reader promises. They throw FuzzFailure when a promise is broken; a crash, a hang or a
// sanitizer report is a finding too.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/in_process_session.h"

namespace fuzz {

using Input = std::span<const std::uint8_t>;

// Every body gets the same session; before each input it is set back as it was made, as far as
// the body may change it (setBack).

// A choice byte (layout, holdPalette), scale and offset choices, then the picture file.
void pictureDecoder(Input input, host::HeadlessSession& pc);
// A choice byte (storage, element), then the image file; the block drawn at several places.
void imageFile(Input input, host::HeadlessSession& pc);
// A byte of read kinds (number item or whole line), then the text file, read to its end.
void textFile(Input input, host::HeadlessSession& pc);
// Music strings, one a line, played one after another on a virtual clock.
void music(Input input, host::HeadlessSession& pc);
// A mode byte, then keys as character and scan code pairs, read as typed lines.
void readLine(Input input, host::HeadlessSession& pc);
// The text of a SKI_SCRIPT file.
void script(Input input, host::HeadlessSession& pc);
// The text of the window's settings file.
void settingsFile(Input input, host::HeadlessSession& pc);
// The text of the level state file, read as the game reads it across a level change.
void levelState(Input input, host::HeadlessSession& pc);

// What of the session a body's run may change: nothing, the machine but not its display memory,
// everything, or everything but only after a mode set has cleared the display memory, so that
// what the planes held before never shows (the reset leaves them as the run left them, and the
// body's own mode set clears them once instead of twice). The regression test holds every body
// to its word.
enum class Changes { nothing, allButDisplayMemory, everything, everythingClearingTheDisplayFirst };

struct Body {
    std::string_view name;
    void (*run)(Input, host::HeadlessSession&);
    Changes changes = Changes::everything;
};

inline constexpr Body kBodies[] = {
    {"picture_decoder", pictureDecoder, Changes::everythingClearingTheDisplayFirst},
    {"image_file", imageFile, Changes::everythingClearingTheDisplayFirst},
    {"text_file", textFile, Changes::nothing},
    {"music", music, Changes::allButDisplayMemory},
    {"read_line", readLine, Changes::everythingClearingTheDisplayFirst},
    {"script", script, Changes::nothing},
    {"settings_file", settingsFile, Changes::nothing},
    {"level_state", levelState, Changes::allButDisplayMemory},
};

// The session as it was made again after a run of the body, at the cost of no more than the
// body may have changed.
inline void setBack(const Body& body, host::HeadlessSession& pc) {
    if (body.changes == Changes::everything) pc.reset();
    if (body.changes == Changes::allButDisplayMemory || body.changes == Changes::everythingClearingTheDisplayFirst)
        pc.resetAllButDisplayMemory();
}

}  // namespace fuzz
