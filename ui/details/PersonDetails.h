// The officer details panel: one officer beside the caller's list of officers, on three
// pages: "基本" (affiliation, abilities with their bonus over the base, loyalty, task,
// rank and stipend, age, description of his tactic, troop type, troops and treasures, his
// tactic and twenty skill markers), "列伝" (parents, spouses, sworn brothers and the
// biography) and "秘策" (his five secret-plan slots). The header shows his name and
// reading, position, health and sex, his portrait and his force's colour mark. The
// "名品" button ends the panel with exit 4: the list selection goes on to his treasures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ui/details/DetailsInfoBase.h"
#include "ui/details/HisakuInfo.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CMarkerView;
class CPerson;

inline constexpr int32_t kPersonScreenId = 31;
// The value panels: the header, the 21 of the basic page, the 4 of the biography page.
inline constexpr int32_t kPersonHeaderPanel = 0;
inline constexpr int32_t kPersonBasicPanels = 21;
inline constexpr int32_t kPersonFamilyPanels = 4;
inline constexpr int32_t kPersonFirstFamilyPanel = 1 + kPersonBasicPanels;
inline constexpr int32_t kPersonPanelCount = kPersonFirstFamilyPanel + kPersonFamilyPanels;
// Basic-page panel indices (in the whole table) the panel writes itself.
inline constexpr int32_t kPersonFirstAbilityPanel = 4;  // 統率, 武力, 知力, 政治
inline constexpr int32_t kPersonTargetPanel = 11;       // 目標
inline constexpr int32_t kPersonSpousePanel = kPersonFirstFamilyPanel + 2;
inline constexpr int32_t kPersonBrotherPanel = kPersonFirstFamilyPanel + 3;
// Markers: the header's position, health and sex, then the tactic and the 20 skills.
inline constexpr int32_t kPersonHeaderMarkers = 3;
inline constexpr int32_t kPersonSkillMarkers = 20;
inline constexpr int32_t kPersonTacticMarker = kPersonHeaderMarkers;
inline constexpr int32_t kPersonFirstSkillMarker = kPersonTacticMarker + 1;
inline constexpr int32_t kPersonMarkerCount = kPersonFirstSkillMarker + kPersonSkillMarkers;
inline constexpr int32_t kPersonPlanRows = 5;
inline constexpr int32_t kPersonTreasureButton = 0x1204;  // + the control-id base
inline constexpr int32_t kPersonSkillMarkerId = 4864;    // + skill, + the control-id base
inline constexpr int32_t kPersonTreasureExit = 4;
// The balance parameter at and above which a base ability is highlighted.
inline constexpr int32_t kPersonHighAbilityParam = 448;
inline constexpr size_t kPersonNameBytes = 16, kPersonReadingBytes = 38;
inline constexpr int32_t kPersonBiographyBytesPerLine = 50, kPersonBiographyLines = 10;

class CRenderPerson final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

// The header's name line: the full name with "（courtesy name）" cut at 16 bytes and the
// reading with "(courtesy reading)" cut at 38 bytes, each padded with blanks, two blanks
// between.
std::string PersonHeaderText(const CPerson& officer);
// The sworn brothers the panel shows: up to two living members of his sworn group, the
// group's eldest first when he is among the first two.
int32_t PersonSwornBrothers(CGameData& db, const CPerson& officer, std::span<int32_t, 2> out);

class CDetailsInfoPerson final : public CDetailsInfoBase {
public:
    // The page sprites: title plate, face, biography frame, biography text, force mark and
    // its frame.
    enum SpriteIndex { kTitlePlate, kFace, kBiographyFrame, kBiographyText, kForceMark, kForceMarkFrame, kSprites };

    explicit CDetailsInfoPerson(CGameData& db);
    ~CDetailsInfoPerson() override;

    void SetCurrentPerson(int32_t id);
    // Writes the current officer into the widgets (nothing without one).
    void RefreshPerson();
    void Refresh() override { RefreshPerson(); }
    void FillBasicPage();
    void UpdateTreasureButton();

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

    int32_t PersonId() const { return personId_; }
    const CPerson* Person() const { return person_; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    CMarkerView* Marker(int i) const {
        return i >= 0 && i < kPersonMarkerCount ? markers_[static_cast<size_t>(i)].get() : nullptr;
    }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CFontSprite& TitleLabel() const { return title_; }
    CHisakuInfo* PlanRow(int k) const {
        return k >= 0 && k < kPersonPlanRows ? plans_[static_cast<size_t>(k)].get() : nullptr;
    }
    CVexorStrButton* TreasureButton() const { return CommandButton(kTreasurePosition); }
    bool ForceMarkShown() const { return forceShown_; }
    bool FaceDrawn() const { return faceDrawn_; }
    // The biography lines of the last refresh.
    int32_t BiographyLineCount() const { return biographyLines_; }

protected:
    void BuildControls() override;

private:
    static constexpr int kTreasurePosition = 4;
    bool OnPage(int32_t page) const { return currentPage_ == page; }
    void CreateMarkers();
    void CreatePageSprites();
    void CreateHisakuRows();
    void FillFamilyPage();
    void DrawBiography();
    void DrawFace();
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;

    CGameData& db_;
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CMarkerView>, kPersonMarkerCount> markers_;
    std::array<CImageSprite, kSprites> sprites_;
    CFontSprite title_;
    std::array<std::unique_ptr<CHisakuInfo>, kPersonPlanRows> plans_;
    int32_t personId_ = -1;
    CPerson* person_ = nullptr;
    bool forceShown_ = false;
    bool faceDrawn_ = false;
    int32_t biographyLines_ = 0;
};

// The officer table's value panels.
std::span<const DetailsPanelPlace> PersonPanelPlaces();

// Runs the officer panel over the caller's officers with `officer` shown; answers the
// list index current when it closed, the exit action (5 none, 4 his treasures) and the
// cancelled word. No title banner when `noTitle` is set.
DetailsPanelResult OpenPersonDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                     int32_t officer, bool noTitle, CGameData& db);
