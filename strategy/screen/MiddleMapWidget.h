// CMiddleMap: the clickable map of the 40 cities that command dialogs and the start-up
// region choice embed when the player picks cities, forces, districts or foreign tribes on
// the land. One button per city shaped like its territory, with the city's icon; an animated
// ring and a mark over every selected city; colours by the mode (owner, district, tribe,
// relation, secret-plan cover, city technology, organisation group). Clicks become
// selections by the mode's grouping rule and are written back into the caller's items;
// hovering highlights the whole group and shows the city's balloon.
//
// Use: Setup, SetActive(true), pass every notification to OnEvent, call the operations
// below, Release before the widget goes. Everything runs on the main thread; nothing here
// writes a game record (hover, selection and colours live on the screen's side).
//
// Typed data instead of words: the caller hands its items as a span (a record per item,
// never a colour or a pointer) and the colour tables beside them (MiddleMapSetup).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/screen/MiddleMapLayout.h"
#include "ui/widgets/controls/Buttons.h"

class CGameData;
class CVexorSurface;
class CImageSprite;
struct OrganisationRecord;
namespace zngl {
class IMemoryAllocator;
}

// The thirteen map modes.
enum MiddleMapMode : int32_t {
    kMapForces = 0,         // forces (items by force id)
    kMapDistricts = 1,      // districts (items by district id)
    kMapRelations = 2,      // a force's diplomatic relations; picks a force
    kMapCities = 3,         // cities (items by city id)
    kMapOrganisation = 4,   // organisation groups (the organisation record)
    kMapForcePages = 5,     // forces, without picks
    kMapOwnPlanArea = 6,    // the area of an own secret plan (city tint table)
    kMapRunningPlans = 7,   // the secret plans the forces run (area tables)
    kMapConditions = 8,     // city conditions
    kMapPlanTarget = 9,     // the target force of a secret plan (items by force id)
    kMapCityTechs = 10,     // city technologies (push buttons)
    kMapTribes = 11,        // foreign tribes (6 items by tribe id)
    kMapNegotiationCity = 12,  // a city for a negotiation (items by city id)
};
inline constexpr int32_t kMiddleMapModes = 13;

using MiddleMapCityTints = std::array<uint32_t, kMiddleMapCities>;
// Per city: the 40 colours of the area its force's running plan covers.
using MiddleMapAreaTints = std::array<MiddleMapCityTints, kMiddleMapCities>;

// Button ids and timer ids.
inline constexpr int32_t kMiddleMapButtonBase = 0x80000;  // + city
inline constexpr int32_t kMiddleMapViewId = 0x800000;
inline constexpr uint32_t kMiddleMapPlanTimer = 0x8000000;  // mode 7
inline constexpr uint32_t kMiddleMapTimer = 0x7FFFFFF;      // other modes (mode 6: none)
inline constexpr uint32_t kMiddleMapTickMs = 100;
// The side of the plain ring drawn when the ring pictures are missing.
inline constexpr int32_t kPlainRingSize = 40;

// The thirteen set-up words, typed.
struct MiddleMapSetup {
    VxRect rect{};             // in the parent's coordinates
    int32_t priority = 0;
    CView* parent = nullptr;
    int32_t mode = -1;
    std::span<ListItem> items;  // empty: none; a span shorter than the mode needs counts as none (logged)
    int32_t itemCount = 0;
    int32_t minimum = -1;      // not read by the widget
    int32_t maximum = -1;      // 1: a pick deselects every other city
    int32_t autoDecide = 5;    // 0, 3, 4: a pick clears the pick-pending flag
    int32_t originCity = -1;
    // Colour tables (modes 6, 8 and 9: one colour per city; mode 7: one area per city).
    const MiddleMapCityTints* cityTints = nullptr;
    const MiddleMapAreaTints* areaTints = nullptr;
};

// The number of items a mode needs (6 in mode 11, else 40).
int32_t MiddleMapItemsNeeded(int32_t mode);

class CMiddleMap : public CView {
public:
    explicit CMiddleMap(CGameData& db);
    ~CMiddleMap() override;
    CMiddleMap(const CMiddleMap&) = delete;
    CMiddleMap& operator=(const CMiddleMap&) = delete;

