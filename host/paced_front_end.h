// The front end of a window session, in the first program and in every child: machine time
// keeps pace with the sound device's sample clock (the wall clock when no device opened), a
// few hundredths of a second ahead of what is heard, and stands still while the window is
// minimised. The window itself runs on its own thread of the first program and takes the
// machine lock while a program waits here.
#pragma once

#include "host/session_front_end.h"

namespace host {

class PacedFrontEnd : public SessionFrontEnd {
public:
    using SessionFrontEnd::SessionFrontEnd;

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;

private:
    // With the machine lock released, sleeps while the samples made run ahead of those heard.
    void keepPace(machine::MachineState& pc);
};

// Nanoseconds of the system's monotonic clock, the same in every process.
std::int64_t monotonicNs();

}  // namespace host
