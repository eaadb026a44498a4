// CTacDomainCity: the main screen shown for one city. The city's own map seen
// from above fills the screen between the base's panels; up to 12 facility
// buildings stand on their sites with a plate under each; hovering or clicking
// a facility opens the facility panel (buttons 36-38), and in sub-mode 1 (the
// posting strip) or 2 (the construction strip) a click on a facility acts on
// it. The camera eases down when a strip opens and back when it closes.
//
// Presentation only: hover, selection, the camera and the plates are the
// view's own state. A click changes the game only through the facility
// commands (CityFacilityWindows.h) and the landed rules they call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// ---- the map and city ambience ----
#include "strategy/screen/ambience/CitySky.h"
// ---- end of the map and city ambience ----
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/city/CitySelectMap.h"
#include "strategy/screen/city/CityViewRules.h"
#include "strategy/screen/city/CityTechNotice.h"
#include "strategy/screen/city/FacilityPlates.h"

class CHouse;
class CEffectAnime;
namespace battle {
class IBattleResources;
}

class CTacDomainCity;
class CityTownGround;
class CityTownFacts;

// The posting and construction strips and the facility commands, as the view
// calls them. The program's are installed with SetCityFacilityWindows; the
// default runs the posting command and the upgrade through the landed
// rules and keeps a strip "open" without drawing one.
class ICityFacilityWindows {
public:
    virtual ~ICityFacilityWindows() = default;
    // Button 36 and a click in mode 1.
    virtual void RunCityViewCommand(CTacDomainCity& view, int32_t facility);
    // Button 37 and a click in mode 2.
    virtual void OpenConstructionWindow(CTacDomainCity& view, int32_t facility);
    // Button 38 (fromWindow 0) and the construction strip's upgrade (1).
    virtual int32_t RunFacilityUpgradeCommand(CTacDomainCity& view, int32_t facility, int32_t fromWindow);
    virtual void OpenPostingWindow(CTacDomainCity& view, int32_t facility);
    // Called by the frame step once the strip reports it is closed.
    virtual void ClosePostingWindow(CTacDomainCity& view);
    virtual void CloseConstructionWindow(CTacDomainCity& view);
    virtual bool IsPostingOpen(const CTacDomainCity& view) const;
    virtual bool IsConstructionOpen(const CTacDomainCity& view) const;
    // A right click in mode 1 or 2: the strip's open and changed flags cleared,
    // so that it closes on the next frame.
    virtual void DismissStrip(CTacDomainCity& view, int32_t mode);
};
void SetCityFacilityWindows(ICityFacilityWindows* windows);  // null: the default
ICityFacilityWindows& GetCityFacilityWindows();

// Where the city view reads its ground and building data (null: the program's).
void SetCityViewResources(battle::IBattleResources* resources);

// The city map of a display size and its pieces, owned by the view.
struct CityMapScene;

class CTacDomainCity : public CTacMainBase {
public:
    explicit CTacDomainCity(CGameData& db);
    ~CTacDomainCity() override;

