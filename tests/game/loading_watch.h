// A look at the screen in the middle of a level start. The test program is linked so that every
// open() goes through this watch first (--wrap=open): the look is taken when the game opens the
// first image file, before it reads a byte of it.
#pragma once

#include <filesystem>
#include <string>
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

    // imageFile: a file of the folder that the game loads at every level start. One watch at a
    // time.
    LoadingWatch(const std::filesystem::path& folder, const std::string& imageFile);
    ~LoadingWatch();
    LoadingWatch(const LoadingWatch&) = delete;
    LoadingWatch& operator=(const LoadingWatch&) = delete;

    // Call once the machine exists (runGameInProcess's onStart).
    void start(const machine::MachineState& pc);
    std::vector<Look> looks() const { return looks_; }

    // From the wrapped open(), on the thread that opens.
    void noteOpen(const char* path);

private:
    std::string imageFile_;
    const machine::MachineState* pc_ = nullptr;
    std::vector<Look> looks_;
};

}  // namespace gametest
