/*
 * Picks the images, digits and bar widths of a technology card and turns them into sprites. The
 * free functions are plain arithmetic on a mode, a category and point counts; the view feeds them
 * with values read from the game data. Create stores the record, makes the background and the
 * name, then BuildContents computes the requirement rows and hands each piece to Place. Place
 * notes which slots it filled and where, and Show and DrawInto rely on those notes. SetEntity
 * drops the sprites and runs Create again on a changed copy of the record.
 */
#include "ui/details/CityTechCard.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "rules/cities/CityQueries.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {
// Indexed by mode, so the order of the rows matters.
constexpr std::array<TechCardLook, 3> kLooks{{
    {3068, 109, 1, 3092, 3130, 3071},
    {3067, 108, 0, 3083, 3119, 3070},
    {3069, 110, 2, 3101, 3141, 3072},
}};
// Offset 5 is skipped: kinds 0 to 4 map to themselves, while kinds 5, 6 and 7 give 6, 7 and 8.
constexpr std::array<int32_t, 8> kKindOffsets{0, 1, 2, 3, 4, 6, 7, 8};

// A share of the bar: value x width / needed, at most the width; full for needed 0 (no
// division).
int32_t BarWidth(int32_t value, int32_t needed, int32_t width) {
    if (needed <= 0) return width;
    // The product is formed in 64 bits so that a large value cannot overflow, and a negative value
    // counts as 0. With value 3, needed 4 and width 80 the result is 60.
    const int64_t w = static_cast<int64_t>(std::max(value, 0)) * width / needed;
    return static_cast<int32_t>(std::min<int64_t>(w, width));
}
}  // namespace

TechCardLook TechCardLookOf(int32_t mode) {
    return mode >= 0 && mode < static_cast<int32_t>(kLooks.size()) ? kLooks[static_cast<size_t>(mode)] : TechCardLook{};
}

// Categories 0, 1, 3 and 4 decide alone; for the others, 2 included, the first byte decides.
// Category 2 with first byte 13 gives 3029, but category 0 with the same byte stays at 3020.
int32_t TechCardIconBase(int32_t category, int32_t firstByte) {
    switch (category) {
        case 0: return 3020;
        case 1: return 3023;
        case 3: return 3038;
        case 4: return 3041;
        default: break;
    }
    switch (firstByte) {
        case 12: return 3026;
        case 13: return 3029;
        case 14: return 3032;
        case 15: return 3035;
        default: return kTechCardNoImage;
    }
}

int32_t TechCardIcon(int32_t category, int32_t firstByte, int32_t mode) {
    const int32_t base = TechCardIconBase(category, firstByte);
    const TechCardLook look = TechCardLookOf(mode);
    // Tested before the addition, since the no-image value plus an offset would pass for an image
    // number.
    if (base == kTechCardNoImage || look.iconOffset < 0) return kTechCardNoImage;
    return base + look.iconOffset;
}

// Values are held to 0..99. A tens digit of -1 means no leading zero is drawn: 7 gives -1 and 7,
// 120 gives 9 and 9, and 0 still shows its units digit.
TechCardDigits TechCardDigitsOf(int32_t value) {
    const int32_t v = std::clamp(value, 0, 99);
    TechCardDigits d;
    d.tens = v / 10 > 0 ? v / 10 : -1;
    d.units = v % 10;
    return d;
}

int32_t TechCardKindOffset(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(kKindOffsets.size()) ? kKindOffsets[static_cast<size_t>(kind)] : -1;
}

// An unknown kind returns the row untouched. The digits are capped at 99, but the bars and the
// reach test use the raw numbers. With needed 8, held 3, reachPoints 5 and barWidth 80, the row is
// unreachable, the level bar is 30 wide and the reach bar 50. A reachable row has a reach bar of
// 0.
TechCardRow TechCardRowOf(int32_t mode, int32_t kind, int32_t needed, int32_t held, int32_t reachPoints,
                          int32_t barWidth) {
    TechCardRow r;
    const int32_t offset = TechCardKindOffset(kind);
    if (offset < 0) return r;
    r.shown = true;
    const TechCardLook look = TechCardLookOf(mode);
    r.kindIcon = look.kindIconBase == kTechCardNoImage ? kTechCardNoImage : look.kindIconBase + offset;
    r.held = TechCardDigitsOf(held);
    r.needed = TechCardDigitsOf(needed);
    r.unreachable = reachPoints < needed;
    r.levelBarWidth = BarWidth(held, needed, barWidth);
    r.reachBarWidth = r.unreachable ? BarWidth(reachPoints, needed, barWidth) : 0;
    return r;
}

// ---- the card view ----
namespace {
constexpr VxRect kNameRect{51, 15, 120, 24};
constexpr VxPoint kIconAt{6, 10};
constexpr int32_t kRowPitch = 23;
constexpr int32_t kBarsX = 92, kBarsY = 55;
// Points counted for each slot that holds the kind or is still empty.
constexpr int32_t kReachPointsPerSlot = 5;
constexpr int32_t kCityTechIds = 37;
}  // namespace

