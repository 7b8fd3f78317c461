// The benchmarks' front end: machine time passes at once and no key ever comes, so that only
// the work being measured takes time.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace benchsupport {

class InstantFrontEnd : public machine::FrontEnd {
public:
    // A wait with no deadline moves the clock on by one, so that a loop of them sees time pass.
    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn) override {
        pc.session.nowClocks = deadlineClocks == machine::kForever ? pc.session.nowClocks + 1 : deadlineClocks;
    }
    void speakerChanged(machine::MachineState&) override {}
    int waitForChild(machine::MachineState&, int) override { return 0; }
};

}  // namespace benchsupport
