/*
 * Paints a small card for each facility slot of the city view, with an overlay sprite for its
 * level and work bars. MakePlateContent condenses the game records into a plain PlateContent, and
 * FacilityPlateLayer::Draw compares that with what the slot shows and repaints only on a
 * difference. A repaint fills the looks side by side on one surface, and the button picks its look
 * by source rectangle, so a change of state needs no drawing. Init has to run first, because the
 * slot methods ignore an index outside the count it sets. Button and overlay are separate objects
 * that SetPosition, SetPriority and Show keep together.
 */
#include "strategy/screen/city/FacilityPlates.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "strategy/screen/ScreenCommon.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace cityview {

namespace {

// Rectangles are relative to one plate column. The drawing code below finds them by index and
// takes its image ids from plateimg, so the order of the entries must not change: 4 to 8 are the
// five pips, 13 to 15 the ability digits, 18 and 19 the two skill icons.
constexpr std::array<PlatePart, 20> kParts{{
    {190, {0, 0, 110, 72}},  {190, {38, 16, 72, 28}}, {194, {12, 10, 52, 40}}, {3304, {54, 35, 44, 8}},
    {3310, {54, 35, 12, 8}}, {3310, {62, 35, 12, 8}}, {3310, {70, 35, 12, 8}}, {3310, {78, 35, 12, 8}},
    {3310, {86, 35, 12, 8}}, {196, {50, 17, 48, 18}}, {196, {50, 20, 48, 18}}, {194, {16, 14, 32, 32}},
    {198, {17, 1, 32, 16}},  {199, {49, 1, 12, 16}},  {199, {57, 1, 12, 16}},  {199, {65, 1, 12, 16}},
    {161, {0, 32, 20, 20}},  {161, {15, 43, 12, 16}}, {161, {42, 43, 32, 16}}, {161, {74, 43, 32, 16}},
}};

// The colour multiplier of each look's column: the disabled look is darker.
constexpr std::array<uint32_t, kPlateColumns> kColumnColour{0x40404040u, 0x40404040u, 0x40404040u, 0x38303030u};
// The work bar's pieces, in a plate column under its name plate (drawn into the
// overlay like the level bar).
constexpr VxRect kWorkFrameRect{38, 45, 72, 16};
// Its width of 52 is also the full length of the work bar, which DrawOverlay passes to
// WorkBarWidth.
constexpr VxRect kWorkBackRect{41, 49, 52, 8};
// The width is the cell width in the digit picture as well, since DrawDigit steps through the
// picture by it.
constexpr VxRect kWorkDigitRect{96, 45, 12, 16};

// There is no range check here; n has to be 0 to 19.
const PlatePart& Part(int32_t n) { return kParts[static_cast<std::size_t>(n)]; }

// Draws a source rectangle of a picture into the target, tinted, when the picture exists.
void DrawPictureRect(CVexorSurface& target, int32_t image, const VxRect& dest, int32_t srcDy, int32_t srcH,
                     uint32_t colour, int32_t srcDx = 0, int32_t srcW = -1) {
    // Receives the place of the picture inside the surface that holds it, so the offsets below are
    // added to this corner and not to 0.
    VxRect src;
    CVexorSurface* pic = FindWidgetImage(image, &src);
    if (!pic) return;
    // A negative width or height stands for the whole picture in that direction.
    const VxRect from{src.x + srcDx, src.y + srcDy, srcW >= 0 ? srcW : src.w, srcH >= 0 ? srcH : src.h};
    // Rows that would run past the bottom of the picture are not drawn at all, as they would come
    // from whatever lies below it on the same surface.
    if (from.w <= 0 || from.h <= 0 || from.y + from.h > src.y + src.h) return;
    // Equal sizes are copied pixel for pixel; filtering is used only when the part is really
    // scaled.
    const bool same = from.w == dest.w && from.h == dest.h;
    DrawImageTinted({dest.x, dest.y, dest.w, dest.h}, {from.x, from.y, from.w, from.h}, &target, pic, colour, 255,
                    same ? ScaleMode::OneToOne : ScaleMode::Bilinear, BlitOp::Blend);
}

// Shifts a part into one of the looks: a part at x 12 lands at 12 + 3 * 110 = 342 in column 3.
VxRect InColumn(const VxRect& r, int32_t column) { return {r.x + kPlateWidth * column, r.y, r.w, r.h}; }

// A digit's cell of a digit picture (cell width = the part's width).
void DrawDigit(CVexorSurface& target, int32_t image, const VxRect& dest, int32_t digit, uint32_t colour) {
    // A value that is not a single digit leaves the cell blank.
    if (digit < 0 || digit > 9) return;
    // Digit 4 in a cell 12 wide is read from x 48 to 59 of the picture.
    DrawPictureRect(target, image, dest, 0, dest.h, colour, digit * dest.w, dest.w);
}

}  // namespace

