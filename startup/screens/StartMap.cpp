/*
 * Builds and paints the clickable city map. Init copies the map picture into a surface of its own,
 * makes forty buttons with state pictures, reads the owners from the game data and then paints or
 * clears the cities. SetCityColours repaints those same pictures from colour indices, so it needs
 * a finished Init. A click runs through OnEvent, which turns the clicked city's owner into the
 * selected force and then passes the notification to the notify target. built_ records which
 * buttons exist, and painting, checking and Release go by it.
 */
#include "startup/screens/StartMap.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "rules/core/SharedQueries.h"
#include "engine/System.h"
#include "strategy/commands/ForceColourTints.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/WidgetImages.h"

// Indexed by city id: entry i belongs to city i of the game data, to button id kCityButtonIdBase +
// i and to shape image kCityShapeFirst + i, so the order must not change. Markers are in map
// coordinates like the buttons, not relative to them; SetCityColours does the subtraction.
const std::array<StartMapCity, kStartMapCities> kStartMapCityTable{{
    {{256, 3, 52, 60}, {278, 20}},   {{214, 17, 52, 48}, {236, 44}},  {{171, 29, 44, 40}, {197, 47}},
    {{186, 61, 52, 36}, {206, 73}},  {{171, 66, 48, 64}, {191, 105}}, {{137, 52, 40, 76}, {157, 89}},
    {{199, 80, 48, 36}, {222, 95}},  {{235, 77, 64, 40}, {254, 95}},  {{255, 112, 40, 68}, {272, 148}},
    {{233, 122, 36, 56}, {248, 146}}, {{205, 107, 56, 32}, {227, 119}}, {{176, 115, 64, 36}, {186, 132}},
    {{163, 144, 56, 32}, {186, 158}}, {{176, 143, 64, 56}, {195, 178}}, {{134, 105, 52, 48}, {149, 131}},
    {{77, 113, 64, 44}, {111, 134}},  {{18, 99, 100, 44}, {74, 121}},  {{15, 55, 60, 56}, {46, 87}},
    {{208, 165, 68, 32}, {227, 176}}, {{194, 195, 44, 32}, {217, 205}}, {{231, 175, 48, 44}, {250, 192}},
    {{261, 175, 44, 48}, {281, 191}}, {{230, 202, 76, 48}, {285, 222}}, {{187, 214, 56, 40}, {202, 230}},
    {{124, 148, 52, 32}, {148, 160}}, {{147, 173, 40, 40}, {163, 187}}, {{121, 176, 40, 48}, {137, 201}},
    {{158, 190, 40, 40}, {177, 211}}, {{95, 153, 44, 48}, {115, 170}},  {{118, 213, 72, 40}, {144, 228}},
    {{143, 232, 52, 32}, {173, 239}}, {{96, 238, 48, 40}, {119, 252}},  {{166, 257, 36, 44}, {179, 270}},
    {{135, 255, 36, 36}, {145, 265}}, {{86, 190, 40, 56}, {109, 204}},  {{41, 133, 60, 48}, {81, 155}},
    {{34, 153, 52, 36}, {61, 172}},   {{62, 170, 52, 84}, {75, 214}},   {{5, 182, 64, 44}, {52, 199}},
    {{21, 239, 92, 72}, {68, 260}},
}};

uint32_t StartMapColour(int32_t colourIndex) { return GetForceColour(colourIndex, kShadeMain); }

// The top byte of the map colour is dropped and the other channels are divided by 4 with the
// remainder cut off: 0xFF804020 gives 0x20201008.
uint32_t StartMapCityMultiplier(int32_t colourIndex) {
    const uint32_t c = StartMapColour(colourIndex);
    if (c == 0) return 0x00404040u;
    return 0x20000000u | ((((c >> 16) & 0xFF) / 4) << 16) | ((((c >> 8) & 0xFF) / 4) << 8) | ((c & 0xFF) / 4);
}

