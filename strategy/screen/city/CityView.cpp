/*
 * Runs the screen of one city: its scrolling map with buildings, the facility plates over it, the
 * town and sky, the shading bands, and the small map for choosing another city. Setup builds these
 * parts in order and ReleaseParts takes them down before the base returns the arena. Tick then
 * drives each frame: it moves the camera or resolves hovering, places the overlays, and advances
 * effects and ambience. Clicks become commands through the installed facility windows, which
 * switch the view into the posting mode (1) or the construction mode (2) and back to 0. Slots,
 * facilities and map points are three numberings of the same buildings, and -1 means none in each.
 */
#include "strategy/screen/city/CityView.h"

#include "strategy/screen/city/CityMapScene.h"
#include "strategy/screen/city/CityTown.h"

#include <algorithm>
#include <set>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/PointMarkers.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/surface/Geometry.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/surface/KeptSurfaces.h"
#include "engine/MemoryAllocator.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/view/InputRouter.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/CityView.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "strategy/commands/Research.h"
#include "frame/Game.h"
#include "strategy/screen/ScreenCommon.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ControlId.h"

using namespace cityview;


namespace {

// A stretched shading band: its picture, its width, its colour and the resources it was read from.
struct ShadeKey {
    int32_t picture = 0, width = 0;
    uint32_t colour = 0;
    // Part of the key, so a band read before the resources changed no longer matches and is read
    // anew.
    uint64_t generation = 0;
    bool operator==(const ShadeKey&) const = default;
};
// The two bands of the display width in use.
KeptSurfaces<ShadeKey, CVexorSurface, 2>& KeptShades() {
    // Static storage lets the bands outlive any one city view, which is what makes a later opening
    // cheap.
    static KeptSurfaces<ShadeKey, CVexorSurface, 2> kept;
    return kept;
}

// The band of the picture stretched to width x kShadeHeight and tinted by the colour: the kept
// one, or read, stretched, tinted and kept; null when the picture cannot be read.
std::shared_ptr<CVexorSurface> KeptShade(int32_t picture, int32_t width, uint32_t colour);

// Null means the standard battle resources; Setup looks at this pointer each time it opens a map.
battle::IBattleResources* g_resources = nullptr;
ICityFacilityWindows g_defaultWindows;
ICityFacilityWindows* g_windows = nullptr;

constexpr int32_t kSoundCompletion = 32;
// Far off the display, so that a hover test made with it meets no building.
constexpr VxPoint kNoHover{-1000, -1000};
constexpr int32_t kBalloonFacilityKind = 5;
constexpr int32_t kSelectMapAnchor = 1;       // the selection map stands over the right panel's place
constexpr int32_t kSelectMapPriority = 2048;
// Above the map (its base + 1) and its city buttons (base + 2).
constexpr int32_t kSelectMapButtonPriority = kSelectMapPriority + 3;
// While a category panel from 0 to this number is open, hovering a facility does not open the
// facility panel.
constexpr int32_t kCategoryPanelLast = 4;
// A plate's button stands this far above its stored place.
constexpr int32_t kPlateLift = 12;
// The grid a plate under the selection map looks for its open place on.
constexpr int32_t kClearPlaceStep = 4;
// The shading bands: the top one from picture 1289, the bottom one from 1290.
constexpr int32_t kShadePictures[2] = {1289, 1290};
constexpr uint32_t kShadeColours[2] = {0x403c3a37u, 0x4003080cu};
constexpr int32_t kShadeHeight = 256;
constexpr int32_t kShadeMaxWidth = 1920;
constexpr int32_t kShadePriority = 2038;
constexpr uint8_t kShadeAlpha = 128;

std::shared_ptr<CVexorSurface> KeptShade(int32_t picture, int32_t width, uint32_t colour) {
    const ShadeKey key{picture, width, colour, ResourceArchiveGeneration()};
    if (std::shared_ptr<CVexorSurface> kept = KeptShades().Find(key)) return kept;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CVexorSurface* band = nullptr;
    // A failed read returns before anything is kept, so the next opening tries the picture again.
    if (!LoadSurfaceFromResource(picture, &band, a, width, kShadeHeight)) return nullptr;
    // Done before the band is kept, since a kept band is handed out as it stands; tinting it on
    // each use would darken the shared picture over and over.
    ModulateSurfaceColour(*band, colour);
    // Only read from now on: its rows (each one word) are taken once.
    band->KeepRowFacts();
    // The surface was made through the allocator, so the shared pointer needs DeleteSurface as its
    // deleter rather than a plain delete.
    std::shared_ptr<CVexorSurface> shared(band, [](CVexorSurface* s) { DeleteSurface(s); });
    KeptShades().Keep(key, shared);
    return shared;
}

// The program's one city map, lent to one city view at a time: its tables' storage and
// its building pictures are kept between city views. A second view at once gets its own.
struct SharedCityScene {
    std::unique_ptr<CityMapScene> scene;
    // Set by the view that borrows the scene and cleared only in that view's destructor, after its
    // parts are released.
    bool lent = false;
};
SharedCityScene& TheSharedScene() {
    static SharedCityScene shared;
    return shared;
}

CHouse* HouseOf(CGameData& db, int32_t facility) {
    return facility >= 0 && facility < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
}

}  // namespace

// The pointer is kept without ownership, so the object must outlive its use here; null brings the
// default windows back.
void SetCityFacilityWindows(ICityFacilityWindows* windows) { g_windows = windows; }
ICityFacilityWindows& GetCityFacilityWindows() { return g_windows ? *g_windows : g_defaultWindows; }
void SetCityViewResources(battle::IBattleResources* resources) { g_resources = resources; }

// ---- the default facility windows ------------------------------------------------------

void ICityFacilityWindows::RunCityViewCommand(CTacDomainCity& view, int32_t facility) {
    CHouse* house = HouseOf(view.Db(), facility);
    // Only a house that stands (state 1) takes commands; an empty one or one in another state is
    // passed over silently.
    if (!house || house->IsEmpty() || house->Get(HouseField::buildState) != 1) return;
    const int32_t kind = house->GetHouseKind();
    if (kind == 3 || kind == 5 || kind == 6) {
        static std::set<int32_t> logged;
        if (logged.insert(kind).second)
            GetErrLog().Writef("the dialog of facility kind %d is not built yet\n", kind);
        return;
    }
    CommandReason reason;
    if (CheckFacilityPosting(view.Db(), facility, &reason)) OpenPostingWindow(view, facility);
    // Runs even when the posting check fails, so the plates show the state that check was made on.
    view.RefreshButtons();
}

void ICityFacilityWindows::OpenPostingWindow(CTacDomainCity& view, int32_t facility) {
    // With the strip already up, only its target changes: entering the mode again would hide parts
    // and start the camera anew.
    if (view.CitySubMode() == 1) {
        view.RetargetStrip(facility);
        return;
    }
    view.EnterStripMode(1, facility);
    // Tick leaves a strip mode as soon as its window reports closed, so the flag must be up before
    // the next frame.
    view.SetDefaultStripOpen(true);
}

void ICityFacilityWindows::OpenConstructionWindow(CTacDomainCity& view, int32_t facility) {
    // Same rule as for posting, under mode 2: a second facility chosen while the strip is up only
    // moves the selection.
    if (view.CitySubMode() == 2) {
        view.RetargetStrip(facility);
        return;
    }
    view.EnterStripMode(2, facility);
    view.SetDefaultStripOpen(true);
}

