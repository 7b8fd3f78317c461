// The game's image files: their names, the arrays the game loads them into and the places it
// draws them. The asset tool paints to these figures and the asset tests hold the files to them.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "console/image_block.h"

namespace game {

using console::BlockAction;

// Array sizes in elements of four bytes, every array from element 1.
inline constexpr int kPoseElements = 1000;  // the eraser's, the object's, and each skier pose's room
inline constexpr int kSkierElements = 3 * kPoseElements;  // the poses at 1, 1001 and 2001
// INT(13.5) is 13: 2630 and 2110 elements.
inline constexpr int kLargeElements = 13 * 202 + 4;
inline constexpr int kSmallElements = 13 * 162 + 4;

// "SKAVRN.003" to "SKAVRN.007" are the eraser, the object and the three skier poses.
inline constexpr int kFirstImage = 3;
inline constexpr int kLastPoseImage = 7;
// The further image arrays, indexed by the number in their file's name ("Skavrn.008" is 8).
inline constexpr int kLastImage = 40;

struct ImageArray {
    int number;
    int elements;
};

// Load order from "Skavrn.008" on; "Skavrn.037" comes before "Skavrn.036".
inline constexpr ImageArray kImageArrays[] = {
    {8, kLargeElements},  {9, kLargeElements},  {10, kSmallElements}, {11, kSmallElements},
    {12, kSmallElements}, {13, kSmallElements}, {14, kSmallElements}, {15, kSmallElements},
    {16, kSmallElements}, {19, kSmallElements}, {20, kLargeElements}, {22, kLargeElements},
    {23, kSmallElements}, {24, kSmallElements}, {26, kSmallElements}, {27, kSmallElements},
    {28, kSmallElements}, {29, kSmallElements}, {32, kSmallElements}, {33, kSmallElements},
    {35, kSmallElements}, {37, kLargeElements}, {36, kSmallElements}, {40, kSmallElements},
};
// The title screen's arrays of its own, loaded after those on the first start only.
inline constexpr ImageArray kTitleArrays[] = {{12, kSmallElements}, {17, kSmallElements}, {18, kSmallElements}};

// The elements a file may fill from where the game loads it; 0 for a file the game never loads.
constexpr int imageRoom(int number) {
    if (number >= kFirstImage && number <= kLastPoseImage) return kPoseElements;
    for (const ImageArray& array : kImageArrays)
        if (array.number == number) return array.elements;
    for (const ImageArray& array : kTitleArrays)
        if (array.number == number) return array.elements;
    return 0;
}

inline std::string imageFileName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, number <= kLastPoseImage ? "SKAVRN.%03d" : "Skavrn.%03d", number);
    return name;
}

struct BlockPlace {
    int number;
    float x, y;
    BlockAction action;
};

// The static playfield, in the game's drawing order.
inline constexpr BlockPlace kPlayfieldBlocks[] = {
    {9, 50, 10, BlockAction::bitXor},     {8, 52, 249, BlockAction::bitXor},    {10, 50, 148, BlockAction::bitXor},
    {11, 464, 10, BlockAction::bitXor},   {12, 555, 11, BlockAction::bitXor},   {13, 464, 38, BlockAction::bitXor},
    {12, 555, 39, BlockAction::bitXor},   {14, 464, 66, BlockAction::bitXor},   {15, 555, 66, BlockAction::bitXor},
    {19, 464, 86, BlockAction::bitXor},   {15, 555, 94, BlockAction::bitXor},   {16, 464, 114, BlockAction::bitXor},
    {20, 490, 230, BlockAction::bitXor},  {24, 52, 182, BlockAction::replace},  {26, 492, 190, BlockAction::replace},
    {28, 52, 125, BlockAction::replace},  {35, 464, 151, BlockAction::replace},
};

// The title screen on its grey: the name label, the field's middle pieces and its end piece.
inline constexpr BlockPlace kTitleBlocks[] = {
    {17, 31, 142, BlockAction::bitXor},  {18, 122, 149, BlockAction::bitXor}, {18, 212, 149, BlockAction::bitXor},
    {18, 302, 149, BlockAction::bitXor}, {18, 392, 149, BlockAction::bitXor}, {12, 482, 151, BlockAction::bitXor},
};

// Drawn over the playfield during a run; the notices replace their plain state in its place.
inline constexpr BlockPlace kCrashPicture{22, 280, 140, BlockAction::replace};
inline constexpr BlockPlace kPlainLongestTime{28, 52, 125, BlockAction::replace};
inline constexpr BlockPlace kNewLongestTime{29, 52, 125, BlockAction::replace};
inline constexpr BlockPlace kPlainHighScore{26, 492, 190, BlockAction::replace};
inline constexpr BlockPlace kNewHighScore{27, 492, 190, BlockAction::replace};
inline constexpr BlockPlace kPauseBanner{23, 280, 140, BlockAction::replace};
inline constexpr BlockPlace kQuitDialog{40, 300, 131, BlockAction::replace};
inline constexpr BlockPlace kGameOverUpper{37, 280, 120, BlockAction::replace};
inline constexpr BlockPlace kGameOverLower{36, 280, 193, BlockAction::replace};

// The pause banner and the quit dialog go again by a second xor at the same place.
constexpr BlockPlace takenAway(BlockPlace place) { return {place.number, place.x, place.y, BlockAction::bitXor}; }

inline constexpr BlockPlace kRunBlocks[] = {
    kCrashPicture, kPlainLongestTime, kNewLongestTime, kPlainHighScore, kNewHighScore,
    kPauseBanner,  takenAway(kPauseBanner), kQuitDialog, takenAway(kQuitDialog), kGameOverUpper,
    kGameOverLower,
};

// Every place the game draws a block at that does not move.
inline constexpr std::span<const BlockPlace> kFixedPlaces[] = {kPlayfieldBlocks, kTitleBlocks, kRunBlocks};

}  // namespace game
