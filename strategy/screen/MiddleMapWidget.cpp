/*
 * Builds and runs the regional map: a background, one button per city with its own drawn pictures,
 * and a ring and a mark sprite over each city centre. Setup creates everything for one mode, and
 * that mode then decides how cities are coloured, which caller-owned item stands for a city, and
 * what a click does. The owner hands view notifications to OnEvent, which updates buttons, rings,
 * items and the current city together. OnTimer animates the shared ring surface and the origin
 * marker. Release must run before destruction, because it gives back the surfaces, buttons, timer
 * and image sets.
 */
#include "strategy/screen/MiddleMapWidget.h"

#include <algorithm>
#include <cstdlib>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/commands/personnel/Organisation.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "ui/ListContextHolder.h"
#include "ui/MiddleMap.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {

constexpr int32_t kMergeQuestion = 11022;
// Context codes the map reads from the list context holder.
constexpr int32_t kCityContextCode = 28;
// While the list context has this focus kind, BuildCities draws the cities with
// DrawCityStatesForNewForce, whatever the mode.
constexpr int32_t kNewForceContextCode = 50;
constexpr int32_t kActivationListCode = 18;
// The balloon kinds of a hovered city.
constexpr int32_t kCityBalloon = 8;
// The two route balloons take two subjects, the origin city in slot 0 and the hovered city in slot
// 1; the plain city balloon takes the hovered city alone.
constexpr int32_t kRouteBalloonTo = 9;
constexpr int32_t kRouteBalloonFrom = 10;
constexpr int32_t kBalloonLeftEdge = 308;
constexpr int32_t kBalloonRightEdge = 800;
constexpr uint8_t kBrightenAlpha = 128;
constexpr uint8_t kDarkenAlpha = 64;

// In these modes an item stands for a force, so a city takes its enabled and selected state from
// the item at its owner's number.
bool ModeReadsForces(int32_t mode) { return mode == 0 || mode == 2 || mode == 5 || mode == 9; }

CVexorSurface* Picture(int32_t id, VxRect* rect) { return GetImageSurface(id, rect); }

bool g_shortItemsLogged = false;

}  // namespace

// Items are indexed by tribe in the tribe mode and by force, district or city number otherwise;
// each of those numbers runs up to 39, hence 40 items.
int32_t MiddleMapItemsNeeded(int32_t mode) { return mode == kMapTribes ? kMiddleMapTribes : kMiddleMapCities; }

CMiddleMap::CMiddleMap(CGameData& db) : db_(db) {}

// Takes the map's own sprites off the screen and no more. Buttons, tribe markers, surfaces, the
// timer and the image sets are given back by Release, which has to be called while the allocator
// is still alive.
CMiddleMap::~CMiddleMap() {
    for (CVexorSprite& s : rings_) s.RemoveFromScreen();
    for (CVexorSprite& s : marks_) s.RemoveFromScreen();
    origin_.RemoveFromScreen();
    background_.RemoveFromScreen();
}

// The same id starts the timer in Setup, is compared in OnTimer and stops the timer in Release, so
// setup_.mode must not change to or from kMapRunningPlans in between.
uint32_t CMiddleMap::Timer() const { return setup_.mode == kMapRunningPlans ? kMiddleMapPlanTimer : kMiddleMapTimer; }

CVexorNarButton* CMiddleMap::CityButton(int32_t city) const {
    return city >= 0 && city < kMiddleMapCities ? buttons_[static_cast<size_t>(city)] : nullptr;
}

bool CMiddleMap::IsCityOn(int32_t city) const {
    const CVexorNarButton* b = CityButton(city);
    return b && b->IsOn();
}

bool CMiddleMap::IsCityEnabled(int32_t city) const {
    const CVexorNarButton* b = CityButton(city);
    return b && b->IsEnabled();
}

CMiddleMap::CityLook CMiddleMap::LookOf(int32_t city) const {
    return city >= 0 && city < kMiddleMapCities ? looks_[static_cast<size_t>(city)] : CityLook{};
}

// The surface stays owned by the map. Null also comes back when the territory picture was missing
// or the surface could not be created.
CVexorSurface* CMiddleMap::StateSurface(int32_t city, int32_t state) const {
    if (city < 0 || city >= kMiddleMapCities || state < 0 || state >= kMiddleMapStates) return nullptr;
    return states_[static_cast<size_t>(city)][static_cast<size_t>(state)];
}

const CImageSprite* CMiddleMap::TribeMarker(int32_t slot) const {
    return slot >= 0 && slot < kMiddleMapTribes ? tribeMarkers_[static_cast<size_t>(slot)] : nullptr;
}

// ---- groups --------------------------------------------------------------------------

int32_t CMiddleMap::ForceOf(int32_t city) const {
    // A result of -1 means no group to the callers: an invalid city, a city without an owner and
    // an owner whose record is not valid are treated alike.
    if (city < 0 || city >= kMiddleMapCities) return -1;
    const CCity* c = db_.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c || !c->IsValid()) return -1;
    const int32_t f = c->GetForceId();
    if (f < 0 || f >= 40) return -1;
    const CForce* force = db_.GetForceElement().GetForce(static_cast<uint32_t>(f));
    return force && force->IsValid() ? f : -1;
}

// Checks the city's field and its range but not the district record; GetDistrictIndexInForce and
// IsViceroyCity look at the record themselves.
int32_t CMiddleMap::DistrictOf(int32_t city) const {
    if (city < 0 || city >= kMiddleMapCities) return -1;
    const CCity* c = db_.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c || !c->IsValid()) return -1;
    const int32_t d = c->Get(CityField::district);
    return IsFieldNone(CityField::district, d) || d < 0 || d >= 40 ? -1 : d;
}

int32_t CMiddleMap::TribeOf(int32_t city) const {
    for (int32_t t = 0; t < kForeignTribeCount; ++t)
        if (city >= 0 && kForeignTribeHomeCity[static_cast<size_t>(t)] == city) return t;
    return -1;
}

// The id of an item's record (low seven bits of its first word), -1 without a record.
int32_t CMiddleMap::ItemIdOf(int32_t item, int32_t groups) const {
    // The item has to lie inside both the mode's group count and the span, since the span may be
    // empty.
    if (item < 0 || item >= groups || static_cast<size_t>(item) >= items_.size()) return -1;
    const ListItem& it = items_[static_cast<size_t>(item)];
    if (!it.record) return -1;
    const uint8_t* r = static_cast<const CObject*>(it.record)->Record();
    return r ? static_cast<int32_t>(r[0] & 0x7F) : -1;
}

// ---- set-up ----------------------------------------------------------------------------

void CMiddleMap::Setup(zngl::IMemoryAllocator* allocator, const MiddleMapSetup& setup) {
    // The image sets come first because each Picture call below reads from them. setsHeld_ then
    // tells Release that there is something to give back.
    LoadImageSet(kMiddleMapImageSet);
    LoadImageSet(kMiddleMapIconImageSet);
    setsHeld_ = true;
    // Buttons, tribe markers and surfaces are made with alloc_ and must be freed through the same
    // allocator, so the choice is made once here and kept until Release.
    alloc_ = allocator ? allocator : &zngl::SystemAllocator();
    setup_ = setup;
    items_ = setup.items;
    // A mode that takes items needs its whole array: a short one would be read past its
    // end, so the map opens with nothing to pick.
    if (!items_.empty() && static_cast<int32_t>(items_.size()) < MiddleMapItemsNeeded(setup_.mode)) {
        if (!g_shortItemsLogged) {
            g_shortItemsLogged = true;
            GetErrLog().Writef("regional map: mode %d was given %d items, %d needed; every city disabled\n",
                               setup_.mode, static_cast<int>(items_.size()), MiddleMapItemsNeeded(setup_.mode));
        }
        items_ = {};
        setup_.items = {};
        shortItems_ = true;
    }
    // View 8 matches neither plan-view branch in OnEvent, so clicks in the running-plans mode
    // select nothing until SetPlanView chooses view 0 or 1.
    planView_ = 8;
    pickPending_ = true;

    // The background at the widget's place.
    VxRect src{};
    if (CVexorSurface* bg = Picture(kMiddleMapBackground, &src)) {
        background_.Create(bg, setup_.priority, setup_.parent, static_cast<int32_t>(BlitOp::Blend));
        background_.SetSourceRect(src);
        background_.SetRect({AbsoluteOrigin().x, AbsoluteOrigin().y, src.w, src.h});
        background_.AddToCurrentScreen();
        background_.SetVisible(true);
    }
    // The view timer (mode 6 runs none).
    if (setup_.mode != kMapOwnPlanArea) {
        // timerOn_ records whether a timer was really obtained, so Release stops it in that case
        // alone. A map without one still works, but its rings and origin marker do not move.
        timerOn_ = SetViewTimer(this, Timer(), kMiddleMapTickMs);
        if (!timerOn_ && !timersFullLogged_) {
            timersFullLogged_ = true;
            GetErrLog().Write("regional map: no view timer free; the rings stand still\n");
        }
    }
    // The ring surface every ring sprite shows.
    VxRect ringSrc{};
    CVexorSurface* ringPicture = Picture(kMiddleMapRingFirst, &ringSrc);
    // One surface serves the rings of all 40 cities, so a single redraw animates them together.
    // Its size comes from the first ring picture, or from kPlainRingSize when that picture is
    // missing.
    ring_ = NewSurface(alloc_);
    if (ring_ && !ring_->Create(ringPicture ? ringSrc.w : kPlainRingSize, ringPicture ? ringSrc.h : kPlainRingSize,
                                alloc_)) {
        DeleteSurface(ring_);
        ring_ = nullptr;
    }
    // Without a ring surface no cities are built and built_ stays as it was. FinishView still
    // runs, so the object is a proper view that Release can take out of its parent.
    if (!ring_) {
        FinishView();
        return;
    }
    ringRect_ = {0, 0, ring_->width, ring_->height};
    DrawRingFrame(0);
    BuildCities();
    // Markers are created hidden and get their place, colour and visibility from
    // PlaceTribeArmyMarkers once the view is set up.
    if (setup_.mode == kMapTribes) BuildTribeArmyMarkers();
    FinishView();
    if (setup_.mode == kMapTribes) PlaceTribeArmyMarkers();
    built_ = true;
}

