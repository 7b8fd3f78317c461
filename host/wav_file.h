// The SKI_AUDIO recording: a 16-bit mono PCM WAV file that every program of the session
// appends to through one inherited descriptor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace host {

// Creates (or empties) the file and writes a header whose sizes are fixed by finishWavFile.
// The descriptor is left open across exec, for child programs. Nothing on failure, with the
// reason in error.
std::optional<int> createWavFile(const std::string& path, std::uint32_t sampleRate, std::string& error);

// False when the samples could not all be written.
bool appendWavSamples(int descriptor, std::span<const std::int16_t> samples);

// Writes the sizes into the header from the file's length, and closes the descriptor.
bool finishWavFile(int descriptor);

}  // namespace host