int32_t ICityFacilityWindows::RunFacilityUpgradeCommand(CTacDomainCity& view, int32_t facility, int32_t) {
    CHouse* house = HouseOf(view.Db(), facility);
    // A slot without a design has nothing to upgrade, and a top-level house has nowhere left to
    // go.
    if (!house || !house->GetDesign() || house->IsTopLevel()) return 0;
    int32_t result = 0;
    // The one command works both ways: with upgrade turns running it cancels, otherwise it starts
    // an upgrade if the check allows. Only a cancel gives its value back; a start leaves the
    // result at 0.
    if (house->Get(HouseField::upgradeTurns) > 0) {
        result = CancelHouseUpgrade(view.Db(), facility);
    } else {
        CommandReason reason;
        if (CheckHouseUpgrade(view.Db(), facility, &reason)) ConfirmHouseUpgrade(view.Db(), facility);
    }
    view.RefreshCityPanels();
    view.RefreshButtons();
    return result;
}

void ICityFacilityWindows::ClosePostingWindow(CTacDomainCity& view) { view.LeaveStripMode(); }
void ICityFacilityWindows::CloseConstructionWindow(CTacDomainCity& view) { view.LeaveStripMode(); }
// Both questions read the same flag, as one strip at most is up; the sub mode tells which of the
// two it is.
bool ICityFacilityWindows::IsPostingOpen(const CTacDomainCity& view) const { return view.DefaultStripOpen(); }
bool ICityFacilityWindows::IsConstructionOpen(const CTacDomainCity& view) const { return view.DefaultStripOpen(); }
// Only lowers the flag. A later Tick with the camera at rest sees it and calls the matching close,
// which leads to LeaveStripMode and the way back.
void ICityFacilityWindows::DismissStrip(CTacDomainCity& view, int32_t) { view.SetDefaultStripOpen(false); }

// ---- CTacDomainCity -----------------------------------------------------------------------

CTacDomainCity::CTacDomainCity(CGameData& db) : CTacMainBase(db) {
    SharedCityScene& shared = TheSharedScene();
    // The first view borrows the lasting scene, made on first use. A view opened while it is lent
    // out builds a private one, so the two never scroll or fill the same map.
    if (!shared.lent) {
        if (!shared.scene) shared.scene = std::make_unique<CityMapScene>();
        shared.lent = true;
        sharedScene_ = true;
        scene_ = shared.scene.get();
    } else {
        ownScene_ = std::make_unique<CityMapScene>();
        scene_ = ownScene_.get();
    }
    facilities_.fill(-1);
    statusKinds_.fill(kNoEffect);
    workKinds_.fill(kNoEffect);
    // A borrowed scene may still carry the points of the last city; -1 makes RefreshButtons set
    // each building's picture again.
    scene_->shownPicture.fill(-1);
}

CTacDomainCity::~CTacDomainCity() {
    // The parts must go before the scene is marked free, because the next borrower expects a
    // closed map and no sprites of this view.
    ReleaseParts();
    if (sharedScene_) TheSharedScene().lent = false;
}

int32_t CTacDomainCity::FacilityOfSlot(int32_t slot) const {
    return slot >= 0 && slot < slotCount_ ? facilities_[static_cast<std::size_t>(slot)] : -1;
}

int32_t CTacDomainCity::SlotOfFacility(int32_t facility) const {
    for (int32_t s = 0; s < slotCount_; ++s)
        if (facilities_[static_cast<std::size_t>(s)] == facility && facility >= 0) return s;
    return -1;
}

int32_t CTacDomainCity::PointOfSlot(int32_t slot) const {
    const int32_t facility = FacilityOfSlot(slot);
    if (facility < 0) return -1;
    // The point depends on the house's present state as well as on the slot, so ask again after a
    // change instead of keeping the number.
    const int32_t point = ComputeFacilityPointIndex(slot, slotCount_, FactsOf(HouseOf(db_, facility)));
    return point >= 0 && point < scene_->objects.pointCount ? point : -1;
}

int32_t CTacDomainCity::HoveredPoint() const { return scene_->markers.GetHoverPoint(); }

uint32_t CTacDomainCity::PointColour(int32_t point) const {
    return point >= 0 && point < battle::kMaxPoints ? scene_->markers.Sprite(point).Colour() : 0;
}

bool CTacDomainCity::InRulerDistrict() const { return CurrentCityIsLed(); }

VxPoint CTacDomainCity::ScrollPosition() const { return {scene_->view.centre.x, scene_->view.centre.y}; }

