/*
 * Draws the map of the 40 cities and turns clicks on it into a current city, an opened fan or a
 * request to enter the city. Setup builds the map once through BuildMap and BuildCity, and
 * ReleaseMap undoes it in an order that frees surfaces after the views showing them. Nearly every
 * later step tests mapBuilt_, and cityLayerShown_ decides whether plates, numbers and the badge
 * may appear. Notifications arrive in OnEvent, which finds the city by control id; ClickCity then
 * changes currentCity_ and refreshes what depends on it. The scaled pictures outlive the map, in
 * static stores checked against the archives' generation.
 */
#include "strategy/screen/ForceMap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "engine/SafeAllocators.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/surface/Blit.h"
#include "platform/Clock.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/MapPresentation.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "strategy/screen/CityGeometry.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/ScreenPanels.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The territory, emblem and icon of a city share one control id in this group, so OnEvent gets the
// same city from each of them.
constexpr int32_t kCityButtonGroup = 20;
// Priorities set the stacking, from the land at 1 up to the badge at 40. The troop plate uses
// kTroopPriority - 1, right behind its number.
constexpr int32_t kMapPriority = 1;
constexpr int32_t kCornerPriority = 33;
constexpr int32_t kTerritoryPriority = 32;
constexpr int32_t kIconPriority = 34;
constexpr int32_t kEmblemPriority = 35;
constexpr int32_t kPlatePriority = 36;
constexpr int32_t kTroopPriority = 39;
constexpr int32_t kFocusPriority = 38;
constexpr int32_t kBadgePriority = 40;
// Eight frames share the 1600 ms, which gives each of them 200 ms.
constexpr uint32_t kFocusCycleMs = 1600;
constexpr int32_t kTroopFont = 10;
constexpr int32_t kPointerRight = 34;
constexpr int32_t kPointerLeft = 38;

// Stand-ins are logged once for the program.
std::set<int32_t> g_loggedStandIns;
// The id alone decides whether a line was written before; the text plays no part in it.
void LogStandInOnce(int32_t id, const char* what) {
    if (g_loggedStandIns.insert(id).second) GetErrLog().Writef("force map: %s %d missing; a plain stand-in is shown\n", what, id);
}

bool MessageWindowOpen() {
    const CMesWin* w = GetMessageWindow();
    return w && w->IsOpen();
}

// Binds a sprite to a shared image at a display point; false without the image.
bool BindImage(CVexorSprite& s, int32_t image, int32_t priority, VxPoint at, CView* parent) {
    VxRect src;
    CVexorSurface* surface = FindWidgetImage(image, &src);
    // Without the image the sprite keeps whatever it was bound to before.
    if (!surface) return false;
    s.Bind(priority, {at.x, at.y, src.w, src.h}, parent, kSpriteOpAlphaBlend);
    s.SetSurface(surface);
    s.SetSourceRect(src);
    return true;
}

// A surface's first w x h pixels as rows without padding, and back.
void KeepRows(std::vector<uint32_t>& out, const CVexorSurface& s, int32_t w, int32_t h) {
    // Rows are copied one at a time because a surface's pitch may be wider than w; the kept copy
    // has no such padding. A pixel takes 4 bytes.
    const std::size_t row = static_cast<uint32_t>(w);
    out.resize(row * static_cast<uint32_t>(h));
    for (int32_t y = 0; y < h; ++y) std::memcpy(out.data() + row * static_cast<uint32_t>(y), s.PixelAt(0, y), row * 4);
}
// The caller must have compared w and h with the kept size first, as nothing here checks the
// length of the vector.
void CopyKeptRows(CVexorSurface& s, const std::vector<uint32_t>& in, int32_t w, int32_t h) {
    const std::size_t row = static_cast<uint32_t>(w);
    for (int32_t y = 0; y < h; ++y) std::memcpy(s.PixelAt(0, y), in.data() + row * static_cast<uint32_t>(y), row * 4);
}

// The land picture as last read for a map size (its own, or scaled to another).
struct KeptLand {
    uint64_t generation = 0;  // the archives' generation it was read from (0: none)
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height, rows without padding
};
KeptLand& TheKeptLand() {
    static KeptLand land;
    return land;
}

// A territory's pixels (its mask scaled to its rectangle) as last built.
struct KeptTerritory {
    uint64_t generation = 0;  // the archives' generation its mask came from (0: none)
    int32_t displayWidth = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height, rows without padding
};
std::array<KeptTerritory, kForceMapCities>& TheKeptTerritories() {
    // One entry per city, living as long as the program and therefore shared by successive maps.
    static std::array<KeptTerritory, kForceMapCities> kept;
    return kept;
}

