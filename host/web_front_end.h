// The front ends of the web page. Played: machine time keeps pace with the page's sound clock
// (its wall clock until the browser lets sound start), keys come from the page's keyboard, the
// screen goes to the page's canvas, and time stands still while the page is hidden or has lost
// the focus. Scripted: the headless front end's virtual time, with the screen shown now and then
// while it runs, so that the page can be tested as the desktop's programs are.
#pragma once

#include <vector>

#include "host/headless_front_end.h"
#include "machine/scanout.h"

namespace host {

class PlayedPageFrontEnd : public SessionFrontEnd {
public:
    PlayedPageFrontEnd(SharedSession session, std::vector<ScriptEvent> events, std::string programName);

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;

private:
    void takePageKeys(machine::MachineState& pc);
    void keepPace(machine::MachineState& pc);
    void passSamplesToPage();

    machine::Frame frame_;
    double shownAtMs_ = -1e9;
    std::vector<std::int16_t> samples_;
};

class ScriptedPageFrontEnd : public HeadlessFrontEnd {
public:
    using HeadlessFrontEnd::HeadlessFrontEnd;

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;

private:
    machine::Frame frame_;
    double shownAtMs_ = -1e9;
};

}  // namespace host
