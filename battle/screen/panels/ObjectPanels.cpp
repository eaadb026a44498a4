/*
 * Draws information panels for forts, headquarters and points into surfaces of their own and then
 * places them on request. Battle state is first packed into a word of bits and a side flag, and
 * the Create methods use these to pick between lit and unlit pictures. A later change of that
 * state does not show until Create runs again, whereas the headquarters numbers are read whenever
 * their panel is shown. BattleObjectPanels owns the panels and reaches them by window number
 * through Slot. A panel must be positioned before it is shown, because the headquarters view
 * copies its place from the sprite at that moment.
 */
#include "battle/screen/panels/ObjectPanels.h"

#include <algorithm>

#include "battle/core/BattleState.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace battle::screen {

namespace {

// The plain stand-in of a missing picture: a dark grey box with a lighter rim.
constexpr uint32_t kStandInFill = 0xFF383430u, kStandInRim = 0xFF807870u;
// Cells and headers take these sizes when their pictures are missing.
constexpr VxPoint kHeaderSize{130, 22}, kCellSize{72, 20}, kMarkSize{80, 18}, kHqCellSize{92, 18};

void StandIn(CVexorSurface& s, const VxRect& r) {
    // The whole box is filled with the rim colour and then covered one pixel in from each edge: a
    // 72 x 20 box gets a 70 x 18 centre. A box two pixels or less in either direction stays all
    // rim.
    s.FillRect(r, kStandInRim, 0);
    if (r.w > 2 && r.h > 2) s.FillRect({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kStandInFill, 0);
}

// Draws picture `id` at (x, y) at its own size; a missing one is logged (once, by the image
// lookup) and a plain box of `fallback` stands in. Answers the size drawn.
VxPoint DrawPicture(CVexorSurface& s, int32_t id, int32_t x, int32_t y, VxPoint fallback, uint32_t colour = kNeutralColour) {
    VxRect src;
    CVexorSurface* p = FindWidgetImage(id, &src);
    if (!p) {
        StandIn(s, {x, y, fallback.x, fallback.y});
        return fallback;
    }
    // Target and source have the same size, so the picture is not scaled; the fallback size plays
    // no part once a picture is found.
    s.Blit(p, {x, y, src.w, src.h}, src, 255, colour, ScaleMode::OneToOne, BlitOp::Blend);
    return {src.w, src.h};
}

// The size of picture `id`, or the fallback when it is missing.
VxPoint PictureSize(int32_t id, VxPoint fallback) {
    VxRect r;
    return FindWidgetImage(id, &r) ? VxPoint{r.w, r.h} : fallback;
}

}  // namespace

uint32_t FortPanelBits(const CBtlObjFort& fort, const BattleState& scene) {
    // A siege battle with ability flags 0 and 9 set gives 0x1 + 0x200 + 0x8000 = 0x8201.
    uint32_t bits = 0;
    for (int i = 0; i < kFortFlags; ++i)
        if (fort.abilityFlags[i] != 0) bits |= 1u << i;
    if (scene.siege != 0) bits |= kFortSiegeBit;
    return bits;
}

uint32_t HeadquartersPanelBits(int32_t side, const BattleState& scene) {
    if (!scene.setup || (side != 0 && side != 1)) return 0;
    // Side flags of 0x28 have bits 3 and 5 set: shifted down they give 5, and shifted up by 12
    // they give 0x5000, which lights the first and third cells.
    return ((static_cast<uint32_t>(scene.setup->sideFlags[side]) >> 3) & 7u) << 12;
}

int32_t PanelSideFlag(int32_t side, const BattleState& scene) {
    // BattleObjectPanels::Create passes side 2 for a point kind that is not on the battlefield and
    // relies on this answer.
    if (side != 0 && side != 1) return 1;
    return ((scene.playerSideMask >> side) & 1) ? 0 : 1;
}

// ---- CFortInfo --------------------------------------------------------------------------

int CFortInfo::Create(zngl::IMemoryAllocator* allocator, int32_t sideFlag, int32_t kind, uint32_t bits) {
    // Dropping the old panel first allows a repeated Create, and leaves the panel empty if one of
    // the checks below fails.
    ReleaseSprite();
    if (kind < 0 || kind > 8) {
        GetErrLog().Writef("battle panels: no panel of kind %d\n", kind);
        return 0;
    }
    CImageSetHold hold;
    // The set must be held before PictureSize is called, since the size of a point panel comes
    // from its background picture.
    hold.Hold({kPanelImageSet});
    const int32_t flag = sideFlag ? 1 : 0;
    const bool fort = kind <= 5;
    // Kinds 6 to 8 index the three-entry picture tables as 0 to 2; the range check above keeps the
    // index valid.
    const int32_t back = fort ? -1 : kPointBackImages[kind - 6];
    const VxPoint size = fort ? VxPoint{kFortPanelW, kFortPanelH} : PictureSize(back, {kPointPanelW, kPointPanelH});
    if (!panel_.CreateSurface(allocator, {0, 0}, kPanelPriority, size, nullptr, true)) {
        GetErrLog().Writef("battle panels: no surface for a panel of kind %d\n", kind);
        return 0;
    }
    CVexorSurface& s = *panel_.OwnSurface();
    if (fort) {
        CVexorSurface* held = &s;
        if (!BuildFramedSurface(kPanelFrameFirst, kPanelFrameLast, &held, {0, 0, kFortPanelW, kFortPanelH},
                                FrameLayout::Auto, allocator))
            StandIn(s, {0, 0, kFortPanelW, kFortPanelH});
        DrawPicture(s, kFortHeaderImage + flag, 7, 5, kHeaderSize);
        for (int32_t i = 0; i < 7; ++i) {
            // Pictures come in pairs, lit then unlit: cell 4 is 3795 + 8 = 3803 when its bit is
            // set and 3804 when it is clear. It stands in column 1 of row 1, which with 72 x 20
            // cells is (80, 52).
            const int32_t id = kFortCellImage + 2 * i + ((bits >> i) & 1u ? 0 : 1);
            // The step between cells is taken from the cell's own picture, so the grid is even
            // only while the pictures share one size.
            const VxPoint c = PictureSize(id, kCellSize);
            DrawPicture(s, id, 8 + (i % 3) * c.x, 32 + (i / 3) * c.y, kCellSize, 0xFF404040u);
        }
        for (int32_t i = 0; i < 3; ++i) {
            // The lower cells skip bits 7 and 8, which no cell shows. Cell 1 tests bit 10 and uses
            // picture 3811 or 3812.
            const int32_t id = kFortLowerCellImage + 2 * i + ((bits >> (9 + i)) & 1u ? 0 : 1);
            const VxPoint c = PictureSize(id, kCellSize);
            DrawPicture(s, id, 8 + i * c.x, 92, kCellSize);
        }
        if (bits & kFortSiegeBit) DrawPicture(s, kFortSpecialMarkImage, 143, 9, kMarkSize);
    } else {
        DrawPicture(s, back, 0, 0, size);
        // A point panel has no cells and ignores the bits. Kind 7 uses entry 1, so its header is
        // 3786 or, with the side flag set, 3787.
        DrawPicture(s, kPointHeaderImages[kind - 6] + flag, 7, 5, kHeaderSize);
    }
    // BindPanel reads the surface without a null check, so it may run only after CreateSurface has
    // succeeded.
    BindPanel();
    created_ = true;
    return 1;
}

void CFortInfo::BindPanel() {
    const CVexorSurface* s = panel_.OwnSurface();
    panel_.SetAlpha(255);
    panel_.SetColour(kNeutralColour);
    panel_.SetParent(nullptr);
    panel_.SetPriority(kPanelPriority);
    panel_.SetSourceRect({0, 0, s->width, s->height});
    panel_.SetRect({0, 0, s->width, s->height});
    panel_.AddToCurrentScreen();
    panel_.SetVisible(false);
}

void CFortInfo::ReleaseSprite() {
    // The surface is tested as well as the flag, so a surface left without a finished panel is
    // still released; with neither there is nothing to do.
    if (!created_ && !panel_.OwnSurface()) return;
    panel_.ReleaseSurface();
    created_ = false;
}

VxPoint CFortInfo::GetSize() const {
    if (!created_) return {0, 0};
    // The source rectangle stays the same when the panel moves, so it gives the drawn size
    // wherever the panel stands.
    const VxRect& r = panel_.SourceRect();
    return {r.w, r.h};
}

void CFortInfo::SetPanelPosition(VxPoint at) {
    if (!created_) return;
    const VxPoint size = GetSize();
    panel_.SetRect({at.x, at.y, size.x, size.y});
}

void CFortInfo::SetVisible(bool on) {
    if (created_ && panel_.IsVisible() != on) panel_.SetVisible(on);
}

// ---- CHeadQurterInfo ----------------------------------------------------------------------

int CHeadQurterInfo::Create(int32_t side, zngl::IMemoryAllocator* allocator, int32_t sideFlag, uint32_t bits) {
    ReleaseSprite();
    // Any number other than 1 is taken as side 0, which keeps side_ usable as an index into the
    // two-sided arrays.
    side_ = side == 1 ? 1 : 0;
    CImageSetHold hold;
    hold.Hold({kPanelImageSet});
    const int32_t back = kHeadquartersBackImage + side_;
    const VxPoint size = PictureSize(back, {kHeadquartersPanelW, kHeadquartersPanelH});
    if (!panel_.CreateSurface(allocator, {0, 0}, kPanelPriority, size, nullptr, true)) {
        GetErrLog().Writef("battle panels: no surface for side %d's headquarters panel\n", side_);
        return 0;
    }
    CVexorSurface& s = *panel_.OwnSurface();
    DrawPicture(s, back, 0, 0, size);
    DrawPicture(s, kHeadquartersHeaderImage + (sideFlag ? 1 : 0), 7, 5, kHeaderSize);
    for (int32_t i = 0; i < 3; ++i) {
        // Bits of 0x5000 set bits 12 and 14, so the three cells use pictures 3815 (lit), 3818
        // (unlit) and 3819 (lit).
        const int32_t id = kHeadquartersCellImage + 2 * i + ((bits >> (12 + i)) & 1u ? 0 : 1);
        const VxPoint c = PictureSize(id, kHqCellSize);
        DrawPicture(s, id, 8 + i * c.x, 50, kHqCellSize);
    }
    BindPanel();
    created_ = true;
    // The view carries the numbers: it stands where the panel stands.
    Setup(allocator, 0, kPanelPriority, {0, 0, size.x, size.y}, nullptr);
    // The view is there to carry the digit strips and takes no input itself.
    SetFlags(kViewInput, false);
    for (CDigitStrip* strip : {&strip1_, &strip2_}) {
        const VxPoint at = strip == &strip1_ ? kStrip1At : kStrip2At;
        // Without the digit fonts the panel shows no numbers (the strips log nothing more).
        if (!strip->Create(1, allocator, 0, 0, kStripDigits, kPanelPriority + 1, this, at.x, at.y)) continue;
        strip->SetTint(0x3f3f372fu);
        strip->SetShown(false);
    }
    // The base version is called because the override would also set the numbers and lay out the
    // strips.
    CView::SetVisible(false);
    return 1;
}

void CHeadQurterInfo::ReleaseSprite() {
    // The strips were created with this view as their owner and are destroyed before the panel
    // beneath them.
    strip1_.Destroy();
    strip2_.Destroy();
    CFortInfo::ReleaseSprite();
}

void CHeadQurterInfo::SetVisible(bool on) {
    if (!created_) return;
    CView::SetVisible(on);
    CFortInfo::SetVisible(on);
    // Hiding, or showing without a bound scene, keeps the last numbers. A pool of 1250000 is shown
    // as 999999 and a negative one as 0.
    if (on && scene_) {
        const std::size_t s = static_cast<std::size_t>(side_);
        shown1_ = std::clamp<int64_t>(scene_->reservePool[s], 0, kStripMax);
        shown2_ = std::clamp<int64_t>(scene_->secondPool[s], 0, kStripMax);
    }
    strip1_.SetNumber(shown1_);
    strip2_.SetNumber(shown2_);
    // SetPanelPosition moves only the sprite. The view takes over its rectangle here, before
    // Layout places the strips, so numbers on a panel moved while visible follow at the next
    // SetVisible.
    const VxRect r = panel_.CoveredRect();
    SetRect({r.x, r.y, r.w, r.h});
    for (CDigitStrip* strip : {&strip1_, &strip2_}) {
        strip->SetShown(on);
        strip->Layout();
    }
}

// ---- BattleObjectPanels -------------------------------------------------------------------

void BattleObjectPanels::Create(zngl::IMemoryAllocator* allocator, const BattleState& scene,
                                const CBtlObjManager& objects) {
    Release();
    // The fort panel belongs to the battlefield's first fort of kind 0-5.
    for (const CBtlObjFort* f : objects.forts) {
        // Empty entries and points are passed over. The search stops at the first fort that fits,
        // even if its panel could not be drawn.
        if (!f || f->fortType < 0 || f->fortType > 5) continue;
        if (!fort_.Create(allocator, PanelSideFlag(f->side, scene), f->fortType, FortPanelBits(*f, scene)))
            GetErrLog().Writef("battle panels: the fort panel could not be drawn\n");
        break;
    }
    for (int32_t side = 0; side < 2; ++side) {
        CHeadQurterInfo& hq = headquarters_[static_cast<std::size_t>(side)];
        // The pointer is kept and read at each showing, so the scene must outlive these panels or
        // be bound anew.
        hq.Bind(&scene);
        hq.Create(side, allocator, PanelSideFlag(side, scene), HeadquartersPanelBits(side, scene));
    }
    // A point panel takes the side of the first point of its kind (none without one).
    for (int32_t k = 0; k < 3; ++k) {
        // Stays 2, meaning no side, when no point of this kind exists; the panel is drawn all the
        // same, with the side flag set.
        int32_t side = 2;
        for (const CBtlObjFort* f : objects.forts)
            if (f && f->fortType == 6 + k) {
                side = f->side;
                break;
            }
        points_[static_cast<std::size_t>(k)].Create(allocator, PanelSideFlag(side, scene), 6 + k, 0);
    }
}

void BattleObjectPanels::Release() {
    fort_.ReleaseSprite();
    for (CHeadQurterInfo& h : headquarters_) h.ReleaseSprite();
    for (CFortInfo& p : points_) p.ReleaseSprite();
}

CFortInfo* BattleObjectPanels::Slot(int32_t w) {
    if (w == 0) return &fort_;
    // Window 2 is headquarters_[1] and window 5 is points_[2]. The base pointer is enough for
    // callers, since SetVisible is virtual and reaches the headquarters version.
    if (w == 1 || w == 2) return &headquarters_[static_cast<std::size_t>(w - 1)];
    if (w >= 3 && w < kCount) return &points_[static_cast<std::size_t>(w - 3)];
    return nullptr;
}

// Casting away const is harmless to the object here, as Slot only picks an address and changes
// nothing.
const CFortInfo* BattleObjectPanels::Panel(int32_t w) const { return const_cast<BattleObjectPanels*>(this)->Slot(w); }

void BattleObjectPanels::Show(int32_t w, Vec2 at) {
    CFortInfo* p = Slot(w);
    if (!p || !p->IsCreated()) return;
    // The position comes first because showing a headquarters panel lays out its numbers from it.
    p->SetPanelPosition({at.x, at.y});
    p->SetVisible(true);
}

void BattleObjectPanels::Hide(int32_t w) {
    // A panel that is already hidden is left alone, so HideAll does not lay out the headquarters
    // strips again for nothing.
    if (CFortInfo* p = Slot(w); p && p->IsPanelShown()) p->SetVisible(false);
}

void BattleObjectPanels::HideAll() {
    for (int32_t w = 0; w < kCount; ++w) Hide(w);
}

VxPoint BattleObjectPanels::Size(int32_t w) const {
    const CFortInfo* p = Panel(w);
    return p ? p->GetSize() : VxPoint{0, 0};
}

bool BattleObjectPanels::IsShown(int32_t w) const {
    const CFortInfo* p = Panel(w);
    return p && p->IsPanelShown();
}

}  // namespace battle::screen