const std::array<PlatePart, 20>& PlatePartTable() { return kParts; }

// Walks the target rectangle pixel by pixel and looks up the matching face and mask pixel, each
// scaled on its own, so the three rectangles may differ in size.
void BlendPlatePart(CVexorSurface& plate, const VxRect& dest, const CVexorSurface& face, const VxRect& faceSrc,
                    const CVexorSurface& mask, const VxRect& maskSrc) {
    // The size test also keeps the divisions by dest.w and dest.h below from dividing by zero.
    if (!plate.pixels || !face.pixels || !mask.pixels || dest.w <= 0 || dest.h <= 0) return;
    for (int32_t y = 0; y < dest.h; ++y) {
        const int32_t py = dest.y + y;
        if (py < 0 || py >= plate.height) continue;
        // Integer division picks the nearest lower source row: with a face 64 high and a target 32
        // high, target row 5 reads face row 10.
        const int32_t fy = faceSrc.y + y * faceSrc.h / dest.h, my = maskSrc.y + y * maskSrc.h / dest.h;
        if (fy < 0 || fy >= face.height || my < 0 || my >= mask.height) continue;
        uint32_t* out = plate.PixelAt(0, py);
        const uint32_t* f = face.PixelAt(0, fy);
        const uint32_t* m = mask.PixelAt(0, my);
        for (int32_t x = 0; x < dest.w; ++x) {
            const int32_t px = dest.x + x;
            const int32_t fx = faceSrc.x + x * faceSrc.w / dest.w, mx = maskSrc.x + x * maskSrc.w / dest.w;
            // Clipping is done for each pixel, so a rectangle partly off a surface still draws the
            // part that fits.
            if (px < 0 || px >= plate.width || fx < 0 || fx >= face.width || mx < 0 || mx >= mask.width) continue;
            // The top byte of the mask pixel is its alpha and serves as the weight of the face,
            // from 0 to 255.
            out[px] = BlendPlatePixel(f[fx], out[px], m[mx] >> 24);
        }
    }
    MarkSurfaceWritten(plate);
}

// Fills the content in stages and returns as soon as the variant is known. Fields not reached keep
// their defaults, which matters because Draw compares whole contents.
PlateContent MakePlateContent(CGameData& db, int32_t facility, int32_t mode) {
    PlateContent c;
    c.mode = mode;
    // Ids from 0 to 479 are looked up; any other, such as -1 for a slot without a facility, gives
    // a null house and ends as an Empty plate.
    const CHouse* house = facility >= 0 && facility < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility))
                                                          : nullptr;
    const FacilityFacts f = FactsOf(house);
    c.kind = f.kind;
    if (!house || !f.hasType || f.state == 0) {
        c.variant = PlateVariant::Empty;
        // An Empty plate still carries its work figures, since DrawOverlay shows the work bar for
        // every variant.
        c.workMonths = f.workMonths;
        c.workTotal = house && f.hasType ? house->GetUpgradeTurns() : 0;
        return c;
    }
    c.baseLevel = f.baseLevel;
    c.level = house->GetLevel();
    c.workMonths = f.workMonths;
    c.workTotal = house->GetUpgradeTurns();
    if (const CHouseDesign* d = house->GetDesign()) {
        const int32_t ability = d->Get(HouseDesignField::relatedAbility);
        // Anything outside 0 to 3 becomes -1, which later suppresses both the icon and the lookup
        // of the officer's ability.
        c.abilityIndex = ability >= 0 && ability <= 3 ? ability : -1;
        for (int k = 0; k < 2; ++k) c.skills[static_cast<std::size_t>(k)] = d->Get(HouseDesignField::relatedSkills, k);
    }
    const CPerson* officer = house->GetOfficer();
    const CActionUnit* unit = house->GetOfficerActionUnit();
    // Busy takes all three: an officer, an action unit for that officer, and a leader in the unit.
    if (officer && unit && unit->GetLeader()) {
        c.variant = PlateVariant::Busy;
        c.face = officer->Get(PersonField::face);
        c.abilityValue = c.abilityIndex >= 0 ? officer->GetAbility(c.abilityIndex) : 0;
        for (int k = 0; k < 2; ++k) {
            const int32_t s = c.skills[static_cast<std::size_t>(k)];
            // The range is tested first, so HasSkill is asked only about skills 0 to 19.
            c.skillLit[static_cast<std::size_t>(k)] = s >= 0 && s <= 19 && officer->HasSkill(s);
        }
        const int32_t command = unit->GetCommand();
        // Turns left are taken only when the command fits the kind: 6 with kind 5, or 3 with kind
        // 3. Otherwise the value stays -1 and no badge is drawn.
        if ((command == 6 && f.kind == 5) || (command == 3 && f.kind == 3))
            c.remainingTurns = unit->Get(ActionUnitField::turnsLeft);
        c.production = f.kind == 3;
        return c;
    }
    c.variant = f.kind == 3 ? PlateVariant::Production
                : f.kind == 5 || f.kind == 6 ? PlateVariant::ResearchTalent
                                             : PlateVariant::Staffed;
    return c;
}