    // 1 when built (also when already built); 0 when the base, the map's data
    // or a surface cannot be had (logged, with the resource named).
    int32_t Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator) override;
    void ReleaseParts() override;
    void ShowPartsOf(int32_t top, int32_t left, int32_t right, int32_t plates, int32_t bottom) override;
    void CloseCommandPanel() override;
    void RefreshButtons() override;
    int32_t Tick() override;
    // The facilities laid out again and the map scrolled home to the city.
    void RefreshArrangement() override {
        PlaceOverlays();
        CameraMoveHome();
    }
    void UpdateScene();
    void PlaceOverlays();
    void RefreshFacilityEffects();

    // ---- view slots ----
    void SetVisible(bool on) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnRButtonDown(VxPoint p) override;
    void OnRButtonUp(VxPoint p) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // ---- what the facility commands use ----
    int32_t SlotCount() const { return slotCount_; }
    // The facility id of slot i (-1 for none).
    int32_t FacilityOfSlot(int32_t slot) const;
    int32_t SlotOfFacility(int32_t facility) const;
    int32_t SelectedFacility() const { return selected_; }
    int32_t PanelFacility() const { return panelFacility_; }
    // Enters sub-mode 1 or 2 on a facility (the strip itself is the caller's):
    // the facility selected, its point highlighted (and in mode 1 its plate),
    // the parts hidden but the plates, the camera moved down when the plates
    // would lie under the strip. The camera's shift is returned.
    int32_t EnterStripMode(int32_t mode, int32_t facility);
    // A facility made the subject of the open strip.
    void RetargetStrip(int32_t facility);
    // Back to sub-mode 0: camera home, highlights cleared, every part shown.
    void LeaveStripMode();
    // The default strips' open flag.
    bool DefaultStripOpen() const { return defaultStripOpen_; }
    void SetDefaultStripOpen(bool open) { defaultStripOpen_ = open; }
    int32_t CameraMoveForWindow();
    void CameraMoveHome();
    void StartCameraMove(VxPoint target);
    bool CameraMoving() const { return camera_.active; }
    VxPoint ScrollPosition() const;
    VxPoint HomeScroll() const { return home_; }
    int32_t LowestFacilityLine() const { return lowestLine_; }
    // The facility panel at a slot (mode 0), as on hover.
    void OpenFacilityPanel(int32_t slot);

    // ---- state for the tests and the gallery ----
    int32_t HoveredPlate() const { return hoveredPlate_; }
    int32_t HoveredPoint() const;
    int32_t HoverHighlight() const { return hoverHighlight_; }
    int32_t SelectionHighlight() const { return selectionHighlight_; }
    cityview::FacilityPlateLayer& Plates() { return plates_; }
    // The slot's map point (-1 without a facility or outside the count).
    int32_t PointOfSlot(int32_t slot) const;
    // The building's rectangle on the screen (empty when its point has no image).
    VxRect BuildingRect(int32_t slot) const;
    // The facility's label rectangle (left, top, right, bottom) on the screen.
    VxRect FacilityLabelRect(int32_t slot) const;
    int32_t StatusEffectKindOf(int32_t slot) const { return statusKinds_[static_cast<std::size_t>(slot)]; }
    int32_t WorkEffectKindOf(int32_t slot) const { return workKinds_[static_cast<std::size_t>(slot)]; }
    int32_t CompletionsPlayed() const { return completions_; }
    // The plate the strategist's arrow points at (-1 none).
    int32_t AdviceSlot() const { return adviceSlot_; }
    const CityMapScene* Scene() const { return scene_; }
    CityMapScene* Scene() { return scene_; }
    uint32_t PointColour(int32_t point) const;
    cityview::CityTechNotice& Notice() { return notice_; }
    // ---- the map and city ambience ----
    // The birds over the city (the flyers are the program's record, GetAmbientFlyers).
    const CBirdFlock& Birds() const { return birds_; }
    // The ground the town stands on (null while the view is not set up).
    const CityTownGround* TownGround() const { return townGround_.get(); }
    // ---- end of the map and city ambience ----
    // ---- the city selection map ----
    CCitySelectMap& SelectMap() { return selectMap_; }
    // ---- end of the city selection map ----
    // The shading along the top (0) and bottom (1) edges.
    const CVexorSprite& Shade(int32_t edge) const { return shades_[edge == 0 ? 0 : 1]; }
    // The sprite screen the city's ground (the map's tiles and the buildings) lies on; null
    // while the view shows no map.
    const CVexorSpriteScreen* GroundScreen() const;
    // Whether the display keeps the ground's picture for this view.
    bool KeepsGroundPicture() const;
    // The left column's view mode n, its tab selected, panels and plates refreshed.
    void SetCityViewMode(int32_t mode);

protected:
    bool IsCityView() const override { return true; }
    void OnPartsShown(bool shown) override;

