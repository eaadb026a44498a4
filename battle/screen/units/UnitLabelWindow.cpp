/*
 * Builds, lays out and draws the floating window that accompanies a unit on the battle screen, and
 * picks the unit's order-state icon. A window has two positions: the anchor, where it should
 * stand, and the current one, where Draw puts its sprites. ResetAnchor or AnchorToward sets the
 * anchor, the separation shifts anchors up or down until windows and obstacles no longer collide,
 * and Move eases the current position after the anchor. The layer key, a running mean of recent
 * heights, decides which window gives way to which. Create must succeed before Draw does anything,
 * and Release takes the sprites off the screen before their surfaces go.
 */
#include "battle/screen/units/UnitLabelWindow.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <bit>
#include <climits>
#include <map>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleState.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/kernels/VectorState.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::screen {

namespace {

// Drawing priorities of the window's parts.
enum LabelPriority : int32_t {
    kPriorityLeash = 1023,
    kPriorityFrame = 1024,
    kPriorityBanner = 1025,
    kPriorityFlash = 1026,
    kPriorityFace = 1027,
    kPriorityTactic = 1028,
};

// Order states in which a unit's window shows no numbers.
constexpr int32_t kOrderAtHome = 6, kOrderGone = 14, kOrderInFort = 20;

// Leash colours by image group.
constexpr uint32_t kLeashColours[4] = {0x401A3740u, 0x40143419u, 0x403F1112u, 0x40403C1Au};
// Emblem images by image group.
constexpr int32_t kEmblemA[4] = {3844, 3846, 3845, 3847};
// In both emblem tables groups 1 and 2 are crossed: group 1 takes the third picture and group 2
// the second. The ids can therefore not be computed as a base plus the group.
constexpr int32_t kEmblemB[4] = {3840, 3842, 3841, 3843};
// Banner cells on image 3861 by image group: the normal one and the flash.
constexpr int32_t kBannerX[4] = {0, 112, 56, 168};
// A group's flash cell lies 28 pixels, one cell width, to the right of its normal cell: 0 and 28,
// 112 and 140, 56 and 84, 168 and 196. Groups 1 and 2 are crossed here as in the emblem tables.
constexpr int32_t kFlashX[4] = {28, 140, 84, 196};
// The troop icon's tint while the flash slides in, for c = 3..9.
constexpr uint32_t kFlashIconTints[7] = {0x48484848u, 0x50505050u, 0x58585858u, 0x60606060u,
                                         0x58585858u, 0x50505050u, 0x48484848u};

// Stand-ins for missing pictures, by id, with their usual sizes.
struct StandIn {
    std::unique_ptr<CVexorSurface> surface;
};
std::map<int32_t, StandIn>& StandIns() {
    static std::map<int32_t, StandIn> s;
    return s;
}
// The sizes must cover the cells that Create cuts at fixed offsets: the morale icon ends at 100 +
// 20 = 120, and the last flash cell at 196 + 28 = 224.
VxPoint StandInSize(int32_t id) {
    if (id >= 2970 && id <= 2973) return {UnitLabelWindow::kWidth, UnitLabelWindow::kHeight};
    if (id == kLabelMoraleImage) return {120, 16};
    if (id == kLabelBannerImage) return {224, 20};
    if (id == kTroopIconSheetLarge) return {360, 80};
    if (id >= 3840 && id <= 3847) return {16, 16};
    if (id == kLabelTacticImage) return {40, 40};
    return {32, 32};
}
uint32_t StandInColour(int32_t id) {
    if (id >= 2970 && id <= 2973) return 0xC0302820u;
    if (id == kLabelTargetImage) return 0xA0D03020u;
    if (id == kLabelTacticImage) return 0xA020C0D0u;
    if (id == kLabelBannerImage) return 0xFF806040u;
    return 0xFF707070u;
}

// Repeats the low byte of the level in the three lower bytes under a fixed top byte of 0x40. Level
// 64 gives 0x40404040, the same value Draw sets as the tint of parts in their ordinary state.
uint32_t LabelGrey(int32_t level) { return 0x40000000u | (static_cast<uint32_t>(level & 255) * 0x010101u); }

// Moves a sprite and gives it the size of its source rectangle, so the source rectangle has to be
// set before.
void Place(CVexorSprite& s, int32_t x, int32_t y) {
    const VxRect src = s.SourceRect();
    s.SetRect({x, y, src.w, src.h});
}

// Resets the sprite first, so it can be used again after an earlier window. A null surface or a
// failed creation gives false, which Create turns into a full release.
bool CreateOn(CVexorSprite& s, CVexorSurface* surface, const VxRect& src, int32_t priority, int32_t op,
              CVexorSpriteScreen* screen, bool visible) {
    s.Reset();
    if (!surface || !s.Create(surface, priority, nullptr, op)) return false;
    s.SetSourceRect(src);
    s.Resize(src.w, src.h);
    s.SetVisible(visible);
    return s.AddToScreen(screen);
}

// A surface of w x h holding the picture's cell at (x, y) of its rectangle.
bool CutCell(CVexorSurface& out, int32_t imageId, int32_t x, int32_t y, int32_t w, int32_t h,
             zngl::IMemoryAllocator* allocator) {
    VxRect r;
    CVexorSurface* s = LabelPicture(imageId, r);
    // The cell's offsets count from the picture's own rectangle, which may lie anywhere on a
    // larger surface. The output has the full cell size even when little or nothing of the picture
    // falls inside it.
    if (!out.Create(w, h, allocator)) return false;
    // Only the part of the cell that lies on the picture (a smaller picture leaves the rest clear).
    const int32_t cw = std::min(w, r.w - x), ch = std::min(h, r.h - y);
    if (s && x >= 0 && y >= 0 && cw > 0 && ch > 0) out.Copy(s, {r.x + x, r.y + y, cw, ch}, 0, 0);
    return true;
}

// Without pulse data the level is 0, so the formulas in Draw fall back to their base values, 128
// for the marks and 96 for the first emblem.
int32_t PulseOf(const LabelFrame& f, int i, int32_t amplitude) {
    return f.pulses ? PulseLevel((*f.pulses)[static_cast<std::size_t>(i)], amplitude) : 0;
}

}  // namespace

CVexorSurface* LabelPicture(int32_t id, VxRect& rect) {
    if (CVexorSurface* s = GetImageSurface(id, &rect)) return s;
    StandIn& in = StandIns()[id];
    if (!in.surface) {
        GetErrLog().Writef("battle focus window: picture %d is missing, a plain stand-in drawn\n", id);
        in.surface = std::make_unique<CVexorSurface>();
        const VxPoint size = StandInSize(id);
        if (!in.surface->Create(size.x, size.y, &zngl::GetDefaultAllocator())) return nullptr;
        in.surface->FillRect({0, 0, size.x, size.y}, StandInColour(id), 0);
    }
    rect = {0, 0, in.surface->width, in.surface->height};
    return in.surface.get();
}

void ReleaseLabelPictureStandIns() { StandIns().clear(); }

// Turns a fixed-point direction, where 32768 stands for one, into a pixel offset on the slanted
// view; the vertical part is flattened to two thirds. The direction (32768, 0) gives x = -80 and y
// = 80 * 2 / 3 = 53. The products are taken in 64 bits so that longer vectors do not overflow.
VxPoint DirectionToWindowOffset(Vec2 f) {
    const int64_t x = f.x, y = f.y;
    return {static_cast<int32_t>((x + y) * -80 / 32768), static_cast<int32_t>(((x - y) * 80 / 32768) * 2 / 3)};
}

