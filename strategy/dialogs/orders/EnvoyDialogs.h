// The envoy dialogs: diplomacy (an officer of a city of the player's own district goes to
// another force, chosen by its ruler) and foreign tribes (he goes to one of the six
// tribes). Both show the targets' rulers above and the city's envoy candidates below,
// with the target and envoy values between; the runners hand the decisions to
// IssueDiplomacyOrder and IssueForeignTribeOrder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/ForeignTribeOrders.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/orders/OrderDialogParts.h"

inline constexpr int32_t kDiplomacyDialogWidth = 1024;
inline constexpr int32_t kDiplomacyDialogHeight = 448;
inline constexpr int32_t kDiplomacyDialogScreen = 14;
inline constexpr int32_t kDiplomacyHelpTopic = 50;
inline constexpr int32_t kTribeDialogWidth = 1024;
inline constexpr int32_t kTribeDialogHeight = 424;
inline constexpr int32_t kTribeHelpTopic = 15;
inline constexpr int32_t kOfferObstacleQuestion = 10287;
inline constexpr int32_t kEnvoyUnguardedQuestion = 10288;
inline constexpr int32_t kTribeOpeningRemark = 11425;
inline constexpr int32_t kTribeRemarkFlag = 2;
inline constexpr int32_t kNarrationNoTarget = 5004;

// The shape both share: three list buttons, the rulers' strip and the envoys' strip.
class CEnvoyCmdDialog : public CMainCmdDialog {
public:
    using CMainCmdDialog::CMainCmdDialog;
    struct PanelShape {
        VxRect rect;
        ValuePanelLayout layout;
        const char* caption;
    };

    void OnEvent(const ViewNotification& n) override;
    void DestroyStandardButtons() override;

    int32_t Envoy() const { return envoy_; }
    CPickStrip& Targets() { return targets_; }
    CPickStrip& Envoys() { return envoys_; }
    CVexorNarButton& ListButton(int32_t i) { return listButtons_[static_cast<std::size_t>(i)]; }
    const CParamView2& Panel(int32_t i) const { return *panels_[static_cast<std::size_t>(i)]; }
    int32_t PanelCount() const { return static_cast<int32_t>(panels_.size()); }

protected:
    void BuildEnvoyControls(std::span<const PanelShape> panels, int32_t targetBalloon);
    // The target list over the targets' rows, opened on the regional map (view 1, the
    // first list button) or on the list window (view 0, the second); the rows show the
    // targets' forces while it runs.
    virtual void RunTargetList(int32_t startView) = 0;
    // The target from the first selected ruler.
    virtual void TakeTarget() = 0;
    void Refresh() override = 0;
    CParamView2& P(int32_t i) { return *panels_[static_cast<std::size_t>(i)]; }
    // Runs the target rows' list with the records swapped for the time of the run.
    int RunSwapped(int32_t code, const std::vector<const void*>& shown, int32_t startView);
    // The city, its force and its envoy candidates; false for a city that does not exist.
    bool InitEnvoys(int32_t city);
    // The targets whose ruler exists, kept in `kept`, and their rulers as the rows.
    void SetTargets(std::span<const int32_t> targets, const std::function<int32_t(int32_t)>& rulerOf, std::vector<int32_t>& kept);
    // The target of the first selected ruler row, -1 none.
    int32_t SelectedTarget(const std::vector<int32_t>& kept) const;
    // The envoy's name and negotiating ability in two panels from the first, and the
    // decide button: an envoy first (5001), then a target (5004).
    void ShowEnvoy(int32_t namePanel, bool hasTarget);
    // The question before an envoy leaves a frontier city empty; true to go on.
    bool ConfirmLeaving();

    int32_t city_ = -1;
    int32_t force_ = -1;
    int32_t envoy_ = -1;
    CPickStrip targets_;
    CPickStrip envoys_;
    std::array<CVexorNarButton, 3> listButtons_{};
    std::vector<std::unique_ptr<CParamView2>> panels_;
    bool built_ = false;
};

class CGaikouCmdDialog final : public CEnvoyCmdDialog {
public:
    explicit CGaikouCmdDialog(CGameData& db) : CEnvoyCmdDialog(db) {}
    ~CGaikouCmdDialog() override;

    // The city's envoy candidates (best politics first) and the forces it can address
    // (nearest ruler first), shown by their rulers.
    void Init(int32_t city);
    DiplomacyDecision GetDecision() const { return decision_; }
    void OnDecide() override;
    int32_t TargetForce() const { return target_; }
    int32_t Duration() const { return duration_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }
    void RunTargetList(int32_t startView) override;
    void TakeTarget() override;
    void Refresh() override;

private:
    std::vector<int32_t> forces_;  // the target forces, in the rows' order
    int32_t target_ = -1;
    int32_t duration_ = 0;
    DiplomacyDecision decision_{};
};

class CIminzokuCmdDialog final : public CEnvoyCmdDialog {
public:
    explicit CIminzokuCmdDialog(CGameData& db) : CEnvoyCmdDialog(db) {}
    ~CIminzokuCmdDialog() override;

    // The city's envoy candidates and the tribes the force can address (quickest
    // first), shown by their rulers.
    void Init(int32_t city);
    ForeignTribeDecision GetDecision() const { return decision_; }
    void Open() override;
    void OnDecide() override;
    int32_t Tribe() const { return tribe_; }
    int32_t Months() const { return months_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }
    void RunTargetList(int32_t startView) override;
    void TakeTarget() override;
    void Refresh() override;

private:
    // The advisor's remark on the first opening for the player's force.
    void OpeningRemark();

    std::vector<int32_t> tribes_;  // in the rows' order
    int32_t tribe_ = -1;
    int32_t months_ = 0;
    ForeignTribeDecision decision_{};
};

// The whole commands from the main screen (allocators null: the system allocator).
// Return the result word.
int32_t RunGaikouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                           int32_t city);
int32_t RunIminzokuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t city);
