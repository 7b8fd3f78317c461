// A machine of its own for the viewer tests, the display modes of the five layouts, and the
// colour number of a screen pixel in each layout's memory organisation.
#pragma once

#include <gtest/gtest.h>

#include "host/in_process_session.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "tests/console/console_fixture.h"
#include "viewer/video_writer.h"

namespace viewertest {

struct LayoutScreen {
    int width = 0;
    int height = 0;
    int mostColours = 0;
};

inline constexpr LayoutScreen kLayoutScreens[] = {
    {320, 200, 256}, {360, 480, 256}, {640, 480, 16}, {320, 200, 16}, {640, 350, 16},
};

class ViewerMachine {
public:
    host::HeadlessSession session;
    machine::MachineState& pc = session.pc();
    machine::Machine& machine = session.machine();
    viewer::VideoWriter writer{machine};

    // The display mode a viewer sets before it decodes in the layout.
    void setLayoutMode(int layout) {
        constexpr std::uint8_t kBiosModes[] = {machine::kBios320x200x256, machine::kBios320x200x256,
                                               machine::kBios640x480x16, machine::kBios320x200x16,
                                               machine::kBios640x350x16};
        machine::biosSetMode(pc, kBiosModes[layout]);
        if (layout == 1) writer.set360x480Mode();
    }

    // Where the layout keeps pixel (x, y): chained linear bytes, one plane a pixel, or bit planes.
    int screenPixel(int layout, int x, int y) const {
        const auto& planes = pc.vga.planes;
        switch (layout) {
        case 0: {
            const int a = y * 320 + x;
            return planes[a & 3][a >> 2];
        }
        case 1: return planes[x & 3][y * 90 + x / 4];
        default: return consoletest::pixelAt(pc, x, y, layout == 3 ? 40 : 80);
        }
    }
};

}  // namespace viewertest
