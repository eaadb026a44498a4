// The unit focus window: what it shows of a unit, and how it draws it.
#include "battle/screen/windows/UnitFocusWindow.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObject.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitRules.h"
#include "data/records/Military.h"
#include "frame/system/Log.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"

namespace battle::screen {

namespace {

// The picture ids below are first ids of runs or single pictures; code that indexes a run adds its
// own offset, so the order of pictures inside a run matters as much as the first id.
constexpr int32_t kWindowId = 0x40000;
// The parts, texts, digits and merged picture all use this priority plus one, which keeps them
// apart from the window's own background sprite.
constexpr int32_t kWindowPriority = 0x2FF01;
// Picture ids of set 137 and of the battle sets.
constexpr int32_t kLabelFirst = 2385;
// Two pictures for each skill cell, the held one first. Cell 3 shows 2408 + 6 = 2414 when the unit
// has the skill and 2415 when it does not.
constexpr int32_t kSkillFirst = 2408;
constexpr int32_t kTacticNameFirst = 2428;
constexpr int32_t kTacticPictureFirst = 2509;
constexpr int32_t kTroopKindFirst = 2590;
constexpr int32_t kModeFirst = 2608;
constexpr int32_t kFrameFirst = 774, kFrameLast = 782;
constexpr int32_t kLabelFrameFirst = 1162, kLabelFrameLast = 1164;
constexpr int32_t kSeparatorFirst = 675, kSeparatorLast = 677;
constexpr int32_t kIconStandIn = 2865;
// The cached status pictures; 6 is chosen by the unit's mode.
constexpr int32_t kIconPictures[8] = {2862, 2870, 2873, 2875, 2872, 3865, 3854, 3821};
// Indexed by FocusContent::mode; it replaces entry 6 of the table above when the icons are drawn.
constexpr int32_t kModeIconPictures[3] = {3854, 3852, 3853};
// How far the compact style moves up what lies below the tactic picture, which that style leaves
// out. The skill cells go from y 155 to 119 and the target row from 192 to 156. DrawBackground and
// ApplyLayout must use the same shift, or the target's text leaves its label.
constexpr int32_t kCompactShift = 36;

// One number of the window: its place relative to the window, its count of digits and the largest
// value shown. The cap must fit the digits: 3 go with 999, 5 with 99999, 2 with 99.
struct NumberRow {
    VxPoint at;
    int32_t digits;
    int64_t cap;
};
// Same order as the raw values in FocusValuesOf: three stats, attack, defence, siege attack,
// troops, wounded and the tactic's value. A row moved here has to move there too, and the first
// six must stay the tinted ones.
constexpr NumberRow kNumberTable[kFocusNumbers] = {
    {{41, 64}, 3, 999},  {{103, 64}, 3, 999}, {{165, 64}, 3, 999},  {{41, 80}, 3, 999},    {{103, 80}, 3, 999},
    {{165, 80}, 3, 999}, {{57, 47}, 5, 99999}, {{151, 47}, 5, 99999}, {{147, 102}, 2, 99},
};

// A label baked into the background: a framed strip, then a picture drawn over its left end. Only
// rows marked movesWhenCompact are shifted up in the compact background.
struct LabelRow {
    VxRect frame;
    int32_t picture;
    VxRect at;
    bool movesWhenCompact;
};
constexpr LabelRow kLabelTable[] = {
    {{10, 64, 52, 14}, 2385, {10, 64, 28, 16}, false},   {{72, 64, 52, 14}, 2386, {72, 64, 28, 16}, false},
    {{134, 64, 52, 14}, 2387, {134, 64, 28, 16}, false}, {{10, 80, 52, 14}, 2388, {10, 80, 28, 16}, false},
    {{72, 80, 52, 14}, 2389, {72, 80, 28, 16}, false},   {{134, 80, 52, 14}, 2390, {134, 80, 28, 16}, false},
    {{10, 47, 83, 14}, 3781, {10, 47, 28, 16}, false},   {{103, 47, 83, 14}, 3778, {103, 47, 28, 16}, false},
    {{88, 102, 73, 14}, 2391, {88, 102, 56, 16}, false}, {{10, 192, 115, 16}, 2392, {10, 192, 32, 16}, true},
    {{10, 31, 83, 14}, 3777, {10, 31, 28, 16}, false},   {{103, 31, 83, 14}, 3780, {103, 31, 28, 16}, false},
};
constexpr VxRect kSeparators[2] = {{8, 23, 180, 8}, {8, 93, 180, 8}};

// Part sprites: 0 tactic name, 1 tactic picture, 2-11 skill cells, 12 mode, 13 troop kind.
constexpr VxRect kTacticNameRect{8, 101, 76, 16};
constexpr VxRect kTacticPictureRect{14, 121, 168, 32};
// Five cells in a row, rows 18 apart. Cell 7 is column 2 of row 1, so it lies at x 8 + 72 = 80 and
// y 155 + 18 = 173.
constexpr VxRect SkillCell(int i) { return {8 + 36 * (i % 5), 155 + 18 * (i / 5), 36, 16}; }
constexpr VxRect kModeRect{65, 31, 28, 16};
constexpr VxRect kTroopKindRect{145, 31, 42, 16};
constexpr VxRect kNameRect{8, 7, 80, 20};
constexpr VxRect kTargetRect{45, 192, 80, 16};

// Compares the values as they are, before the caps of the number table, so a stat that is cut to
// 999 on screen still gets the tint of its real change.
uint32_t Tint(int32_t now, int32_t base) {
    return now > base ? kFocusTintUp : now < base ? kFocusTintDown : kFocusTintEven;
}

// A unit without an entry has an empty name.
std::string UnitName(const CUnitFormation& u) { return u.entry ? FormatBattleUnitName(*u.entry) : std::string(); }

// A sprite of the window at a rectangle relative to it, showing a picture.
void ShowPicture(CVexorSprite& s, int32_t id, VxPoint origin, const VxRect& at, bool sized = true) {
    // A picture that cannot be had leaves the sprite with no surface and a size of zero, so an id
    // such as -1 serves to blank a part. With sized false the sprite takes the picture's own size
    // instead of the rectangle's.
    VxRect src{};
    CVexorSurface* pic = GetImageSurface(id, &src);
    s.SetSurface(pic);
    s.SetSourceRect(src);
    const int32_t w = sized ? at.w : src.w, h = sized ? at.h : src.h;
    s.SetRect({origin.x + at.x, origin.y + at.y, pic ? w : 0, pic ? h : 0});
}

}  // namespace

// The first that is set wins: the locked target, then the object being approached, then the last
// one attacked. The result is null when none is set, and both the target's text and the missile
// mode depend on it.
const IBtlFocusableObj* FocusTargetOf(const CUnitFormation& u) {
    if (u.lockedTarget) return u.lockedTarget;
    if (u.approachObject) return u.approachObject;
    return u.lastAttackTarget;
}

// An empty string stands for no target, an unnamed kind or a fort type outside 0 to 8; Show then
// clears the target's surface instead of drawing text.
std::string FocusTargetName(const IBtlFocusableObj* t) {
    if (!t) return {};
    switch (t->GetKind()) {
        case kBtlObjUnit: {
            // The casts here and for the fort rely on GetKind telling the real class, as nothing
            // else checks it.
            const auto* unit = static_cast<const CUnitFormation*>(t);
            return FormatToString(SJ("%s隊"), UnitName(*unit).c_str());
        }
        case kBtlObjHeadQuarters:
            return SJ("本陣");
        case kBtlObjFort: {
            const int32_t type = static_cast<const CBtlObjFort*>(t)->fortType;
            if (type >= 0 && type <= 5) return SJ("兵法陣");
            if (type >= 6 && type <= 8) return SJ("強化陣");
            return {};
        }
        case kBtlObjGate:
            return SJ("城門");
        default:
            return {};
    }
}

namespace {

// Everything the window shows of the unit but its two texts.
FocusContent FocusValuesOf(const CUnitFormation* u) {
    // Without a unit the default content goes back unchanged.
    FocusContent c;
    if (!u) return c;
    const std::array<int32_t, 3> stats = u->GetEffectiveStats();
    // With no entry the stats serve as their own bases, so their tints come out even.
    const std::array<int32_t, 3> bases = u->entry ? std::array<int32_t, 3>{u->entry->leadership, u->entry->war,
                                                                           u->entry->intelligence}
                                                  : stats;
    // Missile mode chooses which attack is shown and, further down, the mode; the tint of the
    // attack does not follow it.
    const bool missile = (u->flags & kUnitMissileMode) != 0;
    const std::array<int64_t, kFocusNumbers> raw = {
        stats[0], stats[1], stats[2], missile ? u->missileAttack : u->closeAttack, u->defence, u->siegeAttack,
        u->troops, u->wounded, 0};
    // Clamped on both sides: 1200 in a three-digit field shows 999, and a negative value shows 0,
    // so no strip gets a number wider than its digits.
    for (int i = 0; i < kFocusNumbers; ++i)
        c.numbers[static_cast<std::size_t>(i)] = std::clamp<int64_t>(raw[static_cast<std::size_t>(i)], 0, kNumberTable[i].cap);
    for (int i = 0; i < 3; ++i) c.tints[static_cast<std::size_t>(i)] = Tint(stats[static_cast<std::size_t>(i)], bases[static_cast<std::size_t>(i)]);
    // The plain attack against its base, whichever attack the number shows.
    c.tints[3] = Tint(u->closeAttack, u->closeBase);
    c.tints[4] = Tint(u->defence, u->defenceBase);
    c.tints[5] = Tint(u->siegeAttack, u->siegeBase);
    // Placed after the three comparisons because it overrides them: a confused unit shows attack,
    // defence and siege attack as lowered even where they equal or exceed their bases.
    if (u->flags & kUnitConfused) c.tints[3] = c.tints[4] = c.tints[5] = kFocusTintDown;
    // A negative id means that the unit has no tactic; the value then stays 0 and
    // DrawTacticAndSkills blanks both tactic pictures.
    c.tacticId = u->GetTacticId();
    if (const CTactics* t = c.tacticId >= 0 ? TacticOf(*u, c.tacticId) : nullptr) {
        // The tactic's value: a signed 9-bit field, shown in tens.
        int32_t v = t->Get(TacticsField::commandCost) & 0x1FF;
        // Sign extension from 9 bits. A field of 130 stays 130 and shows 13; a field of 0x1F6
        // (502) becomes -10, is divided to -1 and shows 0 after the clamp.
        if (v & 0x100) v -= 0x200;
        c.numbers[8] = std::clamp(v / 10, 0, 99);
    }
    // The cells stand for entries 10 and up of the skill array, in order; without an entry they
    // keep their default.
    if (u->entry)
        for (int k = 0; k < kFocusSkillCells; ++k) c.skills[static_cast<std::size_t>(k)] = u->entry->skills[10 + k] != 0;
    // 0 is a unit outside missile mode, 1 missile mode without a target, 2 missile mode with one.
    // The number also picks the mode picture and the picture of status icon 6.
    c.mode = missile ? (FocusTargetOf(*u) ? 2 : 1) : 0;
    c.troopKind = u->troopKind;
    // Status icons, at most five (a sixth replaces the fifth).
    auto add = [&c](int32_t icon) {
        // The tests below can add five at the most, since the frenzy chain gives one icon or none.
        // A further status would bring the replacing branch into use and cost the unit its last
        // icon.
        if (c.iconCount < kFocusStatusIcons) c.icons[static_cast<std::size_t>(c.iconCount++)] = icon;
        else c.icons[kFocusStatusIcons - 1] = icon;
    };
    if (u->OrderState() < 3 && (u->flags & kUnitHidden)) add(0);
    if (u->flags & 0x20) add(4);
    // One icon for the whole chain, the earlier test winning: a unit both in frenzy and confused
    // shows only icon 1, although its tints still show the confusion.
    if (u->frenzyTime > 0) add(1);
    else if (u->flags & kUnitConfused) add(2);
    else if (u->flags & 0x40) add(3);
    else if (u->stunTime > 0) add(5);
    if (u->support) add(6);
    if (u->rescue) add(7);
    return c;
}

// Leaves out the name and the target's text, so that Show can compare before it builds any string;
// Show compares the unit and target pointers in their place.
bool SameValues(const FocusContent& a, const FocusContent& b) {
    return a.numbers == b.numbers && a.tints == b.tints && a.tacticId == b.tacticId && a.skills == b.skills &&
           a.mode == b.mode && a.troopKind == b.troopKind && a.icons == b.icons && a.iconCount == b.iconCount;
}

}  // namespace

// The complete content, texts included. Show takes the values alone first and adds the texts only
// once it knows that something has changed.
FocusContent FocusContentOf(const CUnitFormation* u) {
    FocusContent c = FocusValuesOf(u);
    if (!u) return c;
    c.name = UnitName(*u);
    c.target = FocusTargetName(FocusTargetOf(*u));
    return c;
}

// Counts the bytes of text that fit at 10 pixels for each byte, whole characters only. A width of
// 80 gives 8 cells: four double-byte characters fit, but after 7 bytes a double-byte one would
// need 9, so the result stays 7. Null text or a width under 10 gives 0.
std::size_t SqueezeFit(const char* text, int32_t scratchWidth) {
    if (!text || scratchWidth < 10) return 0;
    const std::size_t cells = static_cast<std::size_t>(scratchWidth / 10);
    std::size_t n = 0;
    while (text[n]) {
        const std::size_t len = static_cast<std::size_t>(SjisCharLength(text + n));
        if (n + len > cells) break;
        n += len;
    }
    return n;
}

// Draws the text on a temporary surface the size of scratch, then scales that into dest. The
// target is cleared first, so on failure (no allocator, or no temporary surface) it is left blank
// rather than with the previous text. Null text draws as empty.
bool DrawSqueezedText(zngl::IMemoryAllocator* allocator, const char* text, CVexorSurface& target, const VxRect& dest,
                      const VxRect& scratch) {
    target.Clear();
    MarkSurfaceWritten(target);
    CVexorSurface work;
    if (!allocator || !work.Create(scratch.w, scratch.h, allocator)) return false;
    // Only what fits the scratch area is drawn: a double-byte character is never cut.
    char fitted[256];
    CopySjisStringN(fitted, sizeof fitted, text ? text : "", SqueezeFit(text, scratch.w));
    CTextArea area;
    area.InitOnSurface(&work);
    area.ApplyTextStyle(0);
    // The cell width has to agree with the 10 pixels for each byte that SqueezeFit counts,
    // otherwise the cut no longer matches what the scratch area holds.
    area.SetGlyphCell(10, 20);
    area.DrawTextAt(0, 0, fitted, 0);
    target.Blit(&work, dest, scratch, 255, 0xff404040u, ScaleMode::Bilinear, BlitOp::BlendAlphaLayer);
    MarkSurfaceWritten(target);
    return true;
}

// ---- the window ----------------------------------------------------------------

CBtlUnitFocusWindow::~CBtlUnitFocusWindow() {
    // Release clears created_, so a window released earlier is not torn down twice. The qualified
    // name states which Release runs, as a destructor does not dispatch to derived classes.
    if (created_) CBtlUnitFocusWindow::Release();
}

// Returns false without an allocator or when the window's sprite or a surface cannot be made. A
// missing image set is only logged, and the window is still built. It ends hidden; Show brings it
// up.
bool CBtlUnitFocusWindow::Create(zngl::IMemoryAllocator* allocator, CView* parent) {
    if (!allocator) return false;
    // Remembered so that Release gives the set back only if this load succeeded.
    setHeld_ = LoadImageSet(kFocusImageSet) == 1;
    if (!setHeld_) GetErrLog().Writef("unit focus window: image set %d is not loaded\n", kFocusImageSet);
    alloc_ = allocator;
    lastUnit_ = nullptr;
    lastTarget_ = nullptr;
    Setup(allocator, kWindowId, kWindowPriority, {0, 0, kFocusW, kFocusFullH}, parent);
    // A details box: the pointer passes through it to the map and the windows below.
    SetFlags(kViewInput, false);
    CVexorSprite* own = CreateSprite({0, 0, kFocusW, kFocusFullH});
    if (!own || !fullBack_.Create(kFocusW, kFocusFullH, allocator) ||
        !compactBack_.Create(kFocusW, kFocusCompactH, allocator) || !nameSurface_.Create(kNameRect.w, kNameRect.h, allocator) ||
        !targetSurface_.Create(kTargetRect.w, kTargetRect.h, allocator) ||
        !flatPicture_.Create(kFocusW, kFocusFullH, allocator)) {
        // Set before the call because Release returns at once while created_ is false; this way
        // the surfaces and the image set already taken are given back.
        created_ = true;
        Release();
        return false;
    }
    created_ = true;
    own->AddToCurrentScreen();
    // Both backgrounds are drawn once here. Show only switches the sprite between them, so
    // changing style costs no redraw of frames and labels.
    DrawBackground(fullBack_, false);
    DrawBackground(compactBack_, true);
    const int32_t p = kWindowPriority + 1;
    // Parts, icons and texts enter the screen in the order that PartSprites lists them, and the
    // digit strips are created after them. UnmergeParts restores that same order, so a change here
    // must be made there too.
    for (CVexorSprite& s : parts_) {
        s.Bind(p, {}, this, 2);
        ShowPicture(s, kLabelFirst, GetAbsolutePosition(), {0, 0, 0, 0});
        s.SetVisible(false);
        s.AddToCurrentScreen();
    }
    for (CVexorSprite& s : icons_) {
        s.Bind(p, {}, this, 2);
        ShowPicture(s, kIconStandIn, GetAbsolutePosition(), {0, 0, 20, 20});
        s.SetVisible(false);
        s.AddToCurrentScreen();
    }
    nameSurface_.flags |= kSurfaceToolkitOwn;
    targetSurface_.flags |= kSurfaceToolkitOwn;
    textSprites_[0].Create(&nameSurface_, p, this, 2);
    textSprites_[1].Create(&targetSurface_, p, this, 2);
    for (CVexorSprite& s : textSprites_) {
        s.SetVisible(false);
        s.AddToCurrentScreen();
    }
    // The merged parts' picture: in the screen only while parts are drawn through it.
    flatPicture_.flags |= kSurfaceToolkitOwn;
    flatSprite_.Create(&flatPicture_, p, this, kSpriteOpAlphaBlend);
    flatSprite_.SetVisible(false);
    mergedCount_ = 0;
    // Makes the first MergeParts draw its picture instead of trusting the empty looks_.
    textsRedrawn_ = true;
    looks_ = {};
    for (int i = 0; i < kFocusNumbers; ++i)
        numbers_[static_cast<std::size_t>(i)].Create(1, allocator, 0, 0, kNumberTable[i].digits, p, this,
                                                     kNumberTable[i].at.x, kNumberTable[i].at.y);
    for (CDigitStrip& n : numbers_) n.SetTint(kFocusTintEven);
    // The base call, not this class's own SetVisible, which would fill in icons and numbers and
    // merge the parts while there is no unit to show.
    CView::SetVisible(false);
    if (own) own->SetVisible(false);
    ApplyLayout(true);
    return true;
}

// Draws the outer frame first, then each label's strip and picture, then the separators, since the
// later pieces lie on the earlier. The whole surface is framed at its own size, so one routine
// serves the full and the compact background.
void CBtlUnitFocusWindow::DrawBackground(CVexorSurface& s, bool compact) {
    CVexorSurface* held = &s;
    const VxRect whole{0, 0, s.width, s.height};
    BuildFramedSurface(kFrameFirst, kFrameLast, &held, whole, FrameLayout::Auto, alloc_);
    for (const LabelRow& row : kLabelTable) {
        VxRect frame = row.frame, at = row.at;
        if (compact && row.movesWhenCompact) frame.y -= kCompactShift, at.y -= kCompactShift;
        BuildFramedSurface(kLabelFrameFirst, kLabelFrameLast, &held, frame, FrameLayout::Horizontal, alloc_);
        DrawImageById(row.picture, at, &s);
    }
    for (const VxRect& r : kSeparators)
        BuildFramedSurface(kSeparatorFirst, kSeparatorLast, &held, r, FrameLayout::Horizontal, alloc_);
    MarkSurfaceWritten(s);
}

// Does nothing unless the window was created, and may be called again after it has run. Sprites
// come off the screen and are reset before their surfaces are destroyed, because they point at
// those surfaces.
void CBtlUnitFocusWindow::Release() {
    if (!created_) return;
    created_ = false;
    for (CVexorSprite* s : {&parts_[0], &parts_[1], &parts_[2], &parts_[3], &parts_[4], &parts_[5], &parts_[6],
                            &parts_[7], &parts_[8], &parts_[9], &parts_[10], &parts_[11], &parts_[12], &parts_[13],
                            &icons_[0], &icons_[1], &icons_[2], &icons_[3], &icons_[4], &textSprites_[0],
                            &textSprites_[1], &flatSprite_}) {
        s->RemoveFromScreen();
        s->Reset();
    }
    flatPicture_.Destroy();
    mergedCount_ = 0;
    looks_ = {};
    for (CDigitStrip& n : numbers_) n.Destroy();
    fullBack_.Destroy();
    compactBack_.Destroy();
    nameSurface_.Destroy();
    targetSurface_.Destroy();
    CView::Release();
    if (CView* parent = Parent()) parent->RemoveChild(this);
    if (setHeld_) ReleaseImageSet(kFocusImageSet);
    setHeld_ = false;
    // These pointers are used for comparison in Show; clearing them makes a unit shown after a new
    // Create count as new.
    lastUnit_ = nullptr;
    lastTarget_ = nullptr;
}

VxPoint CBtlUnitFocusWindow::GetSize() const {
    // Without a sprite both sizes are -1, which no real window has.
    if (!sprite_) return {-1, -1};
    return {sprite_->Rect().w, sprite_->Rect().h};
}

// Puts a unit into the window and makes it visible, redrawing only what changed: tactic, skills
// and name for another unit, the target's text for another target. A unit without an entry or a
// valid officer is ignored, and the window keeps what it had.
void CBtlUnitFocusWindow::Show(const CUnitFormation& u, VxPoint position, bool compact) {
    if (!created_ || !u.entry || !IsValidPersonId(u.entry->officer)) return;
    const bool newUnit = &u != lastUnit_;
    // Fetched before the comparison below because the target can change while every number stays
    // the same.
    const IBtlFocusableObj* target = FocusTargetOf(u);
    FocusContent c = FocusValuesOf(&u);
    // The tactic's value is drawn again only for another unit.
    if (!newUnit) c.numbers[8] = content_.numbers[8];
    // The same unit with the same values and target, shown at that place in that style:
    // the window shows all of it already (its texts follow the unit and the target).
    const VxRect now = Rect();
    if (!newUnit && HasFlag(kViewShown) && compact == compact_ && target == lastTarget_ && targetDrawn_ &&
        now.x == position.x && now.y == position.y && SameValues(c, content_))
        return;
    c.name = UnitName(u);
    c.target = FocusTargetName(target);
    compact_ = compact;
    CVexorSurface& back = compact ? compactBack_ : fullBack_;
    const VxRect r{0, 0, kFocusW, compact ? kFocusCompactH : kFocusFullH};
    sprite_->SetSurface(&back);
    sprite_->SetSourceRect(r);
    spriteLocal_ = r;
    // The base SetRect, since this class's own would lay out and merge the parts while content_
    // still holds the previous values. It has to come before DrawTacticAndSkills, which places its
    // pictures by the window's position.
    CView::SetRect({position.x, position.y, r.w, r.h});  // the parts are laid out below
    content_ = std::move(c);
    if (newUnit) {
        DrawTacticAndSkills();
        // Source and destination are both 80 by 20, so the name is not squeezed: it shows up to 8
        // bytes, and what lies beyond is dropped.
        DrawSqueezedText(alloc_, content_.name.c_str(), nameSurface_, {0, 0, kNameRect.w, kNameRect.h},
                         {0, 0, kNameRect.w, kNameRect.h});
        textsRedrawn_ = true;
        lastUnit_ = &u;
    }
    // targetDrawn_ covers a unit with no target when lastTarget_ is null too: the pointers are
    // equal, yet the surface has not been prepared.
    if (target != lastTarget_ || !targetDrawn_) {
        if (content_.target.empty()) {
            targetSurface_.Clear();
            MarkSurfaceWritten(targetSurface_);
        } else {
            // The target gets 100 pixels of scratch, 10 bytes, scaled down to 80 wide. A name of
            // four double-byte characters with the unit suffix takes exactly 10 bytes and is shown
            // whole.
            DrawSqueezedText(alloc_, content_.target.c_str(), targetSurface_, {0, 0, kTargetRect.w, kTargetRect.h},
                             {0, 0, 100, 20});
        }
        lastTarget_ = target;
        targetDrawn_ = true;
        textsRedrawn_ = true;
    }
    // Layout comes before SetVisible, which ends in MergeParts: the merge reads the final
    // rectangles and runs once for the whole change.
    ApplyLayout(!compact);
    SetVisible(true);
}

// Chooses the pictures and, with them, the sizes of the part sprites. ApplyLayout moves most of
// these parts but keeps their sizes, so it has to run after this to correct the places for the
// compact style.
void CBtlUnitFocusWindow::DrawTacticAndSkills() {
    ++tacticDraws_;
    const VxPoint o = GetAbsolutePosition();
    const int32_t tactic = content_.tacticId;
    // An id of -1 gives the sprite size zero. Tactic 0 is a real tactic, which is why the test is
    // for zero or more.
    ShowPicture(parts_[0], tactic >= 0 ? kTacticNameFirst + tactic : -1, o, kTacticNameRect);
    ShowPicture(parts_[1], tactic >= 0 ? kTacticPictureFirst + tactic : -1, o, kTacticPictureRect);
    for (int k = 0; k < kFocusSkillCells; ++k)
        ShowPicture(parts_[static_cast<std::size_t>(2 + k)],
                    kSkillFirst + 2 * k + (content_.skills[static_cast<std::size_t>(k)] ? 0 : 1), o, SkillCell(k), false);
    // A mode outside 0 to 2 gets an empty rectangle, so no picture beyond the three of the run
    // appears.
    const bool knownMode = content_.mode >= 0 && content_.mode <= 2;
    ShowPicture(parts_[12], kModeFirst + content_.mode, o, knownMode ? kModeRect : VxRect{kModeRect.x, kModeRect.y, 0, 0});
    ShowPicture(parts_[13], kTroopKindFirst + content_.troopKind, o, kTroopKindRect);
}

// Places every part for the window's present position and style. Sizes are read back from the
// sprites where ShowPicture set them, so a part blanked for want of a picture stays blank.
void CBtlUnitFocusWindow::ApplyLayout(bool full) {
    const VxPoint o = GetAbsolutePosition();
    const int32_t shift = full ? 0 : kCompactShift;
    auto place = [&o](CVexorSprite& s, int32_t x, int32_t y, int32_t w, int32_t h) { s.SetRect({o.x + x, o.y + y, w, h}); };
    const VxRect name = parts_[0].Rect();
    place(parts_[0], kTacticNameRect.x, kTacticNameRect.y, name.w, name.h);
    // The compact style hides the tactic picture by giving it size zero, and the full style
    // restores the fixed size. The sprite keeps its picture, so changing style needs no reload.
    place(parts_[1], kTacticPictureRect.x, kTacticPictureRect.y, full ? kTacticPictureRect.w : 0,
          full ? kTacticPictureRect.h : 0);
    for (int k = 0; k < kFocusSkillCells; ++k) {
        CVexorSprite& s = parts_[static_cast<std::size_t>(2 + k)];
        const VxRect cell = SkillCell(k);
        place(s, cell.x, cell.y - shift, s.Rect().w, s.Rect().h);
    }
    place(parts_[12], kModeRect.x, kModeRect.y, parts_[12].Rect().w, parts_[12].Rect().h);
    place(parts_[13], kTroopKindRect.x, kTroopKindRect.y, parts_[13].Rect().w, parts_[13].Rect().h);
    place(textSprites_[0], kNameRect.x, kNameRect.y, kNameRect.w, kNameRect.h);
    place(textSprites_[1], kTargetRect.x, kTargetRect.y - shift, kTargetRect.w, kTargetRect.h);
    // Icons run from right to left: 166, 144, 122, 100 and 78 for the fifth.
    for (int i = 0; i < kFocusStatusIcons; ++i) place(icons_[static_cast<std::size_t>(i)], 166 - 22 * i, 9, 20, 20);
    for (CDigitStrip& n : numbers_) n.Layout();
}

void CBtlUnitFocusWindow::ShowIcons() {
    const VxPoint o = GetAbsolutePosition();
    for (int i = 0; i < kFocusStatusIcons; ++i) {
        CVexorSprite& s = icons_[static_cast<std::size_t>(i)];
        const bool shown = i < content_.iconCount;
        iconShown_[static_cast<std::size_t>(i)] = shown;
        // An icon not in use keeps its old picture; SetVisible hides it through iconShown_.
        if (!shown) continue;
        const int32_t index = content_.icons[static_cast<std::size_t>(i)];
        int32_t picture = kIconPictures[index];
        if (index == 6) picture = kModeIconPictures[content_.mode >= 0 && content_.mode <= 2 ? content_.mode : 0];
        VxRect src{};
        s.SetSurface(GetImageSurface(picture, &src));
        // At most 20 by 16 pixels of the picture are taken, so a larger one does not run into its
        // neighbour 22 pixels away.
        s.SetSourceRect({src.x, src.y, std::min(src.w, 20), std::min(src.h, 16)});
        s.SetRect({o.x + 166 - 22 * i, o.y + 9, 20, 20});
    }
}

void CBtlUnitFocusWindow::SetVisible(bool on) {
    CView::SetVisible(on);
    // Comes before the loop below, which reads the iconShown_ flags set by it.
    if (on) ShowIcons();
    for (int i = 0; i < kFocusStatusIcons; ++i)
        icons_[static_cast<std::size_t>(i)].SetVisible(on && iconShown_[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kFocusNumbers; ++i) {
        CDigitStrip& n = numbers_[static_cast<std::size_t>(i)];
        n.SetShown(on);
        n.SetNumber(content_.numbers[static_cast<std::size_t>(i)]);
        // Only the first six numbers carry a tint from the content; troops, wounded and the
        // tactic's value keep the even tint given in Create.
        if (i < 6) n.SetTint(content_.tints[static_cast<std::size_t>(i)]);
    }
    for (CVexorSprite& s : parts_) s.SetVisible(on);
    for (CVexorSprite& s : textSprites_) s.SetVisible(on);
    // Last, because the merge reads the visibility, pictures and colours set above. When the
    // window is hidden, this same call puts the parts back as separate sprites.
    if (created_) MergeParts();
}

// Moves the parts with the window. While it is hidden only the layout is done, as the next
// SetVisible merges anyway.
void CBtlUnitFocusWindow::SetRect(const VxRect& rect) {
    const VxRect was = Rect();
    CView::SetRect(rect);
    if (!created_) return;
    ApplyLayout(!compact_);
    if (!HasFlag(kViewShown)) return;
    // Moved without a change of size: every part keeps its place in the window, so the
    // merged picture holds what it held and only moves along.
    if (rect.w == was.w && rect.h == was.h && MergedPictureStands()) {
        flatSprite_.SetRect(sprite_->Rect());
        return;
    }
    MergeParts();
}

// ---- merged parts ----
void CBtlUnitFocusWindow::SetMergedParts(bool on) {
    // Can be switched while the window is shown: MergeParts then either builds the picture or puts
    // the separate sprites back.
    if (mergeOn_ == on) return;
    mergeOn_ = on;
    if (created_) MergeParts();
}

// Lists the sprites in drawing order and returns how many there are. MergeParts compares looks_
// with the new looks by index, so the order must be the same from call to call. Digits that are
// missing are skipped.
int CBtlUnitFocusWindow::PartSprites(std::array<CVexorSprite*, kPartSprites>& out) {
    int n = 0;
    for (CVexorSprite& s : parts_) out[static_cast<std::size_t>(n++)] = &s;
    for (CVexorSprite& s : icons_) out[static_cast<std::size_t>(n++)] = &s;
    for (CVexorSprite& s : textSprites_) out[static_cast<std::size_t>(n++)] = &s;
    for (CDigitStrip& strip : numbers_)
        for (int i = 0; i < strip.Count() && n < kPartSprites; ++i)
            if (CVexorSprite* d = strip.Digit(i)) out[static_cast<std::size_t>(n++)] = d;
    return n;
}

// True when the merged picture is on the window's screen, holds the current texts and was made for
// the window's present size. SetRect may then move the picture alone without comparing the parts.
bool CBtlUnitFocusWindow::MergedPictureStands() const {
    const CVexorSpriteScreen* screen = sprite_ ? sprite_->Screen() : nullptr;
    // Every change of a part is followed by MergeParts, which leaves the texts marked drawn.
    return mergeOn_ && screen && flatSprite_.Screen() == screen && !textsRedrawn_ && flatPicture_.pixels &&
           SameRect(flatSprite_.SourceRect(), VxRect{0, 0, sprite_->Rect().w, sprite_->Rect().h});
}

void CBtlUnitFocusWindow::UnmergeParts() {
    // Both tests are needed: with no part merged the picture can still be in the screen, hidden.
    if (mergedCount_ == 0 && !flatSprite_.Screen()) return;
    CVexorSpriteScreen* screen = sprite_ ? sprite_->Screen() : nullptr;
    std::array<CVexorSprite*, kPartSprites> parts{};
    const int n = PartSprites(parts);
    // Out and in again in drawing order: the merged ones were out of the screen.
    for (int i = 0; i < n; ++i) parts[static_cast<std::size_t>(i)]->RemoveFromScreen();
    flatSprite_.RemoveFromScreen();
    for (int i = 0; i < n; ++i) {
        CVexorSprite& s = *parts[static_cast<std::size_t>(i)];
        if (screen) s.AddToScreen(screen);
        else s.AddToCurrentScreen();
    }
    mergedCount_ = 0;
    // Forgetting the looks and marking the texts makes the next MergeParts rebuild both the
    // screen's list and the picture.
    looks_ = {};
    textsRedrawn_ = true;
}

// Replaces the parts that can be drawn flat by one picture, to leave fewer sprites on the screen.
// It must follow each change of a part. It works in steps: record each part's look, compare with
// the last merge, rebuild the screen's list if a part went in or out, and redraw the picture if
// anything differs.
void CBtlUnitFocusWindow::MergeParts() {
    CVexorSpriteScreen* screen = sprite_ ? sprite_->Screen() : nullptr;
    // Merging needs a shown window on a screen and a picture at least as large as the window, as
    // the copy below does not clip to the picture. Otherwise the parts go back to being sprites.
    if (!mergeOn_ || !HasFlag(kViewShown) || !screen || !flatPicture_.pixels || !sprite_ ||
        sprite_->Rect().w > flatPicture_.width || sprite_->Rect().h > flatPicture_.height) {
        UnmergeParts();
        flatSprite_.SetVisible(false);
        return;
    }
    std::array<CVexorSprite*, kPartSprites> parts{};
    const int n = PartSprites(parts);
    const VxRect box = sprite_->Rect();
    // Which parts the picture takes, in drawing order: a plain sprite that blends 1:1 at full
    // alpha (tinted or not) without depth, inside the window, meeting no part drawn before it.
    // Every other part stays a sprite, drawn after the picture; so a part after one of those
    // that it meets stays a sprite too. Parts that draw nothing go with the picture.
    std::array<PartLook, kPartSprites> looks{};
    std::array<VxRect, kPartSprites> taken{};
    int takenCount = 0, merged = 0;
    for (int i = 0; i < n; ++i) {
        const CVexorSprite& s = *parts[static_cast<std::size_t>(i)];
        PartLook& l = looks[static_cast<std::size_t>(i)];
        const VxRect r = s.Rect();
        l.surface = s.Surface();
        l.src = s.SourceRect();
        l.at = {r.x - box.x, r.y - box.y, r.w, r.h};
        l.colour = s.Colour();
        l.alpha = s.Alpha();
        l.op = s.Operator();
        l.visible = s.IsVisible();
        const VxRect covered = s.CoveredRect();
        const bool nothing = !l.visible || !l.surface || !l.surface->pixels || RectEmpty(covered) ||
                             RectEmpty(IntersectRect(l.src, VxRect{0, 0, l.surface->width, l.surface->height}));
        if (nothing) {
            // The reset look is the same each time, so changes to a hidden part cause no redraw.
            // It counts as merged and thus stays off the screen's list, but it does not enter
            // taken and blocks no other part.
            l = PartLook{};  // where it lies or what it would show does not matter
            l.merged = true;
            continue;
        }
        // The exact class is asked for because a derived sprite may draw in its own way, which a
        // plain copy of pixels would not repeat.
        bool clear = typeid(s) == typeid(CVexorSprite) && l.op == kSpriteOpAlphaBlend && l.alpha == 255 &&
                     !s.TestsDepth() && !s.WritesDepth() && !s.NeedsTargetClip() &&
                     SameRect(IntersectRect(covered, box), covered);
        // Example: the fifth icon spans x 78 to 98 and the name 8 to 88, at overlapping heights.
        // The icon comes first in the list, so the name meets it and stays a sprite above the
        // picture.
        for (int k = 0; k < takenCount && clear; ++k) clear = !RectsOverlap(taken[static_cast<std::size_t>(k)], covered);
        // Entered whether or not the part is merged: a later part that overlaps one left as a
        // sprite must also stay a sprite, or it would end up beneath it.
        taken[static_cast<std::size_t>(takenCount++)] = covered;
        l.merged = clear;
        merged += clear ? 1 : 0;
    }
    // The screen's list changes only when the picture comes into it or a part goes in or out
    // of the picture: a text drawn anew (another unit's name) redraws the picture in place.
    bool samePlaces = flatSprite_.Screen() == screen;
    // A look holds the surface's pointer, not its pixels, so a text redrawn on the same surface
    // compares equal; textsRedrawn_ reports that change.
    bool sameLooks = samePlaces && !textsRedrawn_;
    for (int i = 0; i < n && samePlaces; ++i) {
        const PartLook& now = looks[static_cast<std::size_t>(i)];
        const PartLook& was = looks_[static_cast<std::size_t>(i)];
        samePlaces = now.merged == was.merged;
        sameLooks = sameLooks && now == was;
    }
    if (!samePlaces) {
        // The picture first, then the parts it does not take, in their order.
        for (int i = 0; i < n; ++i) parts[static_cast<std::size_t>(i)]->RemoveFromScreen();
        flatSprite_.RemoveFromScreen();
        flatSprite_.AddToScreen(screen);
        for (int i = 0; i < n; ++i)
            if (!looks[static_cast<std::size_t>(i)].merged) parts[static_cast<std::size_t>(i)]->AddToScreen(screen);
    }
    // The loop above stops at the first part that changed sides, leaving sameLooks unfinished, so
    // samePlaces has to be tested as well.
    if (!sameLooks || !samePlaces) {
        // Each taken part's pixels as its blend takes them: its source clipped to its surface,
        // the tint applied. The parts meet none of one another, so each pixel holds at most one.
        flatPicture_.Clear();
        for (int i = 0; i < n; ++i) {
            const PartLook& l = looks[static_cast<std::size_t>(i)];
            const CVexorSprite& s = *parts[static_cast<std::size_t>(i)];
            if (!l.merged || !l.visible || !l.surface || !l.surface->pixels || RectEmpty(s.CoveredRect())) continue;
            const VxRect sr = IntersectRect(l.src, VxRect{0, 0, l.surface->width, l.surface->height});
            if (RectEmpty(sr)) continue;
            // Shifts the target by what was clipped off the source. With at.x 10, a source x of -3
            // and width 20, the clipped source starts at 0 with width 17 and lands at x 13.
            const VxRect d{l.at.x + (sr.x - l.src.x), l.at.y + (sr.y - l.src.y), sr.w, sr.h};
            for (int32_t y = 0; y < d.h; ++y) {
                const uint32_t* from = l.surface->PixelAt(sr.x, sr.y + y);
                uint32_t* to = flatPicture_.PixelAt(d.x, d.y + y);
                // The neutral colour changes nothing, so whole rows are copied; other colours are
                // multiplied in pixel by pixel, because the merged sprite itself carries no tint
                // for single parts.
                if (l.colour == kNeutralColour) {
                    std::copy(from, from + d.w, to);
                } else {
                    for (int32_t x = 0; x < d.w; ++x) to[x] = kernels::ModulateColour(from[x], l.colour);
                }
            }
        }
        MarkSurfaceWritten(flatPicture_);
        ++mergedDraws_;
        looks_ = looks;
        textsRedrawn_ = false;
    }
    mergedCount_ = merged;
    // Only the window's part of the picture is shown, which in the compact style is its upper
    // portion. MergedPictureStands compares this rectangle to detect a change of size.
    flatSprite_.SetSourceRect({0, 0, box.w, box.h});
    flatSprite_.SetRect(box);
    // Only parts with something to draw are counted, so a picture with nothing on it stays hidden.
    flatSprite_.SetVisible(merged > 0);
}
// ---- end of merged parts ----

}  // namespace battle::screen
