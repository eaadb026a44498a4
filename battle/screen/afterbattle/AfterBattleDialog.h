// The post-battle dialog: after a war battle has been fought and its outcome written
// back, it sums the battle up per army group (each side's main army and, when the side
// had any, its reinforcements): remaining troops of the initial troops, wounded, and the
// food, troops and wounded gained; it shows the sides' banners, emblems and the leaders'
// faces, and offers the list of the officers taken prisoner and the list of those who
// fell. The war phase computes every number; the dialog only presents the record it is
// handed and never changes the game.
//
// Layout: the pictures, captions, bands and value cells are placed in a 1024 x 458 layout
// frame in which the 1184 x 402 dialog lies at -80, 36. The frame is centred with the
// dialog, so at 1024 wide the dialog's frame is clipped on both sides while every caption,
// value and button stays on screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/turn/WarPhases.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

// The dialog's creation values.
inline constexpr int32_t kAfterBattleWidth = 1184;
inline constexpr int32_t kAfterBattleHeight = 402;
inline constexpr int32_t kAfterBattleScreenId = 47;
inline constexpr int32_t kAfterBattleHelpTopic = 297;
inline constexpr int32_t kAfterBattleControlBase = 4096;
// Where the 1184 x 402 dialog lies in the layout frame.
inline constexpr VxPoint kAfterBattleDialogInFrame{-80, 36};
// The list codes pushed while a list runs, and the officer list's kind.
inline constexpr int32_t kAfterBattlePrisonerListCode = 49;
inline constexpr int32_t kAfterBattleFallenListCode = 50;
inline constexpr int32_t kAfterBattleOfficerListKind = 78;
// Messages: the fallen list's and the prisoners list's disabled narrations, and the
// notice that officers were taken prisoner with the place.
inline constexpr int32_t kMsgAfterBattleNoFallen = 5343;
inline constexpr int32_t kMsgAfterBattleNoPrisoners = 5344;
inline constexpr int32_t kMsgAfterBattleCaptivesTaken = 5361;
// The pictures: image set 127 holds the banners (1660 attacker, 1661 defender) and the
// emblems (1657 when the main army's record word 15 has any of bits 0 to 2 set, else
// 1659); the band backgrounds are drawn from the run 2623-2629 of set 169.
inline constexpr int32_t kAfterBattlePictureSet = 127;
inline constexpr int32_t kAfterBattleBandSet = 169;
inline constexpr int32_t kAfterBattleAttackerBanner = 1660, kAfterBattleDefenderBanner = 1661;
inline constexpr int32_t kAfterBattleMarkedEmblem = 1657, kAfterBattlePlainEmblem = 1659;
inline constexpr int32_t kAfterBattleBandFirst = 2623, kAfterBattleBandLast = 2629;

inline constexpr int kAfterBattleGroups = 4;   // side 0 main, side 0 reinforcements, side 1 main, side 1 reinforcements
inline constexpr int kAfterBattleColumns = 6;
inline constexpr int kAfterBattleBands = 5;

// The display column (0..5) a result group is shown in, -1 for none: with reinforcements
// on its side the main army goes to column 2 (the player's side) or 4 and the
// reinforcements to 3 or 5; without, the main army goes to 0 or 1 and the reinforcement
// group is not shown. A group outside 0..3 has none.
int32_t GetAfterBattleColumn(const AfterBattleRecord& record, int32_t group);

// A column's caption position (180 x 36), its band-0 cell (150 x 20) and its first
// cell of bands 1 to 4 (70 x 20, each band 30 lower), in the layout frame.
struct AfterBattleColumnLayout {
    VxPoint caption;
    VxPoint band0;
    VxPoint bands;
};
const AfterBattleColumnLayout& GetAfterBattleColumnLayout(int32_t column);
// The rectangle of a column's value cell in band 0..4, in the layout frame.
VxRect GetAfterBattleValueCell(int32_t column, int32_t band);
// The band's value for a group's totals: "%d/%d" remaining of initial troops (band 0),
// then wounded, food gained, troops gained and wounded gained.
std::string GetAfterBattleValueText(const AfterBattleTotals& totals, int32_t band);
// The band's caption: "残り兵力", "傷兵", "獲得兵糧", "獲得兵力", "獲得傷兵".
const char* GetAfterBattleBandCaption(int32_t band);

// The full name of the ruler of the army's force ("" when the army or its force does not
// resolve).
std::string GetArmyForceName(CGameData& db, int32_t army);
// The caption of a group's panel: "主軍  %s勢" (main armies) or "援軍  %s勢" with the
// force name of the group's army; empty when the army does not resolve.
std::string GetAfterBattleCaption(CGameData& db, const AfterBattleRecord& record, int32_t group);