// The map's corner in screen coordinates, which the sprites need. With a parent at (100, 50) and a
// setup rectangle at (20, 30) it is (120, 80). The city buttons do not use it, because they are
// placed relative to the parent.
VxPoint CMiddleMap::AbsoluteOrigin() const {
    const VxPoint p = setup_.parent ? setup_.parent->GetAbsolutePosition() : VxPoint{0, 0};
    return {p.x + setup_.rect.x, p.y + setup_.rect.y};
}

void CMiddleMap::FinishView() {
    // The base version has to be named, since this class's own Setup hides it.
    CView::Setup(alloc_, kMiddleMapViewId, setup_.priority, {0, 0, 640, 480}, setup_.parent);
    // The widget's own view only routes notifications; the buttons take the clicks.
    SetFlags(kViewInput, false);
}

// A ring picture is missing: a plain ring drawn here, so the widget is built whole.
void CMiddleMap::DrawRingFrame(int32_t frame) {
    if (!ring_) return;
    VxRect src{};
    CVexorSurface* pic = Picture(kMiddleMapRingFirst + frame, &src);
    ring_->Clear();
    if (pic) {
        // Later frames are scaled to the surface when their size differs from the first frame's,
        // so the sprites' source rectangle stays valid for the whole animation.
        ring_->Blit(pic, {0, 0, ring_->width, ring_->height}, src, 255, kNeutralColour,
                    BilinearWhenSizesDiffer({0, 0, ring_->width, ring_->height}, src), BlitOp::Copy);
    } else {
        const int32_t w = ring_->width, h = ring_->height;
        const int32_t t = 2 + (frame % 2);
        ring_->FillRect({0, 0, w, t}, 0xFFF0E080u, 0);
        ring_->FillRect({0, h - t, w, t}, 0xFFF0E080u, 0);
        ring_->FillRect({0, 0, t, h}, 0xFFF0E080u, 0);
        ring_->FillRect({w - t, 0, t, h}, 0xFFF0E080u, 0);
    }
    MarkSurfaceWritten(*ring_);
}

void CMiddleMap::BuildCities() {
    VxRect markSrc{};
    // The selected mark is needed by every city, so without it no button, ring or mark is made.
    // BuildCityMark relies on this test and does not repeat it.
    if (!Picture(kMiddleMapSelectedMark, &markSrc)) return;
    const IListContext* ctx = GetListContextHolder().CurrentContext();
    (void)ctx;
    const ListContextHolder& holder = GetListContextHolder();
    // Both icon tables are filled before any drawing, because DrawIcon takes its picture ids from
    // them.
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        plainIcons_[static_cast<size_t>(c)] = GetCityIconImage(db_, c, false);
        hoverIcons_[static_cast<size_t>(c)] = GetCityIconImage(db_, c, true);
    }
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        // a tints the territory and b the icon and the mark. The drawing functions below take them
        // in this order.
        const uint32_t a = GetModeTint(c);
        const uint32_t b = GetMarkTint(c);
        // The order matters. PublishStates needs both the surfaces and the button, so drawing
        // follows their creation. InitCityState comes last because it shows the ring and mark of a
        // selected city, and building those sprites hides them. Button, ring and mark get rising
        // priorities of +1, +2 and +3.
        CreateCityStateSurfaces(c);
        CreateCityButton(c, setup_.priority + 1);
        BuildSelectionRing(c, setup_.priority + 2);
        BuildCityMark(c, setup_.priority + 3, b);
        if (holder.FocusKind() == kNewForceContextCode) {
            DrawCityStatesForNewForce(c, a, b);
        } else if (setup_.mode != kMapOwnPlanArea && setup_.mode != kMapRunningPlans && setup_.mode != kMapConditions) {
            // The three modes left out have tints that arrive separately: kMapOwnPlanArea gets its
            // pictures from ApplyItemTints further down, and SetPlanView draws the running-plans
            // map.
            DrawCityStates(c, a, b, true);
        }
        InitCityState(c);
    }
    if ((setup_.mode == kMapCities || setup_.mode == kMapNegotiationCity) && holder.FocusKind() == kCityContextCode &&
        holder.FocusId() >= 0) {
        // The focused city replaces the origin given in the setup, so the balloons and the marker
        // agree on where a route starts.
        setup_.originCity = holder.FocusId();
        ShowOriginMarker();
    }
    if (setup_.mode == kMapOwnPlanArea) ApplyItemTints();
    // Opens the relations map on the force that is already selected. The first selected item
    // decides, and the city its ruler stands in becomes the current one. If that gives no city,
    // ShowRelationsOf gets -1 and draws the map without treaties.
    if (setup_.mode == kMapRelations && !items_.empty()) {
        for (int32_t i = 0; i < kMiddleMapCities; ++i) {
            if (!items_[static_cast<size_t>(i)].selected) continue;
            currentCity_ = -1;
            const CForce* f = static_cast<const CForce*>(items_[static_cast<size_t>(i)].record);
            if (f && f->IsValid()) {
                const int32_t ruler = f->Get(ForceField::ruler);
                const CPerson* p = IsFieldNone(ForceField::ruler, ruler)
                                       ? nullptr
                                       : db_.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler));
                if (p && p->IsValid()) currentCity_ = p->GetCityId();
            }
            break;
        }
        ShowRelationsOf(currentCity_);
    }
}

// Each look gets a surface of exactly the territory picture's size, which lets DrawCityStates
// replace the old drawing with a plain copy. A missing picture or a failed creation leaves null
// entries, which the drawing functions skip.
void CMiddleMap::CreateCityStateSurfaces(int32_t c) {
    VxRect src{};
    if (!Picture(kMiddleMapTerritoryFirst + c, &src)) return;
    for (int32_t s = 0; s < kMiddleMapStates; ++s) {
        CVexorSurface* surface = NewSurface(alloc_);
        if (surface && !surface->Create(src.w, src.h, alloc_)) {
            DeleteSurface(surface);
            surface = nullptr;
        }
        states_[static_cast<size_t>(c)][static_cast<size_t>(s)] = surface;
    }
}

// The button is constructed in a block from alloc_, so ReleaseCities has to call its destructor
// and free the block by hand. Its id is kMiddleMapButtonBase + c, which OnEvent turns back into
// the city number by subtraction.
void CMiddleMap::CreateCityButton(int32_t c, int32_t priority) {
    if (!setup_.parent) return;
    void* block = alloc_->Allocate(sizeof(CVexorNarButton));
    if (!block) return;
    auto* b = new (block) CVexorNarButton();
    const VxRect t = MiddleMapTerritory(c);
    InitViewInParent(b, kMiddleMapButtonBase + c, priority, setup_.parent,
                     {setup_.rect.x + t.x, setup_.rect.y + t.y, t.w, t.h});
    b->SetVisible(true);
    // With this flag the pointer counts where the territory picture has alpha, not anywhere in its
    // bounding rectangle.
    b->SetFlags(kViewAlphaHitTest, true);
    if (auto cb = GetListContextHolder().GetMapCallback()) cb(GetListContextHolder().GetMapCallbackArg());
    // Outside the technology mode a click flips the button's checked flag before OnEvent hears of
    // it, and the toggle functions below build on that.
    b->SetFlags(kViewToggle, setup_.mode != kMapCityTechs);
    buttons_[static_cast<size_t>(c)] = b;
}

void CMiddleMap::BuildSelectionRing(int32_t c, int32_t priority) {
    CVexorSprite& s = rings_[static_cast<size_t>(c)];
    const VxPoint o = AbsoluteOrigin();
    const VxPoint m = MiddleMapCentre(c);
    s.Create(ring_, priority, setup_.parent, static_cast<int32_t>(BlitOp::Blend));
    s.SetSourceRect(ringRect_);
    // Centres the ring on the city: a ring 40 wide starts 20 pixels left of the centre. It stays
    // hidden until SelectCity shows it.
    s.SetRect({o.x + m.x - ringRect_.w / 2, o.y + m.y - ringRect_.h / 2, ringRect_.w, ringRect_.h});
    s.AddToCurrentScreen();
    s.SetVisible(false);
}

void CMiddleMap::BuildCityMark(int32_t c, int32_t priority, uint32_t markTint) {
    VxRect src{};
    CVexorSurface* pic = Picture(kMiddleMapSelectedMark, &src);
    CVexorSprite& s = marks_[static_cast<size_t>(c)];
    const VxPoint o = AbsoluteOrigin();
    const VxPoint m = MiddleMapCentre(c);
    s.Create(pic, priority, setup_.parent, static_cast<int32_t>(BlitOp::Blend));
    s.SetSourceRect(src);
    s.SetRect({o.x + m.x - src.w / 2, o.y + m.y - src.h / 2, src.w, src.h});
    // Setting 0x40 in the alpha byte keeps the mark visible for a tint without alpha: 0 becomes
    // 0x40000000, while a tint that already has 0x40 there is unchanged.
    s.SetColour(markTint | 0x40000000u);
    s.AddToCurrentScreen();
    s.SetVisible(false);
}

