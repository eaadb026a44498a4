// CDetailsInfoForce: the force details panel. Beside the caller's list of forces it shows
// one force on two pages: the basic page ("基本": names, rank, fame, treasures, numbers,
// the active plan, feeling and relation towards the player's force, the request, the
// coalition, the ruler's portrait, the colour and a minimap) and the technique page
// ("技法": the technique under research and 18 technique views in three groups). Five
// command buttons end it with exit actions 0-4 ("軍団", "都市", "武将", "官爵", "名品").
// Run by OpenForceDetails, or by OpenForceTechniques on the technique page without the
// command buttons and without the first standard button.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "details/MinimapView.h"
#include "details/TechnologyView.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/inputs/ValuePanel.h"

class CForce;
class CGameData;

inline constexpr int32_t kForceScreenId = 28;
inline constexpr int kForceBasicPanels = 32;
inline constexpr int kForceTechniquePanels = 6;
inline constexpr int kForceTechniqueViews = 18;
inline constexpr int kForceImageSprites = 8;
// Control ids beyond the base's: the minimap and the technique views (base + 0x1300 + i).
// The technique page's panels take ids of their own (base + 0x1400 + i) rather than
// sharing the basic panels' numbers.
inline constexpr int32_t kForceMinimapId = 33;
inline constexpr int32_t kForceTechniqueViewId = 0x1300;
inline constexpr int32_t kForceTechniquePanelId = 0x1400;
inline constexpr VxRect kForcePageArea{172, 0, 852, 362};
// Where a page's widgets are drawn in the double-width page surface, from their panel x.
inline constexpr int32_t kForcePage0Shift = -172;
inline constexpr int32_t kForcePage1Shift = 680;

// The list's rows: each force's name (the force list's column 0), as the district rows.
class CRenderForce final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

class CDetailsInfoForce : public CDetailsInfoBase {
public:
    CDetailsInfoForce();
    ~CDetailsInfoForce() override;

    // Stores the id and looks the force up (none for an id that names no force).
    void SetCurrentForce(int32_t forceId);
    // The database the panel reads (null: the running one).
    void SetDatabase(CGameData* db) { db_ = db; }
    // Nothing without a force: the basic page, the portrait, the colour, the minimap, the
    // technique views and the command buttons.
    void Refresh() override;
    void FillBasicPage();
    void UpdateTechniqueViews();
    void UpdateCommandButtons();

    // ---- slots --------------------------------------------------------------------
    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ShowCurrentPage() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    void CreatePageSurface() override;
    void RenderPage() override;
    int32_t GetPageCount() const override { return 2; }
    void ReleaseWidgets() override;
    // No banner when the runner was asked for none.
    void DrawTitleBanner(int32_t screenId, int32_t y) override;
    void SetNoTitle(bool on) { noTitle_ = on; }

    // ---- reading --------------------------------------------------------------------
    int32_t ForceId() const { return forceId_; }
    const CForce* Force() const { return force_; }
    CParamView2* BasicPanel(int i) const { return basic_[static_cast<size_t>(i)].get(); }
    CParamView2* TechniquePanel(int i) const { return technique_[static_cast<size_t>(i)].get(); }
    CDITechnologyView* TechniqueView(int i) const { return views_[static_cast<size_t>(i)].get(); }
    CDIMinimapView* Minimap() const { return minimap_.get(); }
    const CImageSprite& ImageSprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    uint32_t ColourMultiplier() const { return colour_; }
    // The texts last put into the extra items of panels 25, 27 and 29 and into panel 31.
    const std::array<std::string, 2>& PlanTexts() const { return planTexts_; }
    const std::array<std::string, 2>& RelationTexts() const { return relationTexts_; }
    const std::array<std::string, 2>& RequestTexts() const { return requestTexts_; }
    int32_t PlanStyle() const { return planStyle_; }
    const std::string& CoalitionTargetText() const { return coalitionText_; }
    const std::string& NameLine() const { return nameLine_; }
    // How often the page surface was composed for a slide.
    int32_t Compositions() const { return compositions_; }

protected:
    void BuildControls() override;

private:
    CGameData& Db() const;
    void BuildPanels();
    void BuildSprites();
    void BuildTechniqueViews();
    void BuildCommandButtons();
    void ShowPageWidgets(bool on);
    void DrawRulerPortrait();

    int32_t forceId_ = -1;
    const CForce* force_ = nullptr;
    uint32_t colour_ = 0x40404040u;
    CGameData* db_ = nullptr;
    std::array<std::unique_ptr<CParamView2>, kForceBasicPanels> basic_;
    std::array<std::unique_ptr<CParamView2>, kForceTechniquePanels> technique_;
    std::array<CImageSprite, kForceImageSprites> sprites_;
    CFontSprite title_;
    std::unique_ptr<CDIMinimapView> minimap_;
    std::array<std::unique_ptr<CDITechnologyView>, kForceTechniqueViews> views_;
    std::array<std::string, 2> planTexts_, relationTexts_, requestTexts_;
    int32_t planStyle_ = 0;
    std::string coalitionText_;
    std::string nameLine_;
    int32_t compositions_ = 0;
    bool built_ = false;
    bool noTitle_ = false;
};

// The force panel modally over `window` on the caller's list, opened on the force. Returns
// the list index current at closing; the exit action (0-4, 5 none) and whether the panel
// was cancelled go to the out arguments when given.
int32_t OpenForceDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window, int32_t forceId,
                         int32_t* exitAction, int32_t* closedForGood, bool noTitle, CGameData* db = nullptr);
// The same on the technique page, without command buttons or the first standard button.
int32_t OpenForceTechniques(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                            int32_t forceId, bool noTitle, CGameData* db = nullptr);