    // Builds the widget (image sets, background, timer, ring, cities, view). Null
    // allocator: the system allocator.
    void Setup(zngl::IMemoryAllocator* allocator, const MiddleMapSetup& setup);
    void SetActive(bool on) override;
    // The widget's view spans the whole map picture; it takes a press only over the widget's
    // own area, so that what stands beside the map in its dialog takes the pointer there.
    bool TakesPressAt(VxPoint rootPoint) const override;
    void Release() override;
    void OnEvent(const ViewNotification& n) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetAlpha(uint8_t alpha) override;

    // ---- public operations -------------------------------------------------------
    void DeselectAll();
    // Selected items among the first 40 (6 in mode 11); -1 in mode 10, above 12 and without items.
    int32_t CountSelected() const;
    void SetOrganisationRecord(OrganisationRecord* record) { organisation_ = record; }
    void RefreshOrganisation();
    void ShowRelationsOf(int32_t city);
    int32_t MarkPlanSources(int32_t city);
    void GetPlanSourceCities(std::span<int32_t, kMiddleMapCities> out) const;
    void SetPlanView(int32_t kind);
    // Mode 7: every city in the colours of city k's area table; then full button alpha.
    void ApplyItemTintSet(int32_t k);
    void ApplyCityTints(const MiddleMapCityTints* colours);
    void ResetButtonAlpha();
    void ShowCityTechnology(int32_t technology);
    void SelectCity(int32_t city);
    void DeselectCity(int32_t city);

    // ---- what the owner reads --------------------------------------------------------
    int32_t CurrentCity() const { return currentCity_; }
    int32_t HoveredCity() const { return hoveredCity_; }
    int32_t LastClickedCity() const { return lastClicked_; }
    bool PickPending() const { return pickPending_; }
    int32_t Mode() const { return setup_.mode; }
    int32_t PlanViewKind() const { return planView_; }
    int32_t RingFrame() const { return ringFrame_; }
    bool HasItems() const { return !items_.empty(); }
    std::span<ListItem> Items() const { return items_; }
    const MiddleMapSetup& SetupWords() const { return setup_; }
    CVexorNarButton* CityButton(int32_t city) const;
    // Whether the city's button is on (checked for toggles, pressed otherwise).
    bool IsCityOn(int32_t city) const;
    bool IsCityEnabled(int32_t city) const;
    // The colours of a city's last drawing: territory, icon, mark.
    struct CityLook {
        uint32_t territory = 0;
        uint32_t icon = 0;
        uint32_t mark = 0;
    };
    CityLook LookOf(int32_t city) const;
    CVexorSurface* StateSurface(int32_t city, int32_t state) const;
    const CVexorSprite& RingSprite(int32_t city) const { return rings_[Index(city)]; }
    const CVexorSprite& MarkSprite(int32_t city) const { return marks_[Index(city)]; }
    const CVexorSprite& OriginSprite() const { return origin_; }
    const CVexorSprite& BackgroundSprite() const { return background_; }
    bool TimerRunning() const { return timerOn_; }
    // The tribe army marker of a slot (null outside 0-5 or outside mode 11).
    const CImageSprite* TribeMarker(int32_t slot) const;
    // The balloon's anchor for a city button (before it is made absolute), and its kind;
    // exposed for the placement rule.
    struct BalloonPlace {
        int32_t kind = -1;  // -1: nothing shown
        VxRect anchor{};
    };
    BalloonPlace PlaceCityBalloon(int32_t city, int32_t balloonWidth) const;

