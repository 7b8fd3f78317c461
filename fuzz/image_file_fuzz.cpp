// Fuzzing the image file loader and the drawing of what it loaded: any file into storages of
// the game's sizes at the elements the game uses (and beside them), then the block drawn with
// every action at places inside, at the edges of and outside the screen.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "console/console.h"
#include "console/image_file.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "game/image_files.h"
#include "host/in_process_session.h"
#include "tests/support/run_time_errors.h"

namespace fuzz {

namespace {

struct Place {
    float x = 0;
    float y = 0;
};

// The game's arrays, and two far smaller than any block.
constexpr int kStorageElements[] = {game::kPoseElements, game::kSkierElements, game::kSmallElements,
                                    game::kLargeElements, 1, 7};
constexpr int kElementChoices[] = {1, 1001, 2001, -1, 0};  // -1: the storage's last element
constexpr Place kPlaces[] = {{0, 0}, {208, 0}, {320, 250}, {639, 349}, {-1, 0}, {0, -1}, {10.5f, 3.5f}, {600, 300}};

// Whether a block at the element fits wholly on the 640x350 screen at the place (rounded as
// singles are) and inside the storage.
bool blockFits(const console::BlockStorage& storage, int element, Place place) {
    const std::span<const std::uint8_t> bytes = storage.from(element);
    if (bytes.size() < 4) return false;
    const long width = bytes[0] | bytes[1] << 8;
    const long height = bytes[2] | bytes[3] << 8;
    const long x = std::lrint(place.x);  // the default rounding mode: halves to even
    const long y = std::lrint(place.y);
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= 640 && y + height <= 350 &&
           4 + 4 * ((width + 7) / 8) * height <= static_cast<long>(bytes.size());
}

}  // namespace

void imageFile(Input input, host::HeadlessSession& pc) {
    InputBytes in(input);
    const std::uint8_t choice = in.take();
    const int elements = kStorageElements[choice % std::size(kStorageElements)];
    int element = kElementChoices[choice / std::size(kStorageElements) % std::size(kElementChoices)];
    if (element == -1) element = elements;
    const std::span<const std::uint8_t> file = in.rest();
    writeFile("IMAGE.001", file);  // loaded by this name: no search by case on every input

    console::Console con(pc.machine());
    con.setDisplayMode(9);
    console::BlockStorage storage(1, elements);
    const bool elementInside = element >= 1 && element <= elements;

    const int loadError = testsupport::errorNumberOf([&] { console::loadImageFile("IMAGE.001", storage, element); });
    const std::size_t declared = file.size() >= 7 ? std::size_t{file[5]} | std::size_t{file[6]} << 8 : 0;
    const std::size_t held = file.size() >= 7 ? file.size() - 7 : 0;
    const std::size_t room = elementInside ? storage.from(element).size() : 0;
    if (!elementInside) {
        require(loadError == 5, "an element outside the storage is error 5");
        return;
    }
    if (file.size() < 7 || held < std::min(declared, room)) {
        require(loadError == 54, "a file shorter than its header or its data is error 54");
    } else if (declared > room) {
        require(loadError == 5, "data past the storage's end is error 5");
    } else {
        require(loadError == 0, "a whole file that fits loads");
    }
    const std::size_t copied = std::min({declared, held, room});
    require(file.size() < 7 || std::memcmp(storage.from(element).data(), file.data() + 7, copied) == 0,
            "the data bytes are copied unchanged");

    // The places where the block cannot go first (there is always one), then the places where it
    // fits. A new display mode starts blank, so after the refused blocks every plane must still be
    // blank: no copy of the screen is needed (one on every input cost more than all the drawing),
    // and one look after them tells a screen the mode set left unclean as well.
    const auto screenBlank = [&] {
        static constexpr std::uint8_t kBlankPlane[machine::kPlaneBytes] = {};
        for (const auto& plane : pc.pc().vga.planes)
            if (std::memcmp(plane, kBlankPlane, sizeof kBlankPlane) != 0) return false;
        return true;
    };
    for (const bool fitting : {false, true}) {
        for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
            const Place place = kPlaces[i];
            if (blockFits(storage, element, place) != fitting) continue;
            const auto action = static_cast<console::BlockAction>(i % 5);
            const int drawError =
                testsupport::errorNumberOf([&] { con.drawBlock(place.x, place.y, storage, element, action); });
            require(drawError == (fitting ? 0 : 5), fitting ? "a block that fits is drawn"
                                                            : "a block that does not fit is error 5");
        }
        if (!fitting) require(screenBlank(), "the new mode's screen is blank and a refused block leaves it so");
    }
}

}  // namespace fuzz
