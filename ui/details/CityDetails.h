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

protected:
    void BuildControls() override;

private:
    bool OnPage(uint32_t pages) const { return (pages >> currentPage_ & 1u) != 0; }
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;
    void UpdateOfficerButton();

    CGameData& db_;
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CMarkerView>, kCityMarkerCount> markers_;
    std::array<CImageSprite, kSprites> sprites_;
    CFontSprite title_;
    std::unique_ptr<CDIMinimapView> minimap_;
    int32_t cityId_ = -1;
    CCity* city_ = nullptr;
    bool portrait_ = false;
    int explanations_ = 0;
};

// The city table's value panels.
std::span<const DetailsPanelSpec> CityPanelSpecs();

// Runs the city panel over the caller's cities with `city` shown; answers the list index
// current when it closed, the exit action (5 none, 1 technologies, 2 officers) and the
// cancelled word. No title banner when `noTitle` is set.
DetailsPanelResult OpenCityDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                   int32_t city, bool noTitle, CGameData& db);
// The same opened on the technology page in list mode with only the second standard button.
DetailsPanelResult OpenCityTechnologyDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items,
                                             CView* window, int32_t city, bool noTitle, CGameData& db);
