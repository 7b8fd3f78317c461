// Small files whole. Read as the script and the window's settings are read: nothing that could
// hang the program (a FIFO) or fill its memory (a device, a huge file) is taken in. Written as
// snaps and text dumps are: made anew or emptied first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

enum class SmallFileRead { read, missing, failed };

// The whole file into text; for a failure, the reason in error. Only a regular file of at most
// limit bytes is read.
SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text,
                            std::string& error);

// Every byte into the file; false on failure, with the reason in error.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
