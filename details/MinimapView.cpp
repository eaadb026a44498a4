/*
 * Draws a small map with one tinted mark per city and keeps the tints up to date. Create builds
 * the picture and the marks, after which colours come by one of two paths: SetStaticColours in the
 * static form, or Recolour on each frame in the pulsing form. OnFrame advances a phase that wraps
 * every second, and the phase gives the weight by which the highlighted marks move towards the
 * neutral colour. Each tint is held twice, in the mark's sprite for the screen and in colours_ for
 * DrawOnto. Release undoes Create and does nothing when there is nothing to undo.
 */
#include "details/MinimapView.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/widgets/pictures/WidgetImages.h"

// These are the marks' top left corners in the unscaled picture; the index is the city id, so the
// order must not change.
const std::array<VxPoint, kMinimapCities> kMinimapMarkPositions{{
    {167, 5},  {148, 19}, {132, 19}, {138, 34}, {118, 51}, {99, 41},  {136, 43}, {154, 45},
    {154, 65}, {141, 67}, {129, 58}, {120, 63}, {112, 72}, {121, 81}, {94, 68},  {61, 69},
    {31, 67},  {9, 43},   {149, 80}, {145, 96}, {170, 84}, {186, 87}, {189, 99}, {135, 110},
    {98, 78},  {106, 86}, {92, 88},  {118, 97}, {74, 84},  {97, 99},  {110, 117}, {87, 111},
    {114, 133}, {87, 130}, {69, 96}, {47, 79},  {27, 90},  {40, 108}, {16, 99},  {42, 129},
}};

VxPoint MinimapMarkPlace(const VxRect& layout, int city) {
    if (city < 0 || city >= kMinimapCities) return {0, 0};
    // The mark's centre moves with the picture; the mark keeps its size and stays on the map.
    const VxPoint p = kMinimapMarkPositions[static_cast<size_t>(city)];
    // Scaling the centre instead of the corner keeps a mark of fixed size over its city. City 0 at
    // (167, 5) in a 400 x 290 layout gives x = 171 * 400 / 200 - 4 = 338 and y = 9 * 290 / 145 - 4
    // = 14.
    const int32_t hx = kMinimapMarkSize.x / 2, hy = kMinimapMarkSize.y / 2;
    const int32_t x = (p.x + hx) * layout.w / kMinimapPictureSize.x - hx;
    const int32_t y = (p.y + hy) * layout.h / kMinimapPictureSize.y - hy;
    // In a small layout a mark can fall off the edge: city 17 at width 50 gets x = 13 * 50 / 200 -
    // 4 = -1, which becomes 0. The inner max keeps the upper bound from dropping below 0 when the
    // layout is narrower than a mark, since std::clamp needs ordered bounds.
    return {std::clamp(x, 0, std::max(0, layout.w - kMinimapMarkSize.x)),
            std::clamp(y, 0, std::max(0, layout.h - kMinimapMarkSize.y))};
}

uint32_t MapForceColour(int32_t index) {
    return index >= 0 && index < kMinimapColourCount ? GetForceColour(index, kShadeMain) : 0u;
}

uint32_t MinimapMarkColour(int32_t index) {
    const uint32_t c = MapForceColour(index);
    if (c == 0) return kMinimapNeutral;
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    // For example 0xFF8040C0 becomes 0x40201030. A channel ends at 0x3F at most, just under the
    // neutral 0x40.
    return 0x40000000u | ((r >> 2) << 16) | ((g >> 2) << 8) | (b >> 2);
}

// A triangle wave: phase 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
float MinimapPulseWeight(float phase) { return phase < 0.5f ? 2.0f * phase : 2.0f * (1.0f - phase); }

uint32_t MinimapPulseColour(uint32_t colour, float w) {
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = static_cast<float>(colour >> shift & 0xFFu);
        // A channel of 32 at weight 0.5 becomes (64 - 32) * 0.5 + 32 = 48, and at weight 1 every
        // channel reaches 64, the neutral colour. With w from 0 to 1 the value stays between c and
        // 64, so the cast never meets a negative number.
        out |= (static_cast<uint32_t>((64.0f - c) * w + c) & 0xFFu) << shift;
    }
    return out;
}

CDIMinimapView::~CDIMinimapView() { Release(); }

CGameData& CDIMinimapView::Db() const { return db_ ? *db_ : GetGameData(); }

