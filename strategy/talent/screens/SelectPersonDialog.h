// The candidate choice of the talent discovery: up to five cards, each the candidate's
// portrait with a lower panel holding a one-line comment on his aptitudes and his
// skills' labels; "情報", decide and cancel. The cards come in the order given; decide
// stays disabled until a card is clicked (11121); cancel asks first (11120).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/TalentCards.h"

class CGameData;
class CVexorSurface;

inline constexpr VxPoint kSelectPersonDialogSize{1024, 370};
inline constexpr int32_t kSelectPersonScreen = 127;
inline constexpr int32_t kSelectPersonHelp = 442;
inline constexpr int32_t kCandidateCardId = 0x20000;  // + card
inline constexpr VxPoint kCandidateCardSize{190, 268};
constexpr VxRect CandidateCardRect(int32_t k) { return {11 + 203 * k, 53, kCandidateCardSize.x, kCandidateCardSize.y}; }

// One aptitude of the comment: entry 0 leadership, 1 war, 2 politics, 3 intelligence.
struct CandidateAptitude {
    int32_t entry = 0;
    int32_t value = 0;
};
// The candidate's four aptitudes, highest first; equal values keep the entry order.
std::array<CandidateAptitude, 4> SortCandidateAptitudes(CGameData& db, int32_t slot);
// The comment's message id and its two names: 11115 for the strong fifth candidate,
// else 11116-11119 by the aptitudes and the balance parameters 576-578.
struct CandidateComment {
    int32_t message = -1;
    const char* first = "";
    const char* second = "";
};
CandidateComment ChooseCandidateComment(CGameData& db, int32_t slot, bool strong);
// The parts of the card, each onto the card's surface (card coordinates).
void DrawCandidatePortrait(CVexorSurface& card, int32_t portrait);
void DrawCandidateComment(CGameData& db, CVexorSurface& card, int32_t slot, bool strong);
void DrawCandidateSkillLabels(CGameData& db, CVexorSurface& card, int32_t slot);

class CBattekiSelectPersonDialog final : public CStrategyBaseCmdDialog2 {
public:
    CBattekiSelectPersonDialog(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong);
    ~CBattekiSelectPersonDialog() override;

    // The chosen candidate slot, -1 until a card is clicked or after a cancel.
    int32_t ChosenSlot() const { return chosen_; }
    int32_t CardCount() const { return cards_.Count(); }
    CVexorNarButton& Card(int32_t k) { return cards_.Card(k); }
    CVexorStrButton* InfoButton() { return plate_.Info(); }

    void OnEvent(const ViewNotification& n) override;
    void OnCancel() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    std::array<TalentCandidateCard, 5> shown_{};
    int32_t count_ = 0;
    bool strong_ = false;
    int32_t chosen_ = -1;
    CTalentCardGroup cards_;
    CTalentPlateButtons plate_;
};

// The dialog over the cards; the chosen slot, or -1.
int32_t RunCandidateSelectionDialog(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong);
