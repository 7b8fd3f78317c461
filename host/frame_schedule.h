// When the window asks the machine for its next frame: once a refresh of the display, just
// after the middle of the refresh before the one that is to show it, so that a present that
// waits for the display's refresh (vsync) lands on that refresh; without vsync, as a plain timer
// at the display's rate.
#pragma once

namespace host {

class FrameSchedule {
public:
    // refreshHz: the display's rate, 0 when unknown (then 60); synced: presents wait for it.
    FrameSchedule(int refreshHz, bool synced);

    bool synced() const { return synced_; }
    // Seconds, on any steady clock.
    bool due(double now) const { return now >= next_; }
    double next() const { return next_; }
    // The frame was asked for at now: the next one a refresh later, or at once after a stall.
    void frameTaken(double now);
    // A present that waited for the refresh came back at now: that was the refresh.
    void presented(double now);

private:
    double interval_;
    bool synced_;
    double next_ = 0;
};

}  // namespace host
