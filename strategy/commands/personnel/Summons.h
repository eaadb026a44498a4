// The summons command: officers of the player's force in other cities are
// called into one city. Each summoned officer becomes a one-officer move unit
// (kind 12) that marches when the force's turn carries its commands out.
//
// The check, the candidate list, the decision's question and the execution
// are here; the dialog shows the candidates, takes the player's picks and
// hands them to ConfirmSummons and ExecuteYobiyoseCommand. The strategic AI
// calls ExecuteYobiyoseCommand with a decision of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
struct CommandReason;

inline constexpr int32_t kSummonsNoSource = 10282;       // no city of the force within reach
inline constexpr int32_t kSummonsNobody = 10283;         // cities within reach, nobody to call
inline constexpr int32_t kSummonsEmptiesCity = 10284;    // question: a border city would be left empty
inline constexpr int32_t kSummonsNoticeMessage = 10278;  // the spokesman's departure notice
inline constexpr int32_t kSummonsNothingChosen = 5001;   // the decide button's narration while nobody is picked
inline constexpr int32_t kSummonsCapacity = 1500;

// The summons decision (the dialog's result block).
struct SummonsCommand {
    std::array<int32_t, kSummonsCapacity> officers{};
    int32_t count = 0;
    int32_t targetCity = -1;
};

// The officers of the source city who may be called into the target city:
// the city's officers free for a command (no one in an army; action units of
// kinds 6 and 10-13 hold theirs), without the source district's viceroy when
// the two cities lie in different districts. At most out.size() are written;
// returns the count written (0 for a missing city).
int32_t ListSummonableOfficers(CGameData& db, int32_t sourceCity, int32_t targetCity, std::span<int32_t> out);

// 1 when some city the target reaches through its force's cities has an
// officer to call; 0 with the reason stored: 10282 no city within reach, 10283
// nobody to call. A city id that names no city gives 0 without a reason.
int32_t CheckYobiyoseCommand(CGameData& db, int32_t targetCity, CommandReason* reason);

// The dialog's candidates: every summonable officer of every city within
// reach, nearest city first (march turns from the target, left as each
// officer's sort value A), then by his city, the ablest (sum of the four
// abilities) first, then by id. Every officer fits (1500). Returns the count.
int32_t ListSummonsCandidates(CGameData& db, int32_t targetCity, std::span<int32_t, kSummonsCapacity> out);

// The decide button's state for `selected` picks: 0 enabled, else the
// narration shown while it is disabled.
int32_t SummonsDecideReason(int32_t selected);

// The cities the picks would leave without an officer while they border a
// hostile city, when the target lies in the player's ruler district (officers
// in research units count as present): their number and the first of them.
struct SummonsRisk {
    int32_t cities = 0;
    int32_t firstCity = -1;
};
SummonsRisk FindSummonsRisk(CGameData& db, int32_t targetCity, std::span<const int32_t> selected);

// The decision's question: with cities at risk, the player is asked (10284,
// the first city tagged, their number as number 0); true to go ahead.
bool ConfirmSummons(CGameData& db, const SummonsCommand& command);

// Queues one move unit per officer (ids that name no officer or one in no
// city, and repeats, are skipped; a count above 1500 is cut with a log line);
// each unit marches for the turns from the target to his city. The spokesman
// (viceroys, then governors, then the trait value, then the lowest id) speaks
// the notice with the count when the target city lies in the player's ruler
// district. Returns 1 when the notice was shown, else 0 (the units are made
// all the same); a target that names no city changes nothing.
int32_t ExecuteYobiyoseCommand(CGameData& db, const SummonsCommand& command);
