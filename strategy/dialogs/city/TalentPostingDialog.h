// The talent posting dialog: for a talent facility the player chooses the officer who
// works there and his policy: recruitment first, recruitment of one named officer first,
// or search first. The runner hands the decision to IssueTalentOrder (a recruitment
// unit for the first two, a search unit for the third).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kTalentDialogWidth = 1024;
inline constexpr int32_t kTalentDialogHeight = 386;
inline constexpr int32_t kTalentDialogScreen = 1;
inline constexpr int32_t kTalentHelpTopic = 90;
inline constexpr int32_t kTalentControlBase = 296064;
// The policy a facility without an officer starts with: none chosen yet.
inline constexpr int32_t kTalentNoPolicy = 3;

// The band of a recruitment chance shown beside a named target: "－%" without a
// recruiter, " 0%" for a chance of 0 or less, then the officer list's bands ("10%未満"
// below 10, "N0%以上" for each step of ten up to "90%以上"), in "（見込" .. "）"
// (Shift-JIS).
std::string RecruitChanceBand(int32_t chance, bool hasRecruiter);
// The policy the facility's current officer follows: a search unit 2, a recruitment unit
// 1 with its target when that officer exists (else 0), any other 0; without an officer
// kTalentNoPolicy. *target gets the named officer (-1 none).
int32_t CurrentTalentMode(CGameData& db, int32_t facility, int32_t* target);

class CHaizokuZinzaiCmdDialog final : public CCityCmdDialog {
public:
    explicit CHaizokuZinzaiCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CHaizokuZinzaiCmdDialog() override;

    // The facility, its current officer and unit, and the city's officers who may take a
    // command, sorted for the facility (the current officer is not added).
    void Init(int32_t facility);
    TalentPosting GetDecision() const;

    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t Mode() const { return mode_; }
    int32_t Target() const { return target_; }
    int32_t ChosenOfficer() const { return chosen_; }
    int32_t CurrentOfficer() const { return current_; }
    CVexorMarkerNarButton& PolicyButton(int32_t i) { return policies_[static_cast<std::size_t>(i)]; }
    const CParamView2& PolicyPanel() const { return policy_; }
    const std::string& PolicyText() const { return policyText_; }
    const VxRect& ListButtonRect() const { return listButtonRect_; }
    COfficerStrip& Strip() { return strip_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    const CActionUnit* CurrentUnit() const;
    // The recruitment candidates around the city: wide with the chosen officer's skill 6.
    std::vector<int32_t> Candidates(bool wide) const;
    bool ChosenHasNetwork() const;
    void RefreshChoice(bool redraw);
    void UpdateButtons();
    void ChooseNamedTarget();
    void RunOfficerList();

    int32_t facility_ = -1;
    int32_t city_ = -1;
    int32_t current_ = -1;
    int32_t currentUnit_ = -1;
    int32_t chosen_ = -1;
    int32_t mode_ = kTalentNoPolicy;
    int32_t target_ = -1;
    COfficerStrip strip_;
    std::array<CVexorMarkerNarButton, 3> policies_{};
    CVexorNarButton listButton_;
    VxRect listButtonRect_{};
    CParamView2 posted_;
    CParamView2 policy_;
    std::string policyText_;
    CImageSprite card_;
    std::array<CImageSprite, 2> skills_{};
    CImageSprite cardLabel_;
    CImageSprite note_;
    CImageSetHold sets_;
    bool built_ = false;
};

// The whole command: the dialog over the facility (allocator null: the system
// allocator) and, when decided, IssueTalentOrder with the decision. Returns the dialog's
// result word (1 decided); 0 at once, with nothing shown, for an id that names no built
// talent facility of a city.
int32_t RunHaizokuZinzaiCmdDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t facility);
