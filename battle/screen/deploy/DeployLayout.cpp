/*
 * Builds the sprites of the deployment screen's legend, unit panels and connector dots, and lays
 * the panels out again as units, markers or the hovered position change. ComputeDeploymentLayout
 * only calculates, filling a PanelLayout from the entries; LayoutDeploymentPanels then applies
 * that result to the sprites. DeploymentLegend carries the state between calls, above all which
 * height and frame each panel surface currently holds, so that a layout redraws only what differs.
 * The legend and the dots must be created before the first layout.
 */
#include "battle/screen/deploy/DeployLayout.h"

#include <algorithm>
#include <cstdlib>

#include "battle/screen/deploy/LocatePersonView.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/View.h"

namespace battle::deploy {

// Rectangles are relative to the dialog's origin. A row whose two image numbers differ is a frame
// built from that run; equal numbers mean one plain picture. An image set of 0 means that no set
// has to be loaded.
const std::array<LegendRow, kLegendSprites> kLegendRows{{
    {{252, 53, 520, 362}, 3450, 3458, 189, false},  // map frame
    {{777, 67, 240, 344}, 726, 734, 69, false},     // legend backdrop
    {{811, 89, 32, 32}, 3503, 3503, 0, true},       // own camp
    {{787, 236, 220, 10}, 636, 638, 50, false},     // separator
    {{801, 289, 32, 32}, 3489, 3489, 0, true},      // post icons
    {{801, 323, 32, 32}, 3493, 3493, 0, true},
    {{801, 357, 32, 32}, 3497, 3497, 0, true},
    {{782, 123, 160, 32}, 3528, 3528, 0, false},    // the extra legend picture
}};

// The second row must stay at index 1, because CreateLegendLabels picks its message by that index
// and does not read the id given here.
const std::array<LabelRow, kLabelSprites> kLabelRows{{
    {{847, 95, 100, 20}, 6246, true, true},
    {{787, 129, 220, 92}, 6247, false, false},  // chosen by the kinds
    {{847, 261, 100, 20}, 6253, true, true},
    {{837, 295, 140, 20}, 6254, false, false},
    {{837, 329, 140, 20}, 6256, false, false},
    {{837, 363, 140, 20}, 6255, false, false},
}};

namespace {

// Has to match the place of the extra picture in kLegendRows.
constexpr int kExtraLegendRow = 7;
// The tallest panel there can be: a panel of c rows is c * kRowHeight - 4 high, and c is at most
// kPanelRows.
constexpr int32_t kPanelSurfaceHeight = kPanelRows * kRowHeight - 4;
constexpr uint32_t kStandInColour = 0xC0302818u;

// A frame of a nine- or three-image run into a sprite of its own; a plain plate when missing.
void FramedSprite(CImageSprite& sprite, zngl::IMemoryAllocator* a, const VxRect& at, int32_t priority, int32_t first,
                  int32_t last, CView* parent) {
    // On failure the sprite is left without a surface, which the attach and layout code tests for.
    if (!sprite.CreateSurface(a, {at.x, at.y}, priority, {at.w, at.h}, parent, true)) return;
    CVexorSurface* s = sprite.OwnSurface();
    if (BuildFramedSurface(first, last, &s, {0, 0, at.w, at.h}, FrameLayout::Auto, a) != 1) {
        GetErrLog().Writef("deployment: frame pictures %d-%d missing; a plain plate stands in\n", first, last);
        s->FillRect({0, 0, at.w, at.h}, kStandInColour, 0);
    }
    MarkSurfaceWritten(*s);
}

// Draws a panel's frame over its height into a panel surface.
void DrawPanelFrame(CVexorSurface* s, int32_t height, bool hovered) {
    if (!s) return;
    // Only the panel's height is shown (the sprite's source is cut to it): the rows below
    // are cleared when a taller panel is drawn.
    const VxRect r{0, 0, kPanelWidth, height};
    // The surface is created uncleared and is reused for other looks, so its old pixels must go
    // before the frame is drawn.
    s->FillRect(r, 0, 0);
    const int32_t first = hovered ? kHoverFrameFirst : kPanelFrameFirst;
    const int32_t last = hovered ? kHoverFrameLast : kPanelFrameLast;
    if (BuildFramedSurface(first, last, &s, r, FrameLayout::Auto, nullptr) != 1) s->FillRect(r, kStandInColour, 0);
    MarkSurfaceWritten(*s);
}

}  // namespace

// The first kind within 0 to 5 decides: {-1, 3, 1} gives 6247 + 3 = 6250. An empty list, or one
// with no kind in range, gives 6246.
int32_t PositionKindMessageId(std::span<const int32_t> kinds) {
    for (int32_t k : kinds)
        if (k >= 0 && k <= 5) return 6247 + k;
    return 6246;
}

// A sprite that cannot be made does not stop the rest. In a preview only the legend pictures are
// made, and panelsMade stays false.
void CreateDeploymentLegend(DeploymentLegend& legend, zngl::IMemoryAllocator* a, const LegendParams& p) {
    const VxPoint o = p.dialogOrigin;
    for (int i = 0; i < kLegendSprites; ++i) {
        const LegendRow& row = kLegendRows[static_cast<std::size_t>(i)];
        CImageSprite& sprite = legend.legend[static_cast<std::size_t>(i)];
        const VxRect at{o.x + row.rect.x, o.y + row.rect.y, row.rect.w, row.rect.h};
        const int32_t priority = p.priority + (i == kExtraLegendRow ? kExtraLegendPriority : kLegendPriority);
        // Remembers whether this load succeeded, so that the release below is paired only with a
        // load that took effect.
        const bool held = row.imageSet && LoadImageSet(row.imageSet) == 1;
        if (row.firstImage != row.lastImage) {
            FramedSprite(sprite, a, at, priority, row.firstImage, row.lastImage, p.parent);
        } else {
            // With the camps swapped, a row that follows the swap takes the next picture: own camp
            // goes from 3503 to 3504, while the extra legend picture stays at 3528.
            const int32_t id = row.firstImage + (row.followsSwap && p.campSwap ? 1 : 0);
            if (!sprite.SetImage({at.x, at.y}, priority, id, p.parent, a)) {
                GetErrLog().Writef("deployment: legend picture %d missing; a plain plate stands in\n", id);
                // The run from 0 to -1 names no picture; the call is made for the plate that
                // FramedSprite falls back on.
                FramedSprite(sprite, a, at, priority, 0, -1, p.parent);
            }
        }
        // Only the framed rows name a set, and their pixels have been drawn into the sprite's own
        // surface by now, so the set can go.
        if (held) ReleaseImageSet(row.imageSet);
        // Without the extra legend its picture is shrunk to nothing.
        if (i == kExtraLegendRow && !p.extraLegend) sprite.SetRect({at.x, at.y, 0, 0});
    }
    legend.panelsMade = false;
    if (p.preview) return;
    // Unlike the sets above, these stay held until DestroyDeploymentLegend, because
    // LayoutDeploymentPanels goes on drawing from them.
    legend.panelSets.Hold({kPanelFrameSet, kHoverFrameSet});
    // Unpack both frames' sheets now: a layout on hover then only draws.
    for (int32_t id = kPanelFrameFirst; id <= kHoverFrameLast; ++id) GetImageSurface(id);
    for (int i = 0; i < kPanelSprites; ++i) {
        CImageSprite& sprite = legend.panels[static_cast<std::size_t>(i)];
        // Uncleared: a panel shows only the rows its frame was drawn over.
        if (sprite.CreateSurface(a, {o.x + kPanelX, o.y + kPanelTop}, p.priority + kPanelPriority,
                                 {kPanelWidth, kPanelSurfaceHeight}, p.parent, true, CVexorSurface::Init::Uncleared))
            sprite.SetVisible(false);
        // A layout asks for frame 1 or 2, so 0 matches neither and the first layout is bound to
        // draw the panel.
        legend.drawnHeight[static_cast<std::size_t>(i)] = 0;
        legend.drawnFrame[static_cast<std::size_t>(i)] = 0;
        // Only the position panels get a second surface. The reserve panel is never marked
        // hovered, so it has no second look to keep ready.
        if (i >= kDeployPositions || !sprite.OwnSurface()) continue;
        // Made as the panel's own surface is (the sprite owns it once exchanged); every
        // pixel shown is drawn before it shows.
        CVexorSurface*& other = legend.otherLook[static_cast<std::size_t>(i)];
        other = NewSurface(sprite.OwnAllocator());
        if (other && !other->Create(kPanelWidth, kPanelSurfaceHeight, sprite.OwnAllocator(),
                                    CVexorSurface::Init::Uncleared)) {
            // Without the second surface the panel still works: LayoutDeploymentPanels then
            // redraws the sprite's own surface at each change.
            DeleteSurface(other);
            other = nullptr;
        }
        if (other) other->flags = static_cast<uint16_t>(other->flags | kSurfaceToolkitOwn);
        legend.otherHeight[static_cast<std::size_t>(i)] = 0;
        legend.otherFrame[static_cast<std::size_t>(i)] = 0;
    }
    legend.panelsMade = true;
    const bool held = LoadImageSet(kChooserBackdropSet) == 1;
    const VxRect frame = ChooserFrameRect(o);
    FramedSprite(legend.chooserBackdrop, a, frame, p.priority + kChooserBackdropPriority, kChooserBackdropFirst,
                 kChooserBackdropLast, p.parent);
    if (held) ReleaseImageSet(kChooserBackdropSet);
    // Hidden until a chooser opens, and in the screen from now on as the dots are.
    legend.chooserBackdrop.SetVisible(false);
    if (legend.chooserBackdrop.Surface()) legend.chooserBackdrop.AddToCurrentScreen();
}

// The surfaces in otherLook belong to the legend and not to a sprite, so they are deleted by hand.
// After any number of exchanges each of the two surfaces still has exactly one owner. The labels
// are left alone here; DestroyLegendLabels frees them. Heights and frames go back to 0 so that
// they do not describe surfaces that are gone.
void DestroyDeploymentLegend(DeploymentLegend& legend) {
    for (CImageSprite& s : legend.legend) s.ReleaseSurface();
    for (CImageSprite& s : legend.panels) s.ReleaseSurface();
    for (CVexorSurface*& other : legend.otherLook) {
        DeleteSurface(other);
        other = nullptr;
    }
    legend.otherHeight.fill(0);
    legend.otherFrame.fill(0);
    legend.chooserBackdrop.ReleaseSurface();
    legend.panelSets.Release();
    legend.panelsMade = false;
    legend.drawnHeight.fill(0);
    legend.drawnFrame.fill(0);
}

// The kinds affect the second label only. A label whose surface cannot be made is skipped and the
// others are still drawn.
void CreateLegendLabels(DeploymentLegend& legend, zngl::IMemoryAllocator* a, const LegendParams& p,
                        std::span<const int32_t> kinds) {
    for (int i = 0; i < kLabelSprites; ++i) {
        const LabelRow& row = kLabelRows[static_cast<std::size_t>(i)];
        CFontSprite& sprite = legend.labels[static_cast<std::size_t>(i)];
        if (!sprite.CreateSurface(a, {p.dialogOrigin.x + row.rect.x, p.dialogOrigin.y + row.rect.y},
                                  p.priority + kLabelPriority, {row.rect.w, row.rect.h}, p.parent))
            continue;
        const int32_t id = i == 1 ? PositionKindMessageId(kinds) : row.messageId;
        const char* text = GetMessageText(MessageRequest(id));
        CTextArea area;
        area.InitOnSurface(sprite.OwnSurface());
        area.SetFontSize(0);
        area.SetGlyphCell(10, 20);
        area.SetLineSpacing(4);
        area.ApplyTextStyle(TextStyleOfOption(row.heading ? p.headingStyleOption : p.bodyStyleOption));
        // A centred row passes the middle of its width, 50 for a row 100 wide; the others start at
        // the left edge. The text goes in as an argument to "%s", so a percent sign in a message
        // is not read as a format.
        if (row.centred)
            area.DrawAlignedText(row.rect.w / 2, 0, 2, "%s", text);
        else
            area.DrawAlignedText(0, 0, 0, "%s", text);
        MarkSurfaceWritten(*sprite.OwnSurface());
    }
}

void DestroyLegendLabels(DeploymentLegend& legend) {
    for (CFontSprite& s : legend.labels) s.ReleaseSurface();
}

namespace {
// Attaching and detaching share this walk, so both cover the same sprites. The connector dots are
// not part of it; ConnectorDots manages its own.
template <class F>
void ForEachLegendSprite(DeploymentLegend& legend, F&& f) {
    for (CImageSprite& s : legend.legend) f(s);
    for (CFontSprite& s : legend.labels) f(s);
    for (CImageSprite& s : legend.panels) f(s);
    f(legend.chooserBackdrop);
}
}  // namespace

// A sprite whose creation failed has no surface and is left out.
void AttachLegendSprites(DeploymentLegend& legend) {
    ForEachLegendSprite(legend, [](CImageSprite& s) {
        if (s.Surface()) s.AddToCurrentScreen();
    });
}

// The surfaces are kept, so AttachLegendSprites can bring the same sprites back without drawing
// them again.
void DetachLegendSprites(DeploymentLegend& legend) {
    ForEachLegendSprite(legend, [](CImageSprite& s) { s.RemoveFromScreen(); });
}

// Gives the order in which the panels are stacked: positions with a marker from top to bottom,
// then from left to right, and after them those without one. With markers for 0 at (300, 200), 2
// at (100, 200) and 5 at (50, 90) the result is 5, 2, 0, 1, 3, 4, 6, 7.
std::array<int32_t, kDeployPositions> SortPanelOrder(std::span<const VxRect, kDeployPositions> markerRects,
                                                     std::span<const bool, kDeployPositions> hasMarker) {
    std::array<int32_t, kDeployPositions> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const bool ma = hasMarker[static_cast<std::size_t>(a)], mb = hasMarker[static_cast<std::size_t>(b)];
        if (ma != mb) return ma;
        // Two positions without a marker count as equal, so the stable sort leaves them in index
        // order and their rectangles are not looked at.
        if (!ma) return false;
        const VxRect& ra = markerRects[static_cast<std::size_t>(a)];
        const VxRect& rb = markerRects[static_cast<std::size_t>(b)];
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    return order;
}

// Works back from the list to the frame: the list is centred across the overview with its top 220
// below the origin, and the list's offset inside the frame is then taken off. If the overview
// began at 250 and were 500 wide, a list 200 wide at offset 20 would start at 400 and the frame at
// 380.
VxRect ChooserFrameRect(VxPoint o) {
    const int32_t listX = kOverviewRect.x + kOverviewRect.w / 2 - kChooserListRect.w / 2;
    return {o.x + listX - kChooserListRect.x, o.y + 220 - kChooserListRect.y, kChooserFrameSize.x, kChooserFrameSize.y};
}

// ---- connector dots -----------------------------------------------------------

void DrawConnectorDot(CVexorSurface& dot, int32_t dx, int32_t dy) {
    // The surface is used again when a connector changes direction, so the earlier pattern has to
    // go first.
    dot.Clear();
    auto put = [&](int32_t x, int32_t y, uint32_t c) {
        if (uint32_t* px = dot.PixelAt(x, y)) *px = c;
    };
    // A shallow connector gets its stroke across x, a steep (or vertical) one across y.
    const bool shallow = dx != 0 && std::abs(dy) < std::abs(dx);
    // Turns offsets across and along the connector into pixels around the centre (2, 2). at(-1, 0)
    // lands on (2, 1) for a shallow connector and on (1, 2) for a steep one.
    auto at = [&](int32_t across, int32_t along, uint32_t c) {
        if (shallow) put(2 + along, 2 + across, c);
        else put(2 + across, 2 + along, c);
    };
    // The alpha falls from 0xFF at the centre to 0x99 and 0x4D across the line, and to 0x80 one
    // pixel along it, which gives the line soft edges.
    put(2, 2, 0xFFC8C8C8u);
    at(-1, 0, 0x99C8C8C8u);
    at(1, 0, 0x99C8C8C8u);
    at(-2, 0, 0x4DC8C8C8u);
    at(2, 0, 0x4DC8C8C8u);
    at(0, -1, 0x80C8C8C8u);
    at(0, 1, 0x80C8C8C8u);
    MarkSurfaceWritten(dot);
}

// One dot for each pixel along the longer axis, up to kDotsPerPosition. From (10, 10) to (40, 22)
// the distances are 30 and 12, so 30 dots are wanted; two equal points give 0.
int32_t ConnectorDotCount(VxPoint start, VxPoint end) {
    const int32_t steps = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
    return std::min(steps, kDotsPerPosition);
}

// Steps one pixel at a time along the longer axis and interpolates the other. From (10, 10) to
// (40, 22), dot 5 is at x = 15, y = 10 + 5 * 12 / 30 = 12. The end point itself gets no dot, and
// at is left untouched when the result is false.
bool ConnectorDotAt(VxPoint start, VxPoint end, int32_t s, VxPoint& at) {
    const int32_t dx = end.x - start.x, dy = end.y - start.y;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    // Equal points give 0 steps, so every s is turned away here, before the division by steps.
    if (s < 0 || s >= steps || s >= kDotsPerPosition) return false;
    // The product with the distance is formed in 64 bits, so it cannot overflow for far apart
    // points.
    const int64_t minor = static_cast<int64_t>(s);
    if (std::abs(dx) >= std::abs(dy)) {
        at.x = start.x + (dx > 0 ? s : -s);
        at.y = start.y + static_cast<int32_t>(minor * dy / steps);
    } else {
        at.y = start.y + (dy > 0 ? s : -s);
        at.x = start.x + static_cast<int32_t>(minor * dx / steps);
    }
    return true;
}

// After DestroyConnectorDots this is a second call; the first one left null surfaces and reset
// sprites, so nothing is freed twice.
ConnectorDots::~ConnectorDots() { Destroy(); }

// All dots of a position share one surface. A position whose surface fails is skipped and makes
// the result false, but the other positions remain usable.
bool ConnectorDots::Create(zngl::IMemoryAllocator* allocator, CView* parent, int32_t priority) {
    Destroy();
    allocator_ = allocator;
    bool all = true;
    CVexorSpriteScreen* screen = nullptr;
    // Without a display manager or a current screen the dots are still set up but belong to no
    // screen.
    if (CVexorDisplayManager* display = GetDisplayManager()) screen = display->CurrentScreen();
    // Each dot is added after the one before it. The hint carries over from one position to the
    // next, and past a position that was skipped.
    const CVexorSprite* hint = nullptr;
    for (int p = 0; p < kDeployPositions; ++p) {
        CVexorSurface*& surface = surfaces_[static_cast<std::size_t>(p)];
        surface = NewSurface(allocator);
        if (!surface || !surface->Create(kDotSize, kDotSize, allocator)) {
            DeleteSurface(surface);
            surface = nullptr;
            all = false;
            continue;
        }
        surface->FillRect({0, 0, kDotSize, kDotSize}, 0xFFFFFFFFu, 0);
        // The surface is only plain white so far; -1 matches neither pattern, so the first
        // ShowConnector draws the real dot.
        pattern_[static_cast<std::size_t>(p)] = -1;
        for (CVexorSprite& dot : dots_[static_cast<std::size_t>(p)]) {
            dot.Bind(priority + kDotPriority, {0, 0, kDotSize, kDotSize}, parent, static_cast<int32_t>(BlitOp::Blend));
            dot.SetSurface(surface);
            dot.SetSourceRect({0, 0, kDotSize, kDotSize});
            dot.SetAlpha(kDotSpriteAlpha);
            dot.SetVisible(false);
            if (screen) {
                dot.AddToScreenAfter(screen, hint);
                hint = &dot;
            }
        }
    }
    shown_.fill(0);
    return all;
}

// The dots come off the screen and are reset before the surface they share is deleted. The counts
// and patterns are reset as well, so that Create can start over; it calls this first itself.
void ConnectorDots::Destroy() {
    for (int p = 0; p < kDeployPositions; ++p) {
        for (CVexorSprite& dot : dots_[static_cast<std::size_t>(p)]) {
            dot.RemoveFromScreen();
            dot.Reset();
        }
        DeleteSurface(surfaces_[static_cast<std::size_t>(p)]);
        surfaces_[static_cast<std::size_t>(p)] = nullptr;
    }
    shown_.fill(0);
    pattern_.fill(-1);
}

void ConnectorDots::HideAll() {
    for (int p = 0; p < kDeployPositions; ++p) HideConnector(p);
}

void ConnectorDots::HideConnector(int32_t p) {
    if (p < 0 || p >= kDeployPositions) return;
    auto& row = dots_[static_cast<std::size_t>(p)];
    for (CVexorSprite& dot : row)
        if (dot.IsVisible()) dot.SetVisible(false);
    // The zero also makes the next ShowConnector do its work: with the old count it would take the
    // same end points for a connector still on show and return.
    shown_[static_cast<std::size_t>(p)] = 0;
}

// Does nothing for a position out of range or one whose surface could not be made.
void ConnectorDots::ShowConnector(int32_t p, VxPoint start, VxPoint end) {
    if (p < 0 || p >= kDeployPositions) return;
    CVexorSurface* surface = surfaces_[static_cast<std::size_t>(p)];
    if (!surface) return;
    const auto i = static_cast<std::size_t>(p);
    // A connector already on show with the same ends needs no work, which spares going through its
    // dots at each layout.
    if (shown_[i] > 0 && shownStart_[i].x == start.x && shownStart_[i].y == start.y && shownEnd_[i].x == end.x &&
        shownEnd_[i].y == end.y)
        return;
    shownStart_[i] = start;
    shownEnd_[i] = end;
    const int32_t dx = end.x - start.x, dy = end.y - start.y;
    // This must stay the same test as the one for shallow in DrawConnectorDot, as the cached
    // number stands for the picture drawn there. One redraw changes all dots of the position,
    // since they share the surface.
    const int8_t pattern = dx != 0 && std::abs(dy) < std::abs(dx) ? 1 : 0;
    if (pattern_[static_cast<std::size_t>(p)] != pattern) {
        DrawConnectorDot(*surface, dx, dy);
        pattern_[static_cast<std::size_t>(p)] = pattern;
    }
    auto& row = dots_[static_cast<std::size_t>(p)];
    int32_t shown = 0;
    // Runs over every dot and not just the needed ones, so that a connector shrinking from 12 dots
    // to 8 hides dots 8 to 11.
    for (int32_t s = 0; s < kDotsPerPosition; ++s) {
        CVexorSprite& dot = row[static_cast<std::size_t>(s)];
        VxPoint at{};
        if (ConnectorDotAt(start, end, s, at)) {
            dot.SetRect({at.x, at.y, kDotSize, kDotSize});
            dot.SetAlpha(kDotShownAlpha);
            if (!dot.IsVisible()) dot.SetVisible(true);
            ++shown;
        } else if (dot.IsVisible()) {
            dot.SetVisible(false);
        }
    }
    shown_[static_cast<std::size_t>(p)] = shown;
}

// Returns null only without an allocator or when the object itself cannot be allocated. If some
// surfaces fail, the object is still returned and those positions show no connector. It is to be
// freed through DestroyConnectorDots with the same allocator.
ConnectorDots* CreateConnectorDots(zngl::IMemoryAllocator* allocator, CView* parent, int32_t priority) {
    if (!allocator) return nullptr;
    ConnectorDots* dots = zngl::New<ConnectorDots>(*allocator);
    if (dots && !dots->Create(allocator, parent, priority))
        GetErrLog().Writef("deployment: no memory for some connector dots\n");
    return dots;
}

void DestroyConnectorDots(zngl::IMemoryAllocator* allocator, ConnectorDots*& dots) {
    if (!dots) return;
    dots->Destroy();
    if (allocator) zngl::Delete(*allocator, dots);
    dots = nullptr;
}

// ---- the layout -----------------------------------------------------------------

void ComputeDeploymentLayout(std::span<const PanelEntry> entries, std::span<const int32_t, kDeployPositions> panelOrder,
                             int32_t hoveredPosition, std::span<const VxRect, kDeployPositions> markerRects,
                             VxPoint o, PanelLayout& out) {
    // Starts from a blank result, so nothing of an earlier layout survives in out. An entry that
    // gets no place keeps -1 in rowPanel, and entries beyond the first kPanelRows are ignored.
    out = PanelLayout{};
    out.rowPanel.fill(-1);
    const std::size_t n = std::min<std::size_t>(entries.size(), kPanelRows);
    // Places the rows of one panel's list (the player's groups first) and the panel itself.
    auto placePanel = [&](int32_t panel, auto&& inList) {
        int32_t c = 0;
        // An entry matches exactly one of the two passes, so c is the length of the panel's list.
        // The same two passes below must pick the same entries.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < n; ++k)
                if (inList(entries[k]) && entries[k].playerGroup == (pass == 0)) ++c;
        PanelLayout::Panel& pl = out.panels[static_cast<std::size_t>(panel)];
        pl.units = c;
        // A panel is placed whole or not at all. units is set either way, so a caller can tell an
        // empty list from one that did not fit.
        if (c == 0 || out.rowsUsed + c > kPanelRows) return;
        // Panels stack on a common grid of rows. With 2 rows used and 3 units the panel covers
        // rows 2 to 4, begins 2 below the top of row 2 and is 3 * kRowHeight - 4 high, which
        // leaves 4 pixels between neighbouring panels.
        const int32_t firstY = kPanelTop + kRowHeight * out.rowsUsed;
        const int32_t lastBottom = kPanelTop + kRowHeight * (out.rowsUsed + c);
        pl.shown = true;
        pl.rect = {kPanelX, firstY + 2, kPanelWidth, lastBottom - 2 - (firstY + 2)};
        out.rowsUsed += c;
        const int32_t rowX = pl.rect.x + (pl.rect.w - kUnitRowWidth) / 2;
        // The panel is 4 lower than its rows together, so this gives -4 / 2 = -2 and the first row
        // starts exactly on the grid line firstY.
        int32_t rowY = pl.rect.y + (pl.rect.h - c * kRowHeight) / 2;
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < n; ++k)
                if (inList(entries[k]) && entries[k].playerGroup == (pass == 0)) {
                    // Row places, like the panel rectangles, are relative to the dialog; the
                    // origin o is not in them.
                    out.rowAt[k] = {rowX, rowY};
                    out.rowPanel[k] = panel;
                    rowY += kRowHeight;
                }
    };
    // The order of this list is the order from top to bottom, since each placed panel uses up rows
    // for the next.
    for (int32_t p : panelOrder) {
        if (p < 0 || p >= kDeployPositions) continue;
        placePanel(p, [p](const PanelEntry& e) { return e.position == p; });
        PanelLayout::Panel& pl = out.panels[static_cast<std::size_t>(p)];
        pl.hovered = p == hoveredPosition;
        if (!pl.shown) continue;
        PanelLayout::Connector& c = out.connectors[static_cast<std::size_t>(p)];
        // Unlike the rectangles, the connector's ends already include the origin, so they go to
        // the dots as they are. The line starts near the middle of the panel's right edge.
        c.start = {o.x + pl.rect.x + pl.rect.w - 2, o.y + pl.rect.y + pl.rect.h / 2 + 2};
        const VxRect& m = markerRects[static_cast<std::size_t>(p)];
        // A marker at (300, 200) gives an end at (336, 232), plus the origin.
        c.end = {o.x + m.x + 36, o.y + m.y + 32};
        c.dots = ConnectorDotCount(c.start, c.end);
    }
    // Placed last, so the reserve lies below the position panels. It gets no connector.
    placePanel(kReservePanel, [](const PanelEntry& e) { return e.position == kReservePosition; });
}

