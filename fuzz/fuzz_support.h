// What the fuzz bodies share: the failure a broken promise raises, a reader that takes the
// run's choices from the front of an input, files in the scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>


namespace fuzz {

// Thrown when a reader breaks one of its promises: libFuzzer sees an abort and keeps the
// input, a regression test sees a failure with the reason.
struct FuzzFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void require(bool promiseKept, const char* promise) {
    if (!promiseKept) throw FuzzFailure(promise);
}

// Takes bytes from the front; an input that runs out reads as zero bytes.
class InputBytes {
public:
    explicit InputBytes(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t take();
    std::int16_t takeInt16();  // low byte first
    std::span<const std::uint8_t> rest() const { return data_.subspan(next_); }
    bool empty() const { return next_ >= data_.size(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t next_ = 0;
};

// Into the current folder, which the fuzz program or test has made a scratch folder.
void writeFile(const std::string& name, std::span<const std::uint8_t> bytes);

// Makes a fresh folder under the system's temporary folder the current one, removed again at
// the program's exit.
void enterScratchFolder();

}  // namespace fuzz