bool UnitLabelWindow::Create(const CUnitFormation& unit, int32_t group, CVexorSpriteScreen* screen,
                             zngl::IMemoryAllocator* allocator, TroopIconCellFn troopIconCell) {
    // A second Create on the same object starts from nothing: the old sprites leave the screen
    // before new ones are made. This also happens when the arguments are then refused.
    Release();
    if (!screen || !allocator) return false;
    // The group indexes tables of four entries and is added to the frame's image id, so it is
    // forced into 0 to 3.
    imageGroup = std::clamp(group, 0, 3);
    troopIconCell_ = troopIconCell;
    const std::size_t g = static_cast<std::size_t>(imageGroup);
    // 1. The window's words.
    shown = 1;
    ring = {};
    ringCursor = layerKey = 0;
    anchor = current = {};
    width = kWidth, height = kHeight;
    pulse = {0, 100, 1};
    // A failure half way through takes back what was already put on the screen, so the window is
    // either complete or absent.
    auto fail = [&] {
        Release();
        return false;
    };
    VxRect r;
    CVexorSurface* s;
    // 2-5. Tactic mark, frame, leash dots, highlight.
    s = LabelPicture(kLabelTacticImage, r);
    if (!CreateOn(tacticMark, s, r, kPriorityTactic, kSpriteOpAlphaBlend, screen, false)) return fail();
    VxRect frameRect;
    CVexorSurface* frameSurface = LabelPicture(kLabelFrameImage + imageGroup, frameRect);
    if (!CreateOn(frame, frameSurface, frameRect, kPriorityFrame, kSpriteOpAlphaBlend, screen, true)) return fail();
    // The dots have no picture of their own: each shows a 2 x 2 piece of the frame's picture, and
    // Draw gives it the group's leash colour.
    for (CVexorSprite& dot : leash)
        if (!CreateOn(dot, frameSurface, {frameRect.x + 64, frameRect.y + 4, 2, 2}, kPriorityLeash, kSpriteOpAlphaBlend,
                      screen, false))
            return fail();
    // The highlight is the frame's picture a second time, added on top rather than blended, so its
    // tint sets how strongly the frame lights up.
    if (!CreateOn(highlight, frameSurface, frameRect, kPriorityFrame, kSpriteOpAddBlend, screen, true)) return fail();
    // 6. Troop digits (missing fonts leave the numbers undrawn).
    troopDigits.Create(1, allocator, 1, -2, 5, kPriorityFace, nullptr, 0, 0);
    // 7. The face in its three states over the face frame.
    VxRect faceFrameRect;
    CVexorSurface* faceFrame = LabelPicture(kLabelFaceFrameImage, faceFrameRect);
    FacePicture picture;
    // A unit without an entry, or with a face that cannot be loaded, gets plain blocks in three
    // shades instead; the window is still created.
    const bool hasFace = unit.entry && LoadFacePicture(unit.entry->linkedId12, 3, &picture) && picture.surface;
    // The three states are painted once here and Draw merely switches surfaces. State 0 is the
    // face as it is, state 1 the face with itself added again at strength 192, and state 2 the
    // face at half strength, 128, over the face frame. Draw takes 1 under the pointer and 2 for a
    // lone leader.
    for (int i = 0; i < 3; ++i) {
        CVexorSurface& st = faceStates_[static_cast<std::size_t>(i)];
        if (!st.Create(std::max(1, faceFrameRect.w), std::max(1, faceFrameRect.h), allocator)) return fail();
        if (faceFrame) st.Copy(faceFrame, faceFrameRect, 0, 0);
        const VxRect to{0, 0, 32, 32};
        if (hasFace) {
            if (i == 0) st.Blit(picture.surface, to, picture.rect, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Blend);
            if (i == 1) {
                st.Blit(picture.surface, to, picture.rect, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Blend);
                st.Blit(picture.surface, to, picture.rect, 192, kNeutralColour, ScaleMode::Bilinear, BlitOp::AddBlend);
            }
            if (i == 2) st.Blit(picture.surface, to, picture.rect, 128, kNeutralColour, ScaleMode::Bilinear, BlitOp::Blend);
        } else {
            // The block is inset by 2 pixels on each side of the 32 x 32 area, which leaves the
            // rim of the face frame showing.
            st.FillRect({2, 2, 28, 28}, i == 1 ? 0xFFB0A090u : i == 2 ? 0x80605850u : 0xFF807060u, 1);
        }
    }
    if (!CreateOn(face, &faceStates_[0], {0, 0, 32, 32}, kPriorityFace, kSpriteOpAlphaBlend, screen, true)) return fail();
    faceState = 0;
    // 8. Morale icon and digits.
    s = LabelPicture(kLabelMoraleImage, r);
    if (!CreateOn(moraleIcon, s, {r.x + 100, r.y, 20, 16}, kPriorityFace, kSpriteOpAlphaBlend, screen, false))
        return fail();
    moraleDigits.Create(1, allocator, 3, -2, 3, kPriorityFace, nullptr, 0, 0);
    // 9. Target mark, emblems.
    s = LabelPicture(kLabelTargetImage, r);
    if (!targetSurface_.Create(32, 32, allocator)) return fail();
    if (s) targetSurface_.Copy(s, r, 0, 0);
    if (!CreateOn(targetMark, &targetSurface_, {0, 0, 32, 32}, kPriorityFrame, kSpriteOpAlphaBlend, screen, false))
        return fail();
    s = LabelPicture(kEmblemA[g], r);
    if (!CreateOn(emblemA, s, r, kPriorityFrame, kSpriteOpAlphaBlend, screen, false)) return fail();
    s = LabelPicture(kEmblemB[g], r);
    if (!CreateOn(emblemB, s, r, kPriorityFace, kSpriteOpAlphaBlend, screen, false)) return fail();
    indicatorState = indicatorFrames = 0;
    // 10. Banners and troop icons.
    if (!CutCell(banners_[0], kLabelBannerImage, kBannerX[g], 0, 28, 20, allocator) ||
        !CutCell(banners_[1], kLabelBannerImage, kFlashX[g], 0, 28, 20, allocator))
        return fail();
    if (!CreateOn(banner, &banners_[0], {0, 0, 28, 20}, kPriorityBanner, kSpriteOpAlphaBlend, screen, true) ||
        !CreateOn(flash, &banners_[1], {0, 0, 28, 20}, kPriorityFlash, kSpriteOpAlphaBlend, screen, false))
        return fail();
    Place(banner, current.x + 1, current.y + 20);
    Place(flash, current.x + 1, current.y + 20);
    // A counter of -1 means the flash is off; 0 to 12 are the steps of its slide and fade, counted
    // in Draw.
    flashCounter = -1;
    toggle = 0;
    for (CVexorSurface& icon : troopIcons_)
        if (!icon.Create(20, 20, allocator)) return fail();
    // Comes after the icon surfaces are created, because an icon without pixels is skipped by the
    // refresh.
    RefreshTroopIcons(unit);
    if (!CreateOn(troopIcon, &troopIcons_[0], {0, 0, 20, 20}, kPriorityFace, kSpriteOpAlphaBlend, screen, true))
        return fail();
    Place(troopIcon, current.x + 4, current.y + 20);
    // Set last, so Draw does nothing on a window that was not fully built.
    created_ = true;
    return true;
}

