// Writes the sample movies: Windows Media video 8 (WMV2) with Windows Media audio 2 in an
// ASF file. A captioned movie's pictures show the file's name, its time and the label of the
// segment they lie in, over a colour and a tone of that segment, so a test or a viewer can
// tell where a playback is. A drawn movie shows a scene of its own instead (the broken gate,
// with the ram's blows on its sound track).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movietools {

struct MovieSegment {
    int32_t startMs = 0;
    std::string label;  // "INTRO", "PLAN 12", "SCENE 4"
};

enum class MovieScene {
    Caption,   // name, time and segment label over the segment's colour
    Gate,      // the broken gate under a night sky
    GateDusk,  // the broken gate at dusk
};

struct MovieDesign {
    std::string title;  // drawn on every picture (the file's name)
    int32_t width = 320;
    int32_t height = 180;
    int32_t lengthMs = 3000;
    int32_t framesPerSecond = 10;
    bool audio = true;
    std::vector<MovieSegment> segments;  // ascending; the first starts at 0 (none: one segment)
    MovieScene scene = MovieScene::Caption;
};

// Writes the file; false with the reason in *error.
bool WriteMovie(const std::string& path, const MovieDesign& design, std::string* error);

// The segment a time lies in (painted with SegmentColour of its number).
int32_t SegmentAt(const MovieDesign& design, int32_t ms);

}  // namespace movietools