// Reads the land picture (raw 32-bit rows, kLandWidth x kLandHeight) into `into`, a surface
// of that size, without a staging buffer. False when the resource is missing, has another
// size or cannot be read whole; the surface's pixels are then unspecified.
bool ReadLandPicture(CVexorSurface& into) {
    const CResourceArchiveManager* archives = GetResourceArchiveManager();
    // The direct read relies on these sizes: a smaller surface would be written past its end.
    if (!archives || into.width != kLandWidth || into.height != kLandHeight || into.pitch < kLandWidth) return false;
    zngl::FileHandle h = zngl::kNoFileHandle;
    uint64_t size = 0;
    if (archives->OpenResourceHandle(kLandResource, &h, &size) != 0) return false;
    constexpr std::size_t kRowBytes = std::size_t{kLandWidth} * 4;
    zngl::CFileSystem& fs = archives->FileSystem();
    // The resource must have exactly the expected length; a shorter or longer one is not read at
    // all.
    bool ok = size == kRowBytes * kLandHeight;
    // With no padding between rows the whole picture fits one read. Otherwise each row is read to
    // its own start, and the loop stops at the first failure.
    if (ok && into.pitch == kLandWidth) {
        std::size_t got = 0;
        ok = fs.Read(h, into.PixelAt(0, 0), kRowBytes * kLandHeight, &got) == 0 && got == kRowBytes * kLandHeight;
    } else {
        for (int32_t y = 0; ok && y < kLandHeight; ++y) {
            std::size_t got = 0;
            ok = fs.Read(h, into.PixelAt(0, y), kRowBytes, &got) == 0 && got == kRowBytes;
        }
    }
    // Reached after success and failure alike, so the handle is not left open.
    fs.Close(h);
    return ok;
}

}  // namespace

CForceMap::CForceMap(CGameData& db) : CTacMainBase(db) {
    // -1 stands for no owner. The shown tints start at their unowned values, so the colour getters
    // have an answer before the map is built.
    owners_.fill(-1);
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        territoryShown_[static_cast<std::size_t>(c)] = kUnownedTerritoryTint;
        emblemShown_[static_cast<std::size_t>(c)] = kNeutralTint;
    }
}

namespace {
// The map made last by Setup. It is not owned here, and it is null once that map has released its
// parts.
const CForceMap* g_shownForceMap = nullptr;
}  // namespace

const CForceMap* GetForceMap() { return g_shownForceMap; }

void FocusForceMapOnPlayerCity(CGameData& db) {
    // The map on screen is the one the turn made; its focus marker is presentation state.
    if (g_shownForceMap) const_cast<CForceMap*>(g_shownForceMap)->PlaceFocusMarker(GetPlayerCityId(db));
}

CForceMap::~CForceMap() {
    ReleaseParts();
    // Compared with this, because a newer map may already have taken the pointer, and the old one
    // must not clear it.
    if (g_shownForceMap == this) g_shownForceMap = nullptr;
}

int32_t CForceMap::Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator) {
    if (!CTacMainBase::Setup(city, playerTurn, allocator)) return 0;
    // A second Setup keeps the map that is already built. The buttons are refreshed after the
    // build because RefreshButtons skips its map part while mapBuilt_ is false.
    if (!mapBuilt_) {
        BuildMap();
        RefreshButtons();
    }
    g_shownForceMap = this;
    return 1;
}