// ---- tints ------------------------------------------------------------------------------

uint32_t CMiddleMap::GetModeTint(int32_t c) const {
    // The tint of a city's territory. It depends on the mode alone and not on selection, so it can
    // be asked again whenever the city is redrawn.
    if (c < 0 || c >= kMiddleMapCities) return 0;
    switch (setup_.mode) {
        case kMapForces:
        case kMapRelations:
        case kMapCities:
        case kMapForcePages:
        case kMapPlanTarget:
        case kMapNegotiationCity:
            return GetCityOwnerTint(db_, c, kShadeMain);
        case kMapDistricts: {
            const CForce* player = GetPlayerForce(db_);
            if (!player) return 0;
            // The player's own cities are told apart by the position of their district in the
            // force's list, so the third district takes group colour 2. Other forces' cities keep
            // their owner's colour. An index past the four group colours gives 0.
            if (ForceOf(c) == player->GetId()) {
                const int32_t i = GetDistrictIndexInForce(db_, DistrictOf(c));
                return i >= 0 ? GetGroupTerritoryTint(i, 1) : 0;
            }
            return GetCityOwnerTint(db_, c, kShadeMain);
        }
        case kMapOwnPlanArea:
        case kMapConditions:
            return setup_.cityTints ? (*setup_.cityTints)[static_cast<size_t>(c)] : 0;
        case kMapRunningPlans:
        case kMapCityTechs:
            return kMapPlainModeTint;
        case kMapTribes:
            return GetCityTribeTint(db_, c);
        case kMapOrganisation: {
            if (!organisation_) return 0;
            // Column 1 is the grouping this map shows and edits; OrganiseClick and
            // MergeGroupOfSeat write to the same column. A city without a group keeps its owner's
            // colour.
            const int32_t g = organisation_->cityGroups[static_cast<size_t>(c)][1];
            if (g < 0 || g >= kOrganisationGroups) return GetCityOwnerTint(db_, c, kShadeMain);
            return GetGroupTerritoryTint(g, GroupLookIsFirst(c) ? 1 : 0);
        }
        default:
            return 0;
    }
}

// The tint for the icon and the selection mark. It normally uses the owner's light shade so that
// the icon stands out from a territory in the main shade. The tribe mode takes the main shade,
// since its territories carry the tribe's colour instead of the owner's.
uint32_t CMiddleMap::GetMarkTint(int32_t c) const {
    if (c < 0 || c >= kMiddleMapCities) return 0;
    const CCity* city = db_.GetCityElement().GetCity(static_cast<uint32_t>(c));
    if (!city || !city->IsValid()) return 0;
    if (setup_.mode == kMapOrganisation) {
        if (!organisation_) return 0;
        const int32_t g = organisation_->cityGroups[static_cast<size_t>(c)][1];
        if (g < 0 || g >= kOrganisationGroups) return GetCityOwnerTint(db_, c, kShadeLight);
        if (IsViceroyCity(c)) return kMapNeutralTint;
        return GetGroupIconTint(g, GroupLookIsFirst(c) ? 1 : 0);
    }
    if (ForceOf(c) < 0) return kMapNeutralTint;
    return GetCityOwnerTint(db_, c, setup_.mode == kMapTribes ? kShadeMain : kShadeLight);
}

// In the organisation look: a group other than the current one, and not the lead seat.
bool CMiddleMap::GroupLookIsFirst(int32_t c) const {
    if (!organisation_) return false;
    const int32_t g = organisation_->cityGroups[static_cast<size_t>(c)][1];
    // A city without a group also passes the first test, because -1 differs from a valid current
    // group. The callers therefore rule out such cities before they use the result.
    return g != organisation_->currentGroup && !IsLeadSeat(c);
}

bool CMiddleMap::IsLeadSeat(int32_t c) const {
    if (!organisation_) return false;
    // No group need be leading, so the range is tested before leadGroup serves as an index.
    const int32_t lead = organisation_->leadGroup;
    return lead >= 0 && lead < kOrganisationGroups && organisation_->seatCity[static_cast<size_t>(lead)] == c;
}

// The lead seat, or a city where the viceroy of its group's district stands.
bool CMiddleMap::IsViceroyCity(int32_t c) const {
    if (!organisation_) return false;
    if (IsLeadSeat(c)) return true;
    const int32_t g = organisation_->cityGroups[static_cast<size_t>(c)][1];
    if (g < 0 || g >= kOrganisationGroups) return false;
    // A group that has been merged away has district -1 (see MergeGroupOfSeat), so its cities stop
    // here.
    const int32_t d = organisation_->district[static_cast<size_t>(g)];
    if (d < 0 || d >= 40) return false;
    const CDistrict* district = db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
    if (!district || !district->IsValid()) return false;
    const int32_t v = district->Get(DistrictField::viceroy);
    if (IsFieldNone(DistrictField::viceroy, v)) return false;
    const CPerson* p = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(v));
    return p && p->IsValid() && p->GetCityId() == c;
}

// ---- drawing -------------------------------------------------------------------------------

// The button's six looks from the state pictures: look s shows picture from[s] (looks that
// are drawn alike share one picture).
void CMiddleMap::PublishStates(int32_t c, const std::array<int32_t, kMiddleMapStates>& from) {
    // A city whose button could not be made is skipped. Looks without a surface keep what the
    // button already had.
    CVexorNarButton* b = buttons_[static_cast<size_t>(c)];
    if (!b) return;
    auto& st = states_[static_cast<size_t>(c)];
    for (int32_t s = 0; s < kMiddleMapStates; ++s) {
        CVexorSurface* surface = st[static_cast<size_t>(from[static_cast<size_t>(s)])];
        if (!surface) continue;
        // A shared picture is reported as written just once, at the look that owns it. With
        // kPlainLooks, looks 0, 1 and 4 report their pictures, while 2, 3 and 5 merely point at
        // them.
        if (from[static_cast<size_t>(s)] == s) MarkSurfaceWritten(*surface);
        const VxRect r{0, 0, surface->width, surface->height};
        b->SetStateSurface(s, surface, &r);
    }
    b->Refresh();
}

void CMiddleMap::DrawIcon(int32_t c, CVexorSurface& target, bool hover, uint32_t colour) {
    VxRect src{};
    // The icon by the city's facilities and technologies, which stay as they are while the
    // map is open: looked up once at set-up.
    const auto& ids = hover ? hoverIcons_ : plainIcons_;
    CVexorSurface* icon = Picture(ids[static_cast<size_t>(c)], &src);
    if (!icon) return;
    const VxRect t = MiddleMapTerritory(c);
    const VxPoint m = MiddleMapCentre(c);
    // The target surface begins at the territory's corner, so the map centre is made relative to
    // it. With a centre at 100, a territory at 80 and an icon 20 wide, x is 100 - 80 - 10 = 10.
    const int32_t x = m.x - t.x - src.w / 2;
    const int32_t y = m.y - t.y - src.h / 2;
    target.Blit(icon, {x, y, src.w, src.h}, src, 255, colour, ScaleMode::OneToOne, BlitOp::Blend);
}

// The op decides what happens to earlier content: Copy replaces it, while CopyAlphaLayer needs a
// cleared target. If the shape is missing the target is left untouched.
void CMiddleMap::DrawTerritory(int32_t c, CVexorSurface& target, uint32_t colour, BlitOp op) {
    VxRect src{};
    CVexorSurface* shape = Picture(kMiddleMapTerritoryFirst + c, &src);
    if (!shape) return;
    target.Blit(shape, {0, 0, src.w, src.h}, src, 255, colour, ScaleMode::OneToOne, op);
}

// The player's mark is tested first, so a player force that also carries the flag shows its own
// mark. A city without a force gets none.
void CMiddleMap::DrawDiplomacyMark(int32_t c, CVexorSurface& target) {
    if (setup_.mode != kMapRelations) return;
    const int32_t f = ForceOf(c);
    if (f < 0) return;
    int32_t image = -1;
    uint32_t colour = 0;
    const CForce* player = GetPlayerForce(db_);
    if (player && player->GetId() == f) {
        image = kMiddleMapOwnMark;
        colour = kMapOwnMarkTint;
    } else if (const CForce* force = db_.GetForceElement().GetForce(static_cast<uint32_t>(f));
               force && (force->GetRunTime(0) & kMapFlaggedForceBit) != 0) {
        image = kMiddleMapFlaggedMark;
        colour = kMapFlaggedMarkTint;
    }
    if (image < 0) return;
    VxRect src{};
    CVexorSurface* pic = Picture(image, &src);
    if (!pic) return;
    const VxRect t = MiddleMapTerritory(c);
    const VxPoint m = MiddleMapCentre(c);
    // The mark sits one pixel left of and one below the centre, and is drawn before the icon,
    // which therefore lies over it.
    target.Blit(pic, {m.x - t.x - src.w / 2 - 1, m.y - t.y - src.h / 2 + 1, src.w, src.h}, src, 255, colour,
                ScaleMode::OneToOne, BlitOp::Blend);
}