    // ---- the look rules (exposed for the owner dialogs and the tests) -----------------
    uint32_t GetModeTint(int32_t city) const;
    uint32_t GetMarkTint(int32_t city) const;

private:
    static size_t Index(int32_t city) { return city >= 0 && city < kMiddleMapCities ? static_cast<size_t>(city) : 0; }
    void BuildCities();
    void CreateCityStateSurfaces(int32_t city);
    void CreateCityButton(int32_t city, int32_t priority);
    void BuildSelectionRing(int32_t city, int32_t priority);
    void BuildCityMark(int32_t city, int32_t priority, uint32_t markTint);
    void DrawCityStates(int32_t city, uint32_t territory, uint32_t icon, bool plain);
    void DrawCityStatesTinted(int32_t city, uint32_t colour);
    void DrawCityStatesForNewForce(int32_t city, uint32_t territory, uint32_t icon);
    void DrawDiplomacyMark(int32_t city, CVexorSurface& target);
    void DrawIcon(int32_t city, CVexorSurface& target, bool hover, uint32_t colour);
    void DrawTerritory(int32_t city, CVexorSurface& target, uint32_t colour, BlitOp op);
    void DrawRingFrame(int32_t frame);
    void CollectPlanAreas(std::array<MiddleMapCityTints, 40>& areas, std::array<int32_t, 40>& rulerCity) const;
    int32_t MarkSourcesFrom(int32_t city, const std::array<MiddleMapCityTints, 40>& areas,
                            const std::array<int32_t, 40>& rulerCity);
    VxPoint AbsoluteOrigin() const;
    void FinishView();
    bool GroupLookIsFirst(int32_t city) const;
    bool IsLeadSeat(int32_t city) const;
    bool IsViceroyCity(int32_t city) const;
    void InitCityState(int32_t city);
    void PublishStates(int32_t city, const std::array<int32_t, kMiddleMapStates>& from);
    void SetCityEnabled(int32_t city, bool on);
    void ApplyItemTints();
    void ShowOriginMarker();
    void BuildTribeArmyMarkers();
    void PlaceTribeArmyMarkers();
    void ReleaseTribeArmyMarkers();
    void ReleaseCities();
    void UpdateCurrentCity();
    void ToggleGroup(int32_t city, int32_t (CMiddleMap::*groupOf)(int32_t) const, int32_t groups);
    void ToggleCity(int32_t city);
    void PickSingleCity(int32_t city);
    void ClearPickPending();
    void OrganiseClick(int32_t city);
    void MergeGroupOfSeat(int32_t city);
    void HoverGroup(int32_t city);
    void ShowCityBalloon(int32_t city);
    void PlanViewHover();
    int32_t ForceOf(int32_t city) const;
    int32_t DistrictOf(int32_t city) const;
    int32_t TribeOf(int32_t city) const;
    int32_t ItemIdOf(int32_t item, int32_t groups) const;
    uint32_t Timer() const;

    CGameData& db_;
    zngl::IMemoryAllocator* alloc_ = nullptr;
    MiddleMapSetup setup_{};
    std::span<ListItem> items_;
    CVexorSprite background_;
    std::array<std::array<CVexorSurface*, kMiddleMapStates>, kMiddleMapCities> states_{};
    std::array<CImageSprite*, kMiddleMapTribes> tribeMarkers_{};
    std::array<CVexorNarButton*, kMiddleMapCities> buttons_{};
    std::array<int32_t, kMiddleMapCities> planSources_{};
    OrganisationRecord* organisation_ = nullptr;
    CVexorSurface* ring_ = nullptr;
    std::array<CVexorSprite, kMiddleMapCities> rings_;
    VxRect ringRect_{};
    std::array<CVexorSprite, kMiddleMapCities> marks_;
    std::array<CityLook, kMiddleMapCities> looks_{};
    std::array<int32_t, kMiddleMapCities> plainIcons_{};
    std::array<int32_t, kMiddleMapCities> hoverIcons_{};
    int32_t lastClicked_ = -1;
    int32_t planView_ = 8;
    int32_t ringFrame_ = 0;
    int32_t currentCity_ = -1;
    int32_t hoveredCity_ = -1;
    CVexorSprite origin_;
    std::array<VxRect, kMiddleMapOriginFrames> originFrames_{};
    int32_t originFrame_ = -1;
    bool originShown_ = false;
    bool pickPending_ = true;
    bool setsHeld_ = false;
    bool timerOn_ = false;
    bool built_ = false;
    bool timersFullLogged_ = false;
    bool shortItems_ = false;
};

// The start-up region choice's map: the widget in the city mode over the choice's 40
// items, one pick ends it.
class IMiddleMap;
std::unique_ptr<IMiddleMap> CreateRegionalMiddleMap();
