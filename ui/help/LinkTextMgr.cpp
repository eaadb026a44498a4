#include "ui/help/LinkTextMgr.h"

#include <algorithm>
#include <cstring>

#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"

namespace helptext {
namespace {
// The characters that may not begin a wrapped line: six single bytes and thirteen
// double-byte characters (Shift-JIS codes).
constexpr char kSingleLineStarts[] = {'.', ',', ']', ')', '>', '}'};
constexpr uint16_t kDoubleLineStarts[] = {0x8144, 0x8143, 0x8141, 0x8142, 0x8176, 0x8178, 0x816A,
                                          0x8145, 0x8184, 0x81E2, 0x817A, 0x816E, 0x8174};
}  // namespace

bool IsLineStartForbidden(const char* text) {
    if (!text || !*text) return false;
    if (SjisCharLength(text) == 2) {
        const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(text[0]) << 8 | static_cast<uint8_t>(text[1]));
        return std::find(std::begin(kDoubleLineStarts), std::end(kDoubleLineStarts), code) != std::end(kDoubleLineStarts);
    }
    return std::find(std::begin(kSingleLineStarts), std::end(kSingleLineStarts), *text) != std::end(kSingleLineStarts);
}

namespace {
// The length of a text-style escape 0x1B '[' <at most two digits> <d, g, h, x or z> at
// `p`, 0 when there is none.
int EscapeLength(const char* p) {
    if (p[0] != 0x1B || p[1] != '[') return 0;
    int i = 2;
    while (i < 4 && p[i] >= '0' && p[i] <= '9') ++i;
    return std::strchr("dghxz", p[i]) && p[i] ? i + 1 : 0;
}
// The link id of a well-formed link start at `p` (0x1C '[' 0x1C 'I' and eight digits), -1
// when there is none.
int32_t LinkStart(const char* p) {
    if (p[0] != kMark || p[1] != '[' || p[2] != kMark || p[3] != 'I') return -1;
    int32_t id = 0;
    for (int i = 4; i < 12; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        id = id * 10 + (p[i] - '0');
    }
    return id;
}
constexpr int kLinkStartBytes = 12;
}  // namespace
}  // namespace helptext

using namespace helptext;

void CLinkTextMgr::Init() {
    buffer_.assign(kBufferBytes, '\0');
    segments_.assign(kMaxSegments, LinkSegment{});
    Reset();
}

void CLinkTextMgr::Free() {
    buffer_.clear();
    segments_.clear();
    used_ = count_ = height_ = 0;
    hovered_ = -1;
}

void CLinkTextMgr::Reset() {
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    std::fill(segments_.begin(), segments_.end(), LinkSegment{});
    used_ = count_ = height_ = 0;
    hovered_ = -1;
}

std::string CLinkTextMgr::SegmentText(int32_t i) const {
    if (i < 0 || i >= count_) return {};
    const LinkSegment& s = segments_[static_cast<size_t>(i)];
    return std::string(buffer_.data() + s.start, static_cast<size_t>(s.length));
}

int CLinkTextMgr::Parse(const char* text) {
    if (buffer_.empty()) Init();
    Reset();
    if (!text || !*text) return 1;
    const char* p = text;
    int32_t x = 0, y = 0, links = 0;
    bool inLink = false, lastWasLineFeed = false;
    int32_t linkNumber = -1, linkId = 0;
    const int32_t room = kBufferBytes - 1;  // the terminating zero stays
    while (*p) {
        // A segment: a link may open at its start.
        if (*p == kMark && !inLink) {
            const int32_t id = LinkStart(p);
            if (id < 0) return 0;  // a malformed or stray mark: what came before stays
            inLink = true;
            linkNumber = ++links;
            linkId = id;
            p += kLinkStartBytes;
            continue;
        }
        LinkSegment seg;
        seg.kind = inLink ? LinkSegment::kLink : LinkSegment::kPlain;
        seg.linkNumber = inLink ? linkNumber : -1;
        seg.linkId = inLink ? linkId : 0;
        seg.start = used_;
        seg.rect = {x, y, 0, kLineHeight};
        bool lineEnds = false, closeLink = false, stop = false;
        const auto append = [&](const char* from, int n) {
            if (used_ + n > room) return false;
            std::memcpy(buffer_.data() + used_, from, static_cast<size_t>(n));
            used_ += n;
            return true;
        };
        while (*p) {
            if (*p == kMark) {
                if (inLink && p[1] == ']') {
                    closeLink = true;
                    p += 2;
                }
                break;  // any other mark starts the next segment (and is checked there)
            }
            if (*p == '\n') {
                if (!append(p, 1)) {
                    stop = true;
                    break;
                }
                ++p;
                lineEnds = true;
                lastWasLineFeed = true;
                break;
            }
            lastWasLineFeed = false;
            if (const int e = EscapeLength(p)) {
                if (!append(p, e)) {
                    stop = true;
                    break;
                }
                p += e;
                continue;
            }
            const int n = std::max(1, SjisCharLength(p));
            if (n == 2 && !p[1]) break;  // a lead byte without its trail byte ends the text
            if (!append(p, n)) {
                stop = true;
                break;
            }
            p += n;
            x += kByteWidth * n;
            seg.rect.w += kByteWidth * n;
            if (used_ - seg.start >= kWrapBytes) {
                // A character that may not begin a line stays on this one.
                if (*p && IsLineStartForbidden(p)) {
                    const int m = std::max(1, SjisCharLength(p));
                    if (!append(p, m)) {
                        stop = true;
                        break;
                    }
                    p += m;
                }
                lineEnds = true;
                break;
            }
        }
        if (stop) {
            // The buffer is full: the partial segment is dropped.
            used_ = seg.start;
            buffer_[static_cast<size_t>(used_)] = '\0';
            height_ = y + (lastWasLineFeed ? 0 : kLineHeight);
            return 0;
        }
        seg.length = used_ - seg.start;
        if (seg.length > 0) {
            if (count_ >= kMaxSegments) {
                used_ = seg.start;
                buffer_[static_cast<size_t>(used_)] = '\0';
                height_ = y + kLineHeight;
                return 0;
            }
            segments_[static_cast<size_t>(count_++)] = seg;
        }
        if (closeLink) inLink = false;
        if (lineEnds) {
            y += kLineHeight;
            x = 0;
        }
    }
    height_ = y + (lastWasLineFeed ? 0 : kLineHeight);
    return 1;
}