// The looks of DrawCityStates: normal, hover and disabled drawn; on and on+hover show the
// normal picture, disabled+hover the disabled one.
constexpr std::array<int32_t, kMiddleMapStates> kPlainLooks{0, 1, 0, 0, 4, 4};
// The looks of DrawCityStatesTinted: normal and hover drawn, the others show them.
constexpr std::array<int32_t, kMiddleMapStates> kTintedLooks{0, 1, 0, 1, 0, 1};
// Used by the new-force drawing, where each of the six looks has a picture of its own.
constexpr std::array<int32_t, kMiddleMapStates> kAllLooks{0, 1, 2, 3, 4, 5};

// Draws the pictures for normal, hover and disabled, with a for the territory and b for the icon.
// `plain` chooses how a disabled city looks: true fades its territory out, false keeps the colour
// and darkens it, as the organisation map needs for cities that are in view but cannot be picked.
void CMiddleMap::DrawCityStates(int32_t c, uint32_t a, uint32_t b, bool plain) {
    if (c < 0 || c >= kMiddleMapCities) return;
    auto& st = states_[static_cast<size_t>(c)];
    // The territory picture has the surface's size, so a copy of it leaves no pixel of the
    // last drawing. The normal look takes the territory where it has alpha, keeping the larger
    // alpha, over a cleared picture: that is the copy, but for the colour of pixels without
    // alpha, which nothing shows (the looks are blended by alpha, and the hit test reads it).
    if (CVexorSurface* s0 = st[0]) {
        DrawTerritory(c, *s0, a, BlitOp::Copy);
        DrawDiplomacyMark(c, *s0);
        DrawIcon(c, *s0, false, b);
    }
    if (CVexorSurface* s1 = st[1]) {
        const VxRect whole{0, 0, s1->width, s1->height};
        DrawTerritory(c, *s1, a, BlitOp::Copy);
        DrawDiplomacyMark(c, *s1);
        DrawIcon(c, *s1, true, b);
        // Brightens the finished picture by blending it onto itself, so this has to follow the
        // territory, mark and icon.
        s1->Blit(s1, whole, whole, kBrightenAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
    }
    if (CVexorSurface* s4 = st[4]) {
        const VxRect whole{0, 0, s4->width, s4->height};
        if (plain) {
            DrawTerritory(c, *s4, kMapInvisibleTint, BlitOp::Copy);
            DrawDiplomacyMark(c, *s4);
            // The disabled icon usually takes the territory's tint, which is then an owner's
            // colour. In these modes the territory shows a condition, a technology or plan cover
            // instead, so the icon takes b to keep showing the owner.
            const bool markColour = setup_.mode == kMapConditions || setup_.mode == kMapCityTechs ||
                                    (setup_.mode == kMapRunningPlans && planView_ == 0);
            DrawIcon(c, *s4, false, markColour ? b : a);
        } else {
            DrawTerritory(c, *s4, a, BlitOp::Copy);
            DrawIcon(c, *s4, false, a);
            // Darkening works on the whole picture and so comes after the icon, just as
            // brightening does for the hover look.
            s4->Blit(s4, whole, whole, kDarkenAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
        }
    }
    // The tints are remembered for LookOf. The mark sprite is recoloured here as well, so that a
    // city selected later matches the new drawing.
    looks_[static_cast<size_t>(c)] = {a, b, b | 0x40000000u};
    marks_[static_cast<size_t>(c)].SetColour(b | 0x40000000u);
    PublishStates(c, kPlainLooks);
}

// Gives a city a free territory colour with the icon in the owner's main shade. There is no
// separate disabled picture: kTintedLooks shows the normal or hover one, so a disabled city looks
// the same as an enabled one.
void CMiddleMap::DrawCityStatesTinted(int32_t c, uint32_t colour) {
    if (c < 0 || c >= kMiddleMapCities) return;
    auto& st = states_[static_cast<size_t>(c)];
    CVexorSurface* s0 = st[0];
    CVexorSurface* s1 = st[1];
    const uint32_t icon = GetCityOwnerTint(db_, c, kShadeMain);
    if (s0) {
        DrawTerritory(c, *s0, colour, BlitOp::Copy);
        DrawIcon(c, *s0, false, icon);
    }
    if (s1 && s0) {
        const VxRect whole{0, 0, s1->width, s1->height};
        // The hover look starts as a copy of the finished normal look, so it carries the plain
        // icon and must come second.
        s1->Copy(s0, whole, 0, 0);
        s1->Blit(s1, whole, whole, kBrightenAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
    }
    looks_[static_cast<size_t>(c)].territory = colour;
    looks_[static_cast<size_t>(c)].icon = icon;
    PublishStates(c, kTintedLooks);
}

void CMiddleMap::DrawCityStatesForNewForce(int32_t c, uint32_t a, uint32_t b) {
    const int32_t fid = GetListContextHolder().FocusId();
    const CForce* f = fid >= 0 && fid < 40 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(fid)) : nullptr;
    const int32_t colour = f ? f->Get(ForceField::colour) : -1;
    // The main shade fills the territories chosen for the new force; the light shade is for their
    // icons and marks.
    const uint32_t tint0 = GetForceColorTint(colour, kShadeMain);
    const uint32_t tint2 = GetForceColorTint(colour, kShadeLight);
    bool here = false;
    if (f) {
        const int32_t ruler = f->Get(ForceField::ruler);
        const CPerson* p = IsFieldNone(ForceField::ruler, ruler)
                               ? nullptr
                               : db_.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler));
        // The city where the new force's ruler stands is kept recognisable: its disabled looks use
        // its own tints, while those of other cities lose their territory.
        here = p && p->GetCityId() == c;
    }
    auto& st = states_[static_cast<size_t>(c)];
    for (int32_t s = 0; s < kMiddleMapStates; ++s) {
        CVexorSurface* surface = st[static_cast<size_t>(s)];
        if (!surface) continue;
        // Unlike Copy, the CopyAlphaLayer looks do not replace old pixels, so remains of an
        // earlier drawing would show through without this.
        surface->Clear();
        const VxRect whole{0, 0, surface->width, surface->height};
        if (s == 0) {
            DrawTerritory(c, *surface, kMapNeutralTint, BlitOp::CopyAlphaLayer);
            DrawIcon(c, *surface, false, kMapNeutralTint);
        } else if (s == 1) {
            DrawTerritory(c, *surface, kMapNeutralTint, BlitOp::Copy);
            DrawIcon(c, *surface, true, kMapNeutralTint);
            surface->Blit(surface, whole, whole, kBrightenAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
        } else if (s <= 3) {
            DrawTerritory(c, *surface, tint0, BlitOp::CopyAlphaLayer);
            DrawIcon(c, *surface, false, tint2);
        } else {
            DrawTerritory(c, *surface, here ? a : kMapInvisibleTint, BlitOp::Copy);
            DrawIcon(c, *surface, false, here ? b : a);
        }
    }
    looks_[static_cast<size_t>(c)] = {a, b, tint2 | 0x40000000u};
    marks_[static_cast<size_t>(c)].SetColour(tint2 | 0x40000000u);
    PublishStates(c, kAllLooks);
}

// ---- state ------------------------------------------------------------------------------------

void CMiddleMap::SetCityEnabled(int32_t c, bool on) {
    CVexorNarButton* b = CityButton(c);
    if (!b) return;
    // Nothing happens when the state is already right, which keeps the checked flag of an enabled
    // toggle button. Disabling clears pressed and checked, and so does enabling a button that is
    // not a toggle.
    if (b->IsEnabled() != on) {
        b->SetEnabled(on);
        if (!b->IsToggleKind() || !on) b->SetFlags(kViewPressed | kViewChecked, false);
        b->Refresh();
    }
}

// Sets a city's first state from the item that stands for it in this mode. A mode that no branch
// names leaves the city disabled and unselected, to be enabled later by the function that runs
// that mode.
void CMiddleMap::InitCityState(int32_t c) {
    bool enabled = false;
    bool selected = false;
    const int32_t mode = setup_.mode;
    auto fromItem = [&](int32_t index, int32_t groups) {
        // An index of -1, from a city without force, district or tribe, keeps both flags false.
        // Indexing needs no size test because Setup has emptied an array that was too short.
        if (index < 0 || index >= groups || items_.empty()) return;
        const ListItem& it = items_[static_cast<size_t>(index)];
        enabled = it.enabled != 0;
        selected = it.selected != 0;
    };
    if (ModeReadsForces(mode)) {
        fromItem(ForceOf(c), kMiddleMapCities);
    } else if (mode == kMapDistricts) {
        fromItem(DistrictOf(c), kMiddleMapCities);
    } else if (mode == kMapCities || mode == kMapNegotiationCity) {
        fromItem(c, kMiddleMapCities);
    } else if (mode == kMapTribes) {
        fromItem(TribeOf(c), kMiddleMapTribes);
    } else if (mode == kMapOwnPlanArea || mode == kMapRunningPlans) {
        enabled = ForceOf(c) >= 0;
    } else if (mode == kMapCityTechs) {
        enabled = true;
    }
    // Some modes enable cities without reading an item, so the short-array case has to be enforced
    // again here.
    if (shortItems_) enabled = selected = false;
    CVexorNarButton* b = CityButton(c);
    if (b) b->SetEnabled(enabled);
    if (selected) {
        // BuildCities goes upwards from city 0, so with several selected cities the highest number
        // ends up as the current one.
        currentCity_ = lastClicked_ = c;
        SelectCity(c);
    } else {
        DeselectCity(c);
    }
}

// The checked flag, the ring and the mark change together here and in DeselectCity; setting the
// flag alone would leave the sprites out of step with the button.
void CMiddleMap::SelectCity(int32_t c) {
    CVexorNarButton* b = CityButton(c);
    if (!b) return;
    b->SetFlags(kViewChecked, true);
    b->Refresh();
    rings_[static_cast<size_t>(c)].SetVisible(true);
    marks_[static_cast<size_t>(c)].SetVisible(true);
}

void CMiddleMap::DeselectCity(int32_t c) {
    CVexorNarButton* b = CityButton(c);
    if (!b) return;
    b->SetFlags(kViewPressed | kViewChecked, false);
    b->Refresh();
    rings_[static_cast<size_t>(c)].SetVisible(false);
    marks_[static_cast<size_t>(c)].SetVisible(false);
}

void CMiddleMap::DeselectAll() {
    for (int32_t c = 0; c < kMiddleMapCities; ++c) DeselectCity(c);
}

int32_t CMiddleMap::CountSelected() const {
    // -1 tells the caller that this mode has no selection to count, which is different from 0 for
    // nothing selected.
    if (setup_.mode == kMapCityTechs || setup_.mode > kMapNegotiationCity || setup_.mode < 0 || items_.empty())
        return -1;
    // Items are counted, not cities: in a force mode one selected force counts as 1 even if it
    // holds five cities.
    const size_t n = std::min(items_.size(), static_cast<size_t>(MiddleMapItemsNeeded(setup_.mode)));
    int32_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if (items_[i].selected) ++count;
    return count;
}

void CMiddleMap::ApplyItemTints() {
    if (!setup_.cityTints) return;
    for (int32_t c = 0; c < kMiddleMapCities; ++c) DrawCityStatesTinted(c, (*setup_.cityTints)[static_cast<size_t>(c)]);
}

// Shows the k-th set of city tints. An index outside 0-39 leaves the drawing alone, but the
// buttons still return to full opacity.
void CMiddleMap::ApplyItemTintSet(int32_t k) {
    if (setup_.areaTints && k >= 0 && k < kMiddleMapCities) {
        const MiddleMapCityTints& t = (*setup_.areaTints)[static_cast<size_t>(k)];
        for (int32_t c = 0; c < kMiddleMapCities; ++c) DrawCityStatesTinted(c, t[static_cast<size_t>(c)]);
    }
    ResetButtonAlpha();
}

void CMiddleMap::ApplyCityTints(const MiddleMapCityTints* colours) {
    if (!colours) return;
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        DrawCityStatesTinted(c, (*colours)[static_cast<size_t>(c)]);
        // Undoes an earlier fade so that the new colours show at full strength.
        if (CVexorNarButton* b = CityButton(c); b && b->Sprite()) b->Sprite()->SetAlpha(255);
    }
}

