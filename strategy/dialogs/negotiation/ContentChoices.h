// The choice behind each of the twenty content and condition buttons of the
// negotiation dialog: tribute asks first and decides the step, the treaties and
// "なし" write their pair at once, a reinforcement picks a city from the list,
// goods, treasures and prisoners open their pickers, techniques their list. Every
// list and picker opens with the current value selected; cancelling changes
// nothing.
#pragma once

#include <cstdint>
#include <span>

#include "strategy/dialogs/negotiation/NegotiationSubDialog.h"

inline constexpr int32_t kTributeQuestion = 10934;
inline constexpr int32_t kCityListCode = 28;
inline constexpr int32_t kTechniqueListCode = 98;
inline constexpr int32_t kTechniqueListScreenCode = 139;

enum ContentChoiceResult : int32_t {
    kChoiceNone = 0,     // nothing chosen: the page stays open
    kChoiceMade = 1,     // the proposal holds the choice: back to the saved mode
    kChoiceDecides = 2,  // tribute: the step is decided at once
};

// Everything a choice needs beside the proposal.
struct ContentChoiceContext {
    const NegotiationParties* parties = nullptr;
    int32_t savedMode = 0;
    std::span<const int32_t> candidateCities;
    NegotiationConditionTable table;
    NegotiationSubDialogPlace place;
};

// The choice of the button (0-19), as the dialog's page runs it for a pressed, enabled button.
int32_t RunContentChoice(CGameData& db, NegotiationProposal& proposal, int32_t button, const ContentChoiceContext& c);
// The two list choices on their own.
int32_t ChooseReinforcementCity(CGameData& db, NegotiationProposal& proposal, const ContentChoiceContext& c);
int32_t ChooseNegotiationTechnique(CGameData& db, NegotiationProposal& proposal, int32_t button,
                                   const ContentChoiceContext& c);