FacilityPlateLayer::~FacilityPlateLayer() { Release(); }

// Starts from a released state, so it can be called again to rebuild the plates. Without an
// allocator no plate is made and the result is 0.
int32_t FacilityPlateLayer::Init(zngl::IMemoryAllocator* allocator, int32_t count, CView* parent) {
    Release();
    allocator_ = allocator;
    parent_ = parent;
    count_ = std::clamp(count, 0, kSlots);
    LoadImageSet(0);
    LoadImageSet(179);
    lastHovered = -1;
    bool ok = allocator != nullptr;
    for (int32_t i = 0; i < count_ && ok; ++i) {
        Plate& p = plates_[static_cast<std::size_t>(i)];
        // Set before the surfaces are created, so that Release also cleans up a plate whose
        // creation stopped halfway.
        p.made = true;
        p.facility = -1;
        p.content = PlateContent{};
        if (!p.overlay.Create(kOverlayWidth, kOverlayHeight, allocator) ||
            !p.surface.Create(kPlateWidth * kPlateColumns, kPlateHeight, allocator)) {
            ok = false;
            break;
        }
        // The sprite is given the address of the overlay. That address stays good because the
        // plates sit in a fixed array and the layer cannot be copied.
        p.overlaySprite.Create(&p.overlay, kOverlayPriority, parent, kSpriteOpAlphaBlend);
        p.overlaySprite.SetSourceRect({0, 0, kOverlayWidth, kOverlayHeight});
        p.overlaySprite.SetAlpha(255);
        p.overlaySprite.SetColour(kNeutralColour);
        p.overlaySprite.SetVisible(false);
        p.button.SetAllocator(allocator);
        InitViewInParent(&p.button, kPlateButtonId + i, kPlatePriority, parent, {0, 0, kPlateWidth, kPlateHeight});
        p.button.SetFlags(kViewAlphaHitTest, true);
        p.button.SetSounds(-1, -1);
        std::array<CVexorSurface*, kButtonStates> surfaces{};
        std::array<VxRect, kButtonStates> rects{};
        // Six button states share four columns: state 3 uses the pressed look of state 2, and
        // states 4 and 5 both use the disabled look at x 330.
        constexpr std::array<int32_t, kButtonStates> kStateColumn{0, 1, 2, 2, 3, 3};
        for (int n = 0; n < kButtonStates; ++n) {
            surfaces[static_cast<std::size_t>(n)] = &p.surface;
            rects[static_cast<std::size_t>(n)] = {kPlateWidth * kStateColumn[static_cast<std::size_t>(n)], 0,
                                                  kPlateWidth, kPlateHeight};
        }
        p.button.SetStateSurfaces(surfaces, rects);
        // A new plate is hidden and takes no input until Show turns it on.
        p.button.SetVisible(false);
        p.button.SetInputEnabled(false);
    }
    return ok ? 1 : 0;
}