void CMiddleMap::ResetButtonAlpha() {
    for (CVexorNarButton* b : buttons_)
        if (b && b->Sprite()) b->Sprite()->SetAlpha(255);
}

// Fades the background, buttons, rings and marks together. The buttons are children of the parent
// view, so they have to be reached one by one.
void CMiddleMap::SetAlpha(uint8_t alpha) {
    if (Sprite()) Sprite()->SetAlpha(alpha);
    background_.SetAlpha(alpha);
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        if (CVexorNarButton* b = CityButton(c); b && b->Sprite()) b->Sprite()->SetAlpha(alpha);
        rings_[static_cast<size_t>(c)].SetAlpha(alpha);
        marks_[static_cast<size_t>(c)].SetAlpha(alpha);
    }
}

// ---- organisation ---------------------------------------------------------------------------------

void CMiddleMap::RefreshOrganisation() {
    // Redraws and re-enables the whole map from organisation_, so it has to run after any change
    // to the groups or the current group.
    if (!organisation_) return;
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        const int32_t g = organisation_->cityGroups[static_cast<size_t>(i)][1];
        // Cities outside the four groups are shown in their owner's colours and cannot be picked.
        if (g < 0 || g >= kOrganisationGroups) {
            DrawCityStates(i, GetModeTint(i), GetMarkTint(i), true);
            SetCityEnabled(i, false);
            continue;
        }
        const bool first = GroupLookIsFirst(i);
        const uint32_t territory = GetGroupTerritoryTint(g, first ? 1 : 0);
        // A neutral icon picks out the lead seat and the cities where a group's viceroy stands.
        const uint32_t icon = IsViceroyCity(i) ? kMapNeutralTint : GetGroupIconTint(g, first ? 1 : 0);
        DrawCityStates(i, territory, icon, false);
        // Cities already in the current group have nothing to gain from a click, and the lead seat
        // may not change group.
        const bool enabled = g != organisation_->currentGroup && !IsLeadSeat(i);
        SetCityEnabled(i, enabled);
        if (enabled) {
            if (CVexorNarButton* b = CityButton(i)) {
                // The click that led here has flipped the toggle, so a city that remains pickable
                // must be unchecked again.
                b->SetFlags(kViewPressed | kViewChecked, false);
                b->Refresh();
            }
        }
    }
}

// Moves a clicked city into the current group. If the city is the seat of its own group, the whole
// group may follow instead: clicking the seat of group 2 asks about a merge, while another city of
// group 2 moves alone.
void CMiddleMap::OrganiseClick(int32_t c) {
    if (!organisation_ || c < 0 || c >= kMiddleMapCities) return;
    // Set before the merge question, because MergeGroupOfSeat takes it back when the merge cannot
    // be asked or is declined.
    if (static_cast<size_t>(c) < items_.size()) items_[static_cast<size_t>(c)].selected = 1;
    if (CVexorNarButton* b = CityButton(c); b && b->IsEnabled()) {
        b->SetEnabled(false);
        b->Refresh();
    }
    const int32_t g = organisation_->cityGroups[static_cast<size_t>(c)][1];
    if (g >= 0 && g < kOrganisationGroups && organisation_->seatCity[static_cast<size_t>(g)] == c) {
        MergeGroupOfSeat(c);
    } else {
        organisation_->cityGroups[static_cast<size_t>(c)][1] = organisation_->currentGroup;
    }
    // After a declined merge the city still belongs to another group, so this also enables the
    // button that was disabled above.
    RefreshOrganisation();
}

// Asks whether the group seated in c should join the current group, and carries it out. The caller
// must have checked that organisation_ is set and that c is the seat of one of the four groups,
// because that group number is used as an index without another test.
void CMiddleMap::MergeGroupOfSeat(int32_t c) {
    const CCity* city = db_.GetCityElement().GetCity(static_cast<uint32_t>(c));
    const int32_t governor = city ? city->Get(CityField::governor) : -1;
    const int32_t cur = organisation_->currentGroup;
    const int32_t curDistrict =
        cur >= 0 && cur < kOrganisationGroups ? organisation_->district[static_cast<size_t>(cur)] : -1;
    const CDistrict* d = curDistrict >= 0 && curDistrict < 40
                             ? db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(curDistrict))
                             : nullptr;
    const int32_t viceroy = d && d->IsValid() ? d->Get(DistrictField::viceroy) : -1;
    const CPerson* gov = city && !IsFieldNone(CityField::governor, governor)
                             ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(governor))
                             : nullptr;
    const CPerson* vic = d && !IsFieldNone(DistrictField::viceroy, viceroy)
                             ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(viceroy))
                             : nullptr;
    // Without both officers the merge cannot be asked: the click is undone.
    if (!gov || !gov->IsValid() || !vic || !vic->IsValid()) {
        if (static_cast<size_t>(c) < items_.size()) items_[static_cast<size_t>(c)].selected = 0;
        return;
    }
    // Read before the loop, which overwrites this city's own entry.
    const int32_t s = organisation_->cityGroups[static_cast<size_t>(c)][1];
    RuleRequest question(kMergeQuestion);
    question.Tag(RecordKind::Person, governor, 0).Tag(RecordKind::Person, viceroy, 1);
    if (AskRuleRequestYesNo(db_, question) != 0) {
        // With s = 2 and a current group of 0, each city of group 2 changes to 0 and its item is
        // marked selected. Afterwards group 2 has no district.
        for (int32_t i = 0; i < kMiddleMapCities; ++i) {
            if (organisation_->cityGroups[static_cast<size_t>(i)][1] != s && i != c) continue;
            organisation_->cityGroups[static_cast<size_t>(i)][1] = cur;
            if (static_cast<size_t>(i) < items_.size()) items_[static_cast<size_t>(i)].selected = 1;
        }
        organisation_->district[static_cast<size_t>(s)] = -1;
    } else if (static_cast<size_t>(c) < items_.size()) {
        items_[static_cast<size_t>(c)].selected = 0;
    }
}

// ---- relations, plans, technologies ------------------------------------------------------------------

void CMiddleMap::ShowRelationsOf(int32_t c) {
    // f stays -1 for a city number outside 0-39, and the map is then drawn without treaties. A
    // city that belongs to no force leaves the present drawing as it is.
    int32_t f = -1;
    if (c >= 0 && c < kMiddleMapCities) {
        f = ForceOf(c);
        if (f < 0) return;
        // Clicking a selected force again switches it off, and its treaties disappear with it.
        if (!IsCityOn(c)) f = -1;
    }
    const CForce* force = f >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        const int32_t g = ForceOf(i);
        const uint32_t icon = GetCityOwnerTint(db_, i, kShadeMain);
        uint32_t territory = 0;
        bool treaty = false;
        if (force && g >= 0) {
            // The alliance is tested first: with 6 months of alliance and 3 of ceasefire left, the
            // alliance colour is shown.
            if (force->Get(ForceField::allianceMonths, g) > 0) {
                territory = GetRelationTint(0);
                treaty = true;
            } else if (force->Get(ForceField::ceasefireMonths, g) > 0) {
                territory = GetRelationTint(1);
                treaty = true;
            }
        }
        // Cities without a treaty fade out if they can be picked, while disabled ones are given
        // their owner's colour.
        if (!treaty) territory = IsCityEnabled(i) ? kMapInvisibleTint : icon;
        DrawCityStates(i, territory, icon, true);
    }
}

