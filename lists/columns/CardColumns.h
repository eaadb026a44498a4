// The online card-battle mode's column sets: the user's officer cards (CNetUserCard,
// 26 columns: name, cost, level and experience, stats, troop type, tactic, rarity,
// special synthesis with the reference card, skills, deck membership) and the battle
// history (CNetHistory, 3 columns), with their view tables and the card helpers.
//
// The current deck and the special-synthesis table belong to the online client; the
// columns ask them through IOnlineCardQueries. Without an installed client there is no
// deck (column 24 empty, key 0) and no synthesis ("×" beside a reference card).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CNetCard;

class IOnlineCardQueries {
public:
    virtual ~IOnlineCardQueries() = default;
    // The unique ids of the user cards in the current deck's six slots (-1 empty).
    virtual std::array<int32_t, 6> CurrentDeck() const = 0;
    // The synthesis entry of two catalogue cards, -1 when they form none.
    virtual int32_t FindSpecialSynthesis(int32_t cardA, int32_t cardB) const = 0;
};
// Installs the online client's answers (null: no deck, no synthesis table).
void SetOnlineCardQueries(const IOnlineCardQueries* queries);

inline constexpr int32_t kUserCardColumnCount = 26;
inline constexpr int32_t kHistoryColumnCount = 3;

std::span<const ColumnDescriptor> UserCardListColumns();
std::span<const ColumnDescriptor> HistoryListColumns();
const ColumnDescriptor* GetUserCardColumn(int32_t column);
const ColumnDescriptor* GetHistoryColumn(int32_t column);
// A the online main dialog's card lists, B the deck editing and composition (view 0
// "関連" first); the history's one view.
ListPageTable UserCardViewsA();
ListPageTable UserCardViewsB();
ListPageTable HistoryViews();
// The pages the deck editing and the composition's two choices show as view 0.
const ListPage& UserCardDeckEditPage();
const ListPage& UserCardComposeFirstPage();
const ListPage& UserCardComposeSecondPage();

// The skill of skill column k (1-9): 10, 11, 12, 13, 14, 15, 17, 18, 19; -1 otherwise.
int32_t GetCardSkillId(int32_t k);
// The help message of a card skill: 6648-6653 for skills 10-15, 6654-6656 for 17-19,
// 0 for any other skill.
int32_t GetCardSkillMessageId(int32_t skill);
// The name of the tactic a catalogue card names; the empty text without one.
const char* GetNetCardTacticNameText(const CNetCard* card);