// Takes the sprites down in the reverse of their creation order and then destroys the surfaces;
// the other way round, sprites still on the screen would refer to destroyed pictures. Create calls
// this first, so it also has to run on a window that holds nothing yet.
void UnitLabelWindow::Release() {
    troopIcon.RemoveFromScreen();
    flash.RemoveFromScreen();
    banner.RemoveFromScreen();
    emblemB.RemoveFromScreen();
    emblemA.RemoveFromScreen();
    targetMark.RemoveFromScreen();
    moraleDigits.Destroy();
    moraleIcon.RemoveFromScreen();
    face.RemoveFromScreen();
    troopDigits.Destroy();
    highlight.RemoveFromScreen();
    for (auto it = leash.rbegin(); it != leash.rend(); ++it) it->RemoveFromScreen();
    frame.RemoveFromScreen();
    tacticMark.RemoveFromScreen();
    for (CVexorSurface& s : troopIcons_) s.Destroy();
    for (CVexorSurface& s : banners_) s.Destroy();
    for (CVexorSurface& s : faceStates_) s.Destroy();
    targetSurface_.Destroy();
    created_ = false;
}

// Repaints the two icon surfaces between which Draw switches. The surfaces stay the same objects
// and only their pixels change, so it can be called again when the unit's troop kind or attack
// type changes.
void UnitLabelWindow::RefreshTroopIcons(const CUnitFormation& unit) {
    VxRect sheetRect;
    CVexorSurface* sheet = LabelPicture(kTroopIconSheetLarge, sheetRect);
    auto cell = [&](int32_t troopClass) {
        // Without a cell function both icons show the top left 20 x 20 cell of the sheet.
        return troopIconCell_ ? troopIconCell_(true, imageGroup, troopClass) : VxRect{0, 0, 20, 20};
    };
    // Kinds 3 and 4 use their own icon twice, so the switch in Draw changes nothing for them. For
    // the other kinds the second icon shows the attack type.
    const int32_t second = (unit.troopKind == 3 || unit.troopKind == 4) ? unit.troopKind : unit.attackType;
    const int32_t classes[2] = {unit.troopKind, second};
    for (int i = 0; i < 2; ++i) {
        CVexorSurface& icon = troopIcons_[static_cast<std::size_t>(i)];
        if (!icon.pixels) continue;
        icon.Clear();
        // The cell clipped to the sheet's picture; a cell off the picture leaves the icon clear.
        const VxRect c = cell(classes[i]);
        const int32_t x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
        // The right and bottom ends are limited by the icon size and by the sheet. On a sheet 360
        // wide a cell at x = 350 with width 20 runs from 350 to 360, so 10 columns are copied and
        // the rest of the icon stays clear.
        const int32_t x1 = std::min({c.x + std::min(c.w, 20), sheetRect.w}), y1 = std::min({c.y + std::min(c.h, 20), sheetRect.h});
        if (sheet && x1 > x0 && y1 > y0) icon.Copy(sheet, {sheetRect.x + x0, sheetRect.y + y0, x1 - x0, y1 - y0}, 0, 0);
    }
    // The sprite still has the same surface and cannot notice that its pixels were repainted, so
    // it is told to draw again.
    troopIcon.Invalidate();
}

// Reads the alpha of the face as the alpha of the whole window, so Draw sets that alpha before
// asking. The window's left edge is 30 pixels left of the current position. Only the horizontal
// range is tested; a window above or below the screen still counts as visible.
bool UnitLabelWindow::IsVisible(int32_t screenWidth) const {
    return shown != 0 && face.Alpha() != 0 && current.x - 30 + width > 0 && current.x - 30 < screenWidth;
}

bool UnitLabelWindow::ContainsPoint(VxPoint p, int32_t screenWidth) const {
    if (!IsVisible(screenWidth) || width == 0 || height == 0) return false;
    // Both ends are inclusive, so the area is exactly width x height pixels: with width 100 and
    // current.x = 50 it runs from 20 to 119.
    return p.x >= current.x - 30 && p.x <= current.x + width - 31 && p.y >= current.y + 10 &&
           p.y <= current.y + height + 9;
}

bool UnitLabelWindow::OverlapsRect(const VxRect& r, int32_t screenWidth) const {
    if (!IsVisible(screenWidth)) return false;
    // A rectangle may have a negative size: x = 100 with width -40 is read as 60 to 100. Edges
    // that merely touch count as an overlap.
    const int32_t rx0 = std::min(r.x, r.x + r.w), rx1 = std::max(r.x, r.x + r.w);
    const int32_t ry0 = std::min(r.y, r.y + r.h), ry1 = std::max(r.y, r.y + r.h);
    return current.x - 30 <= rx1 && rx0 <= current.x + width - 30 && current.y + 10 <= ry1 &&
           ry0 <= current.y + height + 10;
}

void UnitLabelWindow::ResetAnchor(VxPoint p, const LabelFrame& f) {
    // Draw leaves out the leash when facing.x equals -facing.y, which is the form of the vector
    // given here: a window standing straight above its point needs none.
    facing = ScaleVectorToLength(Vec2{-32768, 32768}, 32768);
    // For the point (400, 300) the anchor is (384, 222), or (384, 202) when the display option is
    // 0.
    anchor = {p.x - 16, p.y - 78 - (f.displayOption == 0 ? 20 : 0)};
}

void UnitLabelWindow::AnchorToward(Vec2 v, VxPoint p) {
    // A zero vector has no direction, so the window keeps its last facing and stays on the same
    // side of the unit.
    if (v.x != 0 || v.y != 0) facing = ScaleVectorToLength(v, 32768);
    const VxPoint o = DirectionToWindowOffset(facing);
    anchor = {p.x + o.x - 30, p.y + o.y - 40};
}

// Puts the window on its anchor at once, without easing. The ring is filled with the new layer
// key, or old heights would pull the mean back at the next recorded centre.
void UnitLabelWindow::Snap(VxPoint p, const LabelFrame& f) {
    ResetAnchor(p, f);
    current = anchor;
    layerKey = anchor.y - f.viewOrigin.y;
    for (VxPoint& r : ring) r.y = layerKey;
}

// Centres are stored relative to the view origin. The layer key is the mean height over the whole
// ring, so a sudden jump by d shifts it by about d / kRing per record. This steadies the order of
// the windows, which would otherwise swap who pushes whom from one frame to the next. The mean
// takes in entries not yet recorded, so whoever restarts the window must fill the ring.
void UnitLabelWindow::RecordCentre(const LabelFrame& f) {
    ring[static_cast<std::size_t>(ringCursor)] = {current.x + width / 2 - f.viewOrigin.x,
                                                  current.y + height / 2 - f.viewOrigin.y};
    ringCursor = (ringCursor + 1) % kRing;
    int64_t sum = 0;
    for (const VxPoint& r : ring) sum += r.y;
    layerKey = static_cast<int32_t>(sum / kRing);
}

// Handles one of three cases: a window that has just appeared jumps to its anchor, a moved view
// carries the window along, and otherwise the window glides towards the anchor. The first two
// restart the layer key. The caller passes the view's movement as delta and the glide's speed as
// percentage.
void UnitLabelWindow::Move(VxPoint delta, int32_t percentage, const CUnitFormation& unit, const LabelUnitLook& look,
                           const LabelFrame& f) {
    const bool justShown = lastMarkerAlpha == 0 && look.markerAlpha != 0;
    lastMarkerAlpha = look.markerAlpha;
    bool reset = false;
    if (justShown) {
        current = anchor;
        reset = true;
    } else if (IntVectorLength(delta.x, delta.y) > (f.secondDisplayMode ? 15 : 0)) {
        // Anchor and current position shift by the same amount, so the distance still to glide is
        // unchanged. In the second display mode movements of up to 15 pixels are not carried over
        // like this.
        anchor = {anchor.x - delta.x, anchor.y - delta.y};
        current = {current.x - delta.x, current.y - delta.y};
        reset = true;
    } else if (unit.OrderState() != kOrderAtHome && unit.OrderState() != kOrderGone) {
        // The cap keeps the glide from arriving in one step. At 92 a gap of 100 pixels shrinks to
        // 8; the integer division then leaves a gap of 1 pixel as it is.
        const int32_t p = std::min(percentage, f.secondDisplayMode ? 95 : 92);
        current.x += (anchor.x - current.x) * p / 100;
        current.y += (anchor.y - current.y) * p / 100;
    }
    if (reset) {
        // The window was displaced, so the heights in the ring no longer fit; key and ring start
        // again from the new centre.
        layerKey = current.y + height / 2 - f.viewOrigin.y;
        for (VxPoint& r : ring) r.y = layerKey;
    }
    if (f.tickFrame || f.paused) RecordCentre(f);
}