// Fills up to out.size() list rows with the officers named by the ids, in order. An id
// that names no officer is skipped (the first such id of a call is logged) and the
// filling goes on. Returns the number of rows filled.
int32_t FillOfficerListItems(CGameData& db, std::span<const int32_t> ids, std::span<ListItem> out);

// The merged lists: both sides' captured officers (side 0 first), both sides' fallen.
std::vector<int32_t> AfterBattlePrisoners(const AfterBattleRecord& record);
std::vector<int32_t> AfterBattleFallen(const AfterBattleRecord& record);

class CAfterBattleDialog : public CStrategyBaseCmdDialog2 {
public:
    // The player's answer: a list to look at, or leaving.
    enum Choice : int32_t { kNoChoice = -1, kPrisonersList = 0, kFallenList = 1, kLeave = 2 };
    // The pictures of a side, in order.
    enum Picture : int32_t { kBanner = 0, kEmblem = 1, kMainFace = 2, kReinforcementFace = 3 };

    explicit CAfterBattleDialog(CGameData& db);
    ~CAfterBattleDialog() override;

    // The creation record (system allocator when null), decide button only, help topic.
    void SetUp(const AfterBattleRecord& record, zngl::IMemoryAllocator* allocator = nullptr);

    void Open() override;
    void Close() override;
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;

    // Pieces of the build, in the order Open runs them.
    void CreateAfterBattleBands();
    void DrawAfterBattlePortraits();
    void CreateAfterBattleCaptions();

    // ---- inspection ----
    int32_t ListChoice() const { return choice_; }
    void SetListChoice(int32_t choice) { choice_ = choice; }
    const AfterBattleRecord& BattleRecord() const { return battle_; }
    // The layout frame's top-left corner in display coordinates.
    VxPoint FrameOrigin() const;
    // 0 prisoners, 1 fallen.
    CVexorStrNarButton& ListButton(int i) { return listButtons_[static_cast<std::size_t>(i & 1)]; }
    // The text drawn in a column's cell of a band ("" for a column not shown).
    const std::string& ValueText(int32_t band, int32_t column) const {
        return values_[static_cast<std::size_t>(band)][static_cast<std::size_t>(column)];
    }
    // A side's picture sprite (side 0 left, 1 right as shown) and the image it shows (-1:
    // none drawn; a face shows the officer's face id).
    const CImageSprite& PictureSprite(int32_t shownSide, int32_t picture) const {
        return pictures_[static_cast<std::size_t>(shownSide * 4 + picture)];
    }
    int32_t PictureImage(int32_t shownSide, int32_t picture) const {
        return pictureImages_[static_cast<std::size_t>(shownSide * 4 + picture)];
    }
    const CImageSprite& BandSprite(int32_t band) const { return bands_[static_cast<std::size_t>(band)]; }
    const CFontSprite& BandTextSprite(int32_t band) const { return bandTexts_[static_cast<std::size_t>(band)]; }
    // A group's caption panel (null when the group has no column).
    const CParamView2* CaptionPanel(int32_t group) const {
        return captionsOn_[static_cast<std::size_t>(group)] ? &captions_[static_cast<std::size_t>(group)] : nullptr;
    }
    int32_t PrisonerCount() const { return prisonerCount_; }
    int32_t FallenCount() const { return fallenCount_; }

private:
    std::string Text(int32_t message) const;
    void ReleaseOwnSprites();
    template <class F>
    void ForEachSprite(F&& f);

    CGameData& db_;
    AfterBattleRecord battle_;
    std::array<CImageSprite, 8> pictures_;
    std::array<int32_t, 8> pictureImages_{};
    std::array<CImageSprite, kAfterBattleBands> bands_;
    std::array<CFontSprite, kAfterBattleBands> bandTexts_;
    std::array<std::array<std::string, kAfterBattleColumns>, kAfterBattleBands> values_;
    int32_t choice_ = kNoChoice;
    std::array<CVexorStrNarButton, 2> listButtons_;
    bool buttonsOn_ = false;
    bool imageSetsHeld_ = false;
    std::array<CParamView2, kAfterBattleGroups> captions_;
    std::array<bool, kAfterBattleGroups> captionsOn_{};
    int32_t prisonerCount_ = 0;
    int32_t fallenCount_ = 0;
};

// The war phase's post-battle dialog: runs until the player leaves, opening the
// prisoners' or the fallen officers' list (view only) in between; the dialog closes
// while a list runs and opens again after it. Nothing in the game changes.
void RunAfterBattleDialog(CGameData& db, AfterBattleRecord record);
