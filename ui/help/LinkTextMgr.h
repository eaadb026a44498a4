// CLinkTextMgr: a text with link marks parsed into drawable segments. A link is written
// 0x1C '[' 0x1C 'I' <eight decimal digits: its link id> <words> 0x1C ']'; the marks take no
// room. Lines wrap after 50 bytes of a segment (a character that may not begin a line stays
// on it); every segment is one run of one line, so a link over two lines is two segments
// with one link number. Links are drawn in their own text style, the hovered link in
// another, and a point finds the link under it.
//
// The text buffer holds 2048 bytes with the terminating zero and there are 512 segments: a
// text that needs more, or a malformed mark, ends the parse at the last whole segment.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface/Geometry.h"

class CVexorSurface;

namespace helptext {
inline constexpr int32_t kBufferBytes = 2048;
inline constexpr int32_t kMaxSegments = 512;
inline constexpr int32_t kWrapBytes = 50;
inline constexpr int32_t kLineHeight = 24;
inline constexpr int32_t kByteWidth = 10;
inline constexpr int32_t kLinkStyle = 69, kHoveredLinkStyle = 70, kPlainStyle = 0;
inline constexpr char kMark = 0x1C;
// Whether the character at `text` may not begin a wrapped line.
bool IsLineStartForbidden(const char* text);
}  // namespace helptext

struct LinkSegment {
    enum Kind : int32_t { kFree = -1, kPlain = 0, kLink = 1 };
    int32_t kind = kFree;
    int32_t linkNumber = -1;  // 1 for the text's first link, 2 the second, ...; -1 plain
    int32_t start = 0;        // in the text buffer
    int32_t length = 0;       // bytes
    VxRect rect{};            // height 24
    int32_t linkId = 0;
};

class CLinkTextMgr {
public:
    CLinkTextMgr() = default;
    virtual ~CLinkTextMgr() = default;

    // The buffers (their sizes are fixed; the allocator parameter is kept for the callers
    // that pass the dialog's).
    void Init();
    void Free();
    // Empties the text, the segments, the height and the hovered link.
    void Reset();
    // 1 on success, 0 when the text stopped early (a malformed mark, the segments or the
    // buffer full); what was parsed before stays. A null or empty text succeeds empty.
    int Parse(const char* text);
    // Clears the surface and draws the visible segments, scrolled up by the offset.
    void Draw(CVexorSurface* surface) const;
    // Rows y0 to y1 (exclusive) of the surface as Draw leaves them: cleared, and the segments
    // drawn clipped to them. The other rows are not touched.
    void DrawRows(CVexorSurface* surface, int32_t y0, int32_t y1) const;
    // On a surface Draw drew at the same offset with link `before` hovered (-1 none), the link
    // `now` hovered instead: only the rows of the two links' segments, with a line round each,
    // are drawn again, and the surface comes out as Draw would leave it.
    void RedrawLinks(CVexorSurface* surface, int32_t before, int32_t now) const;
    void SetScrollOffset(int32_t pixels) { scroll_ = pixels; }
    // The first link segment under the point (the segments scrolled up by the offset,
    // edges included); its link becomes the hovered one. Null (nothing hovered) otherwise.
    const LinkSegment* HitTest(VxPoint p);

    int32_t SegmentCount() const { return count_; }
    const LinkSegment& Segment(int32_t i) const { return segments_[static_cast<size_t>(i)]; }
    std::span<const LinkSegment> Segments() const { return {segments_.data(), static_cast<size_t>(count_)}; }
    // The bytes of a segment (copied out of the buffer).
    std::string SegmentText(int32_t i) const;
    const char* Text() const { return buffer_.data(); }
    int32_t TextBytes() const { return used_; }
    int32_t Height() const { return height_; }
    int32_t HoveredLink() const { return hovered_; }
    void SetHoveredLink(int32_t number) { hovered_ = number; }
    int32_t ScrollOffset() const { return scroll_; }

private:
    std::vector<char> buffer_;
    std::vector<LinkSegment> segments_;
    int32_t used_ = 0;
    int32_t count_ = 0;
    int32_t hovered_ = -1;
    int32_t height_ = 0;
    int32_t scroll_ = 0;
};

// The help dialog's history: a ring of 200 (parent topic, topic) states with the position
// of the state shown.
class CHelpHistory {
public:
    static constexpr int32_t kEntries = 200;
    struct Entry {
        int32_t parent = -1;
        int32_t topic = -1;
    };
    // Drops the states after the position, then adds the state (over the oldest when full).
    void Push(int32_t parent, int32_t topic);
    // One step back or forward when there is one; the state at the position either way.
    Entry GoBack();
    Entry GoForward();
    Entry Current() const { return entries_[static_cast<size_t>((start_ + position_) % kEntries)]; }
    bool CanGoBack() const { return position_ > 0; }
    bool CanGoForward() const { return position_ < count_ - 1; }
    int32_t Count() const { return count_; }
    int32_t Position() const { return position_; }

private:
    std::array<Entry, kEntries> entries_{};
    int32_t start_ = 0;
    int32_t count_ = 0;
    int32_t position_ = 0;
};