bool UnitLabelWindow::PushedBy(const UnitLabelWindow& v, int32_t& newY) const {
    return PushedBy(v, DirectionToWindowOffset(facing).y, newY);
}

// Tests whether v alone would move this window and gives the new y, without moving anything. Both
// sizes are taken 16 smaller, so windows may overlap slightly. A window offset downwards yields to
// one with a lower or equal key and goes below it; otherwise it yields to a higher or equal key
// and goes above. With h = 24 and v at y = 100 the new y is 126 or 74. Spans that touch still
// collide, so the extra 2 is what parts them.
bool UnitLabelWindow::PushedBy(const UnitLabelWindow& v, int32_t oy, int32_t& newY) const {
    if (&v == this) return false;
    const int32_t x = anchor.x, y = anchor.y, w = width - 16, h = height - 16;
    const int32_t vx = v.anchor.x, vy = v.anchor.y, vw = v.width - 16, vh = v.height - 16;
    const bool overlap = (vx == x && vy == y) || (vx + vw >= x && x + w >= vx && vy + vh >= y && y + h >= vy);
    if (!overlap) return false;
    if (oy > 0 && v.layerKey <= layerKey) return newY = vy + h + 2, true;
    if (oy <= 0 && v.layerKey >= layerKey) return newY = vy - h - 2, true;
    return false;
}

bool UnitLabelWindow::Separate(std::span<UnitLabelWindow* const> windows, std::span<const LabelObstacle> obstacles) {
    return Separate(windows, obstacles, DirectionToWindowOffset(facing).y);
}

// Makes at most one move: the first window in list order that pushes this one decides, and
// obstacles are asked when no window does. True means the anchor changed, which may cause new
// collisions, so the caller has to go round again.
bool UnitLabelWindow::Separate(std::span<UnitLabelWindow* const> windows, std::span<const LabelObstacle> obstacles,
                               int32_t oy) {
    int32_t y = 0;
    for (UnitLabelWindow* v : windows)
        if (v && PushedBy(*v, oy, y)) return anchor.y = y, true;
    const int32_t x = anchor.x, w = width - 16, h = height - 16;
    y = anchor.y;
    for (const LabelObstacle& b : obstacles) {
        const VxRect& r = b.rect;
        if (r.x + r.w - 16 >= x && x + w >= r.x - 16 && r.y + r.h - 32 >= y && y + h >= r.y - 16) {
            // An offset of exactly 0 counts as downward here but as upward between windows. The
            // packed versions below repeat this difference and must keep it to give the same
            // layout.
            anchor.y = oy < 0 ? r.y - height - 2 : r.y + height - 30;
            return true;
        }
    }
    return false;
}

namespace {

// What the separation reads of a window, packed: the anchor, the shrunk size,
// the layer key and the offset's y.
struct SeparationBox {
    int32_t x, y, w, h, key, offsetY;
};

// Whether box b alone moves box a, and a's new y.
inline bool BoxPushedBy(const SeparationBox& a, const SeparationBox& b, int32_t& y) {
    // The spans [a, a + w] and [b, b + w'] meet when b - a lies within -w'..w
    // (one unsigned compare each; the sizes are never negative here). Equal
    // anchors always meet then.
    const bool meetX = static_cast<uint32_t>(int64_t{b.x} - a.x + b.w) <= static_cast<uint32_t>(a.w + b.w);
    const bool meetY = static_cast<uint32_t>(int64_t{b.y} - a.y + b.h) <= static_cast<uint32_t>(a.h + b.h);
    const bool same = b.x == a.x && b.y == a.y;
    if (!((meetX & meetY) | same)) return false;
    if (a.offsetY > 0 && b.key <= a.key) return y = b.y + a.h + 2, true;
    if (a.offsetY <= 0 && b.key >= a.key) return y = b.y - a.h - 2, true;
    return false;
}

// The boxes again as columns (x, right edge, y, bottom edge, key), padded to
// a multiple of four with boxes that meet nothing, for the search of the
// first box that pushes a given one.
struct SeparationColumns {
    std::vector<int32_t> x, right, y, bottom, key;
    std::size_t n = 0;
    explicit SeparationColumns(const std::vector<SeparationBox>& boxes) : n(boxes.size()) {
        // Rounds up to the next multiple of four, 5 boxes to 8 columns, so the search can load
        // whole groups without reading past the end.
        const std::size_t padded = (n + 3) & ~std::size_t{3};
        constexpr int32_t kFar = INT32_MIN / 2;  // meets no box on the screen's scale
        x.assign(padded, kFar), right.assign(padded, kFar), y.assign(padded, kFar), bottom.assign(padded, kFar);
        key.assign(padded, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const SeparationBox& b = boxes[i];
            x[i] = b.x, right[i] = b.x + b.w, y[i] = b.y, bottom[i] = b.y + b.h, key[i] = b.key;
        }
    }
    // The stored bottom edge has to follow y. The x values and keys stay valid because the
    // separation moves boxes vertically only.
    void MoveY(std::size_t i, int32_t newY, int32_t h) { y[i] = newY, bottom[i] = newY + h; }
    // The first box j != skip, in order, that pushes a (n when none).
    std::size_t FirstPusher(const SeparationBox& a, std::size_t skip) const {
        const int32_t ar = a.x + a.w, ab = a.y + a.h;
        const bool down = a.offsetY > 0;
#if defined(__SSE2__)
        const __m128i ax = _mm_set1_epi32(a.x), ay = _mm_set1_epi32(a.y), akey = _mm_set1_epi32(a.key);
        // SSE2 has a signed greater-than but no greater-or-equal for these integers, so b.right >=
        // a.x is asked as b.right > a.x - 1, and likewise for the other edges.
        const __m128i axm1 = _mm_set1_epi32(a.x - 1), aym1 = _mm_set1_epi32(a.y - 1);
        const __m128i arp1 = _mm_set1_epi32(ar + 1), abp1 = _mm_set1_epi32(ab + 1);
        for (std::size_t j = 0; j < x.size(); j += 4) {
            const __m128i bx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&x[j]));
            const __m128i by = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&y[j]));
            const __m128i br = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&right[j]));
            const __m128i bb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&bottom[j]));
            const __m128i bk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&key[j]));
            // b.right >= a.x, a.right >= b.x, b.bottom >= a.y, a.bottom >= b.y; or the same anchor.
            __m128i meet = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(br, axm1), _mm_cmpgt_epi32(arp1, bx)),
                                         _mm_and_si128(_mm_cmpgt_epi32(bb, aym1), _mm_cmpgt_epi32(abp1, by)));
            meet = _mm_or_si128(meet, _mm_and_si128(_mm_cmpeq_epi32(bx, ax), _mm_cmpeq_epi32(by, ay)));
            // Down: b.key <= a.key; up: b.key >= a.key.
            const __m128i wrongKey = down ? _mm_cmpgt_epi32(bk, akey) : _mm_cmpgt_epi32(akey, bk);
            int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(wrongKey, meet)));
            // A box meets itself with an equal key and would be reported as its own pusher, so its
            // lane is cleared.
            if (skip >= j && skip < j + 4) bits &= ~(1 << (skip - j));
            if (bits) {
                // The lowest set bit is the earliest box of the group, which keeps the list order
                // that Separate follows. Padding lanes come after the real ones, so a hit at n or
                // beyond means that no real box was found.
                const std::size_t k = j + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(bits)));
                return k < n ? k : n;
            }
        }
        return n;