bool CForceMap::BuildMap() {
    // Both sets stay loaded until ReleaseMap, since sprites and buttons use their surfaces
    // directly.
    LoadImageSet(kImageSetForceMap);
    LoadImageSet(kImageSetForceMapExtras);
    owners_.fill(-1);
    const VxPoint display = screen::DisplaySize();
    mapRect_ = ForceMapRect(display.x, display.y);
    // The map picture, scaled into a surface of the map's size (a dark stand-in without it).
    mapSurface_ = NewSurface(&heap_);
    // The pixels may start uncleared, as the land or the fill below covers the whole surface. If
    // it cannot be made, the map is built without a land sprite.
    if (mapSurface_ && !mapSurface_->Create(mapRect_.w, mapRect_.h, &heap_, CVexorSurface::Init::Uncleared)) {
        DeleteSurface(mapSurface_);
        mapSurface_ = nullptr;
    }
    if (mapSurface_) {
        hasLand_ = false;
        const bool sameSize = mapRect_.w == kLandWidth && mapRect_.h == kLandHeight;
        // Reading the picture (and scaling it to another size) costs more than the rest of the
        // map: the result is kept for the next map of this size while the same archives stay
        // open (a screen switch makes the next map while this one still shows).
        KeptLand& kept = TheKeptLand();
        const uint64_t generation = ResourceArchiveGeneration();
        // The kept picture is used if the archives and both sizes match; a change in any of them
        // means reading again.
        if (kept.generation == generation && kept.width == mapRect_.w && kept.height == mapRect_.h) {
            CopyKeptRows(*mapSurface_, kept.pixels, mapRect_.w, mapRect_.h);
            hasLand_ = true;
        } else {
            // Emptied before the read, so a failed read leaves generation 0 and not the old
            // pixels.
            kept = KeptLand{};
            if (sameSize) {
                // The map has the picture's own size: its rows are read straight into it.
                hasLand_ = ReadLandPicture(*mapSurface_);
            } else {
                // The full-size picture is a temporary from the default allocator, not from the
                // map's heap, and is gone after scaling.
                CVexorSurface land;
                if (land.Create(kLandWidth, kLandHeight, &zngl::GetDefaultAllocator(), CVexorSurface::Init::Uncleared) &&
                    ReadLandPicture(land)) {
                    mapSurface_->CopyScaled({0, 0, mapRect_.w, mapRect_.h}, &land, {0, 0, kLandWidth, kLandHeight});
                    hasLand_ = true;
                }
            }
            if (hasLand_) {
                KeepRows(kept.pixels, *mapSurface_, mapRect_.w, mapRect_.h);
                kept.generation = generation;
                kept.width = mapRect_.w;
                kept.height = mapRect_.h;
            }
        }
        if (!hasLand_) {
            LogStandInOnce(kLandResource, "the land picture");
            mapSurface_->FillRect({0, 0, mapRect_.w, mapRect_.h}, 0xFF141A24u, 0);
        }
        MarkSurfaceWritten(*mapSurface_);
        mapSprite_.Create(mapSurface_, kMapPriority, this, kSpriteOpCopy);
        mapSprite_.SetPosition(mapRect_.x, mapRect_.y);
        mapSprite_.SetVisible(false);
    }
    // The corner plate, scaled like the map, at reference (1630, 0).
    {
        VxRect src;
        if (CVexorSurface* pic = FindWidgetImage(kImageCorner, &src)) {
            const VxPoint at = MapReferencePoint(mapRect_, 1630, 0);
            const VxPoint size = MapReferenceSize(mapRect_, src.w, src.h);
            // On a very small map the scaled size can round to 0; at least one pixel each way is
            // asked for.
            if (corner_.CreateSurface(&heap_, at, kCornerPriority, {std::max(1, size.x), std::max(1, size.y)}, this, true)) {
                if (CVexorSurface* s = corner_.OwnSurface()) {
                    s->BlendScaled({0, 0, s->width, s->height}, pic, src, 255);
                    MarkSurfaceWritten(*s);
                }
            }
            corner_.SetVisible(false);
        }
    }
    // The cities come before the colouring, which needs their sprites, and before the troop
    // numbers, which are placed by iconRects_.
    for (int32_t c = 0; c < kForceMapCities; ++c) BuildCity(c);
    ColourTerritories();
    // The focus marker's eight frames.
    for (int32_t f = 0; f < 8; ++f) {
        VxRect src;
        // A frame whose image is absent stays null; Tick and PlaceFocusMarker test for that before
        // using it.
        focusSheets_[static_cast<std::size_t>(f)] = FindWidgetImage(kImageFocusFirst + f, &src);
        focusFrames_[static_cast<std::size_t>(f)] = src;
    }
    if (focusSheets_[0]) {
        // Without a current city the marker is bound at city 0 as a starting place;
        // PlaceFocusMarker then ignores the -1.
        const VxPoint a = CityAnchorPoint(mapRect_, std::max(0, currentCity_));
        const VxRect& r = focusFrames_[0];
        focus_.Bind(kFocusPriority, {a.x - r.w / 2, a.y - r.h / 2, r.w, r.h}, this, kSpriteOpAlphaBlend);
        focus_.SetSurface(focusSheets_[0]);
        focus_.SetSourceRect(r);
        focus_.SetVisible(false);
    }
    PlaceFocusMarker(currentCity_);
    // The troop numbers need the digit fonts (held by the strategy phase; loaded here
    // when nobody holds them).
    if (!DigitFontsLoaded()) digitFontsHeld_ = LoadDigitFonts(&zngl::GetDefaultAllocator()) == 1;
    if (!DigitFontsLoaded()) LogStandInOnce(kDigitFontResource, "the digit fonts");
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const VxRect& icon = iconRects_[static_cast<std::size_t>(c)];
        troops_[static_cast<std::size_t>(c)].Create(0, &heap_, kTroopFont, -2, 3, kTroopPriority, this,
                                                    icon.x + kTroopNumberOffset.x, icon.y + kTroopNumberOffset.y);
        troops_[static_cast<std::size_t>(c)].SetShown(false);
    }
    badge_.SetVisible(false);
    tribes_.Create(db_, *this, &heap_, platform::NowMs());
    // Must be set before the calls below, because ShowCityLayer and RefreshCityMarks return early
    // on an unbuilt map.
    mapBuilt_ = true;
    cityLayerShown_ = false;
    // The new map starts hidden, and SetVisible or OnPartsShown brings it up.
    ShowCityLayer(false);
    RefreshCityMarks();
    tribes_.ShowArmyEffects();
    return true;
}