namespace {
constexpr uint32_t kHoverOverlay = 0x20FFFFFFu;
constexpr uint32_t kPressedOverlay = 0x20000000u;
// ORed into the city's multiplier for the marker, so an owned city's top byte 0x20 becomes 0x60
// while its colour channels stay the same.
constexpr uint32_t kMarkerAlpha = 0x40000000u;
}  // namespace

CStartupMap::~CStartupMap() { Release(); }

int CStartupMap::Init(CView* notifyTarget, int32_t priority, VxPoint position, zngl::IMemoryAllocator* allocator,
                      int32_t mapKind, bool blank) {
    if (initialised_) return initResult_;
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    notify_ = notifyTarget;
    LoadImageSet(kStartMapImageSet);
    setHeld_ = true;
    // The map picture.
    map_ = NewSurface(allocator_);
    bool drawn = false;
    if (map_) {
        if (mapKind == 1) {
            // The holder lives in this block alone, so the picture is copied, scaled if need be,
            // into map_, which the sprite goes on using afterwards.
            TextureHolder t;
            if (LoadTextureResource(kStartMapTexture, t, allocator_) && map_->Create(kStartMapSize.x, kStartMapSize.y, allocator_)) {
                CVexorSurface* s = t.First();
                map_->Blit(s, {0, 0, kStartMapSize.x, kStartMapSize.y}, {0, 0, s->width, s->height}, 255, kNeutralColour,
                           BilinearWhenSizesDiffer({0, 0, kStartMapSize.x, kStartMapSize.y}, {0, 0, s->width, s->height}),
                           BlitOp::Copy);
                drawn = true;
            }
        } else {
            VxRect r;
            if (CVexorSurface* img = FindWidgetImage(kStartMapImage, &r); img && map_->Create(r.w, r.h, allocator_)) {
                map_->Copy(img, r, 0, 0);
                drawn = true;
            }
        }
    }
    // Stopping here leaves initialised_ false and no button built, so SetCityColours and
    // ClearCityColours do nothing on this map. The image set stays held until Release gives it
    // back.
    if (!drawn) {
        DeleteSurface(map_);
        map_ = nullptr;
        initResult_ = 0;
        return 0;
    }
    MarkSurfaceWritten(*map_);
    // The view takes its size from map_, so the surface must exist before Setup.
    Setup(allocator_, kStartMapViewId, priority + 1, {position.x, position.y, map_->width, map_->height},
          notifyTarget);
    // The map passes its notifications to the notify target itself.
    SetFlags(kViewPassUp, false);
    if (CVexorSprite* s = CreateSprite({0, 0, map_->width, map_->height})) {
        s->SetSurface(map_);
        s->SetSourceRect({0, 0, map_->width, map_->height});
    }
    // The city buttons; a missing city disables its button only.
    std::array<int32_t, kStartMapCities> colours{};
    CGameData& db = GetGameData();
    for (int i = 0; i < kStartMapCities; ++i) {
        CVexorButton& b = buttons_[static_cast<size_t>(i)];
        const StartMapCity& c = kStartMapCityTable[static_cast<size_t>(i)];
        b.SetAllocator(allocator_);
        InitViewInParent(&b, kCityButtonIdBase + i, priority + 3, this,
                         {c.button.x, c.button.y, c.button.w + 1, c.button.h + 1});
        b.SetFlags(kViewAlphaHitTest, true);
        b.SetSounds(-1, -1);
        MakeCityButtonImages(i);
        built_[static_cast<size_t>(i)] = true;
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(i));
        // Three cases end as owner -1 and colour -1: no city record, a city without a force, and a
        // force id that FindForce does not know. Such a button is disabled, but unless the map
        // starts blank it is still painted, in the unowned grey.
        const int32_t owner = city ? city->GetForceId() : -1;
        const CForce* force = owner >= 0 ? FindForce(db, owner) : nullptr;
        owners_[static_cast<size_t>(i)] = force ? owner : -1;
        colours[static_cast<size_t>(i)] = force ? force->Get(ForceField::colour) : -1;
        if (owners_[static_cast<size_t>(i)] < 0) {
            b.SetEnabled(false);
        } else {
            b.SetEnabled(true);
            b.SetFlags(kViewToggle, true);
        }
    }
    // Set before painting, because SetCityColours returns at once on a map that is not
    // initialised.
    initialised_ = true;
    initResult_ = 1;
    // The city surfaces start uncleared: either path below writes every one of them whole.
    if (blank) {
        // The multipliers are recorded even though nothing is painted, so CityMultiplier answers
        // the same as for a painted map.
        for (int i = 0; i < kStartMapCities; ++i)
            multipliers_[static_cast<size_t>(i)] = StartMapCityMultiplier(colours[static_cast<size_t>(i)]);
        ClearCityColours();
    } else {
        SetCityColours(colours);
    }
    return 1;
}