// Undoes Init, skipping plates that were not made, so a second call does no harm. Buttons and
// sprites let go of the surfaces before those are destroyed.
void FacilityPlateLayer::Release() {
    CVexorDisplayManager* d = GetDisplayManager();
    bool any = false;
    for (Plate& p : plates_) {
        if (!p.made) continue;
        any = true;
        if (CView* parent = p.button.Parent()) parent->RemoveChild(&p.button);
        // The display manager is told as well, so that it does not go on referring to a button
        // that is being released.
        if (d) d->ForgetView(&p.button);
        p.button.Release();
        p.overlaySprite.RemoveFromScreen();
        p.overlaySprite.Reset();
        p.surface.Destroy();
        p.overlay.Destroy();
        p.facility = -1;
        // Back to the Unset variant, so the first real content after the next Init differs and is
        // drawn.
        p.content = PlateContent{};
        p.made = false;
    }
    if (any || count_ > 0) {
        ReleaseImageSet(179);
        ReleaseImageSet(0);
    }
    count_ = 0;
    allocator_ = nullptr;
}

void FacilityPlateLayer::Attach() {
    for (int32_t i = 0; i < count_; ++i) {
        Plate& p = plates_[static_cast<std::size_t>(i)];
        // A button that already hangs under the parent is not added a second time.
        if (parent_ && p.button.Parent() != parent_) parent_->AddChild(&p.button);
        p.overlaySprite.AddToCurrentScreen();
    }
}

// Takes only the overlay sprites off the screen; the buttons stay with their parent view.
void FacilityPlateLayer::Detach() {
    for (int32_t i = 0; i < count_; ++i) {
        Plate& p = plates_[static_cast<std::size_t>(i)];
        p.overlaySprite.RemoveFromScreen();
    }
}

void FacilityPlateLayer::SetHouse(int32_t i, int32_t facility) {
    if (Valid(i)) plates_[static_cast<std::size_t>(i)].facility = facility;
}

void FacilityPlateLayer::SetPriority(int32_t i, int32_t priority) {
    if (!Valid(i)) return;
    Plate& p = plates_[static_cast<std::size_t>(i)];
    p.button.SetPriority(priority);
    // Keeps the same distance as the starting priorities 2148 and 2158.
    p.overlaySprite.SetPriority(priority + 10);
}

void FacilityPlateLayer::SetPosition(int32_t i, int32_t x, int32_t y) {
    if (!Valid(i)) return;
    Plate& p = plates_[static_cast<std::size_t>(i)];
    // Remembers the point as given, so Position returns it without the 12 pixel lift of the
    // button.
    p.at = {x, y};
    const int32_t w = screen::DisplaySize().x;
    p.button.SetRect({x, y - 12, kPlateWidth, kPlateHeight});
    // The offsets scale with the display width: 22 and 50 at 1920, 14 and 33 at 1280. DrawOverlay
    // applies the opposite shift, so the two formulas must be changed together.
    p.overlaySprite.SetDestRect({x + w * 22 / 1920, y - 12 - w * 50 / 1920, kOverlayWidth, kOverlayHeight});
}

VxPoint FacilityPlateLayer::Position(int32_t i) const { return Valid(i) ? plates_[static_cast<std::size_t>(i)].at : VxPoint{}; }

void FacilityPlateLayer::Show(int32_t i, bool shown) {
    if (!Valid(i)) return;
    Plate& p = plates_[static_cast<std::size_t>(i)];
    p.button.SetVisible(shown);
    p.button.SetInputEnabled(shown);
    p.overlaySprite.SetVisible(shown);
}

void FacilityPlateLayer::SetEnabled(int32_t i, bool on) {
    if (Valid(i)) plates_[static_cast<std::size_t>(i)].button.SetEnabled(on);
}

// Tints the finished plate through the button's sprite, without a repaint and without touching the
// overlay.
void FacilityPlateLayer::SetColour(int32_t i, uint32_t colour) {
    if (!Valid(i)) return;
    if (CVexorSprite* s = plates_[static_cast<std::size_t>(i)].button.Sprite()) s->SetColour(colour);
}