// Builds one city from back to front: territory, icon and emblem, then the plates. BuildMap calls
// it for each city after mapRect_ is known. A missing picture is replaced or left out, and the
// build goes on.
bool CForceMap::BuildCity(int32_t c) {
    const auto i = static_cast<std::size_t>(c);
    const VxPoint display = screen::DisplaySize();
    const VxRect rect = TerritoryRect(mapRect_, c, display.x);
    const int32_t id = static_cast<int32_t>(MakeControlIdOfIndex(kCityButtonGroup, c));
    // The territory: its mask scaled to the territory rectangle.
    CVexorSurface* s = NewSurface(&heap_);
    // Decoding and scaling the 40 masks is most of a map's building: each territory's
    // pixels are kept for the next map on a display of this size and the same archives.
    KeptTerritory& kept = TheKeptTerritories()[i];
    const uint64_t generation = ResourceArchiveGeneration();
    // The display width belongs to the test because TerritoryRect takes it as well as the map's
    // rectangle.
    const bool reuse = kept.generation == generation && kept.displayWidth == display.x && kept.width == rect.w &&
                       kept.height == rect.h && !kept.pixels.empty();
    // Kept pixels cover the surface completely, so it may start uncleared. A mask is blended onto
    // what is there and needs a cleared one.
    if (s && s->Create(rect.w, rect.h, &heap_, reuse ? CVexorSurface::Init::Uncleared : CVexorSurface::Init::Cleared)) {
        VxRect src;
        if (reuse) {
            CopyKeptRows(*s, kept.pixels, rect.w, rect.h);
        } else if (CVexorSurface* mask = FindWidgetImage(kImageMaskFirst + c, &src)) {
            s->BlendScaled({0, 0, rect.w, rect.h}, mask, src, 255);
            KeepRows(kept.pixels, *s, rect.w, rect.h);
            kept.generation = generation;
            kept.displayWidth = display.x;
            kept.width = rect.w;
            kept.height = rect.h;
        } else {
            kept = KeptTerritory{};
            LogStandInOnce(kImageMaskFirst + c, "the territory mask");
            s->FillRect({0, 0, rect.w, rect.h}, 0x60FFFFFFu, 0);
        }
        MarkSurfaceWritten(*s);
        territorySurfaces_[i] = s;
    } else {
        DeleteSurface(s);
        s = nullptr;
    }
    CVexorButton& t = territories_[i];
    t.SetAllocator(&heap_);
    InitViewInParent(&t, id, kTerritoryPriority, this, rect);
    std::array<CVexorSurface*, kButtonStates> surfaces{};
    std::array<VxRect, kButtonStates> rects{};
    // One surface serves all button states. The territory's look changes through the tint that
    // SetCityColours gives its sprite.
    surfaces.fill(s);
    rects.fill({0, 0, rect.w, rect.h});
    if (s) t.SetStateSurfaces(surfaces, rects);
    // With the alpha hit test the transparent parts of the rectangle do not count as the
    // territory, which matters because neighbouring rectangles can overlap.
    t.SetFlags(kViewAlphaHitTest | kViewPassUp, true);
    // No sounds of its own: ClickCity plays the one that fits the click.
    t.SetSounds(-1, -1);
    // Stays off until RefreshButtons turns it on in the player's turn.
    t.SetInputEnabled(false);
    if (CVexorSprite* sp = t.Sprite()) sp->SetOperator(kSpriteOpAlphaBlend);
    // The emblem and the castle icon at the anchor point.
    const int32_t image = GetForceMapCityIconImage(db_, c, false);
    VxRect iconSrc;
    FindWidgetImage(image, &iconSrc);
    // Without the icon picture a size of 60 x 48 is assumed, so the plates and the troop number
    // still get a sensible place.
    const VxPoint size{iconSrc.w > 0 ? iconSrc.w : 60, iconSrc.h > 0 ? iconSrc.h : 48};
    const VxPoint a = CityAnchorPoint(mapRect_, c);
    // Centres the icon on the city's anchor: an anchor at (500, 300) and a size of 60 x 48 give a
    // corner at (470, 276).
    const VxRect icon{a.x - size.x / 2, a.y - size.y / 2, size.x, size.y};
    iconRects_[i] = icon;
    // Emblem and icon use the same pictures and the same rectangle; the emblem lies one priority
    // higher and carries the colour tint.
    for (CVexorButton* b : {&icons_[i], &emblems_[i]}) {
        b->SetAllocator(&heap_);
        InitViewInParent(b, id, b == &icons_[i] ? kIconPriority : kEmblemPriority, this, icon);
        b->SetImages({image, image, image + 1, image + 1, image + 1, image});
        b->SetFlags(kViewAlphaHitTest | kViewPassUp, true);
        b->SetSounds(-1, -1);
        if (CVexorSprite* sp = b->Sprite()) sp->SetOperator(kSpriteOpAlphaBlend);
    }
    // The plates.
    BindImage(firstPlates_[i], kImageDistrictPlate, kPlatePriority,
              {icon.x + kFirstPlateOffset.x, icon.y + kFirstPlateOffset.y}, this);
    BindImage(secondPlates_[i], kImageWorkPlate, kPlatePriority,
              {icon.x + kSecondPlateOffset.x, icon.y + kSecondPlateOffset.y}, this);
    BindImage(thirdPlates_[i], kImageTroopPlate, kTroopPriority - 1,
              {icon.x + kThirdPlateOffset.x, icon.y + kThirdPlateOffset.y}, this);
    // RefreshCityMarks decides later which plates show.
    for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]}) p->SetVisible(false);
    return true;
}

// Takes the map apart in the reverse sense of its building. What uses a surface goes before the
// surface, and the two image sets go last. It does nothing on a map that is not built, so it may
// be called twice.
void CForceMap::ReleaseMap() {
    if (!mapBuilt_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    if (pointer_) {
        pointer_->Stop();
        pointer_ = nullptr;
    }
    tribes_.Release();
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (CVexorButton* b : {&territories_[i], &emblems_[i], &icons_[i]}) {
            // The button leaves the parent and the display manager before its release, so neither
            // keeps a reference to it.
            RemoveChild(b);
            if (d) d->ForgetView(b);
            b->Release();
        }
        // Deleted after the territory button has been released, as that button was showing it.
        DeleteSurface(territorySurfaces_[i]);
        territorySurfaces_[i] = nullptr;
        for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]}) p->Reset();
        troops_[i].Destroy();
    }
    focus_.Reset();
    mapSprite_.Reset();
    spareSprite_.Reset();
    corner_.ReleaseSurface();
    badge_.ReleaseSurface();
    // Its sprite was reset above, so nothing draws from the surface any more.
    DeleteSurface(mapSurface_);
    mapSurface_ = nullptr;
    if (digitFontsHeld_) ReleaseDigitFonts();
    digitFontsHeld_ = false;
    ReleaseImageSet(kImageSetForceMapExtras);
    ReleaseImageSet(kImageSetForceMap);
    mapBuilt_ = false;
}

