// A look at the screen in the middle of a level start. The first image file becomes a named
// pipe: the game's read of it waits until this watch, on a thread of its own, has noted what
// the screen shows and then hands over the file's real bytes.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/machine_state.h"

namespace gametest {

class LoadingWatch {
public:
    struct Look {
        bool textMode = false;
        std::string row25;  // the first 13 characters of the bottom row
        int row25Colour = -1;  // in the 640x350 mode: the colour of its glyphs
        bool restBlank = false;  // rows 1 to 24 hold nothing
    };

    // imageFile: a file of the folder that the game loads at every level start.
    LoadingWatch(const std::filesystem::path& folder, const std::string& imageFile);
    ~LoadingWatch();

    // Call once the machine exists (runGameInProcess's onStart).
    void start(const machine::MachineState& pc);
    std::vector<Look> looks();

private:
    void serve(const machine::MachineState& pc);

    std::filesystem::path pipe_;
    std::string bytes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Look> looks_;
};

}  // namespace gametest
