// Fuzzing the number-item and whole-line readers over any file: every read either gives a
// value and moves on, or ends with error 62 at the end of the file (6 for a number beyond a
// single), so a file of n bytes is read through in at most n + 1 reads.
#include <cmath>
#include <vector>

#include "console/files.h"
#include "console/run_time_error.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

void textFile(Input input, host::HeadlessSession&) {
    InputBytes in(input);
    const std::uint8_t readKinds = in.take();  // bit k set: the k-th read (of every eight) is a whole line
    const std::span<const std::uint8_t> file = in.rest();
    // Every file opened by the name it has: a search for it by case would only repeat itself,
    // the same for every input, at the price of a folder read on every open.
    writeFile("RECORDS.002", file);

    console::FileTable files;
    files.openFile("RECORDS.002", 1, console::FileMode::input);
    std::vector<std::string> lines;
    int endError = 0;
    for (std::size_t read = 0; read <= file.size() && endError == 0; ++read) {
        try {
            if (readKinds >> (read % 8) & 1) {
                std::string line = files.readWholeLine(1);
                require(line.find('\r') == std::string::npos, "a line ends before its carriage return");
                require(line.find('\0') == std::string::npos, "NUL characters are dropped from a line");
                lines.push_back(std::move(line));
            } else {
                require(std::isfinite(files.readNumberItem(1)), "a number item is a finite single");
            }
        } catch (const console::RunTimeError& error) {
            require(error.number == 62 || error.number == 6, "a read fails only at the end or past a single's range");
            endError = error.number;
        }
    }
    require(endError != 0, "every read takes at least one byte");
    files.closeFile(1);
    require(files.freeFileNumber() == 1, "the closed number is free again");

    // What a line read gives, written as a string line, reads back the same.
    files.openFile("copy.002", 1, console::FileMode::output);
    for (const std::string& line : lines) files.writeStringLine(1, line);
    files.closeFile(1);
    files.openFile("copy.002", 1, console::FileMode::input);
    for (const std::string& line : lines) require(files.readWholeLine(1) == line, "a string line reads back unchanged");
    files.closeFile(1);
}

}  // namespace fuzz
