/*
 * Turns a save header into display texts and shows them in a panel. MakeSlotSummary decodes the
 * raw fields through the small formatting functions, and Show draws the result into surfaces that
 * Create made once. The frame is painted during Create and not redrawn, while texts, portrait and
 * map are refreshed by each Show with a header. Two states decide what can be seen: the view's
 * shown flag and showing_, which tells whether a header is loaded. Show does nothing before Create
 * has set built_ or after Release has cleared it.
 */
#include "startup/screens/SlotSummary.h"

#include <algorithm>

#include "engine/System.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "startup/screens/StartupBaseDialog.h"
#include "startup/screens/StartupTexts.h"

namespace {
constexpr int32_t kMaxPlaySeconds = 999 * 3600 + 59 * 60 + 59;
constexpr int kSummaryTextStyle = 7;
constexpr int32_t kPortraitInset = 4;

// Reads a two's complement field of the given width starting at bit lo. When the top bit of the
// field is set, 1 << bits is subtracted: a 12-bit field holding 3896 gives 3896 - 4096 = -200. The
// shifts need bits to be from 1 to 30.
int32_t SignedField(uint32_t w, int lo, int bits) {
    const uint32_t v = (w >> lo) & ((1u << bits) - 1u);
    return (v & (1u << (bits - 1))) ? static_cast<int32_t>(v) - (1 << bits) : static_cast<int32_t>(v);
}

void DrawLine(CVexorSurface* s, const VxRect& r, const std::string& text, int placement) {
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect(r);
    area.ApplyTextStyle(kSummaryTextStyle);
    area.SetFontSize(0);
    area.DrawTextAt(0, 0, text.c_str(), placement);
}
}  // namespace

std::string HeaderText(const SaveHeader& header, uint32_t offset, uint32_t length) {
    const uint8_t* p = header.data() + offset;
    uint32_t len = 0;
    while (len < length && p[len]) ++len;
    // The first loop stops at a zero byte or at the field's end, and this one steps through whole
    // characters. A lead byte whose second byte lies beyond len is dropped: the bytes 93 EF 88 in
    // a field of three give a cut of 2.
    uint32_t cut = 0;
    while (cut < len) {
        const uint32_t step = IsSjisLeadByte(p[cut]) ? 2 : 1;
        if (cut + step > len) break;
        cut += step;
    }
    return std::string(reinterpret_cast<const char*>(p), cut);
}

std::string FormatPlayTime(int32_t seconds) {
    const int32_t s = std::clamp(seconds, 0, kMaxPlaySeconds);
    return FormatToString(startup_text::kPlayTimeFormat, s / 3600, (s / 60) % 60, s % 60);
}

// Three bits can hold 0 to 7 but there are only three labels, so a stored 5 is lowered to 2 and
// the index stays inside kDifficulty.
const char* DifficultyLabel(uint32_t progressWord) {
    const uint32_t d = std::min<uint32_t>((progressWord >> 16) & 7u, 2u);
    return startup_text::kDifficulty[d];
}

int32_t DateWordYear(uint32_t dateWord) { return SignedField(dateWord, 10, 12); }
// The month is stored from zero: 0 gives 1 and 11 gives 12. The five bits can also hold 12 to 31,
// and those show as month 1.
int32_t DateWordMonth(uint32_t dateWord) {
    const int32_t m = static_cast<int32_t>((dateWord >> 22) & 0x1Fu);
    return m <= 11 ? m + 1 : 1;
}

std::string FormatSlotTime(int64_t unixSeconds, bool known, const char* format) {
    platform::LocalTime t;
    if (!known || !platform::ToLocalTime(unixSeconds, t)) return startup_text::kUnreadableTime;
    return FormatToString(format, t.year, t.month, t.day, t.hour, t.minute);
}

SlotSummary MakeSlotSummary(const SaveHeader& h) {
    SlotSummary s;
    s.comment = HeaderText(h, SaveHeaderField::comment.offset, 81);
    s.rulerName = HeaderText(h, SaveHeaderField::rulerName.offset, 10);
    s.playTime = FormatPlayTime(h.Get(SaveHeaderField::playTime));
    const uint32_t date = static_cast<uint32_t>(h.Get(SaveHeaderField::dateWord));
    const int32_t year = DateWordYear(date);
    const int32_t month = DateWordMonth(date);
    const int32_t number = h.Get(SaveHeaderField::scenarioNumber);
    const std::string title = HeaderText(h, SaveHeaderField::scenarioTitle.offset, 21);
    // A negative year picks the other format and is passed without its sign, so -200 is printed as
    // 200. Year 0 takes the first format.
    s.scenarioLine = year >= 0 ? FormatToString(startup_text::kScenarioLineFormat, number, year, month, title.c_str(), "")
                               : FormatToString(startup_text::kScenarioLineFormatBc, number, -year, month, title.c_str(), "");
    s.difficulty = DifficultyLabel(static_cast<uint32_t>(h.Get(SaveHeaderField::progressWord)));
    s.portrait = h.Get(SaveHeaderField::portrait);
    for (int i = 0; i < 40; ++i) {
        const uint8_t b = h.data()[SaveHeaderField::kCityColourOffset + static_cast<uint32_t>(i)];
        s.cityColours[static_cast<size_t>(i)] = b <= 15 ? b : -1;
    }
    return s;
}

// ---- the panel -------------------------------------------------------------------------------

CSlotSummaryPanel::~CSlotSummaryPanel() { Release(); }