void CForceMap::ReleaseParts() {
    // Done before the test for a built screen, so the pointer is cleared in either case.
    if (g_shownForceMap == this) g_shownForceMap = nullptr;
    if (!IsBuilt()) return;
    if (IsOpen()) CWindow::Close();
    // The map's parts come from heap_, which the base class uses too, so they go before the base
    // releases its own.
    ReleaseMap();
    CTacMainBase::ReleaseParts();
}

// ---- colours and marks -------------------------------------------------------------------

uint32_t CForceMap::OwnTerritoryTint(int32_t c) const {
    const auto i = static_cast<std::size_t>(c);
    // A mark other than 0 overrides the owner's colour; 0 means no mark.
    if (territoryMarks_[i] != 0) return territoryMarks_[i];
    const CForce* f = FindForce(db_, owners_[i]);
    // Falls back to the unowned tint when the owner is no force.
    return f ? GetForceColorTint(f->Get(ForceField::colour), kShadeMain) : kUnownedTerritoryTint;
}

// Follows the same order as the territory tint, mark first and then owner, but ends at the neutral
// tint.
uint32_t CForceMap::OwnEmblemTint(int32_t c) const {
    const auto i = static_cast<std::size_t>(c);
    if (emblemMarks_[i] != 0) return emblemMarks_[i];
    const CForce* f = FindForce(db_, owners_[i]);
    return f ? GetForceColorTint(f->Get(ForceField::colour), kShadeMain) : kNeutralTint;
}

// Either colour can be left alone by passing kForceMapUnchangedColour. The value is remembered
// even when the button has no sprite, so the getters report what was last asked for.
void CForceMap::SetCityColours(int32_t c, uint32_t territory, uint32_t emblem) {
    const auto i = static_cast<std::size_t>(c);
    if (territory != kForceMapUnchangedColour) {
        territoryShown_[i] = territory;
        if (CVexorSprite* s = territories_[i].Sprite()) s->SetColour(territory);
    }
    if (emblem != kForceMapUnchangedColour) {
        emblemShown_[i] = emblem;
        if (CVexorSprite* s = emblems_[i].Sprite()) s->SetColour(emblem);
    }
}

// Puts a city back to its mark or owner colour after other colours were shown through
// SetCityColours.
void CForceMap::ApplyOwnColours(int32_t c) { SetCityColours(c, OwnTerritoryTint(c), OwnEmblemTint(c)); }

// Returns the tint last set, which need not be the owner's; 0 for a city out of range.
uint32_t CForceMap::TerritoryColour(int32_t city) const {
    return city >= 0 && city < kForceMapCities ? territoryShown_[static_cast<std::size_t>(city)] : 0;
}
uint32_t CForceMap::EmblemColour(int32_t city) const {
    return city >= 0 && city < kForceMapCities ? emblemShown_[static_cast<std::size_t>(city)] : 0;
}

void CForceMap::ColourTerritories() {
    for (int32_t c = 0; c < kForceMapCities; ++c) ApplyOwnColours(c);
}

// Works out icons, plates and troop numbers for each city from the game's current state.
// Everything is hidden first and then shown where it applies, so no mark is left from before. On a
// hidden layer the pictures are still updated but stay invisible.
void CForceMap::RefreshCityMarks() {
    if (!mapBuilt_) return;
    const int32_t playerDistrict = GetPlayerDistrictId(db_);
    const int32_t playerForce = GetPlayerForceId(db_);
    const bool shown = cityLayerShown_;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // The current city gets its special icon in the player's turn and not outside it.
        const int32_t image = GetForceMapCityIconImage(db_, c, c == currentCity_ && playerTurn_);
        icons_[i].SetImages({image, image, image + 1, image + 1, image + 1, image});
        emblems_[i].SetImages({image, image, image + 1, image + 1, image + 1, image});
        for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]}) p->SetVisible(false);
        troops_[i].SetShown(false);
        const CCity* city = FindCity(db_, c);
        if (!city) continue;
        // The test for a valid district keeps cities without one from matching a player who has
        // none either.
        const bool playerCity = playerDistrict >= 0 && city->Get(CityField::district) == playerDistrict;
        const VxRect& icon = iconRects_[i];
        if (playerCity) {
            BindImage(firstPlates_[i], kImageDistrictPlate, kPlatePriority,
                      {icon.x + kFirstPlateOffset.x, icon.y + kFirstPlateOffset.y}, this);
            firstPlates_[i].SetVisible(shown);
        } else if (CityIsRulerSeat(db_, *city)) {
            BindImage(firstPlates_[i], kImageRulerSeatPlate, kPlatePriority,
                      {icon.x + kFirstPlateOffset.x, icon.y + kFirstPlateOffset.y}, this);
            firstPlates_[i].SetColour(GetCityMarkerColour(db_, playerForce, owners_[i]));
            firstPlates_[i].SetVisible(shown);
        }
        // The plate for unassigned work replaces the district plate, so the two are not shown
        // together.
        if (playerCity && CityHasUnassignedWork(db_, c)) {
            firstPlates_[i].SetVisible(false);
            secondPlates_[i].SetVisible(shown);
        }
        if (GetTroopDisplayOption() == 0 && owners_[i] >= 0 && troops_[i].IsCreated()) {
            thirdPlates_[i].SetVisible(shown);
            // Shown in whole thousands and limited to three digits: 12,345 becomes 12, 1,250,000
            // becomes 999 and a negative count becomes 0.
            troops_[i].SetNumber(std::min(999, std::max(0, city->Get(CityField::troops)) / 1000));
            troops_[i].SetShown(shown);
        }
    }
    DrawRulerBadge();
}