bool FacilityPlateLayer::Draw(int32_t i, const PlateContent& content) {
    if (!Valid(i)) return false;
    Plate& p = plates_[static_cast<std::size_t>(i)];
    // Skips the repaint when nothing visible changed; this lets a caller pass fresh content as
    // often as it likes.
    if (p.content == content) return false;
    p.content = content;
    ++draws_;
    if (p.surface.pixels) {
        p.surface.Clear();
        for (int32_t c = 0; c < kPlateColumns; ++c) DrawColumn(p, c, content);
        MarkSurfaceWritten(p.surface);
        // Only read until the content changes again: a frame blends only the rows' ink.
        p.surface.KeepRowFacts();
    }
    DrawOverlay(p, content);
    p.button.Refresh();
    return true;
}

// Paints one look from back to front: name plate, icon, caption, face, then the small parts. Most
// parts are blended over what is already there, so the order decides what covers what.
void FacilityPlateLayer::DrawColumn(Plate& p, int32_t column, const PlateContent& c) {
    CVexorSurface& s = p.surface;
    const uint32_t colour = kColumnColour[static_cast<std::size_t>(column)];
    // Base level 5 uses the image after the usual one, for example 191 in place of 190 and 195 in
    // place of 194.
    const bool top = c.baseLevel == 5;
    const bool mode1 = c.mode == 1;
    // The name plate, the kind's own for the workshop, research and talent facilities.
    const bool worker = c.kind == 3 || c.kind == 5 || c.kind == 6;
    const int32_t namePlate = (worker && c.variant != PlateVariant::Empty ? plateimg::kNamePlateWorker : plateimg::kNamePlate) +
                              (top ? 1 : 0);
    if (c.variant == PlateVariant::Empty) {
        DrawPictureRect(s, namePlate, InColumn(Part(1).rect, column), 0, -1, colour);
        // The caption picture holds a row for each kind; the offset selects the row and 18 is its
        // height.
        DrawPictureRect(s, plateimg::kCaptionDim, InColumn(Part(10).rect, column), CaptionRowOffset(c.kind), 18, colour);
        return;
    }
    DrawPictureRect(s, namePlate, InColumn(Part(1).rect, column), 0, -1, colour);
    if (c.variant == PlateVariant::Busy)
        DrawPictureRect(s, plateimg::kBuildingIcon + (top ? 1 : 0), InColumn(Part(2).rect, column), 0, -1, colour);
    DrawPictureRect(s, c.mode == 0 ? plateimg::kCaption : plateimg::kCaptionDim, InColumn(Part(9).rect, column),
                    CaptionRowOffset(c.kind), 18, colour);
    if (c.variant == PlateVariant::Busy) {
        VxRect faceSrc, maskSrc;
        FacePicture face;
        const VxRect dest = InColumn(Part(11).rect, column);
        CVexorSurface* faceSurface = nullptr;
        // When the officer's face cannot be loaded, the frame buffer's unknown face takes its
        // place, and without that the spot stays as it is.
        if (c.face >= 0 && LoadFacePicture(c.face, 0, &face) && face.surface) {
            faceSurface = face.surface;
            faceSrc = face.rect;
        } else if (CVexorFrameBuffer* fb = GetFrameBuffer(); fb && fb->UnknownFace(0)) {
            faceSurface = fb->UnknownFace(0);
            faceSrc = {0, 0, faceSurface->width, faceSurface->height};
        }
        CVexorSurface* mask = FindWidgetImage(plateimg::kFaceMask, &maskSrc);
        // The mask shapes the face. If it is missing, the face is copied as a plain rectangle;
        // neither way applies the column's colour.
        if (faceSurface && mask) BlendPlatePart(s, dest, *faceSurface, faceSrc, *mask, maskSrc);
        else if (faceSurface)
            DrawImage({dest.x, dest.y, dest.w, dest.h}, {faceSrc.x, faceSrc.y, faceSrc.w, faceSrc.h}, &s, faceSurface,
                      255, ScaleMode::Bilinear, BlitOp::Copy);
    }
    if (mode1 && c.abilityIndex >= 0 && c.abilityIndex <= 3) {
        VxRect src;
        if (FindWidgetImage(plateimg::kAbilityIcon, &src)) {
            const int32_t quarter = src.h / 4;
            DrawPictureRect(s, plateimg::kAbilityIcon, InColumn(Part(12).rect, column), c.abilityIndex * quarter,
                            c.abilityIndex == 0 ? -1 : quarter, colour);
        }
    }
    if (mode1 && c.variant == PlateVariant::Busy) {
        const std::array<int32_t, 3> digits = AbilityDigits(c.abilityValue);
        for (int k = 0; k < 3; ++k)
            DrawDigit(s, plateimg::kAbilityDigits, InColumn(Part(13 + k).rect, column), digits[static_cast<std::size_t>(k)],
                      colour);
    }
    // Zero turns left still gets a badge; only a negative value means there is nothing to show.
    if (c.variant == PlateVariant::Busy && c.remainingTurns >= 0) {
        DrawPictureRect(s, c.production ? plateimg::kBadgeProduction : plateimg::kBadgeOther,
                        InColumn(Part(16).rect, column), 0, -1, colour);
        DrawDigit(s, plateimg::kTurnDigits, InColumn(Part(17).rect, column), c.remainingTurns % 10, colour);
    }
    if (mode1) {
        // The skill icons' set is needed only for this block, so it is loaded and released around
        // the two draws.
        LoadImageSet(97);
        for (int k = 0; k < 2; ++k) {
            // An icon is lit only on a Busy plate whose officer has the skill.
            const bool lit = c.variant == PlateVariant::Busy && c.skillLit[static_cast<std::size_t>(k)];
            DrawPictureRect(s, SkillIconImage(c.skills[static_cast<std::size_t>(k)], lit),
                            InColumn(Part(18 + k).rect, column), 0, -1, colour);
        }
        ReleaseImageSet(97);
    }
}

