// The war command dialogs' place in the program: the main screen's command rows 23-25
// (summons, sortie, punitive expedition) get their runners, and the war phases get the
// windowed player choices (the departure-city list, the questions, the sortie and
// punitive dialogs on the prepared order).
#pragma once

#include <span>

#include "strategy/commands/sortie/WarSorties.h"

inline constexpr int32_t kDepartureListCode = 6;

// The player's choices through the screens. While the program is closing every
// choice answers at once: lists close, questions say yes, dialogs cancel.
class CWindowedWarSortieChoices final : public IWarSortieChoices {
public:
    int32_t ChooseDepartureCity(CGameData& db, std::span<const int32_t> candidates) override;
    bool Ask(CGameData& db, int32_t messageId, int32_t value) override;
    int32_t DecideOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) override;
    int32_t DecideOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) override;
    bool Closing() const override;
};

void InstallWarDialogs();
void RemoveWarDialogs();