int32_t CTacDomainCity::Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator) {
    // A second call on a standing view only lets the base take the city; map, plates and town are
    // left as they are.
    if (built_) return CTacMainBase::Setup(city, playerTurn, allocator);
    // A technology notice shows in the left column's technology mode.
    const bool notice = cityview::CityHasTechNotice(db_, city);
    if (notice) {
        // The player's stored mode is remembered before the switch to mode 2, so Tick can put it
        // back once the notice has run.
        notice_.SetSavedMode(GetStoredViewMode());
        SetViewModeOption(2);
    }
    if (CTacMainBase::Setup(city, playerTurn, allocator) == 0) return 0;
    cursor_ = {0, 0};
    const CCity* record = FindCity(db_, city);
    // Held to kSlots because the count bounds every later index into the per-slot arrays.
    slotCount_ = record ? std::clamp(record->Get(CityField::facilitySlotCount), 0, kSlots) : 0;
    facilities_.fill(-1);
    for (int32_t s = 0; s < slotCount_; ++s) {
        // Facility ids run in blocks of kSlots per city, so slot s of a city is its block's start
        // plus s.
        const int32_t id = city * kSlots + s;
        const CHouse* h = HouseOf(db_, id);
        // The record's own slot index has to fall in this city's block too; otherwise the slot
        // keeps -1 and is treated as empty everywhere.
        if (h && h->Get(HouseField::slotIndex) / kSlots == city) facilities_[static_cast<std::size_t>(s)] = id;
    }
    background_ = NewSurface(&heap_);
    if (!background_ || !background_->Create(4, 4, &heap_)) {
        GetErrLog().Write("city view: no room for the background surface\n");
        return 0;
    }
    // Set before the steps that can still fail: ReleaseParts hands over to the base alone while
    // this is false, and would leave a half-built map and plates standing.
    built_ = true;
    if (!plates_.Init(&heap_, slotCount_, this)) {
        GetErrLog().Write("city view: the facility plates could not be made\n");
        return 0;
    }
    // The city's map: its ground, its pictures and its points.
    battle::IBattleResources& res = g_resources ? *g_resources : battle::GetBattleResources();
    const VxPoint display = screen::DisplaySize();
    battle::MapView& view = scene_->view;
    view.SetMapViewSize(display.x, display.y);
    // The same code names the map and its point table: city 3 uses 53 for both.
    const int32_t mapCode = city + 50;
    if (!view.OpenMapView(1, allocator, mapCode, res)) {
        GetErrLog().Writef("city view: the map of city %d could not be opened\n", city);
        return 0;
    }
    if (!scene_->pictures.Open(view, allocator, &res, this)) {
        GetErrLog().Writef("city view: no room for the pictures of city %d\n", city);
        return 0;
    }
    // Starts at the middle of the map at the present zoom. The pictures keep their own scroll, so
    // they have to follow each change of the view's.
    view.ScrollMapView({view.GetMapWidth(view.zoom) / 2, view.GetMapHeight(view.zoom) / 2});
    scene_->pictures.Scroll(view);
    battle::BattleObjectContext context;
    // The objects get their view before SetupCityView reads the points.
    context.view = &view;
    scene_->objects.SetContext(context);
    scene_->markers.SetObjects(&scene_->objects);
    if (!scene_->objects.SetupCityView(mapCode, allocator, res)) {
        GetErrLog().Writef("city view: the point table of city %d could not be read\n", city);
        return 0;
    }
    scene_->markers.BuildCityMarkerImages(scene_->objects, view.layerWidth, allocator, &res);
    // The sprites are attached after the marker images are built and before any marker is placed.
    scene_->markers.AttachMarkerSprites(1, this);
    scene_->shownPicture.fill(-1);
    // All points start hidden; RefreshButtons later shows those that a facility stands on.
    for (int32_t p = 0; p < scene_->objects.pointCount; ++p) scene_->objects.ShowMarker(p, false);
    PlaceMarkers(kNoHover);
    // The lowest facility line: the bottom of the lowest building plus 60.
    lowestLine_ = 0;
    for (int32_t s = 0; s < slotCount_; ++s) {
        const int32_t point = PointOfSlot(s);
        if (point < 0) continue;
        const battle::BattlePoint& bp = scene_->objects.points[static_cast<std::size_t>(point)];
        if (bp.y1 + bp.h1 > lowestLine_) lowestLine_ = bp.y1 + 60;
    }
    // Taken while the map is still at its starting scroll; every camera move for a strip is
    // measured from here and returns here.
    home_ = ScrollPosition();
    // ---- the map and city ambience ----
    // The sky: the birds (seeded by the city and the month) and the flyers.
    if (!birds_.Setup(allocator, BirdSeed(city, db_.GetProgress(ProgressField::monthCounter))) ||
        !GetAmbientFlyers().Setup(allocator)) {
        GetErrLog().Write("city view: the birds or the flyers could not be set up\n");
        return 0;
    }
    // The town: its streets over this map, its walkers and the facilities' residents.
    townGround_ = std::make_unique<CityTownGround>(scene_->view);
    // Reads buildings through this view and its scene, so it must not outlive either; ReleaseParts
    // destroys it before the scene's objects go.
    townFacts_ = std::make_unique<CityTownFacts>(db_, *this);
    // The town arches its bridges on its own ground (the map keeps its projection).
    SetTownEnvironment(townGround_.get(), townGround_.get(), townFacts_.get());
    // Comes after the environment is set, since the town is laid out over that ground and those
    // facts. The facilities are passed as slots, with -1 for the empty ones.
    if (!SetupTownLife(city, facilities_, slotCount_, allocator)) {
        GetErrLog().Write("city view: the town could not be set up\n");
        return 0;
    }
    // ---- end of the map and city ambience ----
    // ---- the city selection map ----
    // The land with the 40 cities over the right panel's place; without its picture the
    // view goes on without it (logged by the map).
    {
        const VxRect at = GetMainScreenAnchor(kSelectMapAnchor);
        CitySelectMapRecord record;
        record.x = at.x;
        record.y = at.y;
        record.width = at.w;
        record.height = at.h;
        record.priorityBase = kSelectMapPriority;
        record.currentCity = city;
        record.parent = this;
        selectMap_.Create(record, this, allocator);
        // The right panel's buttons stand over the map, so that the way back to the main
        // map (button 3) and the window buttons stay in sight and take their clicks.
        for (int32_t i = 0; i < kMainScreenButtons; ++i) {
            CMainScreenButton* b = Button(i);
            // Only the buttons that share the right panel's anchor are raised; the others do not
            // meet the map and keep their priority.
            if (!b || MainScreenButtons()[static_cast<std::size_t>(i)].anchor != kSelectMapAnchor) continue;
            b->SetPriority(kSelectMapButtonPriority);
            // The button's own priority and its sprite's are separate, so both are raised: one
            // without the other would part what is seen from what is clicked.
            if (CVexorSprite* sprite = b->Sprite()) sprite->SetPriority(kSelectMapButtonPriority);
        }
    }
    // ---- end of the city selection map ----
    statusKinds_.fill(kNoEffect);
    workKinds_.fill(kNoEffect);
    statusEffects_.fill(nullptr);
    workEffects_.fill(nullptr);
    for (int32_t i = 0; i < plates_.Count(); ++i) {
        plates_.SetHouse(i, FacilityOfSlot(i));
        // Plates further down the screen get a higher priority, so where two overlap the lower one
        // lies on top.
        plates_.SetPriority(i, plates_.Position(i).y + kPlatePriority);
    }
    // Needs built_, the plates and the points, all ready by now; on a view not yet built it would
    // stop after the base's part.
    RefreshButtons();
    CreateShades(display.x, display.y);
    // The technology markers; a notice waits while any facility of the city is at work.
    notice_.Create(*this, city, &heap_);
    // Makes the first Tick only note the time, so the notice is not run by the whole time spent
    // loading.
    noticeTicked_ = false;
    // With work still going on nothing is armed here; UpdateScene arms the notice when a facility
    // is completed.
    if (notice && !CityHasFacilityWork(city)) {
        notice_.Arm(db_);
        notice_.Show(*this, true);
    }
    return 1;
}

// The shading: two bands 256 high along the top and bottom edges, as wide as the display
// (1920 at most), half see-through and lightly tinted, over the map and under the plates.
// The stretched bands are kept between openings (only read, never drawn into): a later
// opening at the same width over the same resources shares them. Each band's tint is worked
// into its kept picture once, every pixel as the colour multiplier samples it, so that a frame
// blends the band at its alpha alone, the same words as a band drawn in its colour.
void CTacDomainCity::CreateShades(int32_t displayWidth, int32_t displayHeight) {
    const int32_t w = std::min(displayWidth, kShadeMaxWidth);
    for (std::size_t i = 0; i < shades_.size(); ++i) {
        CVexorSprite& sprite = shades_[i];
        sprite.Reset();
        // The sprite gets a bare pointer below, so this array's share of the band is what keeps
        // the surface alive while it is on screen.
        shadeSurfaces_[i] = w > 0 ? KeptShade(kShadePictures[i], w, kShadeColours[i]) : nullptr;
        if (!shadeSurfaces_[i]) {
            GetErrLog().Writef("city view: the shading picture %d could not be read\n", kShadePictures[i]);
            // A band that cannot be read is left out and the other is still made; later code tests
            // Surface() before showing or attaching one.
            continue;
        }
        sprite.Create(shadeSurfaces_[i].get(), kShadePriority, this, kSpriteOpAlphaBlend);
        // The first band starts at the top edge and the second ends at the bottom one: on a
        // display 1080 high it begins at 1080 - 256 = 824.
        sprite.SetPosition(0, i == 0 ? 0 : displayHeight - kShadeHeight);
        sprite.SetAlpha(kShadeAlpha);
        sprite.SetVisible(IsShown());
        sprite.AddToCurrentScreen();
    }
}

void CTacDomainCity::ReleaseShades() {
    for (std::size_t i = 0; i < shades_.size(); ++i) {
        // The sprite leaves the screen and lets go of its picture before the share of the surface
        // is given up, as that share may be the last.
        shades_[i].RemoveFromScreen();
        shades_[i].Reset();
        shadeSurfaces_[i].reset();
    }
}

void CTacDomainCity::SetCityViewMode(int32_t mode) {
    SelectViewMode(mode);
    // Storing the mode as well as selecting it lets the choice outlast this view.
    SetStoredViewMode(mode);
    RefreshCityPanels();
    RefreshButtons();
}

const CVexorSpriteScreen* CTacDomainCity::GroundScreen() const {
    if (!scene_ || !scene_->pictures.IsOpen()) return nullptr;
    // Tiles are tried row by row and the first one on a screen answers for the whole ground; with
    // none attached, the terrain sprite is asked.
    for (int32_t i = 0; i < scene_->pictures.TileCount(); ++i)
        if (const CVexorSpriteScreen* screen =
                scene_->pictures.Tile(i / battle::kCityTileColumns, i % battle::kCityTileColumns).Screen())
            return screen;
    return scene_->pictures.TerrainSprite().Screen();
}

bool CTacDomainCity::KeepsGroundPicture() const {
    const CVexorDisplayManager* d = GetDisplayManager();
    const CVexorSpriteScreen* ground = GroundScreen();
    // The display manager keeps one picture for whoever asks, so ours is known by screen and
    // priority together.
    return d && ground && d->KeptLayerScreen() == ground && d->KeptLayerPriority() == kTownSpritePriority;
}

