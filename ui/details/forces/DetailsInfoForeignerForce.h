// CDetailsInfoForeignerForce: the foreign force details panel. Beside the caller's list of
// foreign forces it shows one of them on one page: its name and reading, treasures,
// serving officers, compatibility, request, its army with troops and place, its ruler's
// portrait, its colour, a minimap of the foreign-held cities, and the first six troop
// units of its army as unit cards. Two command buttons end it with exit actions 2
// ("武将") and 4 ("名品"). Run by OpenForeignerForceDetails.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "details/MinimapView.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/details/forces/ButaiView.h"
#include "ui/details/forces/ForeignerPanelRules.h"
#include "ui/inputs/ValuePanel.h"

class CForeignerForce;
class CGameData;

inline constexpr int32_t kForeignerScreenId = 145;
inline constexpr int32_t kForeignerHelpTopic = 14;
inline constexpr int kForeignerPanels = 9;
inline constexpr int kForeignerImageSprites = 6;
inline constexpr int32_t kForeignerMinimapId = 10;
inline constexpr int32_t kForeignForceCount = 6;

// The list's rows: each foreign force's name (the foreign tribe list's column 0), centred.
class CRenderForeignerForce final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

class CDetailsInfoForeignerForce : public CDetailsInfoBase {
public:
    CDetailsInfoForeignerForce();
    ~CDetailsInfoForeignerForce() override;

    // Stores the id and looks the foreign force up (none outside 0-5).
    void SetCurrentForeignerForce(int32_t id);
    void SetDatabase(CGameData* db) { db_ = db; }
    // Without the first standard button (the viewing mode).
    void SetNoFirstButton(bool on) { noFirstButton_ = on; }
    // Nothing without a foreign force.
    void Refresh() override;
    void UpdateCommandButtons();

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return 1; }
    void ReleaseWidgets() override;
    void DrawTitleBanner(int32_t screenId, int32_t y) override;
    void SetNoTitle(bool on) { noTitle_ = on; }

    int32_t ForeignerForceId() const { return id_; }
    const CForeignerForce* ForeignerForce() const { return force_; }
    CParamView2* Panel(int i) const { return panels_[static_cast<size_t>(i)].get(); }
    CDetailInfoButaiView* Card(int k) const { return cards_[static_cast<size_t>(k)].get(); }
    CDIMinimapView* Minimap() const { return minimap_.get(); }
    const CImageSprite& ImageSprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const std::string& NameLine() const { return nameLine_; }

protected:
    void BuildControls() override;

private:
    CGameData& Db() const;

    int32_t id_ = -1;
    const CForeignerForce* force_ = nullptr;
    CGameData* db_ = nullptr;
    bool noFirstButton_ = false;
    bool noTitle_ = false;
    bool built_ = false;
    std::array<std::unique_ptr<CParamView2>, kForeignerPanels> panels_;
    std::array<CImageSprite, kForeignerImageSprites> sprites_;
    CFontSprite title_;
    std::unique_ptr<CDIMinimapView> minimap_;
    std::array<std::unique_ptr<CDetailInfoButaiView>, kUnitCards> cards_;
    std::string nameLine_;
};

// The foreign force panel modally over `window` on the caller's list, opened on the
// foreign force; with `viewingMode` it has no first standard button. Returns the list
// index current at closing; the exit action (2, 4, or 5 none) and whether the panel was
// cancelled go to the out arguments when given.
int32_t OpenForeignerForceDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                  int32_t foreignForceId, int32_t* exitAction, int32_t* closedForGood, bool noTitle,
                                  bool viewingMode, CGameData* db = nullptr);