// The city must be 0-39, as neither array access is checked. Both copies are set together so that
// DrawOnto shows the same tint as the screen.
void CDIMinimapView::SetMarkColour(int city, uint32_t colour) {
    colours_[static_cast<size_t>(city)] = colour;
    marks_[static_cast<size_t>(city)].SetColour(colour);
}

// Null clears the highlight but leaves the database as it was.
void CDIMinimapView::SetHighlightForce(const CForce* force) {
    targetForce_ = force;
    targetDistrict_ = nullptr;
    targetCity_ = nullptr;
    targetForeigner_ = nullptr;
    if (force) db_ = &force->Db();
}

void CDIMinimapView::SetHighlightDistrict(const CDistrict* district) {
    targetForce_ = nullptr;
    targetDistrict_ = district;
    targetCity_ = nullptr;
    targetForeigner_ = nullptr;
    if (district) db_ = &district->Db();
}

void CDIMinimapView::SetHighlightCity(const CCity* city) {
    targetForce_ = nullptr;
    targetDistrict_ = nullptr;
    targetCity_ = city;
    targetForeigner_ = nullptr;
    if (city) db_ = &city->Db();
}

void CDIMinimapView::SetHighlightForeigner(const CForeignerForce* foreigner) {
    targetForce_ = nullptr;
    targetDistrict_ = nullptr;
    targetCity_ = nullptr;
    targetForeigner_ = foreigner;
}

void CDIMinimapView::OnFrame(uint32_t elapsedMs) {
    // Whole seconds are full turns of the pulse and are dropped, so the sum stays below 2 and one
    // subtraction is enough: phase 0.75 after 1500 ms is 1.25, then 0.25.
    float phase = phase_ + static_cast<float>(elapsedMs % 1000u) / 1000.0f;
    if (phase >= 1.0f) phase -= 1.0f;
    phase_ = phase;
    Recolour();
    CView::OnFrame(elapsedMs);
}

void CDIMinimapView::Recolour() {
    if (static_ || !created_) return;
    if (foreign_) {
        RecolourForeign();
        return;
    }
    CGameData& db = Db();
    const float w = MinimapPulseWeight(phase_);
    const bool anyTarget = targetForce_ || targetDistrict_ || targetCity_ || targetForeigner_;
    for (int i = 0; i < kMinimapCities; ++i) {
        const CCity* city = FindCity(db, i);
        if (!city) continue;
        const CForce* force = FindForce(db, city->GetForceId());
        if (!force) continue;  // an unheld city keeps its colour
        const CDistrict* district = FindDistrict(db, city->Get(CityField::district));
        const int32_t owner = CityForeignerOwner(db, *city);
        const CForeignerForce* foreigner =
            owner >= 0 && owner < 6 ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(owner)) : nullptr;
        uint32_t colour = GetForceColorTint(force->Get(ForceField::colour), kShadeMain);
        // Records are compared by address, so a target matches only if it comes from the database
        // being read. Each target is tested for null first, because a city may have no district or
        // foreign owner here and would otherwise match an unset target.
        const bool pulses = anyTarget && ((targetCity_ && city == targetCity_) || (targetForce_ && force == targetForce_) ||
                                          (targetDistrict_ && district == targetDistrict_) ||
                                          (targetForeigner_ && foreigner == targetForeigner_));
        if (pulses) colour = MinimapPulseColour(colour, w);
        SetMarkColour(i, colour);
    }
}

void CDIMinimapView::RecolourForeign() {
    // Tested again because this method is public and can be called without going through Recolour.
    if (static_ || !created_) return;
    CGameData& db = Db();
    const float w = MinimapPulseWeight(phase_);
    for (int i = 0; i < kMinimapCities; ++i) {
        const CCity* city = FindCity(db, i);
        if (!city) continue;
        const int32_t owner = CityForeignerOwner(db, *city);
        const CForeignerForce* foreigner =
            owner >= 0 && owner < 6 ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(owner)) : nullptr;
        if (!foreigner || !foreigner->IsValid()) continue;  // cities without a foreign owner keep their colour
        uint32_t colour = GetForceColorTint(foreigner->Get(ForceField::colour), kShadeMain);
        const bool pulses = (targetDistrict_ || targetForeigner_) &&
                            ((targetCity_ && city == targetCity_) || (targetForeigner_ && foreigner == targetForeigner_));
        if (pulses) colour = MinimapPulseColour(colour, w);
        SetMarkColour(i, colour);
    }
}

