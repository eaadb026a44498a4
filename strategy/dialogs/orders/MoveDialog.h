// The move dialog: the player picks a target city the source city reaches through its
// own force's cities and any number of the source city's free officers; the runner hands
// the decision to IssueMoveOrders (one move unit per officer).
#pragma once

#include <array>
#include <cstdint>

#include "strategy/commands/MoveOrders.h"
#include "strategy/dialogs/orders/OrderDialogParts.h"

inline constexpr int32_t kMoveDialogWidth = 976;
inline constexpr int32_t kMoveDialogHeight = 406;
inline constexpr int32_t kMoveDialogScreen = 9;
inline constexpr int32_t kMoveHelpTopic = 11;
inline constexpr int32_t kMoveViceroyNotice = 10277;
inline constexpr int32_t kMoveUnguardedQuestion = 10281;
inline constexpr int32_t kNarrationNoTargetCity = 5003;

class CIdouCmdDialog final : public CMainCmdDialog {
public:
    explicit CIdouCmdDialog(CGameData& db) : CMainCmdDialog(db) {}
    ~CIdouCmdDialog() override;

    // The source city, its free officers (free first, ablest first) and the cities it
    // reaches (nearest first).
    void Init(int32_t city);
    MoveDecision GetDecision() const { return decision_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t TargetCity() const { return target_; }
    int32_t Turns() const { return turns_; }
    const std::vector<int32_t>& SelectedOfficers() const { return selected_; }
    CPickStrip& Cities() { return cities_; }
    CPickStrip& Officers() { return officers_; }
    CVexorNarButton& ListButton(int32_t i) { return listButtons_[static_cast<std::size_t>(i)]; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    bool ViceroyNoticeShown() const { return viceroyNotice_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    void UpdateTarget(bool refresh);
    void CollectOfficers();
    void UpdateDecideButton();

    int32_t city_ = -1;
    int32_t district_ = 0;
    int32_t target_ = -1;
    int32_t targetDistrict_ = 0;
    int32_t turns_ = 0;
    std::vector<int32_t> selected_;
    CPickStrip cities_;
    CPickStrip officers_;
    std::array<CVexorNarButton, 3> listButtons_{};
    std::array<CParamView2, 4> panels_{};
    MoveDecision decision_{};
    bool viceroyNotice_ = false;
    bool built_ = false;
};

// The whole command from the main screen: the dialog over the city (allocators null:
// the system allocator) and, when decided, IssueMoveOrders. Returns the result word.
int32_t RunIdouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                         int32_t city);
