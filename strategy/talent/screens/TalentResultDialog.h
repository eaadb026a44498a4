// CBattekiResultDialog: the talent result screen in its five modes (0 a training's
// result, 1 an expedition stage's, 2 the candidate's status, 3 the graduation with the
// tactic and troop-type changes, 4 the growth since the discovery). It shows the gain
// record it is handed and never computes or applies one: the rules apply the training's
// gains after it closes. Modes 0 and 1 animate (the gain texts slide in at 4200-4500 ms,
// the new skills' highlights settle at 5000-5400 ms, the radar chart and the effect list
// run their own clocks); decide or any click before the end finishes the animation, the
// next decide closes. Right click and Escape close at any time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/RadarChart.h"
#include "strategy/talent/screens/TrainingResultView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CBattekiPerson;
class CPerson;

// The shape of each mode: priority, size, screen id.
struct TalentResultShape {
    int32_t priority;
    int32_t width;
    int32_t height;
    int32_t screenId;
};
TalentResultShape GetTalentResultShape(int32_t mode);

// The name line: the name (with "（courtesy name）" when he has one) cut to 16 bytes
// and padded to 16, two blanks, the reading (with "(reading)") cut to 38 and padded to
// 38. Cuts fall on whole Shift-JIS characters; blanks fill the rest.
std::string TalentNameLine(const CPerson* officer);
// Cuts the Shift-JIS text to at most `bytes` bytes without splitting a character, then
// pads it with blanks to exactly `bytes`.
std::string CutAndPadSjis(const std::string& text, std::size_t bytes);

// The secret-plan view of modes 2 and 4: a framed panel with the caption "秘策" and one
// plate per secret plan of the officer that exists and is valid.
class CBattekiPersonHisakuView : public CView {
public:
    static constexpr int kMaxPlans = 5;
    ~CBattekiPersonHisakuView() override;
    bool Create(CGameData& db, int32_t officer, CView* parent, zngl::IMemoryAllocator* allocator, int32_t id,
                int32_t priority, const VxRect& rect);
    void Release() override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;
    int32_t PlanCount() const { return count_; }
    int32_t Plan(int i) const { return plans_[static_cast<std::size_t>(i)]; }
    // A plate's display rectangle.
    VxRect PlateRect(int i) const;

private:
    CImageSprite frame_;
    CFontSprite caption_;
    std::array<CImageSprite, kMaxPlans> plates_;
    std::array<CFontSprite, kMaxPlans> names_;
    std::array<int32_t, kMaxPlans> plans_{};
    int32_t count_ = 0;
};

class CBattekiResultDialog : public CStrategyBaseCmdDialog2 {
public:
    static constexpr int kLines = 6;        // the name line, four abilities, the tactic's description
    static constexpr int kExtraLines = 2;   // modes 3 and 4
    static constexpr int kSkillMarkers = 20;
    static constexpr int kHighlights = 4;
    enum Anim : int32_t { kWaitGains = 0, kGainsSliding = 1, kWaitSkills = 2, kSkillsSettling = 3, kFinished = 4 };

    CBattekiResultDialog(CGameData& db, const TalentResultView& view);
    ~CBattekiResultDialog() override;

    // Makes the creation record of the view's mode (view id 256, control base 4096),
    // the style (decide; Enter decides in modes 0 and 2) and the help topic.
    void SetUpForMode(zngl::IMemoryAllocator* allocator);

    // Shows the officer's present look: name line, abilities and gains, face, markers.
    void RefreshOfficer();
    // Runs the animation to its end (the radar chart and the effect list too).
    void FinishAnimation();

    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;

    // Inspection.
    int32_t Mode() const { return view_.mode; }
    int32_t AnimationState() const { return anim_; }
    int64_t ClockMs() const { return clock_; }
    const std::string& NameLine() const { return nameLine_; }
    // Ability i's (gain order) value shown and its gain text ("" when none).
    int32_t ShownAbility(int i) const { return shownAbility_[static_cast<std::size_t>(i)]; }
    const std::string& GainText(int i) const { return gainText_[static_cast<std::size_t>(i)]; }
    const CFontSprite& GainSprite(int i) const { return gainSprite_[static_cast<std::size_t>(i)]; }
    const CImageSprite& Highlight(int i) const { return highlights_[static_cast<std::size_t>(i)]; }
    // The officer's face and the force-coloured frame behind it.
    const CImageSprite& FaceSprite() const { return face_; }
    const CImageSprite& FaceFrameSprite() const { return faceFrame_; }
    int32_t HighlightCount() const { return highlightCount_; }
    CPersonParamRadarChart* Radar() { return radarOn_ ? &radar_ : nullptr; }
    CBattekiTrainingResultView* EffectList() { return listOn_ ? &list_ : nullptr; }
    CBattekiPersonHisakuView* PlanView() { return plansOn_ ? &plans_ : nullptr; }
    // Mode 3's buttons: 0 change tactic, 1 change troop type, 2 information.
    CVexorStrButton* ChangeButton(int i) { return buttonsOn_ ? &changeButtons_[static_cast<std::size_t>(i)] : nullptr; }
    VxRect LineRect(int line) const;

protected:
    void BuildControls() override;

private:
    void BuildLines();
    void BuildPictures();
    void BuildMarkers();
    void BuildChangeButtons();
    void Step();
    void PlaceGainTexts(int32_t offset, uint8_t alpha);

    CGameData& db_;
    TalentResultView view_;
    CBattekiPerson* candidate_ = nullptr;
    CPerson* officer_ = nullptr;
    std::array<CParamView2, kLines + kExtraLines> lines_;
    int lineCount_ = 0;
    std::array<CFontSprite, 4> gainSprite_;
    std::array<std::string, 4> gainText_;
    std::array<int32_t, 4> shownAbility_{};
    std::array<VxPoint, 4> gainHome_{};
    std::string nameLine_;
    CImageSprite faceFrame_, face_, decoration_, panel_;
    std::array<CMarkerView, 3> status_;
    std::array<CMarkerView, kSkillMarkers> skills_;
    std::array<CImageSprite, kHighlights> highlights_;
    std::array<VxRect, kHighlights> highlightHome_{};
    int32_t highlightCount_ = 0;
    CBattekiPersonHisakuView plans_;
    CPersonParamRadarChart radar_;
    CBattekiTrainingResultView list_;
    bool plansOn_ = false, radarOn_ = false, listOn_ = false;
    std::array<CVexorStrButton, 3> changeButtons_;
    bool buttonsOn_ = false;
    int32_t anim_ = kWaitGains;
    int64_t clock_ = 0;
    bool firstTick_ = true;
};

// Runs the result screen for the view modally over the current screen; 1 decided, 0
// closed. A second call while one is open is refused (logged) and answers 0.
int32_t RunBattekiResultDialog(CGameData& db, const TalentResultView& view, zngl::IMemoryAllocator* allocator = nullptr);
// The candidate's status screen (mode 2) over the calling dialog.
int32_t RunBattekiStatusDialog(CGameData& db, int32_t slot);
// The information window on the player's city, modally.
void ShowBattekiCityInfo(CGameData& db, zngl::IMemoryAllocator* allocator = nullptr);
// Mode 3's changes: the list selection (tactics: list kind 92 with code 129 pushed
// around it; troop types 0-2: list kind 52), then the landed rule. A cancelled list
// changes nothing. True when the officer changed.
bool ChangeBattekiTactic(CGameData& db, int32_t slot);
bool ChangeBattekiTroopType(CGameData& db, int32_t slot);