// The areas of every force's running plan, and the city its ruler stands in (-1: the force
// runs no plan, or its ruler stands in no city, in an army say, and gives no source).
void CMiddleMap::CollectPlanAreas(std::array<HisakuAreaTints, 40>& areas, std::array<int32_t, 40>& rulerCity) const {
    for (int32_t j = 0; j < 40; ++j) {
        // Set before the tests, so that each early continue leaves the force marked as having no
        // source.
        rulerCity[static_cast<size_t>(j)] = -1;
        const CForce* force = db_.GetForceElement().GetForce(static_cast<uint32_t>(j));
        if (!force || !force->IsValid()) continue;
        const int32_t plan = force->Get(ForceField::activeHisaku);
        if (IsFieldNone(ForceField::activeHisaku, plan)) continue;
        const int32_t ruler = force->Get(ForceField::ruler);
        const CPerson* p = IsFieldNone(ForceField::ruler, ruler)
                               ? nullptr
                               : db_.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler));
        if (!p || !p->IsValid()) continue;
        const int32_t code = p->Get(PersonField::location);
        // Codes below kCityEnd are city numbers, so the code can be stored directly as the ruler's
        // city.
        if (IsFieldNone(PersonField::location, code) || code >= PlaceCode::kCityEnd) continue;
        const int32_t target = force->GetState(ForceStateField::hisakuTargetForce);
        BuildHisakuAreaTints(db_, areas[static_cast<size_t>(j)], j, plan,
                             IsFieldNone(ForceStateField::hisakuTargetForce, target) ? -1 : target, 0, 0);
        rulerCity[static_cast<size_t>(j)] = code;
    }
}

// Marks the ruler cities of the forces whose plan covers c and returns 1 if there is one. A tint
// other than kMapInvisibleTint counts as covered. Earlier marks are dropped first, so planSources_
// describes the last city asked about. c must lie in 0-39.
int32_t CMiddleMap::MarkSourcesFrom(int32_t c, const std::array<HisakuAreaTints, 40>& areas,
                                    const std::array<int32_t, 40>& rulerCity) {
    planSources_.fill(0);
    int32_t result = 0;
    for (int32_t j = 0; j < 40; ++j) {
        const int32_t home = rulerCity[static_cast<size_t>(j)];
        // Testing home first skips the forces for which CollectPlanAreas built no tints.
        if (home < 0 || areas[static_cast<size_t>(j)][static_cast<size_t>(c)] == kMapInvisibleTint) continue;
        planSources_[static_cast<size_t>(home)] = 1;
        result = 1;
    }
    return result;
}

int32_t CMiddleMap::MarkPlanSources(int32_t c) {
    planSources_.fill(0);
    // An invalid city is the way to clear the marks, as SetPlanView does with -1.
    if (c < 0 || c >= kMiddleMapCities) {
        ResetButtonAlpha();
        return 0;
    }
    std::array<HisakuAreaTints, 40> areas{};
    std::array<int32_t, 40> rulerCity{};
    CollectPlanAreas(areas, rulerCity);
    const int32_t result = MarkSourcesFrom(c, areas, rulerCity);
    ResetButtonAlpha();
    return result;
}

void CMiddleMap::GetPlanSourceCities(std::span<int32_t, kMiddleMapCities> out) const {
    std::copy(planSources_.begin(), planSources_.end(), out.begin());
}

// View 1 is about forces and enables each owned city. Other views redraw the cities in the plan
// cover colour and enable just those that a running plan reaches.
void CMiddleMap::SetPlanView(int32_t kind) {
    // Stored before the drawing, because DrawCityStates reads it to choose the colour of disabled
    // icons.
    planView_ = kind;
    if (kind == 1) {
        ResetButtonAlpha();
        for (int32_t c = 0; c < kMiddleMapCities; ++c) SetCityEnabled(c, ForceOf(c) >= 0);
        currentCity_ = -1;
        return;
    }
    // Views 2 to 5 do not look at plans: view 3 gives a source of 0 for each city and so disables
    // the whole map, while view 0 tests the plan areas.
    const bool covered = kind < 2 || kind > 5;
    // The plans' areas are built once for the 40 cities.
    std::array<HisakuAreaTints, 40> areas{};
    std::array<int32_t, 40> rulerCity{};
    if (covered) CollectPlanAreas(areas, rulerCity);
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        const int32_t source = covered ? MarkSourcesFrom(i, areas, rulerCity) : 0;
        DrawCityStates(i, kMapPlanCoverTint, GetCityOwnerTint(db_, i, kShadeMain), true);
        SetCityEnabled(i, source != 0);
    }
    ResetButtonAlpha();
    // The loop used planSources_ as a scratch table and left the marks of city 39 in it, so they
    // are cleared.
    MarkPlanSources(-1);
}

// Colours the cities by their standing with technology t. The best case wins: usable now, then
// usable through the secret plan with the city's requirements met, then present but not usable. A
// t outside 0-36 shows each city as lacking it.
void CMiddleMap::ShowCityTechnology(int32_t t) {
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        uint32_t colour = GetCityTechTint(3);
        bool enabled = false;
        const CCity* city = db_.GetCityElement().GetCity(static_cast<uint32_t>(i));
        if (city && city->IsValid() && t >= 0 && t <= 36 && CityHasCityTechSlot(*city, t)) {
            // Having the slot is enough to enable the item, even if the technology cannot be used
            // at present.
            enabled = true;
            if (CityCanUseTech(db_, *city, t)) {
                colour = GetCityTechTint(0);
            } else {
                const int32_t f = ForceOf(i);
                const CForce* force = f >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
                colour = force && force->HasSecretPlan(24) && CityMeetsCityTechRequirements(db_, *city, t)
                             ? GetCityTechTint(2)
                             : GetCityTechTint(1);
            }
        }
        // The item tells the caller which cities have the technology; the button's own enabled
        // state is not changed here.
        if (static_cast<size_t>(i) < items_.size()) items_[static_cast<size_t>(i)].enabled = enabled ? 1 : 0;
        DrawCityStates(i, colour, GetMarkTint(i), true);
    }
}

// ---- tribes and the origin marker ------------------------------------------------------------------

void CMiddleMap::BuildTribeArmyMarkers() {
    VxRect src{};
    CVexorSurface* frame = Picture(kMiddleMapArmyMarker, &src);
    // A slot whose block cannot be allocated stays null and is skipped later on. If the frame
    // picture is missing, the marker exists without a picture.
    for (int32_t k = 0; k < kMiddleMapTribes; ++k) {
        void* block = alloc_->Allocate(sizeof(CImageSprite));
        if (!block) continue;
        auto* m = new (block) CImageSprite();
        if (m->CreateSurface(alloc_, {0, 0}, setup_.priority + 3, {24, 24}, setup_.parent, true) && frame)
            m->OwnSurface()->Blit(frame, {0, 0, 24, 24}, src, 255, kNeutralColour,
                                  BilinearWhenSizesDiffer({0, 0, 24, 24}, src), BlitOp::Copy);
        m->AddToCurrentScreen();
        m->SetVisible(false);
        tribeMarkers_[static_cast<size_t>(k)] = m;
    }
}

void CMiddleMap::PlaceTribeArmyMarkers() {
    const VxPoint o = AbsoluteOrigin();
    for (int32_t k = 0; k < kMiddleMapTribes; ++k) {
        CImageSprite* m = tribeMarkers_[static_cast<size_t>(k)];
        if (!m) continue;
        // The slot number serves as both army number and tribe number, so each tribe has at most
        // one marker.
        const CForeignerGunzei* army = db_.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(k));
        bool shown = false;
        if (army && army->IsValid()) {
            const int32_t leader = army->Get(ForeignerGunzeiField::leaderId);
            const int32_t city = army->Get(ForeignerGunzeiField::cityId);
            const CForeignerForce* tribe =
                db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(k));
            if (!IsFieldNone(ForeignerGunzeiField::leaderId, leader) && tribe && tribe->IsValid() && city >= 0 &&
                city < kMiddleMapCities) {
                const VxPoint m2 = MiddleMapCentre(city);
                // The marker lies to the left of the city icon: it covers centre - 32 to centre -
                // 8 across and centre - 13 to centre + 11 down.
                m->SetRect({o.x + m2.x - 32, o.y + m2.y - 13, 24, 24});
                m->SetColour(GetForceColorTint(tribe->Get(ForceField::colour), kShadeLight));
                shown = true;
            }
        }
        // An army without a leader, city or valid tribe hides its marker, so a repeated call also
        // removes markers that no longer apply.
        m->SetVisible(shown);
    }
}

void CMiddleMap::ReleaseTribeArmyMarkers() {
    for (CImageSprite*& m : tribeMarkers_) {
        if (!m) continue;
        // The sprite leaves the screen before its surface goes, and the destructor runs before the
        // block is freed. The loop variable is a reference, so the slot itself becomes null.
        m->RemoveFromScreen();
        m->ReleaseSurface();
        m->~CImageSprite();
        if (alloc_) alloc_->Free(m);
        m = nullptr;
    }
}

