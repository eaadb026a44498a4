// The stratagem-proposal dialog: while the force runs a secret plan, up to three officers'
// proposals stand as cards with the proposer's face, his intelligence, the prospect, the
// cost in secret-plan points and what the proposal does. The player takes one (or none);
// the runner pays and carries it out through the landed execution.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/commands/plans/StratagemProposals.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/cards/CardButtons.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CTacMainBase;

inline constexpr VxPoint kStratagemCardSize{240, 322};
inline constexpr int32_t kStratagemDialogScreen = 2;
inline constexpr int32_t kStratagemHelpTopic = 129;

class CKensakuCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    struct Decision {
        StratagemProposalState state;
    };

    explicit CKensakuCmdDialog(CGameData& db) : db_(db) {}
    ~CKensakuCmdDialog() override;

    // The proposals of the round, copied in before the dialog opens.
    void SetState(const StratagemProposalState& state) { state_ = state; }
    Decision GetDecision() const { return {state_}; }

    int32_t CardCount() const { return cards_.Count(); }
    VxRect CardScreenRect(int32_t i) const;
    bool CardEnabled(int32_t i) const { return i >= 0 && i < cards_.Count() && cards_.Card(i).IsEnabled(); }
    const CParamView2& PointsPanel() const { return panels_[1]; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    void DrawCard(int32_t i, CVexorSurface& card);
    int32_t Points() const;

    CGameData& db_;
    StratagemProposalState state_;
    CCardButtonRow cards_;
    std::array<CParamView2, 3> panels_{};
    CImageSprite cardArea_;
    bool built_ = false;
};

// The whole command: each proposer presents his proposal, the dialog opens over the
// proposals (allocator null: the system allocator) and, when one was taken, it is paid
// and carried out. Returns 1 when a proposal was carried out (whatever its roll).
int32_t RunKensakuCmdDialog(CGameData& db, StratagemProposalState& state, zngl::IMemoryAllocator* allocator);

// The main screen's stratagem button: the check for the player's force and city, then
// the command; the screen's buttons are refreshed afterwards.
void RunStratagemCommand(CTacMainBase& screen);
