// What the fuzz bodies share: the failure a broken promise raises, a reader that takes the
// run's choices from the front of an input, files in the scratch folder, a virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/machine.h"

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

struct TypedKey {
    std::uint64_t atClocks = 0;
    machine::Key key;
};

// Machine time jumps to each deadline at once; the music engine takes its ticks on the way and
// scheduled keys are typed when their time comes. A wait that nothing could ever end ends the
// session (the wait throws machine::SessionEnded).
class VirtualClock : public machine::FrontEnd {
public:
    std::vector<TypedKey> keys;  // in time order
    std::size_t nextKey = 0;

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;
    void speakerChanged(machine::MachineState&) override {}
    int waitForChild(machine::MachineState&, int) override { return 0; }
};

// A machine of its own, made anew for every input.
struct VirtualPc {
    std::unique_ptr<machine::MachineState> state = std::make_unique<machine::MachineState>();
    VirtualClock clock;
    machine::Machine machine{*state, clock};
};

}  // namespace fuzz