CCityTechEntityView::~CCityTechEntityView() { CCityTechEntityView::Release(); }

const CCityTechEntity* CCityTechEntityView::Entity() const {
    if (record_.entity < 0) return nullptr;
    return db_.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(record_.entity));
}

int32_t CCityTechEntityView::GetTechId() const {
    const CCityTechEntity* e = Entity();
    return e ? e->Get(CityTechEntityField::techId) : -1;
}

// Answers true even when the background or the name could not be made; the card then simply lacks
// them. The allocator falls back to the system one before anything uses it.
bool CCityTechEntityView::Create(const TechCardRecord& record) {
    record_ = record;
    if (!record_.allocator) record_.allocator = &zngl::SystemAllocator();
    Setup(record_.allocator, record_.id, record_.priority, {record_.at.x, record_.at.y, kTechCardSize.x, kTechCardSize.y},
          record_.parent);
    // Set before any sprite is made, because Release does nothing while this is false.
    created_ = true;
    const TechCardLook look = TechCardLookOf(record_.mode);
    VxRect r;
    if (CVexorSurface* s = look.background == kTechCardNoImage ? nullptr : FindWidgetImage(look.background, &r)) {
        if (CVexorSprite* own = CreateSprite({0, 0, r.w, r.h})) {
            own->SetSurface(s);
            own->SetSourceRect(r);
            own->SetOperator(kSpriteOpAlphaBlend);
            own->AddToCurrentScreen();
        }
    }
    const VxPoint at = GetAbsolutePosition();
    const CCityTechEntity* entity = Entity();
    if (name_.CreateSurface(record_.allocator, {at.x + kNameRect.x, at.y + kNameRect.y}, record_.priority + 1,
                            {kNameRect.w, kNameRect.h}, this)) {
        const int32_t tech = GetTechId();
        if (entity && tech >= 0 && tech < kCityTechIds) {
            CTextArea area;
            area.InitOnSurface(name_.OwnSurface());
            area.SetClipRect({0, 0, kNameRect.w, kNameRect.h});
            area.SetFontSize(1);
            area.ApplyTextStyle(look.nameStyle);
            area.DrawTextAt(0, 0, std::string(entity->GetTechName()).c_str(), 2);
        }
        MarkSurfaceWritten(*name_.OwnSurface());
        name_.AddToCurrentScreen();
    }
    BuildContents();
    return true;
}

// Takes a position relative to the card. A negative width, or one not below the image's own, shows
// the whole image; a smaller one keeps the left part, and 0 leaves the slot empty. The slot is
// marked as made only at the end, so an early return keeps it out of Show and DrawInto.
void CCityTechEntityView::Place(int slot, int32_t image, VxPoint local, int32_t width, int32_t priority,
                                uint32_t colour) {
    if (image == kTechCardNoImage) return;
    CImageSprite& sprite = slots_[static_cast<size_t>(slot)];
    const VxPoint at = GetAbsolutePosition();
    if (!sprite.SetImage({at.x + local.x, at.y + local.y}, priority, image, this, record_.allocator)) return;
    const VxRect src = sprite.SourceRect();
    if (width >= 0 && width < src.w) {
        if (width == 0) return sprite.Reset();
        sprite.SetSourceRect({src.x, src.y, width, src.h});
        sprite.Resize(width, src.h);
    }
    sprite.SetColour(colour);
    sprite.AddToCurrentScreen();
    sprite.SetVisible(IsShown());
    local_[static_cast<size_t>(slot)] = local;
    made_[static_cast<size_t>(slot)] = true;
}