#else
        for (std::size_t j = 0; j < n; ++j) {
            if (j == skip) continue;
            const bool meet = (right[j] >= a.x && ar >= x[j] && bottom[j] >= a.y && ab >= y[j]) ||
                              (x[j] == a.x && y[j] == a.y);
            if (meet && (down ? key[j] <= a.key : key[j] >= a.key)) return j;
        }
        return n;
#endif
    }
};

// For lists of up to 32 windows: who pushes whom, kept up to date as boxes
// move. Box b pushes box a when BoxPushedBy says so; the meeting is
// symmetric, so one pass over the columns after a box moves gives both the
// boxes that now push it and, for every other box, whether it does (a box
// that moves changes no pair but its own). pushers[a] holds bit b when b
// pushes a, pushed bit a when a window or a bar pushes a: the next box to
// move is then the lowest bit, without a scan from the head.
class PushGraph32 {
public:
    // One bit per box in a 32-bit word; a larger limit would need wider words for the pushers and
    // for the pushed set.
    static constexpr std::size_t kMost = 32;

    PushGraph32(std::span<const SeparationBox> boxes, std::span<const LabelObstacle> obstacles)
        : n_(boxes.size()), obstacles_(obstacles) {
        assert(n_ <= kMost);
        std::copy(boxes.begin(), boxes.end(), boxes_.begin());
        constexpr int32_t kFar = INT32_MIN / 2;  // meets no box on the screen's scale
        // The unused places are filled too, because Refresh works in groups of four and reads past
        // n when n is not a multiple of four.
        for (std::size_t j = 0; j < kMost; ++j) {
            x_[j] = right_[j] = y_[j] = bottom_[j] = kFar;
            key_[j] = down_[j] = blocked_[j] = 0;
            pushers_[j] = 0;
        }
        for (std::size_t i = 0; i < n_; ++i) {
            const SeparationBox& b = boxes_[i];
            x_[i] = b.x, right_[i] = b.x + b.w, y_[i] = b.y, bottom_[i] = b.y + b.h, key_[i] = b.key;
            // Held as -1 or 0 so that the vector code can use it directly as a lane mask.
            down_[i] = b.offsetY > 0 ? -1 : 0;
        }
        // Each box works out its own pushers here, so updating the others at the same time would
        // be wasted; the pushed set is built afterwards, once all rows are known.
        for (std::size_t i = 0; i < n_; ++i) Refresh(i, false);
        pushed_ = 0;
        for (std::size_t i = 0; i < n_; ++i) pushed_ |= (pushers_[i] != 0 || blocked_[i] != 0 ? 1u : 0u) << i;
    }

    // The first box (in order) that something pushes, n when none, and its new y.
    std::size_t FirstPushed(int32_t& newY) const {
        if (!pushed_) return n_;
        // The lowest bit is the first pushed box in list order, the same one that the plain scan
        // from the head would find.
        const std::size_t a = static_cast<std::size_t>(std::countr_zero(pushed_));
        const SeparationBox& box = boxes_[a];
        // Windows come before obstacles, and the lowest pusher wins, as in Separate. The stored
        // obstacle answer is used when no window pushes the box.
        if (const uint32_t bits = pushers_[a]) {
            const std::size_t b = static_cast<std::size_t>(std::countr_zero(bits));
            newY = box.offsetY > 0 ? boxes_[b].y + box.h + 2 : boxes_[b].y - box.h - 2;
        } else {
            newY = blockedY_[a];
        }
        return a;
    }

    void Move(std::size_t a, int32_t newY) {
        // The height is changed in the box and in both columns before the refresh, which reads all
        // three.
        boxes_[a].y = newY;
        y_[a] = newY, bottom_[a] = newY + boxes_[a].h;
        Refresh(a, true);
    }

    int32_t Y(std::size_t a) const { return boxes_[a].y; }

private:
    // Box a's bar and pushers afresh and, with `others`, whether a pushes each
    // other box and which boxes something pushes now.
    void Refresh(std::size_t a, bool others) {
        const SeparationBox& box = boxes_[a];
        const int32_t ar = box.x + box.w, ab = box.y + box.h;
        blocked_[a] = 0;
        // The packed height is 16 smaller than the window's; the obstacle rule needs the full
        // height.
        const int32_t height = box.h + 16;
        for (const LabelObstacle& o : obstacles_) {
            const VxRect& r = o.rect;
            if (r.x + r.w - 16 >= box.x && ar >= r.x - 16 && r.y + r.h - 32 >= box.y && ab >= r.y - 16) {
                blocked_[a] = -1;
                blockedY_[a] = box.offsetY < 0 ? r.y - height - 2 : r.y + height - 30;
                // The first obstacle in the list decides, even if a later one collides as well.
                break;
            }
        }
        const bool aDown = box.offsetY > 0;
        const uint32_t bitA = 1u << a;
        uint32_t row = 0, pushed = 0;
#if defined(__SSE2__)
        const __m128i ax = _mm_set1_epi32(box.x), ay = _mm_set1_epi32(box.y), akey = _mm_set1_epi32(box.key);
        const __m128i axm1 = _mm_set1_epi32(box.x - 1), aym1 = _mm_set1_epi32(box.y - 1);
        const __m128i arp1 = _mm_set1_epi32(ar + 1), abp1 = _mm_set1_epi32(ab + 1);
        const __m128i bit = _mm_set1_epi32(static_cast<int32_t>(bitA));
        const std::size_t blocks = (n_ + 3) / 4;
        for (std::size_t q = 0; q < blocks; ++q) {
            const std::size_t j = q * 4;
            const __m128i bx = Load(x_, j), by = Load(y_, j), br = Load(right_, j), bb = Load(bottom_, j);
            const __m128i bk = Load(key_, j);
            __m128i meet = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(br, axm1), _mm_cmpgt_epi32(arp1, bx)),
                                         _mm_and_si128(_mm_cmpgt_epi32(bb, aym1), _mm_cmpgt_epi32(abp1, by)));
            meet = _mm_or_si128(meet, _mm_and_si128(_mm_cmpeq_epi32(bx, ax), _mm_cmpeq_epi32(by, ay)));
            const __m128i above = _mm_cmpgt_epi32(bk, akey), below = _mm_cmpgt_epi32(akey, bk);
            // b pushes a: down, b.key <= a.key; up, b.key >= a.key.
            const __m128i pushesA = _mm_andnot_si128(aDown ? above : below, meet);
            // The four lane signs become bits j to j + 3 of the row: for the group at j = 8, lane
            // 1 sets bit 9.
            row |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(pushesA))) << j;
            if (others) {
                // a pushes b: b down, a.key <= b.key (not below); b up, a.key >= b.key (not above).
                const __m128i bd = Load(down_, j);
                const __m128i wrong = _mm_or_si128(_mm_and_si128(bd, below), _mm_andnot_si128(bd, above));
                const __m128i pushedByA = _mm_andnot_si128(wrong, meet);
                __m128i* c = reinterpret_cast<__m128i*>(&pushers_[j]);
                // Replaces just bit a in the pushers of four boxes. Their other bits describe
                // pairs that this move does not touch.
                const __m128i now = _mm_or_si128(_mm_andnot_si128(bit, _mm_load_si128(c)), _mm_and_si128(pushedByA, bit));
                _mm_store_si128(c, now);
                // A lane is clear when neither a window nor an obstacle pushes that box; the
                // inverted mask gives the pushed boxes.
                const __m128i clear = _mm_cmpeq_epi32(_mm_or_si128(now, Load(blocked_, j)), _mm_setzero_si128());
                pushed |= (~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(clear))) & 15u) << j;
            }
        }
