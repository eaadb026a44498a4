/*
 * Turns elapsed time into a list of due steps, each handed out at most once. Frame adds up the
 * time, works in whole seconds and marks a step done when its second is reached, so a slow frame
 * can return several overdue steps together. Once Close has gone out, further frames return
 * nothing.
 */
#include "events/scene/RecollectionClock.h"

namespace {

struct EntryStep {
    int32_t at;  // seconds after the entry's start
    RecollectionStep step;
    bool lastToo;  // the last entry takes it as well
};
constexpr EntryStep kEntrySteps[] = {
    {1, RecollectionStep::SetMap, true},          {2, RecollectionStep::ShowText, true},
    {2, RecollectionStep::ShowPortrait, true},    {4, RecollectionStep::TonePortrait, true},
    {6, RecollectionStep::ReleaseText, true},     {6, RecollectionStep::RemovePortrait, false},
    {7, RecollectionStep::RemoveMarker, false},
};

}  // namespace

// Eight entries start at 2, 8, 14 and so on to 38, with the last at 46 instead of 44.
int32_t RecollectionClock::StartOf(int i) const {
    return i == count_ - 1 ? kRecollectionLastStart : kRecollectionFirstStart + kRecollectionEntrySpan * i;
}

std::vector<RecollectionAction> RecollectionClock::Frame(uint32_t elapsedMs) {
    std::vector<RecollectionAction> out;
    if (ended_) return out;
    // Two entries are needed, as the jump test below reads entry count_ - 2.
    if (count_ < 2) {
        ended_ = true;
        out.push_back({RecollectionStep::Close, -1});
        return out;
    }
    if (started_) elapsedMs_ += elapsedMs;
    const int32_t s = static_cast<int32_t>(elapsedMs_ / 1000);
    if (!started_) {
        started_ = true;
        out.push_back({RecollectionStep::Begin, -1});
    }
    if (s > kRecollectionEndingAfter && !ending_) {
        ending_ = true;
        out.push_back({RecollectionStep::Ending, count_ - 1});
    }
    if (s > kRecollectionCloseAfter) {
        ended_ = true;
        out.push_back({RecollectionStep::Close, -1});
        return out;
    }
    // Going entry by entry puts RemoveMarker of one entry (t + 7) ahead of SetMap of the next, due
    // in the same second.
    for (int i = 0; i < count_; ++i) {
        const bool last = i == count_ - 1;
        const int32_t t = StartOf(i);
        for (int k = 0; k < kSteps; ++k) {
            const EntryStep& e = kEntrySteps[k];
            bool& done = done_[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            if (done || s < t + e.at) continue;
            done = true;
            if (last && !e.lastToo) continue;
            out.push_back({e.step, i});
        }
    }
    // Once the entry before the last is over, a long gap to the last entry is skipped.
    bool secondLastDone = true;
    for (bool d : done_[static_cast<std::size_t>(count_ - 2)]) secondLastDone = secondLastDone && d;
    // With two entries the first is over at second 9; 46 - 9 = 37 exceeds 3, so the clock jumps to
    // 46.
    if (secondLastDone && kRecollectionLastStart - s > kRecollectionJumpMargin)
        elapsedMs_ += static_cast<uint32_t>(kRecollectionLastStart - s) * 1000u;
    return out;
}
