// The district details panel: one district (a corps of a force) beside the caller's list
// of districts, with its numbers, its standing orders (blank when the force's ruler leads
// it himself), its force's colour mark, the viceroy's court rank and portrait and a
// minimap of its cities. Its two command buttons go on to the district's cities (exit 1)
// and officers (exit 2).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "ui/details/DetailsInfoBase.h"
#include "ui/details/PanelWidgets.h"

class CDistrict;
class CDIMinimapView;
class CGameData;

inline constexpr int32_t kDistrictPanelCount = 28;
inline constexpr int32_t kDistrictScreenId = 29;
inline constexpr int32_t kDistrictMinimapId = 29;  // + the control-id base

class CRenderDistrict final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

// The row text style for a row's flags: 0 plain, 30 hovered, 31 current, 32 both.
int32_t DetailsRowTextStyle(const DetailsRowState& row);
// A list row's name at (10, 2) in font size 0 and the row's text style (nothing without a
// surface).
void DrawDetailsRowName(CImageSprite& sprite, const DetailsRowState& row, const char* name);

class CDetailsInfoDistrict final : public CDetailsInfoBase {
public:
    explicit CDetailsInfoDistrict(CGameData& db);
    ~CDetailsInfoDistrict() override;

    void SetCurrentDistrict(int32_t id);
    // Writes the current district into the widgets (nothing without one).
    void Refresh() override;

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return 1; }

    int32_t DistrictId() const { return districtId_; }
    const CDistrict* District() const { return district_; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CFontSprite& TitleLabel() const { return title_; }
    CDIMinimapView* Minimap() const { return minimap_.get(); }
    bool PortraitShown() const { return portrait_; }

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    CDetailsPanelSet panels_;
    std::array<CImageSprite, 4> sprites_;
    CFontSprite title_;
    std::unique_ptr<CDIMinimapView> minimap_;
    int32_t districtId_ = -1;
    CDistrict* district_ = nullptr;
    bool portrait_ = false;
};

// The district table's value panels.
std::span<const DetailsPanelPlace> DistrictPanelPlaces();

// Runs the district panel over the caller's districts with `district` shown; answers the
// list index current when it closed and the exit action (5 none, 1 cities, 2 officers)
// and the cancelled word. No title banner when `noTitle` is set.
DetailsPanelResult OpenDistrictDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                       int32_t district, bool noTitle, CGameData& db);