bool CDIMinimapView::Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                            CView* parent, bool staticMode) {
    // Lets Create be called again on a live view without holding the image set twice.
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    layout_ = layout;
    static_ = staticMode;
    Setup(allocator_, id, priority, layout, parent);
    const VxPoint at = GetAbsolutePosition();
    LoadImageSet(kMinimapImageSet);
    if (picture_.CreateSurface(allocator_, at, priority, {layout.w, layout.h}, this, true)) {
        VxRect r;
        if (CVexorSurface* img = FindWidgetImage(kMinimapPicture, &r)) {
            CVexorSurface* s = picture_.OwnSurface();
            const VxRect whole{0, 0, layout.w, layout.h};
            s->Blit(img, whole, r, 255, kNeutralColour, BilinearWhenSizesDiffer(whole, r), BlitOp::Copy);
            MarkSurfaceWritten(*s);
        }
    }
    for (int i = 0; i < kMinimapCities; ++i) {
        const VxPoint p = MinimapMarkPlace(layout, i);
        // One priority step above the picture, and placed from the absolute position because the
        // sprites take screen coordinates, not ones relative to the view.
        marks_[static_cast<size_t>(i)].SetImage({at.x + p.x, at.y + p.y}, priority + 1, kMinimapMark, this, allocator_);
        colours_[static_cast<size_t>(i)] = kMinimapNeutral;
        marks_[static_cast<size_t>(i)].SetColour(kMinimapNeutral);
    }
    // The marks show image 1143 of the set: it stays held while the view exists.
    created_ = true;
    // Must come after created_ is set, or Recolour would return at once. In the static form it
    // does nothing, and the marks stay neutral until SetStaticColours.
    Recolour();
    // Even when this answers false, created_ is set, so Release still gives back the marks and the
    // image set.
    return picture_.OwnSurface() != nullptr;
}

void CDIMinimapView::SetStaticColours(std::span<const int32_t, kMinimapCities> colourIndices) {
    // Call this after Create, which turns every mark back to neutral.
    if (!static_) return;
    for (int i = 0; i < kMinimapCities; ++i) {
        const uint32_t c = MinimapMarkColour(colourIndices[static_cast<size_t>(i)]);
        colours_[static_cast<size_t>(i)] = c;
        marks_[static_cast<size_t>(i)].SetColour(c);
    }
}

void CDIMinimapView::Show(bool on) {
    // A sprite without a surface stays hidden even when the view is shown.
    for (CImageSprite& m : marks_) m.SetVisible(on && m.Surface());
    picture_.SetVisible(on && picture_.OwnSurface());
    SetFlags(kViewShown, on);
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetVisible(on);
}

void CDIMinimapView::SetAlpha(uint8_t alpha) {
    for (CImageSprite& m : marks_) m.SetAlpha(alpha);
    picture_.SetAlpha(alpha);
    CView::SetAlpha(alpha);
}

void CDIMinimapView::Release() {
    // Guards the ReleaseImageSet below, which must match one LoadImageSet in Create; the
    // destructor may run after an explicit Release.
    if (!created_) return;
    created_ = false;
    for (CImageSprite& m : marks_) m.ReleaseSurface();
    picture_.ReleaseSurface();
    ReleaseSprite();
    ReleaseImageSet(kMinimapImageSet);
}

void CDIMinimapView::AttachSprites() {
    for (CImageSprite& m : marks_)
        if (m.Surface()) m.AddToCurrentScreen();
    if (picture_.OwnSurface()) picture_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CDIMinimapView::DetachSprites() {
    for (CImageSprite& m : marks_) m.RemoveFromScreen();
    picture_.RemoveFromScreen();
    return CView::DetachSprites();
}

void CDIMinimapView::DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const {
    if (!target) return;
    // The picture was already stretched in Create, so it is copied one to one, and it goes first
    // so that the marks lie on top. Positions start from layout_, not from the absolute position,
    // so any offset of the parent has to be part of dx and dy.
    if (CVexorSurface* s = picture_.OwnSurface())
        target->Blit(s, {layout_.x + dx, layout_.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255,
                     kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    for (int i = 0; i < kMinimapCities; ++i) {
        const CImageSprite& m = marks_[static_cast<size_t>(i)];
        if (!m.Surface()) continue;
        const VxPoint p = MinimapMarkPlace(layout_, i);
        target->Blit(m.Surface(), {layout_.x + p.x + dx, layout_.y + p.y + dy, kMinimapMarkSize.x, kMinimapMarkSize.y},
                     m.SourceRect(), 255, colours_[static_cast<size_t>(i)], ScaleMode::OneToOne, BlitOp::Blend);
    }
    MarkSurfaceWritten(*target);
}