// Gives a button six separate state surfaces, one pixel wider and higher than the city's shape, or
// than its table rectangle when the shape image is missing. A surface that cannot be created is
// left null in its slot, which the painting loops skip. kViewOwnsImages is set since this class
// keeps no pointers to the surfaces and does not delete them itself.
void CStartupMap::MakeCityButtonImages(int city) {
    CVexorButton& b = buttons_[static_cast<size_t>(city)];
    VxRect r;
    const CVexorSurface* shape = FindWidgetImage(kCityShapeFirst + city, &r);
    const VxPoint size = shape ? VxPoint{r.w + 1, r.h + 1}
                               : VxPoint{kStartMapCityTable[static_cast<size_t>(city)].button.w + 1,
                                         kStartMapCityTable[static_cast<size_t>(city)].button.h + 1};
    std::array<CVexorSurface*, 6> surfaces{};
    std::array<VxRect, 6> rects{};
    for (int s = 0; s < 6; ++s) {
        CVexorSurface* surface = NewSurface(allocator_);
        if (surface && !surface->Create(size.x, size.y, allocator_, CVexorSurface::Init::Uncleared)) {
            DeleteSurface(surface);
            surface = nullptr;
        }
        surfaces[static_cast<size_t>(s)] = surface;
        rects[static_cast<size_t>(s)] = {0, 0, size.x, size.y};
    }
    b.SetStateSurfaces(surfaces, rects);
    b.SetFlags(kViewOwnsImages, true);
    b.Refresh();
}

// Changes the look alone: owners_ and the enabled buttons stay as Init set them, so clicks go on
// selecting by those owners. A missing shape image leaves the city with its marker at most.
void CStartupMap::SetCityColours(std::span<const int32_t, kStartMapCities> colourIndices) {
    if (!initialised_) return;
    for (int i = 0; i < kStartMapCities; ++i) {
        if (!built_[static_cast<size_t>(i)]) continue;
        CVexorButton& b = buttons_[static_cast<size_t>(i)];
        const int32_t c = colourIndices[static_cast<size_t>(i)];
        const uint32_t m = StartMapCityMultiplier(c);
        multipliers_[static_cast<size_t>(i)] = m;
        VxRect r;
        CVexorSurface* shape = FindWidgetImage(kCityShapeFirst + i, &r);
        VxRect marker;
        CVexorSurface* mark = StartMapColour(c) != 0 ? FindWidgetImage(kCityMarkerImage, &marker) : nullptr;
        const StartMapCity& city = kStartMapCityTable[static_cast<size_t>(i)];
        CVexorSurface* done[6] = {};
        for (int s = 0; s < 6; ++s) {
            CVexorSurface* target = b.GetStateSurface(s);
            if (!target) continue;
            bool again = false;
            // A surface may stand in several state slots. It is painted for the first of them and
            // skipped after that, otherwise a later state would clear it and leave its own
            // overlay; with one surface in slots 0 and 1, the plain look stays and the hover
            // overlay is not drawn.
            for (int k = 0; k < s; ++k) again = again || done[k] == target;
            done[s] = target;
            if (again) continue;
            target->Clear();
            if (shape) {
                const VxRect to{0, 0, r.w, r.h};
                target->Blit(shape, to, r, 255, m, ScaleMode::OneToOne, BlitOp::Copy);
                if (s == 1) target->Blit(shape, to, r, 255, kHoverOverlay, ScaleMode::OneToOne, BlitOp::Blend);
                if (s == 2 || s == 3) target->Blit(shape, to, r, 255, kPressedOverlay, ScaleMode::OneToOne, BlitOp::AddBlend);
            }
            // The marker's map position is turned into one on the button's picture, less one pixel
            // each way. City 0 has its marker at 278, 20 and its button at 256, 3, so the marker
            // lands at 21, 16.
            if (mark)
                target->Blit(mark,
                             {city.marker.x - city.button.x - 1, city.marker.y - city.button.y - 1, marker.w, marker.h},
                             marker, 255, m | kMarkerAlpha, ScaleMode::OneToOne, BlitOp::Blend);
            MarkSurfaceWritten(*target);
        }
        b.Refresh();
    }
}