void CTacDomainCity::KeepGroundPicture(bool on) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    if (!on) {
        // Gives up only a picture this view asked for; clearing without the test would drop one
        // that a dialog is relying on.
        if (KeepsGroundPicture()) d->KeepPictureBelow(nullptr, 0);
        return;
    }
    // Another picture kept (a banner's, a dialog's) is left to its owner.
    if (const CVexorSpriteScreen* ground = GroundScreen(); ground && !d->KeptLayerScreen())
        d->KeepPictureBelow(ground, kTownSpritePriority);
}

void CTacDomainCity::ReleaseParts() {
    if (!built_) {
        // Reached after a Setup that failed early, and from the destructor of a view already
        // released, so none of the parts below is touched twice.
        CTacMainBase::ReleaseParts();
        return;
    }
    // Goes first, while the ground's tiles are still on their screen and the kept picture can be
    // recognised as ours.
    KeepGroundPicture(false);
    for (auto* list : {&statusEffects_, &workEffects_})
        for (CEffectAnime*& e : *list) {
            // Effects are played outside this view, which holds only pointers to them; each is
            // stopped and forgotten so that nothing is left running over a closed map.
            if (e) e->Stop();
            e = nullptr;
        }
    statusKinds_.fill(kNoEffect);
    workKinds_.fill(kNoEffect);
    if (adviceArrow_) adviceArrow_->Stop();
    adviceArrow_ = nullptr;
    adviceSlot_ = -1;
    notice_.Destroy();
    ReleaseShades();
    // ---- the city selection map ----
    selectMap_.ReleaseContents();
    // ---- end of the city selection map ----
    // ---- the map and city ambience ----
    GetAmbientFlyers().Teardown();
    if (townFacts_) {
        // The order matters: the town lets go of its walkers while ground and facts exist, then
        // the environment's plain pointers are cleared, and only then are the two objects
        // destroyed.
        TeardownTownLife();
        SetTownEnvironment(nullptr, nullptr, nullptr);
        townGround_.reset();
        townFacts_.reset();
    }
    birds_.Release();
    // ---- end of the map and city ambience ----
    if (CBalloonInfo* balloon = InstalledBalloon()) balloon->SetFlipped(false, 0);
    // Taken apart from the outside in: sprites before their images, markers before the points they
    // show, and the map view last, as the others were built on it.
    scene_->markers.ResetMarkerSprites();
    scene_->markers.ReleaseMarkerImages();
    scene_->objects.TeardownCityView();
    plates_.Release();
    scene_->pictures.Close();
    scene_->view.CloseMapView();
    // Follows every release above because it returns the arena, and parts such as the plates and
    // the notice were given that heap.
    CTacMainBase::ReleaseParts();
    background_ = nullptr;  // it lived in the arena the base returned
    built_ = false;
    // Back to no selection, no panel and no strip, so that a later Setup does not start with
    // facilities of the city just left.
    selected_ = panelFacility_ = lastPanel_ = -1;
    hoveredPlate_ = -1;
    citySubMode_ = 0;
    camera_ = {};
}

void CTacDomainCity::SetVisible(bool on) {
    // The base shows its parts again as they were chosen; the plates keep theirs.
    if (!on) KeepGroundPicture(false);
    // Tells ShowPartsOf that a call during the base's work comes from hiding or showing the whole
    // view, not from a choice of parts.
    inSetVisible_ = true;
    CTacMainBase::SetVisible(on);
    inSetVisible_ = false;
    // Shades are not among the base's parts, so they follow here; a band whose picture could not
    // be read has no surface and is skipped.
    for (CVexorSprite& shade : shades_)
        if (shade.Surface()) shade.SetVisible(on);
}

void CTacDomainCity::ShowPartsOf(int32_t top, int32_t left, int32_t right, int32_t plates, int32_t bottom) {
    // Remembers the wish for plates only when a caller chose it; otherwise hiding the view would
    // wipe the choice that OnPartsShown needs when it comes back.
    if (!inSetVisible_) platesShown_ = plates != 0;
    CTacMainBase::ShowPartsOf(top, left, right, plates, bottom);
    // The city selection map stands and takes clicks with the right-hand parts: the
    // posting and construction strips hide it.
    if (selectMap_.IsCreated()) {
        // The map shows only while the view itself does, but whether it takes clicks follows the
        // right-hand parts alone.
        selectMap_.Show(right != 0 && shown_);
        selectMap_.Enable(right != 0);
    }
    // The plates under the map's place stand aside while it is shown and go home with it.
    if (built_) PlaceOverlays();
}

void CTacDomainCity::OnPartsShown(bool shown) {
    if (built_ && cityview::CityHasTechNotice(db_, currentCity_)) notice_.Show(*this, shown);
    // A plate needs all three: the view's parts shown, plates wanted, and a building point to
    // belong to.
    for (int32_t s = 0; s < plates_.Count(); ++s) plates_.Show(s, shown && platesShown_ && PointOfSlot(s) >= 0);
}

void CTacDomainCity::CloseCommandPanel() {
    // Forgetting the last facility lets the same building open its panel again on the next hover.
    lastPanel_ = -1;
    CTacMainBase::CloseCommandPanel();
}

void CTacDomainCity::PlaceMarkers(VxPoint hover) {
    scene_->markers.PlacePointMarkers(scene_->view, true, {hover.x, hover.y});
}

void CTacDomainCity::UpdateColours() { scene_->markers.UpdatePointColours(nullptr); }

VxRect CTacDomainCity::BuildingRect(int32_t slot) const {
    const int32_t point = PointOfSlot(slot);
    if (point < 0) return {};
    const CVexorSprite& s = scene_->markers.Sprite(point);
    // Without a picture the rectangle is empty, and users such as ShowFacilityHint take a width of
    // 0 as no building.
    if (!s.Surface()) return {};
    return s.Rect();
}

VxPoint CTacDomainCity::KeptPlace(KeptMapPlace& kept, int32_t x, int32_t y) const {
    const battle::MapView& v = scene_->view;
    // The place is worked out again only for another ground point or after the map's tables
    // changed. The scroll is left out of it, so callers add it themselves.
    if (!kept.kept || kept.ground.x != x || kept.ground.y != y || kept.tables != v.TablesVersion()) {
        const battle::Vec2 p = v.PlaceBattleMapPoint(1, 0, x, y);
        kept = {true, {x, y}, {p.x, p.y}, v.TablesVersion()};
    }
    return kept.place;
}

VxRect CTacDomainCity::FacilityLabelRect(int32_t slot) const {
    const int32_t point = PointOfSlot(slot);
    // The slot indexes labelPlaces_, so it is held below kSlots as well as needing a point.
    if (point < 0 || slot >= cityview::kSlots) return {};
    const battle::BattlePoint& bp = scene_->objects.points[static_cast<std::size_t>(point)];
    const battle::MapView& v = scene_->view;
    auto& kept = labelPlaces_[static_cast<std::size_t>(slot)];
    // The label spans from 3 cells before the building's cell to 5 and 8 cells past it, at 50
    // ground units a cell. For cell (20, 30) the corners are (850, 1350) and (1250, 1900).
    const VxPoint a = KeptPlace(kept[0], (bp.cellX - 3) * 50, (bp.cellY - 3) * 50);
    const VxPoint b = KeptPlace(kept[1], (bp.cellX + 5) * 50, (bp.cellY + 8) * 50);
    // Left, top, right, bottom.
    return {a.x + v.scrollOffset.x, a.y + v.scrollOffset.y, b.x + v.scrollOffset.x, b.y + v.scrollOffset.y};
}

VxPoint CTacDomainCity::PlateHome(int32_t slot) {
    const VxRect r = FacilityLabelRect(slot);
    // Here w and h hold the right and bottom edges, so the width is r.w - r.x. With edges 400 and
    // 700 a plate 100 wide starts at (300 - 100) / 2 + 400 = 500.
    return {(r.w - r.x - 100) / 2 + r.x, PlateTop(r.h, citySubMode_, screen::DisplaySize().y)};
}

