// The plan-card dialog: up to three secret-plan cards, one of which the player picks.
// The council opens it to choose a battle plan (mode 1), the plan development and the
// negotiations to name a developed plan to give up (mode 3). The caller sets the mode
// and the candidates, runs it modally and reads the result block.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/cards/CardButtons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CForce;

inline constexpr int32_t kHisakuDialogCouncil = 1;
inline constexpr int32_t kHisakuDialogReplace = 3;
// The dialog's screen (title banner) in the plan development.
inline constexpr int32_t kHisakuDialogScreen = 46;

class CHisakuCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    // The result block: laid out like a plan order (plan, force, target, user, cost).
    using Result = std::array<int32_t, 5>;
    struct Decision {
        Result result{};
    };

    explicit CHisakuCmdDialog(CGameData& db);
    ~CHisakuCmdDialog() override;

    void SetMode(int32_t mode) { mode_ = mode; }
    // Three plan ids; an id above 59 other than -1 becomes -1. Forgets the force.
    void SetCandidates(const std::array<int32_t, 3>& plans);
    // The force's three plan slots: each that names an existing plan is a candidate.
    void SetForceCandidates(const CForce* force);
    void SetPreselectedPlan(int32_t plan) { preselected_ = plan; }
    void SuppressOpeningRemark(bool on) { remarkSuppressed_ = on; }
    // The plan the opening remark names (10303); none: the remark without a plan (10304).
    void SetRemarkPlan(int32_t plan) { remarkPlan_ = plan; }
    void PresetResult(const Result& r) { result_ = r; }

    int GetResult(Result& out) const {
        out = result_;
        return 1;
    }
    Decision GetDecision() const { return {result_}; }

    // The cards shown (in candidate order) and their places, for the tests and the gallery.
    int32_t CardCount() const { return cards_.Count(); }
    int32_t CardPlan(int32_t i) const { return i >= 0 && i < cards_.Count() ? shownPlans_[static_cast<std::size_t>(i)] : -1; }
    VxRect CardScreenRect(int32_t i) const;

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    // The cards and the panel go with the standard buttons.
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    int32_t SelectedPlan() const;

    CGameData& db_;
    int32_t mode_ = -1;
    const CForce* force_ = nullptr;
    std::array<int32_t, 3> candidates_{-1, -1, -1};
    std::array<int32_t, 3> shownPlans_{-1, -1, -1};
    int32_t preselected_ = -1;
    bool remarkSuppressed_ = false;
    int32_t remarkPlan_ = -1;
    bool remarkShown_ = false;
    Result result_{-1, -1, -1, -1, 0};
    CCardButtonRow cards_;
    CImageSprite background_;
};

// The row's places: a pitch of 260 at y 29; the first card at x 132 for three cards, 392
// for one, and half the content width less 250 for two.
std::array<VxPoint, 3> HisakuCardPlaces(int32_t count, int32_t contentWidth);