#else
        for (std::size_t j = 0; j < n_; ++j) {
            const bool meet = (right_[j] >= box.x && ar >= x_[j] && bottom_[j] >= box.y && ab >= y_[j]) ||
                              (x_[j] == box.x && y_[j] == box.y);
            if (meet && (aDown ? key_[j] <= box.key : key_[j] >= box.key)) row |= 1u << j;
            if (others) {
                const bool pushedByA = meet && (down_[j] ? box.key <= key_[j] : box.key >= key_[j]);
                pushers_[j] = (pushers_[j] & ~bitA) | (pushedByA ? bitA : 0u);
                pushed |= (pushers_[j] != 0 || blocked_[j] != 0 ? 1u : 0u) << j;
            }
        }
#endif
        // A box meets itself with an equal key, so its own bit is set by the pass above; left in,
        // the box would push itself again and again.
        row &= ~bitA;  // not itself
        pushers_[a] = row;
        if (others) {
            // Shifting a 32-bit one by 32 is undefined, so a full list of 32 takes the ready-made
            // mask.
            const uint32_t mask = n_ == kMost ? ~0u : (1u << n_) - 1;
            // Bit a is taken from the fresh row and not from the pass, which looked at the box as
            // its own neighbour.
            pushed_ = (pushed & mask & ~bitA) | (row != 0 || blocked_[a] != 0 ? bitA : 0u);
        }
    }
#if defined(__SSE2__)
    static __m128i Load(const std::array<int32_t, kMost>& v, std::size_t j) {
        // The aligned load relies on the 16-byte alignment of the arrays and on j being a multiple
        // of four.
        return _mm_load_si128(reinterpret_cast<const __m128i*>(&v[j]));
    }
#endif

    std::size_t n_;
    std::array<SeparationBox, kMost> boxes_{};  // held here: a frame's layout allocates nothing
    std::span<const LabelObstacle> obstacles_;
    alignas(16) std::array<int32_t, kMost> x_, right_, y_, bottom_, key_, down_;
    alignas(16) std::array<int32_t, kMost> blocked_;  // -1 where a bar pushes the box
    alignas(16) std::array<uint32_t, kMost> pushers_;
    // Holds a meaning only where blocked_ is -1; other entries may be left from an earlier
    // position.
    std::array<int32_t, kMost> blockedY_{};
    uint32_t pushed_ = 0;
};

}  // namespace

// Moves the first pushed window in list order, starts again from the head, and goes on until
// nothing moves or the limit is reached. The limit guarantees an end, since windows and obstacles
// can push one another in circles. Returns the number of moves and changes nothing but anchor.y.
// The literal way and the packed ways follow the same order, so a change to one rule has to be
// made in all of them. The list must hold no null entries.
int32_t SeparateWindows(std::span<UnitLabelWindow* const> list, std::span<const LabelObstacle> obstacles,
                        int32_t limit, bool literal) {
    int32_t pushes = 0;
    const std::size_t n = list.size();
    if (literal) {
        while (pushes < limit) {
            bool any = false;
            // After a move the inner loop is left, so the search begins again with the first
            // window: the moved one may now push an earlier one.
            for (UnitLabelWindow* w : list)
                if (w->Separate(list, obstacles)) {
                    ++pushes;
                    any = true;
                    break;
                }
            if (!any) break;
        }
        return pushes;
    }
    // The windows packed (the facings, sizes and layer keys do not change here).
    const auto pack = [&list](std::size_t i) {
        const UnitLabelWindow& w = *list[i];
        return SeparationBox{w.anchor.x, w.anchor.y, w.width - 16, w.height - 16, w.layerKey,
                             DirectionToWindowOffset(w.facing).y};
    };
    if (n <= PushGraph32::kMost) {
        // A battle's windows fit a graph of 32 on the stack: the frame allocates nothing.
        std::array<SeparationBox, PushGraph32::kMost> small{};
        for (std::size_t i = 0; i < n; ++i) small[i] = pack(i);
        kernels::ClearUpperVectorHalves();  // SSE2 below, after the library's wide copies
        PushGraph32 graph(std::span<const SeparationBox>(small.data(), n), obstacles);
        // Returning n means that no box is pushed any more and the layout has settled before the
        // limit.
        while (pushes < limit) {
            int32_t y = 0;
            const std::size_t a = graph.FirstPushed(y);
            if (a >= n) break;
            graph.Move(a, y);
            ++pushes;
        }
        for (std::size_t i = 0; i < n; ++i) list[i]->anchor.y = graph.Y(i);
        return pushes;
    }
    std::vector<SeparationBox> box(n);
    for (std::size_t i = 0; i < n; ++i) box[i] = pack(i);
    kernels::ClearUpperVectorHalves();  // SSE2 below, after the library's wide copies
    // Longer lists: the scan from the head, asking again only what may have changed.
    SeparationColumns columns(box);
    // Per window the push count at which it was last found not to move (-1:
    // never, or it moved since), and which window each push moved. A window
    // found not to move can only move later because of windows moved since,
    // and then by the first of them in list order that pushes it.
    std::vector<int32_t> stable(n, -1);
    // Entry k is the window moved by push k, so the moves since a push count s are the entries
    // from s to the end.
    std::vector<uint32_t> movedAt;
    movedAt.reserve(static_cast<std::size_t>(std::max(0, limit)));
    // The complete question for one window: all other windows first, then the obstacles, in the
    // order Separate uses.
    auto full = [&](std::size_t i, int32_t& y) {
        const SeparationBox& a = box[i];
        const std::size_t j = columns.FirstPusher(a, i);
        if (j < n) {
            y = a.offsetY > 0 ? box[j].y + a.h + 2 : box[j].y - a.h - 2;
            return true;
        }
        const int32_t height = a.h + 16;
        for (const LabelObstacle& b : obstacles) {
            const VxRect& r = b.rect;
            if (r.x + r.w - 16 >= a.x && a.x + a.w >= r.x - 16 && r.y + r.h - 32 >= a.y && a.y + a.h >= r.y - 16) {
                y = a.offsetY < 0 ? r.y - height - 2 : r.y + height - 30;
                return true;
            }
        }
        return false;
    };
    while (pushes < limit) {
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t since = stable[i];
            int32_t y = 0;
            bool pushed;
            if (since >= 0 && since == pushes - 1) {
                // Found in place just before the last move: only that window can push it.
                const std::size_t j = movedAt.back();
                pushed = j != i && BoxPushedBy(box[i], box[j], y);
            } else if (since >= 0 && static_cast<std::size_t>(pushes - since) < n) {
                // Looks at the windows moved since the last test and keeps the one earliest in the
                // list. Found in place at 5 with 8 pushes made, the window is tested against
                // entries 5, 6 and 7.
                std::size_t best = n;
                for (int32_t k = since; k < pushes; ++k) {
                    const std::size_t j = movedAt[static_cast<std::size_t>(k)];
                    int32_t yj = 0;
                    if (j < best && j != i && BoxPushedBy(box[i], box[j], yj)) best = j, y = yj;
                }
                pushed = best < n;
            } else {
                // Reached when the window was not tested yet, has itself moved, or when at least n
                // moves lie between; then the full question costs no more than the list of moves.
                pushed = full(i, y);
            }
            if (pushed) {
                box[i].y = y;
                columns.MoveY(i, y, box[i].h);
                // Its own position changed, so what was known about its neighbours and the
                // obstacles no longer holds.
                stable[i] = -1;
                movedAt.push_back(static_cast<uint32_t>(i));
                ++pushes;
                any = true;
                break;
            }
            // Records how many pushes had been made at this test, so the next pass looks at later
            // moves alone.
            stable[i] = pushes;
        }
        if (!any) break;
    }
    for (std::size_t i = 0; i < n; ++i) list[i]->anchor.y = box[i].y;
    return pushes;
}