void CTacDomainCity::PlaceFacilityPlate(int32_t slot) {
    // A plate the shown selection map would cover keeps its open place: set once, not home
    // and then aside, so a still town presents nothing of it.
    VxPoint at = PlateHome(slot);
    // Only a shown map pushes plates aside; once it is hidden the stored places are ignored and
    // the plate takes its home again.
    if (selectMap_.IsCreated() && selectMap_.IsShown())
        for (const auto& [s, aside] : clearPlaces_)
            if (s == slot) at = aside;
    plates_.SetPosition(slot, at.x, at.y);
}

void CTacDomainCity::RefreshButtons() {
    CTacMainBase::RefreshButtons();
    // The base may refresh before the map and plates exist, so nothing below runs until they do.
    if (!built_) return;
    const bool led = InRulerDistrict();
    const bool mode1 = citySubMode_ == 1;
    const int32_t city = currentCity_;
    // Talent posting is a question about the city and not about one house, so it is answered once
    // for all slots.
    const bool talentOk = CheckTalentPosting(db_, city);
    battle::CBtlObjManager& objects = scene_->objects;
    // Everything is hidden first because a house can change to another point; without this its old
    // building would stay on the map.
    for (int32_t p = 0; p < objects.pointCount; ++p) objects.ShowMarker(p, false);
    int32_t talentSlot = -1;
    for (int32_t s = 0; s < slotCount_; ++s) {
        const int32_t facility = FacilityOfSlot(s);
        CHouse* house = HouseOf(db_, facility);
        if (!house) continue;
        const FacilityFacts f = FactsOf(house);
        const int32_t point = PointOfSlot(s);
        if (point >= 0) {
            objects.ShowMarker(point, true);
            const int32_t picture = ComputeFacilityPointImage(f);
            // Despite its name the array holds point numbers: the marker's picture is set again
            // only when the slot has moved to a different point since the last time.
            if (scene_->shownPicture[static_cast<std::size_t>(s)] != point) {
                scene_->markers.SetCityMarkerImage(picture, point, scene_->view);
                scene_->shownPicture[static_cast<std::size_t>(s)] = point;
            }
        }
        PlaceFacilityPlate(s);
        PlateContent content = MakePlateContent(db_, facility, citySubMode_);
        // Every case below also demands a led city, so in a city the player does not lead all
        // plates are dead.
        bool enabled = led;
        CommandReason reason;
        switch (content.variant) {
            // An empty slot can be built on but not staffed, so it is off while officers are being
            // posted.
            case PlateVariant::Empty: enabled = led && !mode1; break;
            case PlateVariant::Busy: enabled = led; break;
            case PlateVariant::Production:
                // Outside the posting mode the plate just opens the panel and stays on; in it, the
                // check decides whether this house can take an officer.
                enabled = led && (!mode1 || CheckProductionPosting(db_, facility, &reason) != 0);
                break;
            case PlateVariant::ResearchTalent:
                // Kind 6 asks the talent check in both modes, while the other kind sharing this
                // plate is checked only during posting.
                enabled = f.kind == 6 ? led && talentOk
                                      : led && (!mode1 || CheckKenkyuuCommand(db_, city, 0, &reason) != 0);
                break;
            default: enabled = led && CheckFacilityPosting(db_, facility, &reason) != 0; break;
        }
        plates_.Draw(s, content);
        plates_.SetEnabled(s, enabled);
        // The first talent facility that stands and is not busy is the one the strategist may
        // point at.
        if (led && talentSlot < 0 && f.kind == 6 && f.state != 0 && content.variant != PlateVariant::Busy) talentSlot = s;
    }
    // Has to come after all plates are placed and before the arrow, which reads the plate's final
    // position.
    PlacePlatesClearOfSelectMap();
    PlaceMarkers(kNoHover);
    RefreshAdviceArrow(talentSlot);
}

// The strategist points at the talent facility while no talent facility of the
// player's led districts has an officer.
void CTacDomainCity::RefreshAdviceArrow(int32_t talentSlot) {
    bool due = false;
    // Without a talent slot in this city, or with the advice setting at 1, there is nothing to
    // point at and a running arrow is stopped below.
    if (talentSlot >= 0 && GetStrategyAdviceSetting() != 1) {
        due = true;
        for (int32_t c = 0; c < 40 && due; ++c) {
            const CCity* other = FindCity(db_, c);
            const CDistrict* d = other ? FindDistrict(db_, other->Get(CityField::district)) : nullptr;
            // Cities outside the ruler's own district are passed over, so an officer posted there
            // does not silence the advice.
            if (!d || !d->IsRulerDistrict()) continue;
            const int32_t count = std::clamp(other->Get(CityField::facilitySlotCount), 0, kSlots);
            for (int32_t s = 0; s < count && due; ++s) {
                const CHouse* h = HouseOf(db_, c * kSlots + s);
                // One officer in one talent facility settles it, and the flag in both loop
                // conditions ends the search at once.
                if (h && !h->IsEmpty() && h->GetHouseKind() == 6 && h->GetOfficer()) due = false;
            }
        }
    }
    if (!due) {
        if (adviceArrow_) adviceArrow_->Stop();
        adviceArrow_ = nullptr;
        adviceSlot_ = -1;
        return;
    }
    // The arrow already stands at this slot, so it plays on; starting it on every refresh would
    // keep throwing it back to its first frame.
    if (adviceArrow_ && adviceSlot_ == talentSlot) return;
    if (adviceArrow_) adviceArrow_->Stop();
    const VxPoint plate = plates_.Position(talentSlot);
    // Points at the middle of the plate's top edge, 12 above it.
    const VxPoint top{plate.x + kPlateWidth / 2, plate.y - 12};
    // The effect depends on which half of the display the plate is in: 34 on the right, 38 on the
    // left.
    adviceArrow_ = PlayEffectAnime(top.x > screen::DisplaySize().x / 2 ? 34 : 38, top, 0, true);
    adviceSlot_ = talentSlot;
}

void CTacDomainCity::PlacePlatesClearOfSelectMap() {
    if (!selectMap_.IsCreated() || !selectMap_.IsShown()) return;
    const VxRect map = selectMap_.GetAbsoluteRect();
    const VxPoint display = screen::DisplaySize();
    // Each plate's home, worked out once a tick (its slot's point and two places on the map).
    std::vector<VxPoint>& homes = plateHomesWork_;
    homes.clear();
    // Homes are worked out anew and not read from the plates: a plate already moved aside would
    // look uncovered, go home, and be moved again on the next pass.
    for (int32_t s = 0; s < plates_.Count(); ++s) homes.push_back(PlateHome(s));
    const auto plateRect = [&](int32_t s) {
        const VxPoint at = homes[static_cast<std::size_t>(s)];
        // The button is drawn above its stored place, so overlap is tested 12 higher: a home at y
        // 200 covers from 188.
        return VxRect{at.x, at.y - kPlateLift, kPlateWidth, kPlateHeight};
    };
    std::vector<int32_t>& key = clearPlacesKeyWork_;
    // Everything the search depends on goes into the key: the map's rectangle, the display size,
    // and each plate's point and home.
    key.assign({map.x, map.y, map.w, map.h, display.x, display.y});
    for (int32_t s = 0; s < plates_.Count(); ++s) {
        const VxPoint at = homes[static_cast<std::size_t>(s)];
        key.insert(key.end(), {PointOfSlot(s), at.x, at.y});
    }
    // The search over the grid is costly and this runs every frame, so it is repeated only when
    // the key differs.
    if (key != clearPlacesKey_) {
        // Swapping leaves the old key's storage in the work vector, so later frames need no new
        // allocation.
        clearPlacesKey_.swap(key);
        clearPlaces_.clear();
        // Open town: off the map, the top bar, the left column and the bottom panel, and
        // clear of every other plate.
        std::vector<VxRect> blocked{map, GetMainScreenAnchor(0), GetMainScreenAnchor(2), GetMainScreenAnchor(4)};
        std::vector<int32_t> covered;
        for (int32_t s = 0; s < plates_.Count(); ++s) {
            // A slot without a building has a hidden plate, which neither needs a place nor takes
            // one from others.
            if (PointOfSlot(s) < 0) continue;
            const VxRect r = plateRect(s);
            // All uncovered plates are gathered as obstacles before any covered one is moved, so a
            // moved plate cannot land on a plate with a higher slot number.
            if (RectsOverlap(r, map)) covered.push_back(s);
            else blocked.push_back(r);
        }
        for (int32_t s : covered) {
            const VxRect r = plateRect(s);
            const VxPoint p = NearestClearPlace(r, blocked, {0, 0, display.x, display.y}, kClearPlaceStep);
            // The found place is that of the drawn button, so the lift is added back to get the
            // stored one: a button top at 188 is stored as 200.
            clearPlaces_.emplace_back(s, VxPoint{p.x, p.y + kPlateLift});
            // The place just taken blocks the next covered plate; without this two of them could
            // end on the same spot.
            blocked.push_back({p.x, p.y, r.w, r.h});
        }
    }
    for (const auto& [s, at] : clearPlaces_) plates_.SetPosition(s, at.x, at.y);
}