private:
    // The slot under a point: the hovered plate, else the building under it (-1 none).
    int32_t SlotAt(VxPoint p) const;
    void PlaceMarkers(VxPoint hover);
    void UpdateColours();
    void ShowFacilityHint(int32_t slot);
    void HandleRightClick(VxPoint p);
    void ReleaseUp(VxPoint p, bool fromPlate, bool endedCapture);
    // Where a facility plate stands under its label.
    VxPoint PlateHome(int32_t slot);
    void PlaceFacilityPlate(int32_t slot);
    // Where the city selection map stands over part of the town (the smaller displays), the
    // plates it would cover stand at the nearest open place beside it instead.
    void PlacePlatesClearOfSelectMap();
    bool InRulerDistrict() const;
    void RefreshAdviceArrow(int32_t talentSlot);
    void CreateShades(int32_t displayWidth, int32_t displayHeight);
    void ReleaseShades();
    // While the view is shown, the display keeps the picture of everything drawn under the town
    // (the ground: the map's tiles and the buildings, with the depth they write): a frame of the
    // townspeople, birds and flyers copies it where they move instead of drawing the ground
    // there again. Off, a picture the view asked for is given up.
    void KeepGroundPicture(bool on);

    CityMapScene* scene_ = nullptr;          // the program's, or ownScene_
    std::unique_ptr<CityMapScene> ownScene_;
    bool sharedScene_ = false;
    cityview::CityTechNotice notice_;
    uint32_t noticeLast_ = 0;
    bool noticeTicked_ = false;
    cityview::FacilityPlateLayer plates_;
    std::array<int32_t, cityview::kSlots> facilities_{};
    int32_t slotCount_ = 0;
    CVexorSurface* background_ = nullptr;
    std::array<CVexorSprite, 2> shades_;
    std::array<std::shared_ptr<CVexorSurface>, 2> shadeSurfaces_{};
    bool built_ = false;
    int32_t selected_ = -1, panelFacility_ = -1, lastPanel_ = -1;
    cityview::CameraMove camera_;
    VxPoint home_{};
    int32_t lowestLine_ = 0;
    std::array<CEffectAnime*, cityview::kSlots> statusEffects_{}, workEffects_{};
    std::array<int32_t, cityview::kSlots> statusKinds_{}, workKinds_{};
    int32_t hoveredPlate_ = -1;
    int32_t hoverHighlight_ = -1, selectionHighlight_ = -1;
    bool capturing_ = false;
    bool defaultStripOpen_ = false;
    bool platesShown_ = false;
    bool inSetVisible_ = false;
    int32_t completions_ = 0;
    CEffectAnime* adviceArrow_ = nullptr;
    int32_t adviceSlot_ = -1;
    uint32_t lastNow_ = 0;
    // ---- the city selection map ----
    CCitySelectMap selectMap_{db_};
    // The plates' own places and the map's rectangle of the last placement, and where the
    // plates under the map went (kept while those stay the same).
    std::vector<int32_t> clearPlacesKey_;
    std::vector<std::pair<int32_t, VxPoint>> clearPlaces_;
    // PlacePlatesClearOfSelectMap's work lists, kept from tick to tick (their buffers stay):
    // the key it makes and each plate's home.
    std::vector<int32_t> clearPlacesKeyWork_;
    std::vector<VxPoint> plateHomesWork_;
    // ---- end of the city selection map ----
    // A place on the map's reduced zoom (PlaceBattleMapPoint, layer 0) kept with the ground
    // position and the map's tables it was read for: the labels' corners and the guide's cell
    // stay from frame to frame, while the map's tables they are read from lie far apart.
    struct KeptMapPlace {
        bool kept = false;
        VxPoint ground, place;
        uint32_t tables = 0;
    };
    VxPoint KeptPlace(KeptMapPlace& kept, int32_t x, int32_t y) const;
    mutable std::array<std::array<KeptMapPlace, 2>, cityview::kSlots> labelPlaces_{};
    mutable KeptMapPlace guidePlace_;
    // ---- the map and city ambience ----
    CBirdFlock birds_;
    // The town's ground and facts while the view is set up.
    std::unique_ptr<CityTownGround> townGround_;
    std::unique_ptr<CityTownFacts> townFacts_;
    // ---- end of the map and city ambience ----
};