// The legend and the dots keep what was drawn last, so calling this again with the same input
// draws nothing anew. out receives the full layout, also for panels whose sprite has no surface.
void LayoutDeploymentPanels(std::span<const PanelEntry> entries, std::span<const int32_t, kDeployPositions> panelOrder,
                            int32_t hoveredPosition, std::span<const VxRect, kDeployPositions> markerRects, VxPoint o,
                            bool panelsVisible, DeploymentLegend& legend, ConnectorDots& dots, PanelLayout& out) {
    ComputeDeploymentLayout(entries, panelOrder, hoveredPosition, markerRects, o, out);
    for (int i = 0; i < kPanelSprites; ++i) {
        const PanelLayout::Panel& pl = out.panels[static_cast<std::size_t>(i)];
        CImageSprite& sprite = legend.panels[static_cast<std::size_t>(i)];
        if (i < kDeployPositions) {
            // The dots follow the layout alone; panelsVisible applies to the panel sprites only.
            // This comes before the test for a surface, so a connector does not depend on its
            // panel's sprite.
            if (pl.shown) dots.ShowConnector(i, out.connectors[static_cast<std::size_t>(i)].start,
                                             out.connectors[static_cast<std::size_t>(i)].end);
            else if (dots.ShownCount(i) > 0) dots.HideConnector(i);
        }
        if (!sprite.OwnSurface()) continue;
        if (!pl.shown) {
            if (sprite.IsVisible()) sprite.SetVisible(false);
            continue;
        }
        const int32_t frame = pl.hovered ? 2 : 1;
        int32_t& drawnHeight = legend.drawnHeight[static_cast<std::size_t>(i)];
        int32_t& drawnFrame = legend.drawnFrame[static_cast<std::size_t>(i)];
        if (drawnHeight != pl.rect.h || drawnFrame != frame) {
            CVexorSurface* other = i < kDeployPositions ? legend.otherLook[static_cast<std::size_t>(i)] : nullptr;
            if (!other) {
                DrawPanelFrame(sprite.OwnSurface(), pl.rect.h, pl.hovered);
            } else {
                // The look asked for is the kept one, or is drawn there; the look shown
                // until now is kept in its place.
                int32_t& otherHeight = legend.otherHeight[static_cast<std::size_t>(i)];
                int32_t& otherFrame = legend.otherFrame[static_cast<std::size_t>(i)];
                // Moving the pointer on and off a panel of unchanged height draws the second look
                // once; from then on the two surfaces just change places.
                if (otherHeight != pl.rect.h || otherFrame != frame) DrawPanelFrame(other, pl.rect.h, pl.hovered);
                legend.otherLook[static_cast<std::size_t>(i)] = sprite.ExchangeOwnSurface(other);
                // The records have to move with the surfaces: the kept one takes over the height
                // and frame shown until now, before those are overwritten below.
                otherHeight = drawnHeight;
                otherFrame = drawnFrame;
                sprite.Invalidate();
            }
            drawnHeight = pl.rect.h;
            drawnFrame = frame;
        }
        // Cuts the source to the panel's height, because the surface has rows further down that
        // hold old or uncleared pixels.
        sprite.SetSourceRect({0, 0, pl.rect.w, pl.rect.h});
        sprite.SetRect({o.x + pl.rect.x, o.y + pl.rect.y, pl.rect.w, pl.rect.h});
        // Comes last, so that a panel about to appear has already been drawn and moved to its
        // place.
        if (sprite.IsVisible() != panelsVisible) sprite.SetVisible(panelsVisible);
    }
}

}  // namespace battle::deploy
