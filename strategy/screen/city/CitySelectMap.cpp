/*
 * Draws the land picture, a tinted button for each city and an animated marker, and turns a click
 * into a choice that waits to be fetched through TakeSelectedCity. Create builds the contents from
 * the layout table and the city and force records; until it succeeds, events and animation are
 * ignored. The land and the marker are sprites beside this view under the same parent, not its
 * children, so showing and releasing handle them apart from the buttons. Colours are worked out
 * when the button pictures are built, so a change of owner shows only after BuildCityButtonImages
 * runs again.
 */
#include "strategy/screen/city/CitySelectMap.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/widgets/Balloon.h"

namespace {

// Held from Create until ReleaseContents, or until Create gives up because the land picture is
// missing.
constexpr std::array<int32_t, 2> kHeldSets = {0, 179};
constexpr std::size_t kStates = 6;
// The picture each button state shows: states 0, 4 and 5 look alike.
constexpr std::array<std::size_t, kStates> kPictureOfState = {0, 1, 2, 3, 0, 0};
// Must match the inner size of states_ and stay above the largest index in kPictureOfState.
constexpr std::size_t kPictures = 4;

// The cities' points on the land picture and their buttons.
constexpr std::array<CitySelectPlace, kCitySelectCities> kLayout = {{
    {{278, 20}, {256, 3, 52, 60}},   {{236, 44}, {214, 17, 52, 48}},  {{197, 47}, {171, 29, 44, 40}},
    {{206, 73}, {186, 61, 52, 36}},  {{191, 105}, {171, 66, 48, 64}}, {{157, 89}, {137, 52, 40, 76}},
    {{222, 95}, {199, 80, 48, 36}},  {{254, 95}, {235, 77, 64, 40}},  {{272, 148}, {255, 112, 40, 68}},
    {{248, 146}, {233, 122, 36, 56}}, {{227, 119}, {205, 107, 56, 32}}, {{186, 132}, {176, 115, 64, 36}},
    {{186, 158}, {163, 144, 56, 32}}, {{195, 178}, {176, 143, 64, 56}}, {{149, 131}, {134, 105, 52, 48}},
    {{111, 134}, {77, 113, 64, 44}},  {{74, 121}, {18, 99, 100, 44}},  {{46, 87}, {15, 55, 60, 56}},
    {{227, 176}, {208, 165, 68, 32}}, {{217, 205}, {194, 195, 44, 32}}, {{250, 192}, {231, 175, 48, 44}},
    {{281, 191}, {261, 175, 44, 48}}, {{285, 222}, {230, 202, 76, 48}}, {{202, 230}, {187, 214, 56, 40}},
    {{148, 160}, {124, 148, 52, 32}}, {{163, 187}, {147, 173, 40, 40}}, {{137, 201}, {121, 176, 40, 48}},
    {{177, 211}, {158, 190, 40, 40}}, {{115, 170}, {95, 153, 44, 48}},  {{144, 228}, {118, 213, 72, 40}},
    {{173, 239}, {143, 232, 52, 32}}, {{119, 252}, {96, 238, 48, 40}},  {{179, 270}, {166, 257, 36, 44}},
    {{145, 265}, {135, 255, 36, 36}}, {{109, 204}, {86, 190, 40, 56}},  {{81, 155}, {41, 133, 60, 48}},
    {{61, 172}, {34, 153, 52, 36}},  {{75, 214}, {62, 170, 52, 84}},  {{52, 199}, {5, 182, 64, 44}},
    {{68, 260}, {21, 239, 92, 72}},
}};

// Null both for a city that is not found and for one whose force is not found; the callers treat
// the two alike.
const CForce* ForceOfCity(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? FindForce(db, c->GetForceId()) : nullptr;
}

// The colour of a force's palette entry with each channel divided by 4, in the low bytes.
uint32_t QuarterColour(const CForce& force, bool* has) {
    const int32_t index = force.Get(ForceField::colour);
    // A negative index is not looked up, and a colour of 0 counts as no colour. For example
    // 0x80FF40 gives 0x203F10: 128/4 = 32, 255/4 = 63 rounded down, 64/4 = 16.
    const uint32_t colour = index >= 0 ? GetForceColour(index, kShadeMain) : 0;
    *has = index >= 0 && colour != 0;
    const uint32_t r = ((colour >> 16) & 0xFF) / 4, g = ((colour >> 8) & 0xFF) / 4, b = (colour & 0xFF) / 4;
    return (r << 16) | (g << 8) | b;
}

void DrawPicture(CVexorSurface& target, int32_t imageId, int32_t x, int32_t y, uint32_t colour, BlitOp op) {
    VxRect src{};
    CVexorSurface* picture = GetImageSurface(imageId, &src);
    // A missing picture is skipped without a log line, so the other layers of a button are still
    // drawn.
    if (!picture) return;
    target.Blit(picture, {x, y, src.w, src.h}, {src.x, src.y, src.w, src.h}, 255, colour, ScaleMode::OneToOne, op);
}

}  // namespace

