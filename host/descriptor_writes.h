// Writing whole buffers to the descriptors the session's recordings share between programs.
#pragma once

#include <cstddef>

namespace host {

// Writes every byte, going on after interruptions; false when the descriptor takes no more.
bool writeAll(int descriptor, const void* bytes, std::size_t count);

}  // namespace host