void CMiddleMap::ShowOriginMarker() {
    const int32_t city = setup_.originCity;
    if (city < 0 || city >= kMiddleMapCities) return;
    const CCity* c = db_.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c || !c->IsValid()) return;
    CVexorSurface* first = nullptr;
    // The source rectangles of all eight frames are stored, but just the first picture has to
    // exist for the marker to be shown.
    for (int32_t k = 0; k < kMiddleMapOriginFrames; ++k) {
        VxRect r{};
        CVexorSurface* s = Picture(kMiddleMapOriginFirst + k, &r);
        if (k == 0) first = s;
        originFrames_[static_cast<size_t>(k)] = r;
    }
    if (!first) return;
    const VxRect& f0 = originFrames_[0];
    const VxPoint o = AbsoluteOrigin();
    const VxPoint m = MiddleMapCentre(city);
    origin_.Create(first, setup_.priority + 2, setup_.parent, static_cast<int32_t>(BlitOp::Blend));
    origin_.SetSourceRect(f0);
    origin_.SetAlpha(255);
    // Centred on the city, then raised by 4 pixels.
    origin_.SetRect({o.x + m.x - f0.w / 2, o.y + m.y - f0.h / 2 - 4, f0.w, f0.h});
    origin_.AddToCurrentScreen();
    origin_.SetVisible(true);
    originFrame_ = 0;
    originShown_ = true;
}

// ---- events --------------------------------------------------------------------------------------------

void CMiddleMap::ClearPickPending() {
    // With the other autoDecide values a click alone does not end the pick, and PickPending stays
    // true.
    if (setup_.autoDecide == 0 || setup_.autoDecide == 3 || setup_.autoDecide == 4) pickPending_ = false;
}

// Selects or deselects the cities that share c's group and deselects the rest, so one group at
// most is on. groupOf maps a city to its item index, which lets forces, districts and tribes share
// this code.
void CMiddleMap::ToggleGroup(int32_t c, int32_t (CMiddleMap::*groupOf)(int32_t) const, int32_t groups) {
    const int32_t g = (this->*groupOf)(c);
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        CVexorNarButton* b = CityButton(i);
        if (!b) continue;
        if (g < 0 || (this->*groupOf)(i) != g) {
            DeselectCity(i);
        } else if (i == c) {
            // The button has flipped already.
            if (b->HasFlag(kViewChecked)) SelectCity(i); else DeselectCity(i);
        } else if (b->HasFlag(kViewChecked)) {
            // The companions received no click of their own, so their flag still holds the old
            // state and is flipped here.
            DeselectCity(i);
        } else {
            SelectCity(i);
        }
    }
    // The used items come first, so the clearing stops at the first one without a record. The
    // clicked group's item is then set from the button: for a city of force 7 that is item 7.
    for (int32_t k = 0; k < groups && static_cast<size_t>(k) < items_.size(); ++k) {
        if (!items_[static_cast<size_t>(k)].record) break;
        items_[static_cast<size_t>(k)].selected = 0;
    }
    if (g >= 0 && g < groups && static_cast<size_t>(g) < items_.size())
        items_[static_cast<size_t>(g)].selected = IsCityOn(c) ? 1 : 0;
}

// The button has already flipped, so IsCityOn gives the new state, and SelectCity or DeselectCity
// brings the ring and mark into line with it.
void CMiddleMap::ToggleCity(int32_t c) {
    if (IsCityOn(c)) SelectCity(c); else DeselectCity(c);
    // A maximum of 1 makes the buttons exclusive. Larger maximums are not enforced here.
    if (setup_.maximum == 1)
        for (int32_t i = 0; i < kMiddleMapCities; ++i)
            if (i != c) DeselectCity(i);
    const int32_t n = std::min<int32_t>(setup_.itemCount, static_cast<int32_t>(items_.size()));
    // The items are rewritten from the buttons rather than toggled, so they also reflect the
    // cities just deselected.
    for (int32_t i = 0; i < n && i < kMiddleMapCities; ++i) items_[static_cast<size_t>(i)].selected = IsCityOn(i) ? 1 : 0;
    ClearPickPending();
}

// Like ToggleCity, but exclusive whatever the maximum, and the pending state is left alone.
void CMiddleMap::PickSingleCity(int32_t c) {
    if (IsCityOn(c)) SelectCity(c); else DeselectCity(c);
    for (int32_t i = 0; i < kMiddleMapCities; ++i)
        if (i != c) DeselectCity(i);
    const int32_t n = std::min<int32_t>(setup_.itemCount, static_cast<int32_t>(items_.size()));
    for (int32_t i = 0; i < n && i < kMiddleMapCities; ++i) items_[static_cast<size_t>(i)].selected = IsCityOn(i) ? 1 : 0;
}

void CMiddleMap::UpdateCurrentCity() {
    // The clicked city is current while it is on. If the click switched it off, the
    // highest-numbered city still on takes over, or -1 if none is.
    if (IsCityOn(lastClicked_)) {
        currentCity_ = lastClicked_;
        return;
    }
    currentCity_ = -1;
    for (int32_t i = kMiddleMapCities - 1; i >= 0; --i)
        if (IsCityOn(i)) {
            currentCity_ = i;
            return;
        }
}

// Gives the hover look to each city of the hovered city's group in the modes that pick whole
// groups. Other modes leave hovering to the button itself.
void CMiddleMap::HoverGroup(int32_t c) {
    int32_t (CMiddleMap::*groupOf)(int32_t) const = nullptr;
    if (setup_.mode == kMapForces || setup_.mode == kMapRelations) groupOf = &CMiddleMap::ForceOf;
    else if (setup_.mode == kMapDistricts) groupOf = &CMiddleMap::DistrictOf;
    else if (setup_.mode == kMapTribes) groupOf = &CMiddleMap::TribeOf;
    if (!groupOf || c < 0) return;
    const int32_t g = (this->*groupOf)(c);
    if (g < 0) return;
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        CVexorNarButton* b = CityButton(i);
        if (!b || (this->*groupOf)(i) != g) continue;
        const bool passUp = b->HasFlag(kViewPassUp);
        // Passing up is switched off during the call so that these made-up enter events do not
        // climb to the owner and come back into OnEvent. The old flag is then restored. Naming
        // CView calls the base handler directly.
        b->SetFlags(kViewPassUp, false);
        b->CView::OnMouseEnter();
        b->SetFlags(kViewPassUp, passUp);
    }
}

// Expects the owner to pass on the buttons' notifications. Ids outside the 40 button ids do
// nothing on a click, but a mouse move with such an id ends the hover.
void CMiddleMap::OnEvent(const ViewNotification& n) {
    const int32_t id = n.id;
    const bool cityId = id >= kMiddleMapButtonBase && id < kMiddleMapButtonBase + kMiddleMapCities;
    if (n.Is(ViewNotify::Click) && cityId) {
        const int32_t c = id - kMiddleMapButtonBase;
        lastClicked_ = c;
        switch (setup_.mode) {
            case kMapForces:
                ToggleGroup(c, &CMiddleMap::ForceOf, kMiddleMapCities);
                ClearPickPending();
                break;
            case kMapDistricts:
                ToggleGroup(c, &CMiddleMap::DistrictOf, kMiddleMapCities);
                if (db_.GetCityElement().GetCity(static_cast<uint32_t>(c))) ClearPickPending();
                break;
            case kMapRelations:
                ToggleGroup(c, &CMiddleMap::ForceOf, kMiddleMapCities);
                // Has to follow ToggleGroup, because ShowRelationsOf asks whether the clicked city
                // is now on.
                ShowRelationsOf(c);
                break;
            case kMapCities:
            case kMapNegotiationCity:
                ToggleCity(c);
                break;
            case kMapOrganisation:
                OrganiseClick(c);
                break;
            case kMapRunningPlans:
                // View 0 picks a single city and view 1 a whole force; in other views a click
                // changes no selection.
                if (planView_ == 0) PickSingleCity(c);
                else if (planView_ == 1) ToggleGroup(c, &CMiddleMap::ForceOf, kMiddleMapCities);
                break;
            case kMapPlanTarget:
                ToggleGroup(c, &CMiddleMap::ForceOf, kMiddleMapCities);
                break;
            case kMapTribes:
                ToggleGroup(c, &CMiddleMap::TribeOf, kMiddleMapTribes);
                ClearPickPending();
                break;
            default:
                break;
        }
        if (setup_.mode >= 0 && setup_.mode <= kMapNegotiationCity) UpdateCurrentCity();
    } else if (n.Is(ViewNotify::MouseMove)) {
        hoveredCity_ = cityId ? id - kMiddleMapButtonBase : -1;
        // With -1 HoverGroup does nothing and ShowCityBalloon hides the balloon.
        HoverGroup(hoveredCity_);
        ShowCityBalloon(hoveredCity_);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        if (cityId) {
            // HoverGroup may have lit a whole group, so the leave event goes to each button and
            // not just to the one left.
            for (CVexorNarButton* b : buttons_) {
                if (!b) continue;
                const bool passUp = b->HasFlag(kViewPassUp);
                b->SetFlags(kViewPassUp, false);
                b->CView::OnMouseLeave();
                b->SetFlags(kViewPassUp, passUp);
            }
        }
        hoveredCity_ = -1;
    }
    // The city buttons are the parent's children: their notifications climb to the owner
    // by themselves, and the owner hands them here, so nothing is sent up again.
}

