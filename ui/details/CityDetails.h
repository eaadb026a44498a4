// The city details panel: one city beside the caller's list of cities, on three pages:
// "基本" (name line, governor, force, district, region, defence, officers, public order,
// the facilities and the incomes), "軍備" (troops, wounded, siege weapons and armaments)
// and "技術" (the construction status). Markers and icons show the city's state (province
// seat, front line, cut off, harvest, plague, locusts, flood), the minimap marks the city
// and the governor's portrait is shown. Its command buttons go on to the city's
// technologies (exit 1; "一覧" in list mode) and officers (exit 2, not in list mode).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "ui/details/DetailsInfoBase.h"
#include "ui/details/PanelWidgets.h"

class CCity;
class CCityTechEntityView;
class CDIMinimapView;
class CGameData;
class CMarkerView;

inline constexpr int32_t kCityPanelCount = 37;
inline constexpr int32_t kCityMarkerCount = 4;
inline constexpr int32_t kCityScreenId = 30;
inline constexpr int32_t kCityTechnologyScreenId = 149;
inline constexpr int32_t kCityTechnologyHelpTopic = 389;
inline constexpr int32_t kFirstFacilityPanel = 10;
inline constexpr int32_t kFacilityPanels = 12;
inline constexpr int32_t kCityTechCards = 9;
inline constexpr int32_t kTechCardIdBase = 0x1700;  // card i's control id (not relative to the base)
inline constexpr int32_t kCityTechBalloonKind = 22;
inline constexpr int32_t kOfficerMarkBalloonKind = 27;

class CRenderCity final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

class CDetailsInfoCity final : public CDetailsInfoBase {
public:
    // The image sprites: title plate, portrait, the player's-officer mark, then harvest,
    // plague, locusts and flood.
    enum SpriteIndex { kTitlePlate, kPortrait, kOfficerMark, kHarvest, kPlague, kLocusts, kFlood, kSprites };

    explicit CDetailsInfoCity(CGameData& db);
    ~CDetailsInfoCity() override;

    void SetCurrentCity(int32_t id);
    // Writes the current city into the widgets (nothing without one).
    void RefreshCity();
    void Refresh() override { RefreshCity(); }
    // The facility panels from the city's facility slots, typed slots first.
    void FillFacilityPanels();
    // The city's nine technology entities, sorted, onto the cards with their states.
    void UpdateTechnologyCards();
    // The construction status made again: a row of sprites (plate, kind icon, level or idle
    // icon) for each of the city's facility slots, sorted as the facility panels, and the bar.
    void RebuildConstructionStatus();
    // The balloon on card `card` with its technology.
    void ShowTechnologyBalloon(int32_t card);

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void ShowCurrentPage() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    void CreatePageSurface() override;
    void RenderPage() override;
    int32_t GetPageCount() const override { return 3; }

    int32_t CityId() const { return cityId_; }
    const CCity* City() const { return city_; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    CMarkerView* Marker(int i) const {
        return i >= 0 && i < kCityMarkerCount ? markers_[static_cast<size_t>(i)].get() : nullptr;
    }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    CDIMinimapView* Minimap() const { return minimap_.get(); }
    // Whether a widget's condition holds for the current city.
    bool MarkerCondition(int marker) const;
    bool SpriteCondition(int sprite) const;
    int32_t FacilitySlotCount() const;
    int ExplanationsAsked() const { return explanations_; }
    CCityTechEntityView* Card(int i) const {
        return i >= 0 && i < kCityTechCards ? cards_[static_cast<size_t>(i)].get() : nullptr;
    }
    // Whether card i has a technology to show (the city's technology word i names one).
    bool CardCondition(int i) const;
    // The construction status: its rows (row plate, kind icon, level or idle icon), their
    // level or idle image, the caption, its frame and the bar.
    enum StatusSprite { kStatusPlate, kStatusKind, kStatusLevel, kStatusSprites };
    int32_t StatusRowCount() const { return statusRows_; }
    const CImageSprite& StatusSprite(int row, int part) const {
        return status_[static_cast<size_t>(row)][static_cast<size_t>(part)];
    }
    int32_t StatusLevelImage(int row) const { return statusLevelImage_[static_cast<size_t>(row)]; }
    const CFontSprite& StatusCaption() const { return statusCaption_; }
    const CImageSprite& StatusFrame() const { return statusFrame_; }
    const CImageSprite& StatusBar() const { return statusBar_; }

protected:
    void BuildControls() override;

private:
    bool OnPage(uint32_t pages) const { return (pages >> currentPage_ & 1u) != 0; }
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;
    void UpdateOfficerButton();
    void CreateTechnologyCards();
    void ReleaseTechnologyCards();
    void ReleaseConstructionStatus();
    void ShowTechnologyPage(bool on);
    void DrawTechnologyPageInto(CVexorSurface* target, int32_t dx, int32_t dy) const;
    void OnPointerMove(const ViewNotification& n);

    CGameData& db_;
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CMarkerView>, kCityMarkerCount> markers_;
    std::array<CImageSprite, kSprites> sprites_;
    CFontSprite title_;
    std::unique_ptr<CDIMinimapView> minimap_;
    std::array<std::unique_ptr<CCityTechEntityView>, kCityTechCards> cards_;
    bool cardSetsHeld_ = false;
    std::array<std::array<CImageSprite, kStatusSprites>, kFacilityPanels> status_;
    std::array<int32_t, kFacilityPanels> statusLevelImage_{};
    int32_t statusRows_ = 0;
    CFontSprite statusCaption_;
    CImageSprite statusFrame_;
    CImageSprite statusBar_;
    bool statusSetsHeld_ = false;
    int32_t cityId_ = -1;
    CCity* city_ = nullptr;
    bool portrait_ = false;
    int explanations_ = 0;
};

// The city table's value panels.
std::span<const DetailsPanelPlace> CityPanelPlaces();

// Runs the city panel over the caller's cities with `city` shown; answers the list index
// current when it closed, the exit action (5 none, 1 technologies, 2 officers) and the
// cancelled word. No title banner when `noTitle` is set.
DetailsPanelResult OpenCityDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                   int32_t city, bool noTitle, CGameData& db);
// The same opened on the technology page in list mode with only the second standard button.
DetailsPanelResult OpenCityTechnologyDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items,
                                             CView* window, int32_t city, bool noTitle, CGameData& db);
