// The decoders the benchmarks compare, one picture file at a time: ours onto the emulated screen
// through the writer, as the viewer draws; giflib and stb_image into memory, as they decode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace benchdecoders {

enum class Decoder { ours, giflib, stb };
inline constexpr Decoder kDecoders[] = {Decoder::ours, Decoder::giflib, Decoder::stb};
const char* nameOf(Decoder decoder);

struct Picture {
    std::string file;     // relative to the current folder
    std::int16_t layout;  // for ours: 0 to 4
    std::int16_t scale;   // for ours: -1 fits the picture to the screen, so that all of it is decoded
};

// Ours needs a machine in the layout's display mode; it is made once and kept.
class Decoders {
public:
    Decoders();
    ~Decoders();
    // Ours: the display mode of the picture's layout, set as the viewer sets it before it decodes.
    void prepare(const Picture& picture);
    // False when the decoder could not decode the picture.
    bool decode(Decoder decoder, const Picture& picture);

private:
    struct Ours;
    std::unique_ptr<Ours> ours_;
};

// The calling thread's CPU time in nanoseconds.
std::int64_t threadCpuNanoseconds();

}  // namespace benchdecoders