// Switches the parts that are shown together. The highlight, flash, leash, emblems and marks have
// conditions of their own and are left to Draw.
void UnitLabelWindow::SetShownAll(bool v, const CUnitFormation& unit, const LabelFrame& f) {
    (void)f;
    frame.SetVisible(v);
    face.SetVisible(v);
    troopIcon.SetVisible(v);
    banner.SetVisible(v);
    // Only a lone leader shows the morale icon (Draw shows it so): never shown and hidden again
    // in one frame for the others.
    moraleIcon.SetVisible(v && unit.IsLeaderOnly());
    troopDigits.SetShown(v);
    moraleDigits.SetShown(v);
}

// Sets every part from the unit's state and the current position. It also advances the animation:
// a call on a visible window moves the flash counter by one step while the flash runs and steps a
// running highlight pulse by the frame's time. An extra call in a frame therefore speeds up the
// flash. While the window is hidden both stand still.
void UnitLabelWindow::Draw(const CUnitFormation& unit, const LabelUnitLook& look, const LabelFrame& f) {
    if (!created_) return;
    const int32_t a = look.markerAlpha;
    const uint32_t df = unit.displayFlags;
    const bool H = df & kDisplayUnderPointer, B = df & kDisplayHighlighted, S = df & kDisplaySelected;
    const bool T = unit.flags & kUnitTargetHighlight, D = unit.flags & kUnitDimmed;
    const bool leaderOnly = unit.IsLeaderOnly();
    const std::size_t g = static_cast<std::size_t>(imageGroup);
    // 1-2. Visibility of the parts.
    face.SetAlpha(static_cast<uint8_t>(a));
    const bool v = IsVisible(f.screenWidth);
    visible = v;
    SetShownAll(v, unit, f);
    flash.SetVisible(v && flashCounter >= 0);
    const bool highlightOn = v && (pulse.value > 0 || S || T);
    highlight.SetVisible(highlightOn);
    const bool leashOn = v && facing.x != -facing.y;
    const bool emblems = v && unit.side == 1 && (f.fortStanding || unit.rescue != 0);
    emblemA.SetVisible(emblems);
    emblemB.SetVisible(emblems);
    emblemA.SetAlpha(static_cast<uint8_t>(a));
    emblemB.SetAlpha(static_cast<uint8_t>(a));
    if (!leashOn) {
        // The visible dots are the first leashDotsShown ones, so the rest need no call.
        for (int i = 0; i < leashDotsShown; ++i) leash[static_cast<std::size_t>(i)].SetVisible(false);
        leashDotsShown = 0;
    }
    if (!v) {
        troopDigits.SetNumber(0);
        moraleDigits.SetNumber(0);
        troopsShown = moraleShown = 0;
        targetMark.SetVisible(false);
        tacticMark.SetVisible(false);
        return;
    }
    const int32_t x = current.x, y = current.y;
    // 4. Frame, highlight, target mark.
    Place(frame, x - 30, y + 10);
    // The frame is fainter than its contents: alpha 255 gives 191, and at 64 or less the frame is
    // gone while the figures are still fading.
    frame.SetAlpha(static_cast<uint8_t>(std::max(0, a - 64)));
    if (highlightOn) {
        // A pulse at 0 is not stepped here, so it has to be started from outside Draw.
        if (pulse.value > 0) StepPulse(pulse, f.frameDelta);
        Place(highlight, x - 30, y + 10);
    }
    targetMark.SetVisible(look.targeted);
    // 5. Tints.
    if (D) {
        // Dimming comes before selection and targeting, and these before the pointer and the
        // highlight, so a dimmed unit looks dimmed even when it is selected.
        frame.SetColour(0x40202020u);
    } else if (S || T) {
        frame.SetColour(S ? 0x40AFAFAFu : 0x407F7F7Fu);
        highlight.SetColour(LabelGrey(std::min(a, PulseOf(f, 1, 64))));
    } else if (!H && !B) {
        frame.SetColour(0x40404040u);
    } else {
        frame.SetColour(0x407F7F7Fu);
        // The square makes the glow start gently: a pulse of 50 gives 63 and one of 100 gives 255.
        highlight.SetColour(LabelGrey((int32_t{pulse.value} * pulse.value * 255 / (100 * 100)) & 255));
    }
    // 6. The leash, a dot every two pixels down to the leader figure.
    if (leashOn) {
        const int32_t sy = y + 26;
        int32_t sx = x - 30;
        const int32_t lx = look.leaderPoint.x;
        // The leash starts at the leader's x while that lies under the window, else at the nearer
        // edge. With x = 100 the window spans 70 to 176: a leader at 120 gives 120, one at 300
        // gives 176 and one at 20 gives 70.
        if (lx >= x - 30) sx = lx - (x - 30) <= 106 ? lx : x + 76;
        const int32_t dx = lx - sx, dy = look.leaderPoint.y - sy;
        // A leader 30 right and 40 down is 50 away, which makes 25 dots, the fifth after the first
        // at (+6, +8). When the cap applies, the same dots are spread wider over the full
        // distance. With n = 0 the division below is not reached.
        const int32_t n = std::min(IntVectorLength(dx, dy) / 2, int32_t{kLeashDots});
        // Dots past the last shown are hidden already.
        for (int i = 0; i < std::max(n, leashDotsShown); ++i) {
            CVexorSprite& dot = leash[static_cast<std::size_t>(i)];
            if (i < n) {
                Place(dot, sx + i * dx / n, sy + i * dy / n);
                dot.SetAlpha(static_cast<uint8_t>(a));
                dot.SetColour(kLeashColours[g]);
                dot.SetVisible(true);
            } else {
                dot.SetVisible(false);
            }
        }
        leashDotsShown = n;
    }
    // 7. The face.
    Place(face, x - 29, y + 14);
    face.SetColour(0x40404040u);
    int32_t state = faceState;
    if (!leaderOnly) {
        if (H) {
            state = 1;
        } else if (unit.heavyLosses) {
            // The pulse goes into the third byte alone: a level of 32 gives 64 there and the tint
            // 0x40402020.
            face.SetColour(0x40002020u + (static_cast<uint32_t>((32 + PulseOf(f, 0, 96)) & 255) * 0x10000u));
        } else {
            state = 0;
        }
    } else {
        state = 2;
    }
    if (state != faceState) {
        faceState = state;
        face.SetSurface(&faceStates_[static_cast<std::size_t>(state)]);
    }
    // 8. Troops.
    const int32_t order = unit.OrderState();
    const bool quietOrder = order == kOrderAtHome || order == kOrderGone;
    if (!leaderOnly) {
        troopDigits.SetPosition(x + 28, y + 23);
        troopDigits.SetAlpha(static_cast<uint8_t>(a));
        troopsShown = quietOrder ? 0 : unit.troops;
        // Fewer than a quarter of the full troops takes precedence over the support tint: of 1000,
        // 249 counts as low and 250 does not. The product is taken in 64 bits so that large
        // numbers do not overflow.
        troopsTint = int64_t{unit.troops} * 4 < unit.maximumTroops ? 0x40402D2Du
                     : unit.supportDrain                           ? 0x40361C28u
                                                                   : 0x40404040u;
        troopDigits.SetNumber(troopsShown);
        troopDigits.SetTint(troopsTint);
    } else {
        troopsShown = 0;
        troopDigits.SetNumber(0);
    }
    // 9. Troop icon and banner.
    Place(troopIcon, x + 4, y + 20);
    troopIcon.SetAlpha(static_cast<uint8_t>(a));
    troopIcon.SetSurface(&troopIcons_[f.troopIconSwitch != 0 ? 1 : 0]);
    Place(banner, x + 1, y + 20);
    banner.SetAlpha(static_cast<uint8_t>(a));
    // 10. The flash banner slides in while the toggle is set.
    if (toggle)
        flashCounter = std::min(flashCounter + 1, 12);
    else if (flashCounter > -1)
        --flashCounter;
    const int32_t c = flashCounter;
    // Over steps 0 to 6 the flash comes in from 50 pixels to the right while it fades in: step 3
    // stands at 25 with alpha 127, step 6 at 0 with alpha 255. When the toggle is cleared the
    // counter runs down and the same steps play backwards.
    const int32_t slide = c >= 0 && c < 6 ? 50 - c * 50 / 6 : 0;
    const int32_t flashAlpha = c < 0 ? 0 : c < 6 ? c * 255 / 6 : 255;
    // The icon's tint rises and falls again around step 6. It applies on the way in; while the
    // counter runs back the icon keeps its ordinary tint.
    troopIcon.SetColour(toggle && c >= 3 && c <= 9 ? kFlashIconTints[c - 3] : 0x40404040u);
    flash.SetVisible(c >= 0);
    Place(flash, x + slide + 1, y + 20);
    flash.SetAlpha(static_cast<uint8_t>(flashAlpha));
    // After step 6 the tint falls from 0x60 to 0x40 per byte: step 9 gives 64 + 16 = 80, or 0x50.
    // At step 6 the formula would give 0x60 too, so the colour does not jump.
    flash.SetColour(c <= 6 ? 0x60606060u : static_cast<uint32_t>(64 + (12 - c) * 32 / 6) * 0x01010101u);
    // 11. A lone leader's morale.
    moraleIcon.SetVisible(leaderOnly);
    if (leaderOnly) {
        Place(moraleIcon, x + 28, y + 23);
        moraleIcon.SetAlpha(static_cast<uint8_t>(a));
        moraleDigits.SetPosition(x + 48, y + 23);
        moraleDigits.SetAlpha(static_cast<uint8_t>(a));
        // Shown in tenths but at least 1, so a morale of 7 appears as 1 and 85 as 8. At home or
        // gone the number is 0.
        moraleShown = quietOrder ? 0 : std::max(1, unit.morale / 10);
        moraleDigits.SetNumber(moraleShown);
    } else {
        moraleShown = 0;
        moraleDigits.SetNumber(0);
    }
    // 12. Marks.
    const bool candidate = unit.flags & kUnitTacticCandidate;
    tacticMark.SetVisible(candidate);
    if (candidate) {
        Place(tacticMark, x - 33, y + 10);
        // Limited by the marker's alpha, so that the pulsing mark fades together with the window.
        tacticMark.SetAlpha(static_cast<uint8_t>(std::min(a, 128 + PulseOf(f, 2, 127))));
    }
    if (look.targeted) {
        Place(targetMark, x - 29, y + 14);
        targetMark.SetAlpha(static_cast<uint8_t>(std::min(a, 128 + PulseOf(f, 1, 127))));
    }
    Place(emblemA, x - 30 - 8, y + 10 - 6);
    Place(emblemB, x - 30 - 3, y + 10);
    // Replaces the plain alpha set for this emblem further up; the second emblem keeps the steady
    // one.
    emblemA.SetAlpha(static_cast<uint8_t>(std::min(a, 96 + PulseOf(f, 3, 159))));
}