const std::array<CitySelectPlace, kCitySelectCities>& CitySelectLayout() { return kLayout; }

CitySelectOwner CitySelectOwnerOf(CGameData& db, int32_t city) {
    const CForce* force = ForceOfCity(db, city);
    if (!force) return CitySelectOwner::NoForce;
    return force->Get(ForceField::isPlayer) != 0 ? CitySelectOwner::Player : CitySelectOwner::OtherForce;
}

uint32_t CitySelectTint(CGameData& db, int32_t city) {
    const CForce* force = ForceOfCity(db, city);
    if (!force) return kCitySelectNoForceTint;
    bool has = false;
    const uint32_t quarter = QuarterColour(*force, &has);
    return has ? 0x20000000u | quarter : kCitySelectNoForceTint;
}

uint32_t CitySelectMarkColour(CGameData& db, int32_t city) {
    switch (CitySelectOwnerOf(db, city)) {
        case CitySelectOwner::Player: return kCitySelectPlayerMark;
        case CitySelectOwner::NoForce: return kCitySelectNoForceMark;
        case CitySelectOwner::OtherForce: break;
    }
    // The tint's alpha is masked off first, because 0x40 joined to its 0x20 would give 0x60. A
    // tint of 0x20203F10 becomes 0x40203F10; a force without a colour ends at 0x40404040, the same
    // value as the player's mark.
    return 0x40000000u | (CitySelectTint(db, city) & 0x00FFFFFFu);
}

int32_t AnimateCitySelectMapIcon(uint32_t elapsedMs) {
    // The remainder keeps the frame within 0-6. At 500 ms the frame is 500 / 228 = 2, image 224;
    // at 1596 ms it is back at image 222.
    const uint32_t round = kCitySelectFrameMs * kCitySelectMarkerFrames;
    return kCitySelectMarker + static_cast<int32_t>((elapsedMs % round) / kCitySelectFrameMs);
}

CCitySelectMap::CCitySelectMap(CGameData& db) : db_(db) {}

CCitySelectMap::~CCitySelectMap() { ReleaseContents(); }

VxRect CCitySelectMap::CityButtonRect(int32_t city) const {
    if (city < 0 || city >= kCitySelectCities) return {};
    return buttons_[static_cast<std::size_t>(city)].GetAbsoluteRect();
}

int32_t CCitySelectMap::Create(const CitySelectMapRecord& record, CView* owner, zngl::IMemoryAllocator* allocator) {
    // A second call leaves the existing contents and their record untouched; ReleaseContents has
    // to run before the map can be built for another city.
    if (created_) return 0;
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    record_ = record;
    selected_ = -1;
    owner_ = owner;
    if (!record.parent) return 0;
    sets_.Hold(kHeldSets);
    VxRect src{};
    CVexorSurface* land = GetImageSurface(kCitySelectLand, &src);
    // Checked before any view is attached, so giving up here has only the image sets to undo.
    // ReleaseContents would not do it, as it returns at once while created_ is false.
    if (!land) {
        GetErrLog().Writef("city selection map: the land picture %d is missing\n", kCitySelectLand);
        sets_.Release();
        return 0;
    }
    const int32_t base = record.priorityBase;
    SetAllocator(allocator_);
    Setup(allocator_, kCitySelectViewId, base + 1, {record.x, record.y, record.width, record.height}, record.parent);
    SetVisible(true);
    SetInputEnabled(true);
    // The sprites hang on the record's parent and are placed in display coordinates, hence the
    // absolute position taken after Setup. The buttons are children of this view and use the
    // layout's rectangles as they are.
    const VxPoint origin = GetAbsolutePosition();
    if (land_.CreateSurface(allocator_, origin, base + 1, {src.w, src.h}, record.parent, true)) {
        land_.OwnSurface()->Blit(land, {0, 0, src.w, src.h}, {src.x, src.y, src.w, src.h}, 255, kNeutralTint, ScaleMode::OneToOne,
                                 BlitOp::Copy);
        MarkSurfaceWritten(*land_.OwnSurface());
        land_.AddToCurrentScreen();
        land_.SetVisible(true);
    }
    for (int32_t c = 0; c < kCitySelectCities; ++c) {
        CVexorNarButton& b = buttons_[static_cast<std::size_t>(c)];
        const VxRect& r = kLayout[static_cast<std::size_t>(c)].button;
        InitViewInParent(&b, kCitySelectButtonId + c, base + 2, this, r);
        b.SetVisible(true);
        // The layout's rectangles overlap, so hits are tested against the picture's alpha instead
        // of the bare rectangle.
        b.SetFlags(kViewAlphaHitTest, true);
        BuildCityButtonImages(c);
        const CCity* city = FindCity(db_, c);
        const std::string name = city ? std::string(city->GetText(CityField::name)) : std::string();
        b.SetNarrations(name.c_str(), name.c_str());
        b.SetEnabled(true);
        b.Refresh();
    }
    // The marker at the current city.
    const int32_t current = record.currentCity;
    VxRect markerSrc{};
    // With no valid current city, such as the record's default of -1, the map is still built but
    // has no marker, and Animate then does nothing.
    if (GetImageSurface(kCitySelectMarker, &markerSrc) && current >= 0 && current < kCitySelectCities) {
        const VxPoint p = kLayout[static_cast<std::size_t>(current)].point;
        // The sprite's corner lies 10 pixels left of and above the city's point. For city 0 at
        // (278, 20) that is (268, 10) from the map's origin.
        if (marker_.CreateSurface(allocator_, {origin.x + p.x - 10, origin.y + p.y - 10}, base + 3, {markerSrc.w, markerSrc.h},
                                  record.parent, true)) {
            DrawMarker(kCitySelectMarker);
            marker_.AddToCurrentScreen();
            marker_.SetVisible(true);
        }
    }
    animationMs_ = 0;
    created_ = true;
    return 1;
}