void CTacDomainCity::PlaceOverlays() {
    // Plates go home or to their known open place first; the next call then corrects them if the
    // map or a home has moved.
    for (int32_t s = 0; s < slotCount_; ++s) PlaceFacilityPlate(s);
    PlacePlatesClearOfSelectMap();
    if (CMainScreenButton* guide = Button(39)) {
        const VxPoint cell = CityGuideCell(currentCity_);
        const battle::MapView& v = scene_->view;
        const VxPoint at = KeptPlace(guidePlace_, cell.x * 50, cell.y * 50);
        const VxRect r = guide->Rect();
        // The guide button stays fixed to its ground cell as the map scrolls, keeping the size it
        // was made with.
        guide->SetRect({at.x + v.scrollOffset.x, at.y + v.scrollOffset.y, r.w, r.h});
    }
}

void CTacDomainCity::RefreshFacilityEffects() {
    for (int32_t s = 0; s < slotCount_; ++s) {
        const int32_t point = PointOfSlot(s);
        if (point < 0) continue;
        const FacilityFacts f = FactsOf(HouseOf(db_, FacilityOfSlot(s)));
        const VxRect r = BuildingRect(s);
        // Effects are centred on the building's picture, which moves with the scroll; hence the
        // new position for running ones on every frame.
        const VxPoint at{r.x + r.w / 2, r.y + r.h / 2};
        const std::array<int32_t, 2> kinds{StatusEffectKind(f), WorkEffectKind(f)};
        // Pass 0 handles the status effect and pass 1 the work effect; they run independently, so
        // one can change while the other plays on.
        for (int k = 0; k < 2; ++k) {
            int32_t& running = (k == 0 ? statusKinds_ : workKinds_)[static_cast<std::size_t>(s)];
            CEffectAnime*& effect = (k == 0 ? statusEffects_ : workEffects_)[static_cast<std::size_t>(s)];
            const int32_t want = kinds[static_cast<std::size_t>(k)];
            // Asking for the same kind again only moves it. A different kind, or none, falls
            // through to the stop, and then a new one starts if one is wanted.
            if (want == running && want != kNoEffect) {
                if (effect) effect->SetPosition(at);
                continue;
            }
            if (effect) effect->Stop();
            effect = nullptr;
            running = want;
            if (want != kNoEffect) effect = PlayEffectAnime(want, at, 0, true);
        }
    }
}

void CTacDomainCity::UpdateScene() {
    const CCity* city = FindCity(db_, currentCity_);
    // Completions are celebrated, and the work flags kept up to date, only for a city the player
    // leads.
    if (!city || !InRulerDistrict()) return;
    const int32_t stamp = city->Get(CityField::ownerChangeMonth);
    const int32_t counter = db_.GetProgress(ProgressField::monthCounter);
    bool completed = false;
    for (int32_t s = 0; s < slotCount_; ++s) {
        const int32_t facility = FacilityOfSlot(s);
        if (facility < 0) continue;
        const FacilityFacts f = FactsOf(HouseOf(db_, facility));
        // Compares the flag left by an earlier pass with the house as it is now. The month the
        // city changed hands and the current month go in as well, for CompletionDue to weigh.
        if (CompletionDue(stamp, counter, GetFacilityWorkFlag(facility), f)) {
            const VxRect r = BuildingRect(s);
            PlayEffectAnime(kCompletionEffect, {r.x + r.w / 2, r.y + r.h / 2});
            ++completions_;
            completed = true;
        }
        // Written after the comparison, or the change would be lost. A house in state 0 stores
        // true; once it stands with no work months left it stores false, and the next frame starts
        // from that.
        SetFacilityWorkFlag(facility, f.hasType && (f.state == 0 || f.workMonths > 0));
    }
    // Outside the loop, so several facilities finished at once give one sound and not a pile of
    // them.
    if (completed) {
        PlaySound(kSoundCompletion);
        if (cityview::CityHasTechNotice(db_, currentCity_)) notice_.Arm(db_);
    }
}

// Starts from where the map is now, so a move begun during another carries on without a jump.
void CTacDomainCity::StartCameraMove(VxPoint target) { camera_.Start(ScrollPosition(), target); }

int32_t CTacDomainCity::CameraMoveForWindow() {
    // The strip takes the lowest 170 of the display. On one 1080 high the map moves only if a
    // building reaches below 910.
    if (screen::DisplaySize().y - 170 < lowestLine_) {
        // 100 units at a layer 1920 wide, in proportion for others: a layer of 3840 moves by 200.
        const int32_t shift = scene_->view.layerWidth * 100 / 1920;
        // Measured from home and not from the present scroll, so entering a strip twice does not
        // push the map further each time.
        StartCameraMove({home_.x, home_.y + shift});
        return shift;
    }
    return 0;
}

void CTacDomainCity::CameraMoveHome() { StartCameraMove(home_); }

int32_t CTacDomainCity::EnterStripMode(int32_t mode, int32_t facility) {
    selected_ = facility;
    const int32_t slot = SlotOfFacility(facility);
    const int32_t point = PointOfSlot(slot);
    if (mode == 1) {
        RefreshButtons();
        for (int32_t s = 0; s < plates_.Count(); ++s) plates_.SetColour(s, s == slot ? kPlateLit : kPlateNormal);
    }
    // Becomes -1 when the facility has no point, which the markers take as no selected building.
    selectionHighlight_ = point;
    scene_->markers.SetSpecialPoints(selectionHighlight_, hoverHighlight_);
    UpdateColours();
    citySubMode_ = mode;
    // Leaves only the plates on screen and clears the edges for the strip.
    ShowPartsOf(0, 0, 0, 1, 0);
    // Construction refreshes at this place because plate contents and their enabling read the sub
    // mode, which has just been set.
    if (mode == 2) RefreshButtons();
    return CameraMoveForWindow();
}

void CTacDomainCity::RetargetStrip(int32_t facility) {
    selected_ = facility;
    const int32_t slot = SlotOfFacility(facility);
    // Plate colours mark the selection only while posting; for construction the building's own
    // highlight is enough.
    if (citySubMode_ == 1)
        for (int32_t s = 0; s < plates_.Count(); ++s) plates_.SetColour(s, s == slot ? kPlateLit : kPlateNormal);
    selectionHighlight_ = PointOfSlot(slot);
    scene_->markers.SetSpecialPoints(selectionHighlight_, hoverHighlight_);
    UpdateColours();
}