// Paints the badge in layers: the frame, the face copied into its middle, then the overlay blended
// on top. It is repainted at each call, so a new ruler's face appears with the next refresh.
void CForceMap::DrawRulerBadge() {
    const CPerson* ruler = GetPlayerRuler(db_);
    if (!ruler || IsSpectatorMode()) {
        badge_.SetVisible(false);
        return;
    }
    const VxPoint display = screen::DisplaySize();
    // Both measures must be reached; a display of 1280 x 700 still gets the small badge.
    const bool large = display.x >= 1280 && display.y >= 720;
    const int32_t frameImage = large ? kImageBadgeFrameLarge : kImageBadgeFrameSmall;
    const int32_t overlay = large ? kImageBadgeOverlayLarge : kImageBadgeOverlaySmall;
    VxRect frameSrc;
    CVexorSurface* frame = FindWidgetImage(frameImage, &frameSrc);
    const int32_t side = frame ? frameSrc.w : (large ? 112 : 80);
    // The surface is made again when the side has changed; otherwise it keeps its place and is
    // just repainted.
    if (!badge_.OwnSurface() || badge_.OwnSurface()->width != side) {
        badge_.ReleaseSurface();
        // Under the corner plate, at the right edge of the map.
        const VxPoint at{std::min(display.x, mapRect_.x + mapRect_.w) - side - 12,
                         std::max(0, mapRect_.y) + MapReferenceSize(mapRect_, 0, 150).y + 12};
        badge_.CreateSurface(&heap_, at, kBadgePriority, {side, side}, this, true);
    }
    CVexorSurface* s = badge_.OwnSurface();
    if (!s) return;
    s->Clear();
    if (frame) DrawImage({0, 0, side, side}, frameSrc, s, frame, 255, ScaleMode::OneToOne, BlitOp::Blend);
    VxRect overlaySrc;
    CVexorSurface* window = FindWidgetImage(overlay, &overlaySrc);
    const int32_t inner = window ? overlaySrc.w : side - 16;
    // Centres the face. With a side of 112 and no overlay picture the inner square is 96, which
    // leaves 8 pixels on each side.
    const VxRect face{(side - inner) / 2, (side - inner) / 2, inner, inner};
    FacePicture picture;
    if (LoadFacePicture(ruler->Get(PersonField::face), 2, &picture) && picture.surface) {
        DrawImage({face.x, face.y, face.w, face.h}, picture.rect, s, picture.surface, 255,
                  BilinearWhenSizesDiffer({face.x, face.y, face.w, face.h}, picture.rect), BlitOp::Copy);
    } else if (CVexorFrameBuffer* fb = GetFrameBuffer(); fb && fb->UnknownFace(2)) {
        CVexorSurface* unknown = fb->UnknownFace(2);
        DrawImage({face.x, face.y, face.w, face.h}, {0, 0, unknown->width, unknown->height}, s, unknown, 255,
                  ScaleMode::Bilinear, BlitOp::Copy);
    } else {
        s->FillRect({face.x, face.y, face.w, face.h}, 0xFF50463Cu, 0);
    }
    if (window) DrawImage({face.x, face.y, face.w, face.h}, overlaySrc, s, window, 255, ScaleMode::OneToOne, BlitOp::Blend);
    MarkSurfaceWritten(*s);
    badge_.Invalidate();
    // Follows the city layer, so repainting on a hidden map does not reveal the badge.
    badge_.SetVisible(cityLayerShown_);
}

// Moves the marker to a city and starts from frame 4, whose size and sheet are used for placing
// it. Tick later changes the picture but keeps this corner. Without that frame, or for a city out
// of range, the marker stays where it is.
void CForceMap::PlaceFocusMarker(int32_t city) {
    if (city < 0 || city >= kForceMapCities || !focusSheets_[4]) return;
    const VxPoint a = CityAnchorPoint(mapRect_, city);
    const VxRect& r = focusFrames_[4];
    focusFrame_ = 4;
    focus_.SetSurface(focusSheets_[4]);
    focus_.SetSourceRect(r);
    focus_.SetRect({a.x - kFocusMarkerOffset.x, a.y - kFocusMarkerOffset.y, r.w, r.h});
}

void CForceMap::ShowCityTooltip(int32_t city) {
    // A city out of range is the way to ask for no tooltip.
    if (city < 0 || city >= kForceMapCities) {
        HideTooltipBalloon();
        return;
    }
    const CCity* c = FindCity(db_, city);
    if (!c) return;
    std::string text(c->GetText(CityField::name));
    const CDistrict* d = GetPlayerDistrict(db_);
    // The note on unassigned work is added for cities of the player's own district, as in
    // RefreshCityMarks.
    if (d && c->Get(CityField::district) == d->GetId() && CityHasUnassignedWork(db_, city))
        text += std::string(" ") + SJ("未配属");
    ShowTooltipBalloon(iconRects_[static_cast<std::size_t>(city)], {}, kBalloonTextKind, text.c_str());
}

// ---- showing ----------------------------------------------------------------------------------