void FacilityPlateLayer::DrawOverlay(Plate& p, const PlateContent& c) {
    CVexorSurface& o = p.overlay;
    if (!o.pixels) return;
    o.Clear();
    // Parts placed in the plate's column, moved into the overlay.
    const int32_t w = screen::DisplaySize().x;
    // Turns plate coordinates into overlay coordinates. At width 1920 the work frame at (38, 45)
    // goes to (16, 95), which is the same spot on the screen because the overlay itself sits 22
    // right and 50 up.
    const VxPoint shift{-(w * 22 / 1920), w * 50 / 1920};
    const auto moved = [&](const VxRect& r) { return VxRect{r.x + shift.x, r.y + shift.y, r.w, r.h}; };
    if (c.workMonths > 0) {
        DrawPictureRect(o, plateimg::kWorkFrame, moved(kWorkFrameRect), 0, -1, kNeutralColour);
        DrawPictureRect(o, plateimg::kWorkBack, moved(kWorkBackRect), 0, -1, kNeutralColour);
        VxRect src;
        if (FindWidgetImage(plateimg::kWorkBar, &src)) {
            // The picture is cut in the same proportion as the bar, so it is uncovered and not
            // squeezed: with a picture 104 wide and a bar of 13 out of 52, the first 26 columns
            // are used.
            const int32_t bar = WorkBarWidth(c.workMonths, c.workTotal, kWorkBackRect.w);
            DrawPictureRect(o, plateimg::kWorkBar, moved({kWorkBackRect.x, kWorkBackRect.y, bar, kWorkBackRect.h}), 0,
                            -1, kNeutralColour, 0, std::max(1, src.w * bar / std::max(1, kWorkBackRect.w)));
        }
        DrawDigit(o, plateimg::kWorkDigits, moved(kWorkDigitRect), c.workMonths % 10, kNeutralColour);
    }
    // The base level is clamped to 0 to 5 to stay within images 3304 to 3309, as 3310 is already
    // the lost pip. Pip n uses part 3 + n, so pip 1 is at x 54 and pip 5 at x 86.
    if (c.variant != PlateVariant::Empty) {
        // The level bar and pips.
        DrawPictureRect(o, plateimg::kLevelBar + std::clamp(c.baseLevel, 0, 5), moved(Part(3).rect), 0, -1, kNeutralColour);
        for (int32_t n = 1; n <= 5; ++n)
            if (LostLevelPipShown(n, c.level, c.baseLevel))
                DrawPictureRect(o, plateimg::kLostPip, moved(Part(3 + n).rect), 0, -1, kNeutralColour);
    }
    MarkSurfaceWritten(o);
    // Most of the overlay is clear (a few bars and pips): a frame blends only its rows' ink.
    o.KeepRowFacts();
}

}  // namespace cityview
