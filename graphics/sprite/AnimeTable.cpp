/*
 * Stores the clips in one flat list and finds the frame for a time. SetRowCount must come before
 * SetClip, as it creates the slots, and IsValidClip guards entry so that lookups can rely on
 * rising end times. Spans from Clip point into the table and end when that clip is replaced or the
 * rows are resized.
 */
#include "graphics/sprite/AnimeTable.h"

void CAnimeTable::SetRowCount(int rows) { clips_.resize(static_cast<size_t>(rows < 0 ? 0 : rows) * kDirections); }

bool CAnimeTable::IsValidClip(std::span<const AnimeFrame> frames) {
    if (frames.empty()) return false;
    uint32_t last = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].endMs <= last) return false;  // the first frame ends after 0 too
        if (RectEmpty(frames[i].source)) return false;
        last = frames[i].endMs;
    }
    return true;
}

bool CAnimeTable::SetClip(int row, int direction, std::vector<AnimeFrame> frames) {
    if (row < 0 || row >= RowCount() || direction < 0 || direction >= kDirections) return false;
    if (!IsValidClip(frames)) return false;
    // Row 2, direction 5 is slot 2 * 12 + 5 = 29.
    clips_[static_cast<size_t>(row) * kDirections + static_cast<size_t>(direction)] = std::move(frames);
    return true;
}

std::span<const AnimeFrame> CAnimeTable::Clip(int row, int direction) const {
    if (row < 0 || row >= RowCount() || direction < 0 || direction >= kDirections) return {};
    return clips_[static_cast<size_t>(row) * kDirections + static_cast<size_t>(direction)];
}

int CAnimeTable::FrameIndexAt(std::span<const AnimeFrame> frames, uint32_t t, bool loop) {
    if (frames.empty()) return -1;
    const uint32_t total = frames.back().endMs;
    if (total == 0) return -1;
    // End times are exclusive: with 100 and 250, t = 100 is frame 1, while t = 250 wraps to frame
    // 0 or, without loop, gives -1.
    if (t >= total) {
        if (!loop) return -1;
        t %= total;
    }
    // Frames are few; a linear walk is enough.
    for (size_t i = 0; i < frames.size(); ++i)
        if (t < frames[i].endMs) return static_cast<int>(i);
    return static_cast<int>(frames.size()) - 1;
}