void UnitLabelWindow::SetMode(int32_t value, const CUnitFormation& unit, const LabelUnitLook& look,
                              const LabelFrame& f) {
    // The new mode takes effect at once through the visibility test in Draw: 0 hides the window
    // and its parts in this same call.
    shown = value;
    Draw(unit, look, f);
}

// Steps a four-state cycle that keeps brief changes of support from making the flash flicker.
// Support starts it at once (0 to 1, toggle on), while the way back runs through 2 and 3 and
// clears the toggle on reaching 0. These later steps need more than 20 frames in the state, so if
// support ends right after the start, the toggle clears 66 calls later. In state 2 support merely
// holds the state.
void UnitLabelWindow::StepSupportIndicator(bool supported) {
    const int32_t before = indicatorState;
    const bool long_ = indicatorFrames > 20;
    if (supported) {
        if (indicatorState == 0) {
            indicatorState = 1;
            toggle ^= 1;
        } else if (indicatorState == 3 && long_) {
            indicatorState = 1;
        } else if (indicatorState == 1 && long_) {
            indicatorState = 2;
        }
    } else {
        if (indicatorState == 1 && long_) {
            indicatorState = 2;
        } else if (indicatorState == 2 && long_) {
            indicatorState = 3;
        } else if (indicatorState == 3 && long_) {
            indicatorState = 0;
            toggle ^= 1;
        }
    }
    // The count starts at 0 in a new state, so the 22nd call after a change is the first that can
    // take a timed step.
    indicatorFrames = indicatorState != before ? 0 : indicatorFrames + 1;
}

// Picks one icon by precedence: an order target comes first, then a lone leader, being at home,
// having moved and standing in a fort. A unit the player cannot see gets the default icon, so
// nothing about its orders shows.
OrderStateIcon GetOrderStateIcon(const CUnitFormation& unit, const UnitManager& units, const BattleState& scene) {
    OrderStateIcon icon;
    if (!units.IsUnitVisibleToPlayer(unit.unitIndex)) return icon;
    // The mask has one bit per side: a mask of 2 means that side 1 is the player's, and its units
    // get the first image of each pair.
    const bool commanded = (scene.playerSideMask >> (unit.side & 1)) & 1u;
    const int32_t order = unit.OrderState();
    if (const IBtlFocusableObj* t = unit.OrderTarget()) {
        const int32_t k = t->GetKind();
        if (k == kBtlObjHeadQuarters || k == kBtlObjFort)
            icon.image = commanded ? 2863 : 2867;
        else if (k == kBtlObjGate)
            icon.image = commanded ? 2864 : 2868;
        else
            icon.image = 2874;
    } else if (unit.IsLeaderOnly()) {
        icon = {6, 2871};
    } else if (order == kOrderAtHome) {
        icon = {5, 2865};
    } else if (unit.flags & kUnitMoved) {
        icon = {1, 2869};
    } else if (order == kOrderInFort) {
        icon = {4, 3822};
    }
    // Comes last and replaces whatever was chosen above, even a target's icon, once a unit with
    // order 1 has a melee contact.
    if (order == 1 && unit.contactLists && unit.contactLists[kListMelee].Count() > 0) icon = {7, 2866};
    return icon;
}

int32_t SetOrderStateIcon(CVexorSprite& sprite, const CUnitFormation& unit, const UnitManager& units,
                          const BattleState& scene) {
    const OrderStateIcon icon = GetOrderStateIcon(unit, units, scene);
    VxRect r;
    CVexorSurface* s = icon.image >= 0 ? GetImageSurface(icon.image, &r) : nullptr;
    if (!s) {
        sprite.SetVisible(false);
        return icon.code;
    }
    sprite.SetSurface(s);
    sprite.SetSourceRect(r);
    sprite.Resize(r.w, r.h);
    sprite.SetVisible(true);
    return icon.code;
}

}  // namespace battle::screen