void CCitySelectMap::DrawMarker(int32_t imageId) {
    CVexorSurface* s = marker_.OwnSurface();
    // There is no surface when Create made no marker.
    if (!s) return;
    // Clearing first keeps the previous frame from showing through where the new one is
    // transparent.
    s->Clear();
    DrawPicture(*s, imageId, 0, 0, kNeutralTint, BlitOp::Copy);
    MarkSurfaceWritten(*s);
    markerImage_ = imageId;
}

void CCitySelectMap::BuildCityButtonImages(int32_t city) {
    if (city < 0 || city >= kCitySelectCities) return;
    const std::size_t c = static_cast<std::size_t>(city);
    VxRect shape{};
    if (!GetImageSurface(kCitySelectShapeFirst + city, &shape)) {
        GetErrLog().Writef("city selection map: the shape of city %d is missing\n", city);
        // The button's own size stands in for the shape, so the mark and the hover picture can
        // still be drawn although the shape itself stays blank.
        shape = {0, 0, kLayout[c].button.w, kLayout[c].button.h};
    }
    const uint32_t tint = CitySelectTint(db_, city);
    const uint32_t mark = CitySelectMarkColour(db_, city);
    // The city's point relative to the button's corner. For city 0 this is (278 - 256, 20 - 3) =
    // (22, 17), which puts the mark at (24, 19), or (25, 20) when pressed.
    const VxPoint at{kLayout[c].point.x - kLayout[c].button.x, kLayout[c].point.y - kLayout[c].button.y};
    CVexorNarButton& b = buttons_[c];
    for (std::size_t s = 0; s < kPictures; ++s) {
        CVexorSurface*& surface = states_[c][s];
        // On a rebuild the existing surfaces are wiped and drawn again, so the pointers already
        // given to the button stay valid.
        if (surface) {
            surface->Clear();
        } else {
            surface = NewSurface(allocator_);
            // One pixel larger each way, to leave room for the shifted pressed pictures.
            if (surface && !surface->Create(shape.w + 1, shape.h + 1, allocator_)) {
                DeleteSurface(surface);
                surface = nullptr;
            }
        }
        if (!surface) continue;
        // The pressed looks sit one pixel further right and down.
        const int32_t d = s == 2 || s == 3 ? 1 : 0;
        DrawPicture(*surface, kCitySelectShapeFirst + city, d, d, tint, BlitOp::Copy);
        DrawPicture(*surface, kCitySelectMark, at.x + 2 + d, at.y + 2 + d, mark, BlitOp::Blend);
        // The hover picture belongs to the two pictures under the pointer, 1 and 2; its offset
        // also moves by one pixel when pressed.
        if (s == 1) DrawPicture(*surface, kCitySelectHover, at.x - 1, at.y - 1, 0x40404040u, BlitOp::Blend);
        if (s == 2) DrawPicture(*surface, kCitySelectHover, at.x, at.y, 0x80404040u, BlitOp::Blend);
        MarkSurfaceWritten(*surface);
    }
    // Six states are fed from four surfaces, so states 0, 4 and 5 receive the same pointer. A
    // picture that could not be made leaves its state unset.
    for (std::size_t s = 0; s < kStates; ++s) {
        CVexorSurface* surface = states_[c][kPictureOfState[s]];
        if (!surface) continue;
        const VxRect r{0, 0, surface->width, surface->height};
        b.SetStateSurface(static_cast<int>(s), surface, &r);
    }
}