void CForceMap::ShowCityLayer(bool on) {
    // Stored even when the map is not built, and before RefreshCityMarks, which reads it to decide
    // what to show.
    cityLayerShown_ = on;
    if (!mapBuilt_) return;
    mapSprite_.SetVisible(on);
    corner_.SetVisible(on);
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (CVexorButton* b : {&territories_[i], &emblems_[i], &icons_[i]}) b->SetVisible(on);
        // Plates and numbers are hidden in both cases; when showing, RefreshCityMarks turns on
        // those that apply.
        for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]}) p->SetVisible(false);
        troops_[i].SetShown(false);
    }
    badge_.SetVisible(false);
    // The marker belongs to the player's turn and is left out in spectator mode.
    focus_.SetVisible(on && playerTurn_ && !IsSpectatorMode());
    if (!on) {
        tribes_.Hide();
        return;
    }
    RefreshCityMarks();
    tribes_.Update(platform::NowMs());
}

void CForceMap::SetVisible(bool on) {
    CTacMainBase::SetVisible(on);
    // Comes after the base, so the layer follows the screen's own state.
    ShowCityLayer(on);
}

void CForceMap::OnPartsShown(bool shown) {
    // Acts on a real change, which spares a full refresh of the cities when nothing differs.
    if (shown != cityLayerShown_) ShowCityLayer(shown);
}

void CForceMap::AttachSprites() {
    mapSprite_.AddToCurrentScreen();
    corner_.AddToCurrentScreen();
    focus_.AddToCurrentScreen();
    badge_.AddToCurrentScreen();
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // A plate whose image was absent has no surface and is left off the screen.
        for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]})
            if (p->Surface()) p->AddToCurrentScreen();
    }
    tribes_.AttachSprites();
    CTacMainBase::AttachSprites();
}

bool CForceMap::DetachSprites() {
    mapSprite_.RemoveFromScreen();
    corner_.RemoveFromScreen();
    focus_.RemoveFromScreen();
    badge_.RemoveFromScreen();
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (CVexorSprite* p : {&firstPlates_[i], &secondPlates_[i], &thirdPlates_[i]}) p->RemoveFromScreen();
    }
    tribes_.DetachSprites();
    return CTacMainBase::DetachSprites();
}

// Switches whether the cities take input at all; whether they are enabled is set apart from this
// in RefreshButtons.
void CForceMap::SetCityButtonsInput(bool on) {
    for (CVexorButton& t : territories_) t.SetInputEnabled(on);
    for (CVexorButton& b : emblems_) b.SetInputEnabled(on);
    for (CVexorButton& b : icons_) b.SetInputEnabled(on);
}

void CForceMap::RefreshButtons() {
    CTacMainBase::RefreshButtons();
    // During the base's Setup the map may not exist yet; Setup calls this again after BuildMap.
    if (!mapBuilt_) return;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (CVexorButton* b : {&territories_[i], &emblems_[i], &icons_[i]}) b->SetEnabled(playerTurn_ != 0);
    }
    // Turns the input on in the player's turn. Outside it the buttons are disabled above, while
    // their input setting is left unchanged.
    if (playerTurn_) {
        SetCityButtonsInput(true);
        cityButtonsOn_ = true;
    }
    RefreshCityMarks();
    focus_.SetVisible(cityLayerShown_ && playerTurn_ && !IsSpectatorMode());
    // The advisor points at the ruler's territory while his first tip is due.
    const int32_t city = GetPlayerCityId(db_);
    // The pointer waits until the territory takes input, so the player is not shown something that
    // cannot be clicked.
    if (IsAdvisorPointerDue(db_) && city >= 0 && city < kForceMapCities &&
        territories_[static_cast<std::size_t>(city)].HasFlag(kViewInput)) {
        const VxRect r = territories_[static_cast<std::size_t>(city)].GetAbsoluteRect();
        const VxPoint centre{r.x + r.w / 2, r.y + r.h / 2};
        // The old effect is stopped before a new one starts, or repeated refreshes would pile up
        // pointers.
        if (pointer_) pointer_->Stop();
        // The effect is chosen by the half of the display the territory's centre lies in: on a
        // display 1920 wide, a centre at x = 1200 takes kPointerRight.
        pointer_ = PlayMapEffect(centre.x > screen::DisplaySize().x / 2 ? kPointerRight : kPointerLeft, centre);
    } else if (pointer_) {
        pointer_->Stop();
        pointer_ = nullptr;
    }
}

int32_t CForceMap::Tick() {
    const uint32_t now = platform::NowMs();
    if (mapBuilt_ && focusSheets_[0]) {
        // Taken from the clock and not counted, so a slow frame skips pictures instead of slowing
        // the cycle. At 900 ms into the cycle, 900 * 8 / 1600 gives frame 4.
        const int32_t frame = static_cast<int32_t>((now % kFocusCycleMs) * 8 / kFocusCycleMs);
        // Nothing is touched while the frame stays the same, and a missing sheet leaves the last
        // picture in place.
        if (frame != focusFrame_ && focusSheets_[static_cast<std::size_t>(frame)]) {
            focusFrame_ = frame;
            const VxRect& r = focusFrames_[static_cast<std::size_t>(frame)];
            const VxRect at = focus_.Rect();
            focus_.SetSurface(focusSheets_[static_cast<std::size_t>(frame)]);
            focus_.SetSourceRect(r);
            // Keeps the corner chosen by PlaceFocusMarker and takes the new frame's size.
            focus_.SetRect({at.x, at.y, r.w, r.h});
        }
    }
    CTacMainBase::Tick();
    // The tribes are updated while the city layer is visible and rest otherwise.
    if (mapBuilt_ && cityLayerShown_) tribes_.Update(now);
    return 0;
}