void CCityTechEntityView::BuildContents() {
    // Cleared first, so a card without an entity, technology or city ends with no rows.
    rows_ = {};
    const CCityTechEntity* entity = Entity();
    const CCityTech* tech = entity ? entity->GetCityTech() : nullptr;
    const int32_t cityId = entity ? entity->GetCityId() : -1;
    const CCity* city = cityId >= 0 ? db_.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!tech || !city) return;
    const int32_t p = record_.priority;
    const TechCardLook look = TechCardLookOf(record_.mode);
    Place(kIcon, TechCardIcon(tech->Get(CityTechField::category), tech->GetFirstByte(), record_.mode), kIconAt, -1, p + 1,
          kNeutralColour);
    VxRect bar{0, 0, 0, 0};
    if (look.bar != kTechCardNoImage) FindWidgetImage(look.bar, &bar);
    const int32_t empty = CityCountEmptySlots(db_, *city, nullptr);
    for (int r = 0; r < kTechCardRows; ++r) {
        const int32_t kind = tech->Get(CityTechField::requiredKinds, r);
        if (TechCardKindOffset(kind) < 0) continue;
        const int32_t held = CitySumFacilityLevels(db_, *city, kind, 1);
        // Empty slots count for every kind. Two facilities of this kind and one empty slot give 5
        // x (2 + 1) = 15.
        const int32_t reach = kReachPointsPerSlot * (CityCountFacilitiesOfKind(db_, *city, kind, 0) + empty);
        const TechCardRow row = TechCardRowOf(record_.mode, kind, tech->Get(CityTechField::requiredLevels, r), held,
                                              reach, bar.w);
        rows_[static_cast<size_t>(r)] = row;
        // Placed by r and not by a running count, so a skipped requirement leaves its gap: row 1
        // is at 64 even when row 0 is absent.
        const int32_t y = 41 + kRowPitch * r;
        const uint32_t heldColour = row.unreachable ? kTechCardReachTint : kNeutralColour;
        // The separator is image 10 of the digit set, straight after the digits 0 to 9.
        const auto digit = [&](int32_t d) { return look.digitBase == kTechCardNoImage ? kTechCardNoImage : look.digitBase + d; };
        Place(kKind + r, row.kindIcon, {21, 44 + kRowPitch * r}, -1, p + 1, kNeutralColour);
        if (row.held.tens >= 0) Place(kHeldTens + r, digit(row.held.tens), {136, y}, -1, p + 1, heldColour);
        Place(kHeldUnits + r, digit(row.held.units), {145, y}, -1, p + 1, heldColour);
        Place(kSeparator + r, digit(10), {153, y}, -1, p + 1, kNeutralColour);
        if (row.needed.tens >= 0) Place(kNeededTens + r, digit(row.needed.tens), {163, y}, -1, p + 1, kNeutralColour);
        Place(kNeededUnits + r, digit(row.needed.units), {172, y}, -1, p + 1, kNeutralColour);
        // Both bars start at the same point; the level bar has the higher priority.
        Place(kLevelBar + r, look.bar, {kBarsX, kBarsY + kRowPitch * r}, row.levelBarWidth, p + 2, kNeutralColour);
        if (row.unreachable)
            Place(kReachBar + r, look.bar, {kBarsX, kBarsY + kRowPitch * r}, row.reachBarWidth, p + 1, kTechCardReachTint);
    }
}

// Visibility is read before Create and applied again afterwards, so a hidden card stays hidden
// with its new sprites.
void CCityTechEntityView::SetEntity(int32_t entity, int32_t mode) {
    ReleaseSprites();
    TechCardRecord r = record_;
    r.entity = entity;
    r.mode = mode;
    const bool shown = IsShown();
    Create(r);
    Show(shown);
}

// Copies the card onto a surface, offset by the record's position and not by the absolute one.
// Visibility is not consulted. Sizes come from the source rectangles, so shortened bars stay
// shortened, and the name goes on last.
void CCityTechEntityView::DrawInto(CVexorSurface* target, int32_t x, int32_t y) const {
    if (!target || !created_) return;
    const VxPoint at{x + record_.at.x, y + record_.at.y};
    const auto blit = [&](const CVexorSprite& s, VxPoint local) {
        const VxRect src = s.SourceRect();
        if (!s.Surface() || src.w <= 0 || src.h <= 0) return;
        target->Blit(s.Surface(), {at.x + local.x, at.y + local.y, src.w, src.h}, src, 255, s.Colour(),
                     ScaleMode::OneToOne, BlitOp::Blend);
    };
    if (const CVexorSprite* own = Sprite()) blit(*own, {0, 0});
    for (int i = 0; i < kTechCardSlots; ++i)
        if (made_[static_cast<size_t>(i)]) blit(slots_[static_cast<size_t>(i)], local_[static_cast<size_t>(i)]);
    if (name_.OwnSurface()) blit(name_, {kNameRect.x, kNameRect.y});
}

// Keeps the record and created_, which lets SetEntity build the card again. Clearing the made
// marks stops Show and DrawInto from using emptied slots.
void CCityTechEntityView::ReleaseSprites() {
    for (int i = 0; i < kTechCardSlots; ++i) {
        CImageSprite& s = slots_[static_cast<size_t>(i)];
        s.RemoveFromScreen();
        s.Reset();
        s.SetSurface(nullptr);
        made_[static_cast<size_t>(i)] = false;
    }
    rows_ = {};
    name_.ReleaseSurface();
    ReleaseSprite();
}

void CCityTechEntityView::Show(bool on) {
    if (name_.OwnSurface()) name_.SetVisible(on);
    for (int i = 0; i < kTechCardSlots; ++i)
        if (made_[static_cast<size_t>(i)]) slots_[static_cast<size_t>(i)].SetVisible(on);
    if (CVexorSprite* own = Sprite()) own->SetVisible(on);
    SetFlags(kViewShown, on);
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetVisible(on);
}

// Runs once per Create: the flag is cleared first, so the destructor's call after an explicit
// Release returns at once.
void CCityTechEntityView::Release() {
    if (!created_) return;
    created_ = false;
    ReleaseSprites();
    CView::Release();
}
// ---- end of the card view ----