void CLinkTextMgr::Draw(CVexorSurface* surface) const {
    if (!surface) return;
    DrawRows(surface, 0, surface->height);
}

void CLinkTextMgr::DrawRows(CVexorSurface* surface, int32_t y0, int32_t y1) const {
    if (!surface) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, surface->height);
    if (y0 >= y1 || !surface->pixels) {
        MarkSurfaceWritten(*surface);
        return;
    }
    std::memset(surface->pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(surface->pitch), 0,
                static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(surface->pitch) * sizeof(uint32_t));
    CTextArea area;
    area.InitOnSurface(surface);
    area.SetGlyphCell(10, 20);
    area.SetLineSpacing(4);
    // The glyphs clip to the rows pixel by pixel, so each row comes out as the whole surface's
    // drawing leaves it; positions stay the surface's (they are given from the clip's top).
    area.SetClipRect({0, y0, surface->width, y1 - y0});
    for (int32_t i = 0; i < count_; ++i) {
        const LinkSegment& s = segments_[static_cast<size_t>(i)];
        const int32_t top = s.rect.y - scroll_;
        if (top + s.rect.h <= 0 || top >= surface->height) continue;
        // A segment's glyphs, outlines and shadows stay within a line of its rectangle.
        if (top + s.rect.h + kLineHeight <= y0 || top - kLineHeight >= y1) continue;
        const bool link = s.kind == LinkSegment::kLink;
        area.ApplyTextStyle(!link ? kPlainStyle : s.linkNumber == hovered_ ? kHoveredLinkStyle : kLinkStyle);
        area.SetUnderline(link);
        std::string bytes(buffer_.data() + s.start, static_cast<size_t>(s.length));
        if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        area.DrawTextAt(s.rect.x, top - y0, bytes.c_str(), 0);
    }
    MarkSurfaceWritten(*surface);
}

void CLinkTextMgr::RedrawLinks(CVexorSurface* surface, int32_t before, int32_t now) const {
    if (!surface) return;
    // The rows of the two links' segments, a line round each, in order and merged.
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (int32_t i = 0; i < count_; ++i) {
        const LinkSegment& s = segments_[static_cast<size_t>(i)];
        if (s.kind != LinkSegment::kLink || (s.linkNumber != before && s.linkNumber != now)) continue;
        const int32_t top = s.rect.y - scroll_;
        rows.emplace_back(top - kLineHeight, top + s.rect.h + kLineHeight);
    }
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size();) {
        auto [y0, y1] = rows[i];
        for (++i; i < rows.size() && rows[i].first <= y1; ++i) y1 = std::max(y1, rows[i].second);
        DrawRows(surface, y0, y1);
    }
}

const LinkSegment* CLinkTextMgr::HitTest(VxPoint p) {
    hovered_ = -1;
    for (int32_t i = 0; i < count_; ++i) {
        const LinkSegment& s = segments_[static_cast<size_t>(i)];
        if (s.kind != LinkSegment::kLink) continue;
        const int32_t top = s.rect.y - scroll_;
        if (p.x >= s.rect.x && p.x <= s.rect.x + s.rect.w && p.y >= top && p.y <= top + s.rect.h) {
            hovered_ = s.linkNumber;
            return &s;
        }
    }
    return nullptr;
}

void CHelpHistory::Push(int32_t parent, int32_t topic) {
    if (count_ > 0 && position_ < count_ - 1) count_ = position_ + 1;
    const int32_t slot = (count_ + start_) % kEntries;
    if (count_ == kEntries) start_ = (start_ + 1) % kEntries;
    else ++count_;
    entries_[static_cast<size_t>(slot)] = {parent, topic};
    position_ = count_ - 1;
}

CHelpHistory::Entry CHelpHistory::GoBack() {
    if (position_ > 0) --position_;
    return Current();
}

CHelpHistory::Entry CHelpHistory::GoForward() {
    if (position_ < count_ - 1) ++position_;
    return Current();
}