// ---- input -------------------------------------------------------------------------------

void CForceMap::OnRButtonUp(VxPoint p) {
    // A right click closes an open fan first; the base then handles the same click as usual.
    if (cityPanel_.IsOpen()) {
        PlaySound(screen::kSoundClose);
        cityPanel_.ClosePanel();
    }
    CTacMainBase::OnRButtonUp(p);
}

// Lights or clears the three buttons of a city together, since the pointer is over one of them at
// a time. The city must be within 0 to 39, as it is not checked here.
void CForceMap::SetHoverOfCity(int32_t city, bool on) {
    const auto i = static_cast<std::size_t>(city);
    for (CVexorButton* b : {&territories_[i], &emblems_[i], &icons_[i]}) {
        b->SetFlags(kViewHovered, on);
        b->Refresh();
    }
}

// A left click on the current city asks to enter it. Any other click, including a right click on
// the current city, selects the city and opens its fan. The fan lies 24 pixels below the point
// after a left click and directly at it after a right click.
void CForceMap::ClickCity(int32_t city, VxPoint at, bool rightClick) {
    if (cityPanel_.IsBusy()) {
        // While the fan grows it only takes the city.
        cityPanel_.OpenFor(city, at.x, at.y, !rightClick);
        return;
    }
    if (!rightClick && city == currentCity_) {
        // A posted request is not repeated, so a fast double click asks once.
        if (request_.requestFlag) return;  // the request is posted already
        PlaySound(screen::kSoundConfirm);
        RequestCity(currentCity_);
        request_.requestFlag = 1;
        return;
    }
    PlaySound(screen::kSoundCity);
    // Set before the calls below, since RefreshButtons marks the current city's icon by it.
    currentCity_ = city;
    PlaceFocusMarker(city);
    DrawTopBar(*this, city);
    DrawInfoColumn(*this, city);
    RefreshButtons();
    // Last, because OpenFor runs frames until the fan has grown, and the marker, the bars and the
    // buttons should be up to date by then.
    cityPanel_.OpenFor(city, at.x, at.y, !rightClick);
}

void CForceMap::OnEvent(const ViewNotification& n) {
    // The base screen's handling comes first and runs even when the map ignores the notification
    // below.
    HandleNotification(n);
    // Without a map or a current city, with input off or under an open message window, the cities
    // do not react.
    if (!mapBuilt_ || currentCity_ < 0 || !inputEnabled_ || MessageWindowOpen()) return;
    if (!n.Is(ViewNotify::MouseMove) && !n.Is(ViewNotify::Key)) HideTooltipBalloon();
    // Translates the sender's id to a city; ids outside the city group take the branch for the
    // rest of the screen.
    const int32_t city = GetControlIndex(kCityButtonGroup, static_cast<uint32_t>(n.id));
    if (city < 0 || city >= kForceMapCities) {
        const int32_t main = GetControlIndex(kMainScreenControlGroup, static_cast<uint32_t>(n.id));
        // A ground click has to come from the map itself, not from a main screen control, with no
        // request pending and no shown panel under the point.
        if (n.Is(ViewNotify::Click) && (main < 0 || main > 45) && n.id == Id() && !request_.requestFlag &&
            !IsOverShownPanel(n.pos)) {
            // A click on the map's ground: the fan of the current city.
            PlaySound(screen::kSoundCity);
            cityPanel_.OpenFor(currentCity_, n.pos.x, n.pos.y, true);
        } else if (n.Is(ViewNotify::RightClick) && cityPanel_.IsOpen()) {
            PlaySound(screen::kSoundClose);
            cityPanel_.ClosePanel();
        }
        return;
    }
    // Over the left column the cities do not answer.
    const VxRect left = GetMainScreenAnchor(2);
    // The column can cover parts of the map, so a city beneath it must not show its tooltip or
    // take the click.
    if (leftShown_ && IsPointInRect(left, n.pos)) {
        HideTooltipBalloon();
        DrawInfoColumn(*this, -1);
        return;
    }
    if (n.Is(ViewNotify::MouseEnter)) {
        CVexorDisplayManager* d = GetDisplayManager();
        for (int32_t c = 0; c < kForceMapCities; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const CView* h = d ? d->HoveredView() : nullptr;
            // Sets the hover for every city from the view the display manager holds now, so
            // whatever the order of enter and leave, no more than one city stays lit.
            SetHoverOfCity(c, h == &territories_[i] || h == &emblems_[i] || h == &icons_[i]);
        }
        DrawInfoColumn(*this, city);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        for (int32_t c = 0; c < kForceMapCities; ++c) SetHoverOfCity(c, false);
        // -1 tells the info column that no city is pointed at.
        DrawInfoColumn(*this, -1);
    } else if (n.Is(ViewNotify::MouseMove)) {
        // Repeated on each move, as entering a city does not bring up its tooltip.
        ShowCityTooltip(city);
        DrawInfoColumn(*this, city);
    } else if (n.Is(ViewNotify::Click)) {
        ClickCity(city, n.pos, false);
    } else if (n.Is(ViewNotify::RightClick)) {
        ClickCity(city, n.pos, true);
    }
}
