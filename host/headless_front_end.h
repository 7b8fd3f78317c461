// The front end of SKI_HEADLESS=1: no window, no sound device, and virtual machine time that
// stands still while a program computes and jumps ahead when it waits.
#pragma once

#include "host/poll_watch.h"
#include "host/session_front_end.h"

namespace host {

class HeadlessFrontEnd : public SessionFrontEnd {
public:
    using SessionFrontEnd::SessionFrontEnd;

    // A wait for a key that the script will never type ends the session instead of hanging:
    // a blocking wait without a deadline, or a loop of empty polls that draws nothing for a
    // while, once the script has no events left.
    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;

private:
    void endHung(machine::MachineState& pc);

    PollWatch polls_;
};

}  // namespace host
