// The training choice of the candidate's month: up to six training cards in the order
// the rules offer them (three to a row), "情報", "抜擢武将", decide and cancel. Each card
// shows the training's name and its four lessons in rate order: an ability lesson as
// "統率 + 5" and its rate, a skill lesson as the skill's name with "修得" and its rate,
// or "修得済" when the candidate's officer has the skill already. Decide stays disabled
// until a card is clicked (11132); a cancel chooses nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/RuleTables.h"
#include "strategy/talent/screens/TalentCards.h"

class CGameData;
class CVexorSurface;

inline constexpr VxPoint kTrainingDialogSize{1024, 432};
inline constexpr int32_t kTrainingScreen = 125;
inline constexpr int32_t kTrainingHelp = 118;
inline constexpr int32_t kTrainingCardId = 0x5000;  // + card
inline constexpr VxPoint kTrainingCardSize{240, 160};
constexpr VxRect TrainingCardRect(int32_t i) {
    return {88 + (i % 3) * 304, 38 + (i / 3) * 197, kTrainingCardSize.x, kTrainingCardSize.y};
}

// The card face of a training for the candidate slot; false (nothing drawn) when the
// training names no record.
bool DrawTrainingCardFace(CGameData& db, CVexorSurface& face, int32_t trainingId, int32_t slot);
// The rate text of a lesson: "  %3d%%", or "修得済" for a skill the officer has.
std::string TrainingLessonRateText(CGameData& db, const TrainingLesson& lesson, int32_t slot);
// The label of a lesson: "統率 + 5" for an ability, the skill's name for a skill, "" else.
std::string TrainingLessonLabel(CGameData& db, const TrainingLesson& lesson);

class CSelectBattekiTrainingDialog final : public CStrategyBaseCmdDialog2 {
public:
    CSelectBattekiTrainingDialog(CGameData& db, int32_t slot, std::span<const int32_t> offered);
    ~CSelectBattekiTrainingDialog() override;

    int32_t ChosenTraining() const { return chosen_; }
    int32_t CardCount() const { return cards_.Count(); }
    CVexorNarButton& Card(int32_t i) { return cards_.Card(i); }
    CVexorStrButton* InfoButton() { return plate_.Info(); }
    CVexorStrButton* StatusButton() { return plate_.Status(); }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    bool CanDecide() const;

    CGameData& db_;
    int32_t slot_ = -1;
    std::array<int32_t, kTalentCardCapacity> offered_{-1, -1, -1, -1, -1, -1};
    int32_t count_ = 0;
    int32_t chosen_ = -1;
    CTalentCardGroup cards_;
    CTalentPlateButtons plate_;
};

// The dialog over the offer; the chosen training, or -1. An empty offer opens nothing.
int32_t RunSelectBattekiTrainingDialog(CGameData& db, int32_t slot, std::span<const int32_t> offered);
