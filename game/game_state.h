// The game's variables: one object, every number a 32-bit single as the game compares them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/image_block.h"
#include "game/image_files.h"

namespace game {

struct GameState {
    float level = 0;
    float firstRun = 0;
    float tries = 0;
    float score = 0;
    float elapsedTime = 0;
    float clockAdvances = 0;  // k of the clock's k/10: the time is computed from it, never summed
    float tickCount = 0;
    float levelLength = 0;
    float timeToggle = 0;
    float skierX = 0;
    float skierPose = 0;
    float drift = 0;
    float objectCount = 0;
    float scoreNoticeShown = 0;
    float timeNoticeShown = 0;
    float highScore = 0;
    float longestTime = 0;
    float highLevel = 0;

    std::string playerName;
    std::string highScoreName;
    std::string longestTimeName;
    std::string highLevelName;

    std::optional<console::BlockStorage> objectBlock;   // 1 to 1000
    std::optional<console::BlockStorage> skierBlocks;   // 1 to 3000, poses at 1, 1001, 2001
    std::optional<console::BlockStorage> objectEraser;  // 1 to 1000
    std::optional<std::array<float, 6>> objectX;        // 0 to 5; element 0 is never used
    std::optional<std::array<float, 6>> objectY;
    std::array<std::optional<console::BlockStorage>, kLastImage + 1> images;
    std::optional<console::BlockStorage> titleNameFrame;  // the second copy of "Skavrn.012"
    std::optional<console::BlockStorage> titleLabel;      // "Skavrn.017"
    std::optional<console::BlockStorage> titleField;      // "Skavrn.018"
};

}  // namespace game
