// Each compared decoder's one call for a picture file, and the CPU clock they are timed by.
#include "bench/viewer/picture_decoders.h"

#include <gif_lib.h>
#include <stb/stb_image.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/runtime.h"
#include "host/in_process_session.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "viewer/picture_decoder.h"
#include "viewer/video_writer.h"

namespace benchdecoders {

namespace {

// Indexed by layout without a range check. Layout 1 starts from the same mode as layout 0, and
// prepare then reprograms it to 360x480.
constexpr std::uint8_t kModeOfLayout[] = {machine::kBios320x200x256, machine::kBios320x200x256, machine::kBios640x480x16,
                                          machine::kBios320x200x16, machine::kBios640x350x16};

bool decodeWithGiflib(const Picture& picture) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(picture.file.c_str(), &error);
    if (gif == nullptr) return false;
    // Slurping decodes every image in the file into memory. A file that parses but holds no image
    // counts as a failure.
    const bool decoded = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    DGifCloseFile(gif, &error);
    return decoded;
}

// Reading the file is part of the timed call, as it is for giflib, which opens the file itself. A
// file that cannot be opened leaves no bytes, which stb_image refuses.
bool decodeWithStb(const Picture& picture) {
    std::ifstream in(picture.file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 0);
    if (pixels == nullptr) return false;
    stbi_image_free(pixels);
    return true;
}

}  // namespace

const char* nameOf(Decoder decoder) {
    switch (decoder) {
    case Decoder::ours: return "ours";
    case Decoder::giflib: return "giflib";
    case Decoder::stb: return "stb_image";
    }
    return "";
}

// The session must stay the first member: the others are built from it, and are destroyed before
// it.
struct Decoders::Ours {
    host::HeadlessSession session;
    machine::MachineState* pc = &session.pc();
    viewer::VideoWriter writer{session.machine()};
    console::Runtime rt{session.machine(), "TLVKOP"};
    int layout = -1;  // the display mode is set anew only when the layout changes

    void prepare(const Picture& picture) {
        if (picture.layout == layout) return;
        // The BIOS mode goes first, because setting it afterwards would undo the 360x480 setup.
        machine::biosSetMode(*pc, kModeOfLayout[picture.layout]);
        if (picture.layout == 1) writer.set360x480Mode();
        layout = picture.layout;
    }

    bool decode(const Picture& picture) {
        prepare(picture);
        // Working copies, so the caller's Picture stays as it was and can be decoded again in the
        // next round.
        std::string name = picture.file;
        std::int16_t xScale = picture.scale, yScale = picture.scale;
        return viewer::decodePicture(rt.files, rt.program, writer, name, picture.layout, 0, 0, 0, xScale, yScale) == 0;
    }
};

Decoders::Decoders() : ours_(std::make_unique<Ours>()) {}
// Defined here, where Ours is a complete type, as unique_ptr needs to delete it.
Decoders::~Decoders() = default;

void Decoders::prepare(const Picture& picture) { ours_->prepare(picture); }

bool Decoders::decode(Decoder decoder, const Picture& picture) {
    switch (decoder) {
    case Decoder::ours: return ours_->decode(picture);
    case Decoder::giflib: return decodeWithGiflib(picture);
    case Decoder::stb: return decodeWithStb(picture);
    }
    return false;
}

// Counts the calling thread alone, so both readings of a difference must come from the same
// thread. The seconds are widened first: 3 s is 3000000000 ns, too much for 32 signed bits.
std::int64_t threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace benchdecoders
