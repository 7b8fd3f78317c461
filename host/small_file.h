// Reading a small text file whole, as the script and the window's settings are read: nothing
// that could hang the program (a FIFO) or fill its memory (a device, a huge file) is taken in.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

enum class SmallFileRead { read, missing, failed };

// The whole file into text; for a failure, the reason in error. Only a regular file of at most
// limit bytes is read.
SmallFileRead readSmallFile(const std::filesystem::path& path, std::size_t limit, std::string& text,
                            std::string& error);

}  // namespace host
