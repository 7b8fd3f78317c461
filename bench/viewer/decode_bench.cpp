// The picture decoder against giflib on the shared benchmark pictures: each group of files
// decoded whole, ours onto the emulated screen (writer included), giflib's DGifSlurp into
// memory. Prints pixels a second and, per group, how many times faster than giflib ours is.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/files.h"
#include "host/in_process_session.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "viewer/picture_decoder.h"
#include "viewer/video_writer.h"

namespace {

const std::filesystem::path kPictures = std::filesystem::path(FROST_SOURCE_DIR) / ".." / "shared" / "bench-gifs";

struct Group {
    const char* name;
    std::vector<const char*> files;
    std::int16_t layout;
    std::int16_t scale;  // -1 fits the picture to the screen, so that all of it is decoded
    double pixels;       // in all of its files
};

const std::vector<Group> kGroups = {
    {"a_photo", {"a01_photo_plasma1", "a02_photo_plasma2", "a03_photo_gradnoise", "a04_photo_radialnoise",
                 "a05_photo_plasmanoise"}, 0, 256, 5 * 320 * 200},
    {"a_flat", {"a06_flat_blocks20", "a07_flat_plasma8x", "a08_flat_plasma4x", "a09_flat_scene", "a10_flat_blocks10"},
     0, 256, 5 * 320 * 200},
    {"b_16_colours", {"b01_16c_plasma", "b02_16c_gradnoise", "b03_16c_flat"}, 2, 256, 3 * 640 * 480},
    {"b_16_colours_flat", {"b03_16c_flat"}, 2, 256, 640 * 480},
    {"c_large_fitted", {"c01_big_photo", "c02_big_mixed"}, 1, -1, 2 * 1024 * 768},
    {"d_interlaced", {"d01_interlaced"}, 0, 256, 320 * 200},
};

// The viewer opens its pictures by names relative to the current directory, the folder of pictures.
std::string pathOf(const char* file) { return std::string(file) + ".gif"; }

void decodeOurs(benchmark::State& state, const Group& group) {
    host::HeadlessSession session;
    machine::MachineState* pc = &session.pc();
    viewer::VideoWriter writer(session.machine());
    console::FileTable files;
    machine::biosSetMode(*pc, 0x13);
    if (group.layout == 1) writer.set360x480Mode();
    if (group.layout == 2) machine::biosSetMode(*pc, 0x12);
    std::vector<std::string> names;
    for (const char* file : group.files) names.push_back(pathOf(file));
    for (auto _ : state) {
        for (const std::string& path : names) {
            std::string name = path;
            std::int16_t xScale = group.scale, yScale = group.scale;
            const std::int16_t result =
                viewer::decodePicture(files, writer, name, group.layout, 0, 0, 0, xScale, yScale);
            if (result != 0) state.SkipWithError(("decoder result " + std::to_string(result) + " for " + path).c_str());
        }
        benchmark::DoNotOptimize(pc->vga.planes[0][0]);
    }
    state.counters["pixels"] = benchmark::Counter(group.pixels, benchmark::Counter::kIsIterationInvariantRate);
}

void decodeGiflib(benchmark::State& state, const Group& group) {
    for (auto _ : state) {
        for (const char* file : group.files) {
            int error = 0;
            GifFileType* gif = DGifOpenFileName(pathOf(file).c_str(), &error);
            if (gif == nullptr || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib could not decode a picture");
            if (gif != nullptr) {
                benchmark::DoNotOptimize(gif->SavedImages);
                DGifCloseFile(gif, &error);
            }
        }
    }
    state.counters["pixels"] = benchmark::Counter(group.pixels, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps each run's time so that the ratios can be printed once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                microseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\n%-20s %12s %12s %8s\n", "group", "ours Mpx/s", "giflib Mpx/s", "ratio");
        for (const Group& g : kGroups) {
            const auto ours = microseconds_.find(std::string("ours/") + g.name);
            const auto theirs = microseconds_.find(std::string("giflib/") + g.name);
            if (ours == microseconds_.end() || theirs == microseconds_.end()) continue;
            // Times are in microseconds: pixels per microsecond are millions a second.
            std::printf("%-20s %12.1f %12.1f %7.2fx\n", g.name, g.pixels / ours->second, g.pixels / theirs->second,
                        theirs->second / ours->second);
        }
    }

private:
    std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr benchmark::TimeUnit kMicroseconds = benchmark::kMicrosecond;
    if (!std::filesystem::is_directory(kPictures)) {
        std::printf("decode_bench: no benchmark pictures in %s, nothing to measure\n", kPictures.string().c_str());
        return 0;
    }
    std::filesystem::current_path(kPictures);
    for (const Group& g : kGroups) {
        benchmark::RegisterBenchmark(("ours/" + std::string(g.name)).c_str(), decodeOurs, g)->Unit(kMicroseconds);
        benchmark::RegisterBenchmark(("giflib/" + std::string(g.name)).c_str(), decodeGiflib, g)->Unit(kMicroseconds);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