// Chooses the balloon kind and an anchor relative to the parent view. The early returns hand back
// the untouched default, which ShowCityBalloon tests for with kind < 0.
CMiddleMap::BalloonPlace CMiddleMap::PlaceCityBalloon(int32_t c, int32_t balloonWidth) const {
    BalloonPlace place;
    const CVexorNarButton* b = CityButton(c);
    if (!b) return place;
    const ListContextHolder& holder = GetListContextHolder();
    if (holder.FocusKind() == kActivationListCode && holder.FocusId() == 1) return place;
    switch (setup_.mode) {
        case kMapRelations:
        case kMapOrganisation:
        case kMapOwnPlanArea:
        case kMapRunningPlans:
        case kMapConditions:
        case kMapPlanTarget:
        case kMapNegotiationCity:
            place.kind = kCityBalloon;
            break;
        default: {
            // The remaining modes may belong to a route choice. No context or a route of 0 or less
            // gives the plain balloon, 1 and 2 the two route balloons, and any other value none.
            const int32_t route = holder.CurrentContext() ? holder.CurrentContext()->RouteKind() : -1;
            if (route <= 0) place.kind = kCityBalloon;
            else if (route == 1) place.kind = kRouteBalloonFrom;
            else if (route == 2) place.kind = kRouteBalloonTo;
            else return place;
        }
    }
    const VxRect r = b->Rect();
    int32_t x = r.x;
    const int32_t y = r.y - 40;
    // Half the difference in width between button and balloon. A button 60 wide and a balloon 200
    // wide give 70, so a button at x 300 gets an anchor at 308 + 70 = 378. At x 700 the balloon
    // would reach 900, past the right edge, and the anchor moves to 700 - 40 - 70 = 590.
    const int32_t half = std::abs((r.w - balloonWidth) / 2);
    if (x <= kBalloonLeftEdge) x = kBalloonLeftEdge + half;
    else if (x + balloonWidth >= kBalloonRightEdge && y > 60) x = x - 40 - half;
    place.anchor = {x, y, r.w, r.h};
    return place;
}

void CMiddleMap::ShowCityBalloon(int32_t c) {
    CBalloonInfo* balloon = InstalledBalloon();
    if (!balloon) return;
    const ListContextHolder& holder = GetListContextHolder();
    // Returns before the hiding below, so in this context the map does not touch the balloon at
    // all.
    if (holder.FocusKind() == kActivationListCode && holder.FocusId() == 1) return;
    if (c < 0 || c >= kMiddleMapCities) {
        balloon->SetVisible(false);
        return;
    }
    // The real kind is known only after placing, yet placing needs a width, so the plain city
    // balloon's width is used for each kind.
    const int32_t kindGuess = kCityBalloon;
    const BalloonPlace place = PlaceCityBalloon(c, BalloonKindSize(kindGuess).w);
    if (place.kind < 0) return;
    const CView* parent = setup_.parent;
    if (!parent) return;
    const VxRect abs = parent->GetAbsoluteRect();
    const CCity* city = db_.GetCityElement().GetCity(static_cast<uint32_t>(c));
    const CCity* origin = setup_.originCity >= 0 && setup_.originCity < kMiddleMapCities
                              ? db_.GetCityElement().GetCity(static_cast<uint32_t>(setup_.originCity))
                              : nullptr;
    balloon->SetKind(place.kind);
    if (place.kind == kCityBalloon) {
        balloon->SetSubject(city, 0);
    } else {
        balloon->SetSubject(origin, 0);
        balloon->SetSubject(city, 1);
    }
    // The anchor is relative to the parent, so the parent's screen position is added here.
    balloon->SetTargetRect(abs.x + place.anchor.x, abs.y + place.anchor.y, place.anchor.w, place.anchor.h);
    balloon->SetSide(0);
    balloon->SetVisible(true);
    balloon->Refresh();
}

// In plan view 1, hovering a city whose force runs a plan lights up that force's other cities. It
// runs on each timer tick, so cities that are already lit are skipped to avoid needless refreshes.
void CMiddleMap::PlanViewHover() {
    if (planView_ != 1 || hoveredCity_ < 0) return;
    const int32_t f = ForceOf(hoveredCity_);
    if (f < 0) return;
    const CForce* force = db_.GetForceElement().GetForce(static_cast<uint32_t>(f));
    if (!force || IsFieldNone(ForceField::activeHisaku, force->Get(ForceField::activeHisaku))) return;
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        CVexorNarButton* b = CityButton(i);
        if (!b || ForceOf(i) != f || b->HasFlag(kViewHovered)) continue;
        b->SetFlags(kViewHovered, true);
        b->Refresh();
    }
}

void CMiddleMap::OnTimer(uint32_t timerId, uint32_t /*count*/) {
    if (timerId != Timer()) return;
    PlanViewHover();
    if (ring_) {
        // Draws the current frame and then steps on, going from frame 5 back to 0.
        DrawRingFrame(ringFrame_);
        ringFrame_ = (ringFrame_ + 1) % kMiddleMapRingFrames;
        // Every ring shows the one surface; the sprites are told it changed.
        for (CVexorSprite& s : rings_)
            if (s.IsVisible()) s.Invalidate();
    }
    const ListContextHolder& holder = GetListContextHolder();
    if (originShown_ && holder.FocusKind() != -1 && holder.FocusId() >= 0) {
        // The frame follows the clock and not the tick count, so the speed does not depend on the
        // timer: 200 ms per frame, repeating after 1600 ms. At 2500 ms the remainder is 900, which
        // gives frame 4.
        const int32_t k = static_cast<int32_t>((NowMs() % 1600u) / 200u);
        if (k != originFrame_) {
            originFrame_ = k;
            VxRect r{};
            // If a frame's picture is missing, the marker keeps showing the previous one.
            if (CVexorSurface* s = Picture(kMiddleMapOriginFirst + k, &r)) {
                origin_.SetSurface(s);
                origin_.SetSourceRect(r);
            }
        }
    }
}

// ---- activity and release -------------------------------------------------------------------------------

bool CMiddleMap::TakesPressAt(VxPoint p) const {
    // A setup rectangle without a size sets no limit, so any press counts. Otherwise the right and
    // bottom edges are outside: at x 100 and width 656, 755 is the last column accepted.
    if (setup_.rect.w <= 0 || setup_.rect.h <= 0) return true;
    const VxPoint o = AbsoluteOrigin();
    return p.x >= o.x && p.y >= o.y && p.x < o.x + setup_.rect.w && p.y < o.y + setup_.rect.h;
}

void CMiddleMap::SetActive(bool on) {
    SetFlags(kViewInput, on);
    if (Sprite()) Sprite()->SetVisible(on);
    // Reaches this view's own children. The city buttons belong to the parent and are not switched
    // here.
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetActive(on);
    background_.SetVisible(on && background_.Surface());
}

void CMiddleMap::AttachSprites() {
    // A sprite without a surface was not created in this mode or failed to be, so it is not put on
    // the screen.
    if (background_.Surface()) background_.AddToCurrentScreen();
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        if (rings_[static_cast<size_t>(c)].Surface()) rings_[static_cast<size_t>(c)].AddToCurrentScreen();
        if (marks_[static_cast<size_t>(c)].Surface()) marks_[static_cast<size_t>(c)].AddToCurrentScreen();
    }
    if (originShown_) origin_.AddToCurrentScreen();
    for (CImageSprite* m : tribeMarkers_)
        if (m) m->AddToCurrentScreen();
    CView::AttachSprites();
}

// The counterpart of AttachSprites. Nothing is freed, so the same sprites can be attached again.
bool CMiddleMap::DetachSprites() {
    background_.RemoveFromScreen();
    for (CVexorSprite& s : rings_) s.RemoveFromScreen();
    for (CVexorSprite& s : marks_) s.RemoveFromScreen();
    origin_.RemoveFromScreen();
    for (CImageSprite* m : tribeMarkers_)
        if (m) m->RemoveFromScreen();
    return CView::DetachSprites();
}

void CMiddleMap::ReleaseCities() {
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        // Marks and rings leave the screen before any surface is deleted; Release deletes the
        // shared ring surface right after this function.
        marks_[static_cast<size_t>(c)].RemoveFromScreen();
        rings_[static_cast<size_t>(c)].RemoveFromScreen();
        for (CVexorSurface*& s : states_[static_cast<size_t>(c)]) {
            DeleteSurface(s);
            s = nullptr;
        }
        CVexorNarButton*& b = buttons_[static_cast<size_t>(c)];
        if (!b) continue;
        if (b->HasFlag(kViewHovered)) b->SetFlags(kViewPressed, false);
        // The parent must let go of the button before it is destroyed, or its child list would
        // keep a dead pointer.
        if (CView* p = b->Parent()) p->RemoveChild(b);
        b->Release();
        b->~CVexorNarButton();
        alloc_->Free(b);
        b = nullptr;
    }
}

// Takes the map down in reverse dependency order: sprites and buttons go before the surfaces and
// image sets they show. The setsHeld_ test makes a repeated call, or one without Setup, do
// nothing.
void CMiddleMap::Release() {
    if (!setsHeld_) return;
    origin_.RemoveFromScreen();
    originShown_ = false;
    ReleaseTribeArmyMarkers();
    ReleaseCities();
    DeleteSurface(ring_);
    ring_ = nullptr;
    background_.RemoveFromScreen();
    ReleaseImageSet(kMiddleMapIconImageSet);
    ReleaseImageSet(kMiddleMapImageSet);
    setsHeld_ = false;
    if (timerOn_) StopViewTimer(Timer(), this);
    timerOn_ = false;
    if (CView* p = Parent()) p->RemoveChild(this);
    CView::Release();
    // Cleared last, since freeing the markers and buttons above needs it.
    alloc_ = nullptr;
    built_ = false;
}
