// Frame tables of sprite animations: rows of animations (actions) with twelve
// direction columns; each clip is a list of frames {end time in ms from the
// clip's start, source rectangle on the sheet, hot spot inside the frame}.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/surface/Geometry.h"

struct AnimeFrame {
    uint32_t endMs = 0;  // strictly ascending within a clip
    VxRect source{};
    VxPoint hotSpot{};
};

class CAnimeTable {
public:
    static constexpr int kDirections = 12;

    void SetRowCount(int rows);
    int RowCount() const { return static_cast<int>(clips_.size() / kDirections); }
    // False (clip unchanged) for a row or direction out of range, an empty list,
    // end times that do not rise or an empty source rectangle.
    bool SetClip(int row, int direction, std::vector<AnimeFrame> frames);
    // Empty for a row or direction out of range.
    std::span<const AnimeFrame> Clip(int row, int direction) const;

    // Validates a clip as SetClip does.
    static bool IsValidClip(std::span<const AnimeFrame> frames);
    // The index of the frame shown at time t, or -1 when a clip that does not
    // loop has played out (or is empty). A looping clip wraps.
    static int FrameIndexAt(std::span<const AnimeFrame> frames, uint32_t t, bool loop);

private:
    std::vector<std::vector<AnimeFrame>> clips_;  // row * kDirections + direction
};
