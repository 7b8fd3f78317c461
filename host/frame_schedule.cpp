// The phase of the frames follows the display's refreshes as the presents that wait for them
// tell it; between presents it keeps the rate.
#include "host/frame_schedule.h"

namespace host {

namespace {

// What a display that does not say its rate is taken to refresh at.
constexpr int kUnknownRefreshHz = 60;

}  // namespace

FrameSchedule::FrameSchedule(int refreshHz, bool synced)
    : interval_(1.0 / (refreshHz > 0 ? refreshHz : kUnknownRefreshHz)), synced_(synced) {}

void FrameSchedule::frameTaken(double now) {
    // After a stall (a minimised window, a busy machine) no frame is owed.
    next_ = next_ + interval_ > now ? next_ + interval_ : now + interval_;
}

void FrameSchedule::presented(double now) {
    if (synced_) next_ = now + interval_ / 2;
}

}  // namespace host
