// decodePicture on a machine of its own, in a scratch folder made the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/files.h"
#include "console/runtime.h"
#include "tests/files/scratch_folder.h"
#include "tests/viewer/gif_fixtures.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/picture_decoder.h"

namespace viewertest {

struct DecodeCall {
    int layout = 0;
    std::int16_t holdPalette = 0;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xScale = 256;
    std::int16_t yScale = 256;
};

class DecoderTest : public testing::Test {
protected:
    tests::ScratchFolder folder;
    ViewerMachine m;
    console::Runtime rt{m.machine, "TLVKOP"};
    console::FileTable& files = rt.files;
    DecodeCall call;  // the scales as the decoder left them, after a decode

    // Sets the layout's display mode, as the viewer does, and decodes the named file.
    std::int16_t decodeFile(std::string name, const DecodeCall& request) {
        call = request;
        if (request.layout >= 0 && request.layout < 5) m.setLayoutMode(request.layout);
        return viewer::decodePicture(files, rt.program, m.writer, name, static_cast<std::int16_t>(request.layout),
                                     request.holdPalette, request.xOffset, request.yOffset, call.xScale, call.yScale);
    }
    std::int16_t decodeBytes(const std::string& gif, const DecodeCall& request = {}) {
        folder.write("PICTURE.GIF", gif);
        return decodeFile("PICTURE.GIF", request);
    }
    std::int16_t decodePicture(const Picture& picture, const DecodeCall& request = {}) {
        return decodeBytes(encodeWithGiflib(picture), request);
    }

    int at(int x, int y) const { return m.screenPixel(call.layout, x, y); }
};

}  // namespace viewertest
