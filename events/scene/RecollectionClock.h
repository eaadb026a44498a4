// The recollection's timetable: what happens to each picked entry at which second, when
// the ending starts and when the window closes. The window runs the clock once a frame
// and does what the returned steps say; the clock itself shows nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "events/scene/RecollectionSelection.h"

enum class RecollectionStep : int32_t {
    Close,           // the window ends
    Begin,           // first frame: the map fades in
    Ending,          // the map fades out, the last entry leaves, the music fades
    SetMap,          // t + 1: the cities tinted and the place marked
    ShowText,        // t + 2
    ShowPortrait,    // t + 2: the portrait and the picture fade in
    TonePortrait,    // t + 4: full sepia (kinds 10 and 11)
    ReleaseText,     // t + 6
    RemovePortrait,  // t + 6, all but the last entry: the portrait and the picture fade out
    RemoveMarker,    // t + 7, all but the last entry
};

struct RecollectionAction {
    RecollectionStep step;
    int entry;  // the entry's place 0-7 in the shown order; -1 for the window's own steps
};

inline constexpr int32_t kRecollectionFirstStart = 2;   // seconds
inline constexpr int32_t kRecollectionEntrySpan = 6;    // seconds between entries
inline constexpr int32_t kRecollectionLastStart = 46;   // the last entry's start
inline constexpr int32_t kRecollectionEndingAfter = 56;
inline constexpr int32_t kRecollectionCloseAfter = 64;
inline constexpr int32_t kRecollectionJumpMargin = 3;   // a gap longer than this is skipped

class RecollectionClock {
public:
    explicit RecollectionClock(int entries) : count_(entries < 0 ? 0 : (entries > kRecollectionPicks ? kRecollectionPicks : entries)) {}

    // One frame of elapsedMs; the steps due now in order.
    std::vector<RecollectionAction> Frame(uint32_t elapsedMs);
    uint32_t ElapsedMs() const { return elapsedMs_; }
    bool Ended() const { return ended_; }
    // When entry i (0-based) starts, in seconds.
    int32_t StartOf(int i) const;

private:
    static constexpr int kSteps = 7;
    int count_;
    uint32_t elapsedMs_ = 0;
    bool started_ = false;
    bool ending_ = false;
    bool ended_ = false;
    std::array<std::array<bool, kSteps>, kRecollectionPicks> done_{};
};