// Empties the pictures but keeps owners_, multipliers_ and the checked state, so SetCityColours
// can paint the map again later.
void CStartupMap::ClearCityColours() {
    for (int i = 0; i < kStartMapCities; ++i) {
        if (!built_[static_cast<size_t>(i)]) continue;
        CVexorButton& b = buttons_[static_cast<size_t>(i)];
        for (int s = 0; s < 6; ++s)
            if (CVexorSurface* t = b.GetStateSurface(s)) {
                t->Clear();
                MarkSurfaceWritten(*t);
            }
        b.Refresh();
    }
}

// May run more than once, as the destructor calls it too: built_ and setHeld_ guard what must be
// given back once. The sprite is released before map_ is deleted because it shows that surface.
void CStartupMap::Release() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (int i = 0; i < kStartMapCities; ++i) {
        if (!built_[static_cast<size_t>(i)]) continue;
        CVexorButton& b = buttons_[static_cast<size_t>(i)];
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
        built_[static_cast<size_t>(i)] = false;
    }
    ReleaseSprite();
    DeleteSurface(map_);
    map_ = nullptr;
    if (setHeld_) {
        ReleaseImageSet(kStartMapImageSet);
        setHeld_ = false;
    }
    initialised_ = false;
    initResult_ = 0;
    selectedForce_ = -1;
}

// All cities of one owner switch together. Say cities 0 and 3 belong to force 7 and city 1 to
// force 2: switching 0 on checks 0 and 3, unchecks 1 and selects 7; switching 3 off again unchecks
// everything and selects -1. The state is read from the clicked button before the loop, which
// rewrites that button as well.
void CStartupMap::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && n.id >= kCityButtonIdBase && n.id < kCityButtonIdBase + kStartMapCities) {
        const int city = n.id - kCityButtonIdBase;
        const int32_t f = owners_[static_cast<size_t>(city)];
        const bool checked = buttons_[static_cast<size_t>(city)].IsOn();
        for (int i = 0; i < kStartMapCities; ++i) {
            if (!built_[static_cast<size_t>(i)]) continue;
            CVexorButton& b = buttons_[static_cast<size_t>(i)];
            b.SetFlags(kViewChecked, checked && owners_[static_cast<size_t>(i)] == f);
            b.Refresh();
        }
        selectedForce_ = checked ? f : -1;
    }
    // Runs for every notification, click or not, and after the selection is updated, so the target
    // can read the new SelectedForce. Init turned kViewPassUp off because this call already tells
    // the target.
    if (notify_) CView::ForwardEvent(notify_, n);
}

void CStartupMap::SetVisible(bool on) { CView::SetVisible(on); }

void CStartupMap::AttachSprites() { CView::AttachSprites(); }

bool CStartupMap::DetachSprites() { return CView::DetachSprites(); }
