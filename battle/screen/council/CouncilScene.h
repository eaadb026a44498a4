// The battle council of an ordinary battle the player leads in person: a
// modal dialog over the dimmed battle view that shows both armies (role,
// army name, main and reinforcement troops, six unit cards a side with a
// main/reinforcement toggle), both strategists and the secret plan with the
// points before and after its cost. "変更" changes the plan among the
// strategist's usable ones, "確認" looks over the battlefield without the
// battle going on, the unit list buttons list a side's units. Deciding
// writes the plan into the battle's set-up; where the council has a cancel
// button (practice battles) cancelling calls the battle off.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/screen/world/MiniMap.h"
#include "lists/pictures/PersonPictureList.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
struct BattleSetup;

namespace battle {
class CBtlSceneManager;
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::council {

// The council's commentary and advice: the practice battles fill it; the
// headless form shows nothing.
class ICouncilCommentary {
public:
    virtual ~ICouncilCommentary() = default;
    // The officers who comment the battle, picked by the scene.
    virtual void PrepareCommentaryPersons(CBtlSceneManager& scene) = 0;
    virtual void ShowBattleCommentary(CBtlSceneManager& scene, bool onlineStyle) = 0;
    virtual void ShowFirstBattleAdvice(CBtlSceneManager& scene) = 0;
    // The adviser's words when the deployment scene opens in a commented battle.
    virtual void ShowDeploymentCommentary(CBtlSceneManager& scene) = 0;
};
class HeadlessCouncilCommentary final : public ICouncilCommentary {
public:
    void PrepareCommentaryPersons(CBtlSceneManager&) override {}
    void ShowBattleCommentary(CBtlSceneManager&, bool) override {}
    void ShowFirstBattleAdvice(CBtlSceneManager&) override {}
    void ShowDeploymentCommentary(CBtlSceneManager&) override {}
};
// The game's flag bit that marks the first-battle advice as given.
inline constexpr int kFirstBattleAdviceFlag = 0;
// Null: the headless form. Returns the previous one (null for the headless one).
ICouncilCommentary* SetCouncilCommentary(ICouncilCommentary* commentary);
ICouncilCommentary& GetCouncilCommentary();

// Control ids from the dialog's base control id.
inline constexpr int32_t kCouncilPlayerList = 1, kCouncilEnemyList = 2, kCouncilCommentaryBox = 4;
inline constexpr int32_t kCouncilPlayerMain = 5, kCouncilPlayerSupport = 6;
inline constexpr int32_t kCouncilEnemyMain = 7, kCouncilEnemySupport = 8;
inline constexpr int32_t kCouncilView = 9, kCouncilChange = 10;
inline constexpr int32_t kCouncilPlayerCards = 256, kCouncilEnemyCards = 512, kCouncilPanels = 4096;
inline constexpr int kCouncilPanelCount = 11;
// The council's messages: the cancel question, the disabled narrations.
inline constexpr int32_t kMsgCouncilCancel = 6781;
inline constexpr int32_t kMsgNoReinforcements = 5315;
inline constexpr int32_t kMsgNoUnitListInPractice = 5318;
inline constexpr int32_t kCouncilHelpTopic = 110;
inline constexpr int32_t kCouncilTune = 22;
// The defender's fade before the deployment: screen effect 2 to black.
inline constexpr int32_t kCouncilFadeEffect = 2;
inline constexpr int32_t kCouncilFadeFrames = 62;
// The skill the strategists' markers name, lit when the strategist has it.
inline constexpr int32_t kCouncilMarkerSkill = 19;
inline constexpr int32_t kCouncilMarkerHasStyle = 38, kCouncilMarkerLacksStyle = 42;
inline constexpr int32_t kCouncilSkillMarkers = 18;  // and 19: from the base control id
// The balloon's card kinds: an officer, a battle unit, a strategist.
inline constexpr int32_t kBalloonPersonKind = 2, kBalloonUnitKind = 17, kBalloonStrategistKind = 24;
// The balloon points at a view's rectangle moved this far up.
inline constexpr int32_t kCouncilBalloonLift = 40;
// The thumbnail's frame: nine parts of its own image set.
inline constexpr int32_t kThumbFrameFirst = 3976, kThumbFrameLast = 3984, kThumbFrameSet = 207;

// Whether the balloon may show a unit's own card (else its leader's): always
// in an ordinary battle.
bool CanShowUnitDetails(const CBtlSceneManager& scene);
// Shows the installed balloon over a view's rectangle (lifted) with a card of the
// kind about the subject; false when no balloon is installed or another modal view
// than one of the view's ancestors holds the display.
bool ShowCouncilBalloon(CView& view, int32_t kind, const void* subject);

// One frame of a combo marker's blink: advances the counter and shows the
// marker picture's rows due at it, over the view at origin (the strategist's
// marker or a unit card's).
void StepComboMarker(CImageSprite& marker, int32_t& blink, int32_t imageId, bool strategist, VxPoint origin);

// One unit card: the leader's name, the unit's troops and first leader value.
class CCouncilPersonView final : public CView {
public:
    CCouncilPersonView() = default;
    ~CCouncilPersonView() override;
    bool Init(const VxRect& rect, int32_t id, int32_t priority, zngl::IMemoryAllocator* allocator, CView* parent);
    void Release() override;
    // Binds a unit (null: none, the card hidden) and redraws.
    void SetUnit(CGameData& db, CBtlSceneManager& scene, CUnitFormation* unit, bool ownSide);
    void SetVisible(bool on) override;
    void SetInputEnabled(bool on) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    CUnitFormation* Unit() const { return unit_; }
    // The leader's portrait (null until the card is made) and the troop icon.
    const CImageListPersonBtn* Portrait() const { return portrait_.get(); }
    const CImageSprite& TroopIcon() const { return icon_; }
    bool OwnSide() const { return ownSide_; }
    bool Combo() const { return combo_; }
    int32_t BlinkCounter() const { return blink_; }
    const std::string& NameText() const { return name_; }
    const std::string& TroopText() const { return troopText_; }
    const CImageSprite& Marker() const { return marker_; }

private:
    void Redraw(CGameData& db);

    void DrawTroopIcon(const CBtlSceneManager& scene);

    CImageSprite plate_, label_, icon_;
    CFontSprite nameSprite_, troopSprite_, valueSprite_;
    CImageSprite marker_;
    std::unique_ptr<CImageListPersonBtn> portrait_;
    ListItem portraitItem_;
    CBtlSceneManager* scene_ = nullptr;
    CUnitFormation* unit_ = nullptr;
    bool ownSide_ = false;
    bool combo_ = false;
    int32_t blink_ = 0;
    std::string name_, troopText_;
    bool made_ = false;
};

// A strategist's portrait between the armies, with the combo marker of an
// officer the battle's combo table names and the balloon of his card.
class CStrategistView final : public CImageListPersonBtn {
public:
    static constexpr int32_t kWidth = 54, kHeight = 66, kFaceW = 48, kFaceH = 60;
    // The size of the face pictures it shows (scaled into kFaceW x kFaceH).
    static constexpr int32_t kFacePictureW = 90, kFacePictureH = 128;
    explicit CStrategistView(zngl::IMemoryAllocator* allocator);
    ~CStrategistView() override;
    // Places the portrait and binds the officer (null: none; the view is then
    // disabled and without input).
    bool SetPerson(int32_t id, int32_t priority, const VxRect& rect, CView* parent, const CPerson* officer,
                   CBtlSceneManager& scene);
    void Release() override;
    void SetVisible(bool on) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    const CPerson* Officer() const { return officer_; }
    bool Combo() const { return combo_; }
    int32_t BlinkCounter() const { return blink_; }
    const CImageSprite& Marker() const { return marker_; }

private:
    const CPerson* officer_ = nullptr;
    ListItem item_;
    CBtlSceneManager* scene_ = nullptr;
    int32_t blink_ = 0;
    bool combo_ = false;
    CImageSprite marker_;
    zngl::IMemoryAllocator* markerAllocator_ = nullptr;
};

class CCouncilSceneManager final : public CVexorDialog {
public:
    CCouncilSceneManager(CGameData& db, CBtlSceneManager& scene, BattleSetup& setup);
    ~CCouncilSceneManager() override;

    void Open() override;
    void Close() override;
    int32_t DoModal() override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;
    void Refresh() override;
    // The dialog's sprites with the council's plates and texts.
    void AttachSprites() override;
    bool DetachSprites() override;
    // Shows or hides every part of the council and the dialog.
    void Show(bool on);

    // The operations behind the controls.
    void ChangeCouncilBattlePlan();
    void RunCouncilBattlefieldView();
    void ShowCouncilUnitList(bool playerSide);
    void SetReinforcementToggle(int32_t side, int32_t on);

    // Redraws.
    void RefreshCouncilTroops();
    void DrawCouncilTitle();
    void RefreshCouncilPlan();
    void FillCouncilUnitCards();

    int32_t ChosenPlan() const { return chosen_; }
    int32_t PlayerSide() const { return side_; }
    const CParamView2& Panel(int i) const { return panels_[static_cast<std::size_t>(i)]; }
    bool PanelMade(int i) const { return panelMade_[static_cast<std::size_t>(i)]; }
    const CCouncilPersonView& Card(int side, int i) const { return cards_[static_cast<std::size_t>(side * 6 + i)]; }
    CVexorStrNarButton* ControlButton(int32_t control);
    const std::string& TitleText() const { return title_; }
    const std::string& StrategistName(int i) const { return strategistNames_[static_cast<std::size_t>(i)]; }
    bool CommentaryChecked() const { return commentaryOn_; }
    // The battlefield thumbnail and its frame, the strategists and their skill markers.
    const BtlMiniMap& Thumbnail() const { return thumbnail_; }
    const CImageSprite& ThumbnailFrame() const { return thumbFrame_; }
    const CStrategistView* Strategist(int i) const { return strategists_[static_cast<std::size_t>(i)].get(); }
    const CMarkerView* SkillMarker(int i) const { return skillMarkers_[static_cast<std::size_t>(i)].get(); }
    // Draws the units' places on the thumbnail again.
    void RedrawThumbnail();
    // Where a control stands on the display (its rectangle in display coordinates).
    VxRect ControlRect(int32_t control);

private:
    void CreateCouncilPanels();
    void CreateCouncilBackground();
    void CreateCouncilTexts();
    void CreateCouncilUnitCards();
    void CreateCouncilMiniMap();
    void CreateCouncilStrategists();
    void DestroyCouncilParts();
    int32_t PanelOf(int32_t side, int item) const;

    CGameData& db_;
    CBtlSceneManager& scene_;
    BattleSetup& setup_;
    int32_t side_ = 0;
    int32_t chosen_ = -1;
    std::array<int32_t, 2> toggle_{};
    std::array<CParamView2, kCouncilPanelCount> panels_;
    std::array<bool, kCouncilPanelCount> panelMade_{};
    // Card panels, title plate, strategist name plates, the mark between the strategists.
    std::array<CImageSprite, 6> backdrops_;
    std::array<CFontSprite, 3> texts_;
    std::string title_;
    std::array<std::string, 2> strategistNames_;
    std::array<CCouncilPersonView, 12> cards_;
    BtlMiniMap thumbnail_;
    BattleMiniMapWorld thumbWorld_;
    CImageSprite thumbFrame_;
    std::array<std::unique_ptr<CStrategistView>, 2> strategists_;
    std::array<std::unique_ptr<CMarkerView>, 2> skillMarkers_;
    std::array<bool, 3> portraitSetsHeld_{};
    // Unit lists, side toggles (player main, player support, enemy main, enemy support), view, change, commentary.
    std::array<CVexorStrNarButton, 9> buttons_;
    std::array<bool, 9> buttonMade_{};
    bool commentaryOn_ = false;
    bool fadeStarted_ = false;
    bool partsMade_ = false;
};

// Runs the council for the battle of the scene: 1 when the battle is to be
// fought (the set-up then holds the chosen plan for the player's side), 0
// when the player called it off or the program closes. commentary: the
// commentary setting the battle runs with.
int32_t RunBattleCouncil(CGameData& db, CBtlSceneManager& scene, BattleSetup& setup, int32_t& opponentFlag,
                         int32_t& commentary);
// Undoes the council's fade of a defender's council: the deployment scene
// does when it opens, else the battle before its first frame. False when the
// council holds no fade.
bool UndoCouncilFade(uint32_t fadeBackMs = 300);

// One side's battle units in the battle-unit list, to look at (nothing changes).
void RunBattleUnitList(const UnitManager* units, int32_t side, int32_t priority);

// Looks over the battlefield: the battle's own view with the mini map open as
// its pop-up (zoom and "戻る"), battle frames that do not advance the battle,
// until "戻る", a press or right click on the map, or Escape ends it. Nothing on
// the map reaches the battle meanwhile. Without the battle's installed windows a
// right click or Escape ends a plain look.
void RunBattlefieldView(CBtlSceneManager& scene);

}  // namespace battle::council
