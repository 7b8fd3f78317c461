// How fast the file services are where the programs lean on them: the picture decoder's chunk
// reads, number items, and a records file rewritten in place safely.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/files.h"

namespace {

using console::FileMode;
using console::FileTable;

// A folder of its own for each benchmark, the current directory while it runs.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/frost-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~BenchFolder() {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(path_);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::string path_;
};

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void pictureChunkReads(benchmark::State& state) {
    BenchFolder folder;
    const std::size_t fileBytes = 1 << 20;
    writeFile("PICTURE.GIF", std::string(fileBytes, 'p'));
    std::vector<std::uint8_t> chunk(10000);
    FileTable files;
    for (auto _ : state) {
        files.openFile("picture.gif", 1, FileMode::binary);
        while (files.readBytes(1, chunk) == chunk.size()) benchmark::DoNotOptimize(chunk.data());
        files.closeFile(1);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(pictureChunkReads);

void numberItems(benchmark::State& state) {
    BenchFolder folder;
    std::string text;
    const int lines = 10000;
    for (int i = 0; i < lines; ++i) {
        text += ' ';
        text += std::to_string(i);
        text += ".25 \r\n";
    }
    writeFile("numbers.txt", text);
    FileTable files;
    for (auto _ : state) {
        files.openFile("NUMBERS.TXT", 1, FileMode::input);
        for (int i = 0; i < lines; ++i) benchmark::DoNotOptimize(files.readNumberItem(1));
        files.closeFile(1);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(numberItems);

// The game's six-line records file, written (flushed to disk and renamed over the old one) and
// read back, as at every level end and start.
void recordsRewrite(benchmark::State& state) {
    BenchFolder folder;
    writeFile("SKAvrn.002", " 0 \r\n\r\n 0 \r\n\r\n\r\n 0 \r\n");
    FileTable files;
    float score = 0;
    for (auto _ : state) {
        files.openFile("SKAvrn.002", 1, FileMode::output);
        files.writeNumberLine(1, score);
        files.writeStringLine(1, "Ann");
        files.writeNumberLine(1, 12);
        files.writeStringLine(1, "Bob");
        files.writeStringLine(1, "Cy");
        files.writeNumberLine(1, 3);
        files.closeFile(1);
        files.openFile("SKAvrn.002", 1, FileMode::input);
        benchmark::DoNotOptimize(files.readNumberItem(1));
        benchmark::DoNotOptimize(files.readWholeLine(1));
        files.closeFile(1);
        score += 1;
    }
}
BENCHMARK(recordsRewrite)->Unit(benchmark::kMillisecond);

}  // namespace