void CTacDomainCity::LeaveStripMode() {
    CameraMoveHome();
    for (int32_t s = 0; s < plates_.Count(); ++s) plates_.SetColour(s, kPlateNormal);
    selectionHighlight_ = -1;
    scene_->markers.SetSpecialPoints(-1, hoverHighlight_);
    UpdateColours();
    // Cleared before the panels and buttons are refreshed, since both the plate contents and
    // PlateHome depend on it.
    citySubMode_ = 0;
    selected_ = -1;
    defaultStripOpen_ = false;
    RefreshCityPanels();
    // The last refresh after this finds the selection map shown again, so the plates beneath it
    // are moved aside in the same step.
    ShowPartsOf(1, 1, 1, 1, 1);
    RefreshButtons();
}

void CTacDomainCity::ShowFacilityHint(int32_t slot) {
    if (citySubMode_ != 0) return;
    CHouse* house = HouseOf(db_, FacilityOfSlot(slot));
    const CPerson* officer = house ? house->GetOfficer() : nullptr;
    CBalloonInfo* balloon = InstalledBalloon();
    const VxRect r = BuildingRect(slot);
    // The hint is about the officer, so a house without one shows none; nor is there a place for
    // it without a building picture.
    if (!officer || !balloon || r.w <= 0) return;
    balloon->SetKind(kBalloonFacilityKind);
    balloon->SetSubject(officer, 0);
    const BalloonSize size = balloon->CurrentSize();
    const HintPlacement h = PlaceFacilityHint(r, {size.w, size.h}, GetMainScreenAnchor(2), GetMainScreenAnchor(4), 40);
    // The side and offset are set before the target rectangle, so the balloon is laid out once
    // with the right tail.
    balloon->SetFlipped(h.flipped, h.offset);
    balloon->SetTargetRect(h.x, r.y, r.w, r.h);
    balloon->Refresh();
    balloon->SetVisible(true);
}

int32_t CTacDomainCity::Tick() {
    const uint32_t now = platform::NowMs();
    if (built_) {
        // While the camera travels, hovering and the closing of strips wait; only the map, its
        // pictures and what stands on them follow it.
        if (camera_.active) {
            const VxPoint at = camera_.Step(now);
            scene_->view.ScrollMapView({at.x, at.y});
            scene_->pictures.Scroll(scene_->view);
            PlaceMarkers(cursor_);
            RefreshButtons();
        } else {
            ICityFacilityWindows& windows = GetCityFacilityWindows();
            // The windows can close on their own. A mode whose window is gone is left here, which
            // also brings back the parts it had hidden.
            if (citySubMode_ == 1 && !windows.IsPostingOpen(*this)) windows.ClosePostingWindow(*this);
            else if (citySubMode_ == 2 && !windows.IsConstructionOpen(*this)) windows.CloseConstructionWindow(*this);
            // Over a plate the pointer counts as no hover for the map, or the building that
            // happens to lie behind the plate would light up too.
            PlaceMarkers(hoveredPlate_ >= 0 ? kNoHover : cursor_);
            const int32_t hovered = scene_->markers.GetHoverPoint();
            PlaceOverlays();
            int32_t lit = -1;
            for (int32_t s = 0; s < plates_.Count(); ++s) {
                const int32_t point = PointOfSlot(s);
                // Building and plate light each other: pointing at either one marks both and shows
                // the officer's hint.
                const bool on = (point >= 0 && point == hovered) || s == hoveredPlate_;
                // While posting, the chosen facility's plate keeps the lit colour that
                // EnterStripMode gave it, wherever the pointer is.
                if (s != SlotOfFacility(selected_) || citySubMode_ != 1) plates_.SetColour(s, on ? kPlateLit : kPlateNormal);
                if (on) {
                    lit = point;
                    ShowFacilityHint(s);
                }
            }
            hoverHighlight_ = lit;
            // Sent after the loop with the result of all plates; with nothing hovered the value is
            // -1 and the old highlight goes out.
            scene_->markers.SetSpecialPoints(selectionHighlight_, hoverHighlight_);
            UpdateColours();
        }
    }
    // The technology notice, by the time since the previous frame.
    if (built_) {
        if (noticeTicked_) {
            // Read before the notice runs, so the player's saved mode is restored only if it
            // differs from the one on view.
            const int32_t before = viewMode_;
            if (notice_.Run(db_, now - noticeLast_, viewMode_, inputEnabled_ != 0) && notice_.SavedMode() != before)
                SetCityViewMode(notice_.SavedMode());
        }
        // Both values are stored even when the notice did nothing, so that it is always run by one
        // frame's time.
        noticeLast_ = now;
        noticeTicked_ = true;
        RefreshFacilityEffects();
        UpdateScene();
        // Asked for on every frame: when a dialog lets go of the kept picture, the ground takes
        // its place again without being told.
        KeepGroundPicture(IsShown());
        // ---- the map and city ambience ----
        GetAmbientFlyers().Update();
        const VxPoint centre = ScrollPosition(), display = screen::DisplaySize();
        // The birds get the top left corner of what is seen, not the centre: a centre at x 2000 on
        // a display 1920 wide gives 1040.
        birds_.Update(centre.x - display.x / 2, centre.y - display.y / 2);
        UpdateTownLife();
        // ---- end of the map and city ambience ----
        // ---- the city selection map ----
        selectMap_.Animate(lastNow_ != 0 && now > lastNow_ ? now - lastNow_ : 0);
        // A city chosen on the selection map is the one the turn loop shows next. The choice
        // is posted once: when that city's view cannot be made this view stays, and the turn
        // waits for the player again instead of being asked for the same city every frame.
        if (const int32_t chosen = selectMap_.TakeSelectedCity(); chosen >= 0) {
            RequestCity(chosen);
            Request().requestFlag = 1;
        }
        // ---- end of the city selection map ----
    }
    // Starts as the time of no earlier frame; the selection map then gets a step of 0, as it does
    // if the clock has not advanced.
    lastNow_ = now;
    return CTacMainBase::Tick();
}

int32_t CTacDomainCity::SlotAt(VxPoint p) const {
    // A plate hides the map beneath it, so the hovered plate wins over any building at that point.
    if (hoveredPlate_ >= 0) return hoveredPlate_;
    return FacilitySlotOfPoint(scene_->markers.FindPointAt({p.x, p.y}));
}

void CTacDomainCity::OpenFacilityPanel(int32_t slot) {
    const int32_t facility = FacilityOfSlot(slot);
    if (facility < 0) return;
    // Remembering the facility stops OnMouseMove from opening the same panel again with every
    // small movement.
    panelFacility_ = lastPanel_ = facility;
    const VxPoint plate = plates_.Position(slot);
    // Beside the pointer where it is now: a move that a plate took never reached this view,
    // so the display's pointer is read rather than the view's last move.
    const CVexorDisplayManager* d = GetDisplayManager();
    const int32_t pointerX = d ? d->cursor.x : cursor_.x;
    const VxPoint at = FacilityPanelPosition(plate, screen::DisplaySize().x, {0, 0}, pointerX);
    OpenCommandPanel(5, &at);
    // Set a second time because CloseCommandPanel clears it, should opening a panel go through
    // there.
    lastPanel_ = facility;
    SetupFacilityPanel(facility, true);
}

void CTacDomainCity::OnMouseMove(VxPoint p) {
    CTacMainBase::OnMouseMove(p);
    UpdateColours();
    if (!inputEnabled_ || !built_) return;
    // Kept for Tick, which tests the hover on each frame, even when the map moves under a pointer
    // at rest.
    cursor_ = p;
    if (citySubMode_ != 0 || !InRulerDistrict()) return;
    const int32_t slot = SlotAt(p);
    const int32_t facility = FacilityOfSlot(slot);
    // Opens a panel only for a facility other than the last one, and never over an open category
    // panel that the player is using.
    if (facility >= 0 && facility != lastPanel_ && !(openCategory_ >= 0 && openCategory_ <= kCategoryPanelLast))
        OpenFacilityPanel(slot);
}