CVexorSurface* CCitySelectMap::StateImage(int32_t city, int32_t state) const {
    if (city < 0 || city >= kCitySelectCities || state < 0 || state >= static_cast<int32_t>(kStates)) return nullptr;
    return states_[static_cast<std::size_t>(city)][kPictureOfState[static_cast<std::size_t>(state)]];
}

void CCitySelectMap::ShowCityBalloon(int32_t city) {
    CBalloonInfo* balloon = InstalledBalloon();
    if (!balloon) return;
    if (city < 0 || city >= kCitySelectCities) {
        balloon->SetVisible(false);
        return;
    }
    // Taken from the button's place on the display, not from the layout, so the balloon follows
    // wherever the map stands.
    const VxRect r = CityButtonRect(city);
    balloon->SetKind(kCitySelectBalloonKind);
    balloon->SetSubject(FindCity(db_, city), 0);
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    balloon->SetVisible(true);
    balloon->Refresh();
}

void CCitySelectMap::OnEvent(const ViewNotification& n) {
    // Button ids run on from the base by city, so the difference is the city; ids of other views
    // fall outside 0-39 and are dropped.
    const int32_t city = n.id - kCitySelectButtonId;
    if (!created_ || city < 0 || city >= kCitySelectCities) return;
    if (n.Is(ViewNotify::MouseMove)) {
        ShowCityBalloon(city);
    } else if (n.Is(ViewNotify::Click)) {
        // The current city is where the view stands already.
        if (city == record_.currentCity) return;
        // The click is only recorded here. Nothing is torn down while the button's own event is
        // still being handled.
        selected_ = city;
        ShowCityBalloon(-1);
    } else if (n.Is(ViewNotify::MouseEnter)) {
        if (owner_) owner_->OnEvent(n);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        ShowCityBalloon(-1);
    }
}

void CCitySelectMap::Animate(uint32_t elapsedMs) {
    if (!created_ || !marker_.OwnSurface()) return;
    // The sum keeps running and is reduced to a frame by the remainder, so uneven time steps do
    // not make the animation drift.
    animationMs_ += elapsedMs;
    const int32_t image = AnimateCitySelectMapIcon(animationMs_);
    // Redraws when the frame changes, not on each call.
    if (image != markerImage_) DrawMarker(image);
}

void CCitySelectMap::Show(bool on) {
    SetVisible(on);
    land_.SetVisible(on);
    for (CVexorNarButton& b : buttons_) b.SetVisible(on);
    marker_.SetVisible(on);
}

void CCitySelectMap::Enable(bool on) {
    SetInputEnabled(on);
    for (CVexorNarButton& b : buttons_) {
        b.SetEnabled(on);
        b.Refresh();
    }
}

void CCitySelectMap::ReleaseContents() {
    if (!created_) return;
    // A choice not yet fetched is lost here, so TakeSelectedCity has to be called before the
    // release.
    selected_ = -1;
    marker_.RemoveFromScreen();
    marker_.ReleaseSurface();
    marker_.SetParent(nullptr);
    markerImage_ = -1;
    for (std::size_t c = 0; c < buttons_.size(); ++c) {
        CVexorNarButton& b = buttons_[c];
        // The buttons let go of the surfaces before these are deleted, so no state is left
        // pointing at freed memory.
        for (int s = 0; s < static_cast<int>(kStates); ++s) b.SetStateSurface(s, nullptr, nullptr);
        // Goes through the four owned pictures, not the six states, so the shared plain picture is
        // deleted once.
        for (CVexorSurface*& surface : states_[c]) {
            DeleteSurface(surface);
            surface = nullptr;
        }
        if (b.HasFlag(kViewHovered)) b.SetFlags(kViewPressed, false);
        RemoveChild(&b);
        b.Release();
    }
    land_.RemoveFromScreen();
    land_.ReleaseSurface();
    land_.SetParent(nullptr);
    if (CView* parent = Parent()) parent->RemoveChild(this);
    // The base class is named on purpose: a plain Release() would come back to this method while
    // created_ is still set and recurse without end.
    CView::Release();
    sets_.Release();
    created_ = false;
}

void CCitySelectMap::Release() { ReleaseContents(); }