// Builds the surfaces and the map, then leaves the panel in its empty state. Sprites are placed at
// absolute positions, so the portrait's offset is added to the panel's own, while the map takes
// its layout rectangle unchanged. Texts, portrait and map lie two priority steps from the frame.
bool CSlotSummaryPanel::Create(zngl::IMemoryAllocator* allocator, const SaveScreenLayout& layout, int32_t id,
                               int32_t priority, CView* parent) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    layout_ = layout;
    Setup(allocator_, id, priority, layout.summary, parent);
    const VxPoint at = GetAbsolutePosition();
    const VxRect r = layout.summary;
    if (frame_.CreateSurface(allocator_, at, priority, {r.w, r.h}, this, true)) {
        // The image set is held just for drawing the frame; afterwards the panel relies on the
        // finished surface alone.
        LoadImageSet(kSummaryFrameSet);
        CVexorSurface* s = frame_.OwnSurface();
        BuildFramedSurface(kSummaryPanelFrame, kSummaryPanelFrame + 8, &s, {0, 0, r.w, r.h}, FrameLayout::Auto, allocator_);
        ReleaseImageSet(kSummaryFrameSet);
        MarkSurfaceWritten(*s);
    }
    texts_.CreateSurface(allocator_, at, priority + 2, {r.w, r.h}, this, true);
    const VxRect p = layout.portrait;
    portrait_.CreateSurface(allocator_, {at.x + p.x, at.y + p.y}, priority + 2, {p.w, p.h}, this, true);
    map_.Create(layout.map, allocator_, id + 1, priority + 2, this, true);
    // Must be set before the call to Show, which returns at once while built_ is false.
    built_ = true;
    Show(nullptr);
    return true;
}

void CSlotSummaryPanel::Show(const SaveHeader* header) {
    if (!built_) return;
    showing_ = header != nullptr;
    unknownFace_ = false;
    CVexorSurface* texts = texts_.OwnSurface();
    CVexorSurface* portrait = portrait_.OwnSurface();
    // Both surfaces are wiped first, so nothing of the previous slot remains under a shorter text
    // or a missing face.
    if (texts) texts->Clear();
    if (portrait) portrait->Clear();
    // Without a header the summary goes back to its defaults and the contents are hidden. The
    // frame is left as it is, so an empty panel can still be seen.
    if (!header) {
        summary_ = SlotSummary{};
        texts_.SetVisible(false);
        portrait_.SetVisible(false);
        map_.Show(false);
        if (texts) MarkSurfaceWritten(*texts);
        if (portrait) MarkSurfaceWritten(*portrait);
        return;
    }
    summary_ = MakeSlotSummary(*header);
    const SaveScreenLayout& l = layout_;
    if (texts) {
        CTextArea area;
        area.InitOnSurface(texts);
        area.SetClipRect(l.comment);
        area.ApplyTextStyle(kSummaryTextStyle);
        area.SetFontSize(0);
        area.DrawText(summary_.comment.c_str());
        DrawLine(texts, l.scenarioLine, summary_.scenarioLine, 0);
        DrawLine(texts, l.rulerName, summary_.rulerName, 2);
        DrawLine(texts, l.difficulty, summary_.difficulty, 0);
        DrawLine(texts, l.playTimeLabel, startup_text::kTotalTime, 0);
        DrawLine(texts, l.playTime, summary_.playTime, 0);
        MarkSurfaceWritten(*texts);
    }
    if (portrait) {
        // The picture frame goes down first and the face is drawn inside it, 4 pixels in on each
        // side: a 98 x 136 surface leaves 90 x 128 for the face.
        DrawStartupImage(portrait, kPortraitFrame, {0, 0, portrait->width, portrait->height});
        const VxRect face{kPortraitInset, kPortraitInset, portrait->width - 2 * kPortraitInset,
                          portrait->height - 2 * kPortraitInset};
        unknownFace_ = DrawFaceInto(portrait, face, summary_.portrait, 1, true) == 2;
    }
    map_.SetStaticColours(summary_.cityColours);
    // A hidden panel still gets its contents drawn, but they stay hidden until SetVisible(true)
    // reveals them through showing_.
    const bool shown = HasFlag(kViewShown);
    texts_.SetVisible(shown);
    portrait_.SetVisible(shown);
    map_.Show(shown);
}

// The destructor calls this too, so built_ makes a second call do nothing.
void CSlotSummaryPanel::Release() {
    if (!built_) return;
    built_ = false;
    map_.Release();
    RemoveChild(&map_);
    frame_.ReleaseSurface();
    texts_.ReleaseSurface();
    portrait_.ReleaseSurface();
    ReleaseSprite();
}

// Records the state in kViewShown, where Show reads it later. The frame needs only its surface,
// while the contents also need a loaded header.
void CSlotSummaryPanel::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    frame_.SetVisible(on && frame_.OwnSurface());
    texts_.SetVisible(on && showing_);
    portrait_.SetVisible(on && showing_);
    map_.Show(on && showing_);
}

void CSlotSummaryPanel::AttachSprites() {
    // Sprites whose surface was not created are passed over here; DetachSprites removes all three
    // without that test.
    for (CImageSprite* s : {&frame_, &texts_, &portrait_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CSlotSummaryPanel::DetachSprites() {
    for (CImageSprite* s : {&frame_, &texts_, &portrait_}) s->RemoveFromScreen();
    return CView::DetachSprites();
}