void CTacDomainCity::OnLButtonDown(VxPoint p) {
    CTacMainBase::OnLButtonDown(p);
    if (!inputEnabled_ || !built_) return;
    const int32_t slot = SlotAt(p);
    const int32_t facility = FacilityOfSlot(slot);
    if (facility < 0) return;
    // A press on another's building is answered with the refusal sound and goes no further; no
    // capture begins.
    if (!InRulerDistrict()) {
        PlaySound(screen::kSoundRefused);
        return;
    }
    if (citySubMode_ == 1) {
        CHouse* house = HouseOf(db_, facility);
        const FacilityFacts f = FactsOf(house);
        CommandReason reason;
        bool ok = false;
        // This tests the same rules as the command but only to choose the sound; the command
        // itself runs when the button is released.
        if (f.hasType && f.state != 0) {
            if (f.kind == 6) ok = CheckTalentPosting(db_, currentCity_);
            else if (f.kind == 5) ok = !house->GetOfficer() && CheckKenkyuuCommand(db_, currentCity_, 0, &reason) != 0;
            else if (f.kind == 3) ok = CheckProductionPosting(db_, facility, &reason) != 0;
            else ok = CheckFacilityPosting(db_, facility, &reason) != 0;
        }
        PlaySound(ok ? screen::kSoundConfirm : screen::kSoundRefused);
    } else if (citySubMode_ == 2) {
        PlaySound(screen::kSoundConfirm);
    }
    // Marks that the press began on a facility, so that ReleaseUp does not act on a release whose
    // press was made elsewhere.
    capturing_ = true;
}

void CTacDomainCity::ReleaseUp(VxPoint p, bool fromPlate, bool endedCapture) {
    const int32_t slot = SlotAt(p);
    const int32_t facility = FacilityOfSlot(slot);
    if (InRulerDistrict() && slot >= 0) {
        // A click on a plate always counts; a click on the map counts only if its press was on a
        // facility as well.
        if ((fromPlate || endedCapture) && facility >= 0) {
            ICityFacilityWindows& windows = GetCityFacilityWindows();
            if (citySubMode_ == 1) windows.RunCityViewCommand(*this, facility);
            else if (citySubMode_ == 2) windows.OpenConstructionWindow(*this, facility);
            else {
                CloseCommandPanel();
                OpenFacilityPanel(slot);
            }
        }
        // Returns even when no command ran, so a stray release over a building does not open the
        // city panel.
        return;
    }
    // Reached from open ground, or from any place in a city the player does not lead; in a strip
    // mode such clicks do nothing.
    if (citySubMode_ == 0) {
        CloseCommandPanel();
        PlaySound(screen::kSoundCity);
        CityPanel().OpenFor(currentCity_, p.x, p.y, false);
    }
}

void CTacDomainCity::OnLButtonUp(VxPoint p) {
    // Read before it is cleared, so a capture ends here even if the release is then ignored.
    const bool wasCapturing = capturing_;
    capturing_ = false;
    CWindow::OnLButtonUp(p);
    if (!inputEnabled_ || !built_ || LastPressWasDouble()) return;
    ReleaseUp(p, false, wasCapturing);
}

void CTacDomainCity::OnRButtonDown(VxPoint p) {
    CWindow::OnRButtonDown(p);
    if (inputEnabled_) ::SetModalView(this);
}

void CTacDomainCity::HandleRightClick(VxPoint p) {
    if (citySubMode_ == 1 || citySubMode_ == 2) {
        PlaySound(screen::kSoundClose);
        // Asks the window to go rather than leaving the mode directly; Tick does the rest when the
        // window reports closed.
        GetCityFacilityWindows().DismissStrip(*this, citySubMode_);
        return;
    }
    CloseCommandPanel();
    // Without a strip the right button works as a switch: it closes the city panel if open and
    // otherwise opens it at the pointer.
    if (CityPanel().IsOpen()) {
        PlaySound(screen::kSoundClose);
        CityPanel().SetVisible(false);
    } else {
        PlaySound(screen::kSoundCity);
        CityPanel().OpenFor(currentCity_, p.x, p.y, false);
    }
}

void CTacDomainCity::OnRButtonUp(VxPoint p) {
    if (!inputEnabled_) return;
    // Taken first because dismissing may end the mode at once; read afterwards, the same click
    // would also reach the base.
    const bool strip = citySubMode_ == 1 || citySubMode_ == 2;
    HandleRightClick(p);
    if (!strip) CTacMainBase::OnRButtonUp(p);
}

void CTacDomainCity::OnKeyDown(int32_t key, uint32_t modifiers) { CTacMainBase::OnKeyDown(key, modifiers); }

void CTacDomainCity::OnEvent(const ViewNotification& n) {
    // Plate controls have ids in one run from kPlateButtonId, so the difference is the slot; other
    // controls fall outside 0 to the plate count.
    const int32_t plate = n.id - kPlateButtonId;
    const bool fromPlate = plate >= 0 && plate < plates_.Count();
    const int32_t index = GetControlIndex(kMainScreenControlGroup, static_cast<uint32_t>(n.id));
    // The facility panel's buttons are the city view's own.
    if (n.Is(ViewNotify::Click) && index >= 36 && index <= 38) {
        if (!inputEnabled_) return;
        // Taken before the panel is closed, so the command still knows its facility.
        const int32_t facility = panelFacility_;
        ICityFacilityWindows& windows = GetCityFacilityWindows();
        CloseCommandPanel();
        // Of the three panel buttons, 36 leads to posting, 37 to construction and 38 to the
        // upgrade.
        if (index == 36) windows.RunCityViewCommand(*this, facility);
        else if (index == 37) windows.OpenConstructionWindow(*this, facility);
        else windows.RunFacilityUpgradeCommand(*this, facility, 0);
        return;
    }
    // The base sees all other notices first, and those of the plates are then handled on top.
    CTacMainBase::OnEvent(n);
    if (!inputEnabled_ || !fromPlate) return;
    if (n.Is(ViewNotify::Click)) {
        // A double click's second release repeats the first click: the command ran once.
        if (!LastPressWasDouble()) ReleaseUp(n.pos, true, false);
    } else if (n.Is(ViewNotify::MouseEnter)) {
        hoveredPlate_ = plate;
        const int32_t facility = FacilityOfSlot(plate);
        // Same conditions as in OnMouseMove, needed here because moves over a plate do not reach
        // the view.
        if (citySubMode_ == 0 && InRulerDistrict() && facility >= 0 && facility != lastPanel_ &&
            !(openCategory_ >= 0 && openCategory_ <= kCategoryPanelLast))
            OpenFacilityPanel(plate);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        // Entering the next plate may be reported before leaving the last; the test keeps a late
        // leave from wiping the new hover.
        if (hoveredPlate_ == plate) hoveredPlate_ = -1;
    } else if (n.Is(ViewNotify::RightClick)) {
        HandleRightClick(n.pos);
    }
}

void CTacDomainCity::AttachSprites() {
    for (CVexorSprite& shade : shades_)
        if (shade.Surface()) shade.AddToCurrentScreen();
    // The base does not know shades and plates, so they are attached here alongside its own
    // sprites.
    plates_.Attach();
    CTacMainBase::AttachSprites();
}

bool CTacDomainCity::DetachSprites() {
    // Comes before the sprites leave, and the kept picture is asked for again by Tick once the
    // view is back.
    KeepGroundPicture(false);
    for (CVexorSprite& shade : shades_) shade.RemoveFromScreen();
    plates_.Detach();
    return CTacMainBase::DetachSprites();
}
