// The move command: officers of a city march to another city of their force.
// Each officer becomes a one-officer move unit that the turn progression
// carries out when its turns have run down. The move dialog and the AI (its
// IssueMoveOrder) give their decisions to IssueMoveOrders.
//
// The check and the candidate queries read the game data only; the candidate
// queries leave their sort values in the list sort state, as the list windows
// expect them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/sorting/ObjectSort.h"

class CGameData;
struct CommandReason;

inline constexpr int32_t kMoveNoticeMessage = 10278;
inline constexpr int32_t kOrderGivenSound = 23;
inline constexpr int32_t kOrderGivenVoice = 3;
inline constexpr int32_t kMoveDecisionCapacity = 1500;

// The move dialog's decision; the AI fills the same record with quiet 1.
struct MoveDecision {
    std::array<int32_t, kMoveDecisionCapacity> officers{};  // in list order
    int32_t count = 0;
    int32_t turns = 0;        // march turns from the source to the target city
    int32_t targetCity = -1;  // 0-39
    int32_t quiet = 0;        // 1: no voice, sound or notice
};

// 1 when officers of the city can be sent somewhere; 0 with the reason stored:
// 10275 nobody free to go, 10276 no city of the force within reach (or the
// only free officer is a viceroy and no reachable city lies in his district).
// A city id that names no city gives 0 without a reason.
int32_t CheckIdouCommand(CGameData& db, int32_t city, CommandReason* reason);

// The officers free to go, free officers first, then the ablest (sum of the
// four abilities), then by id. Returns the count written (the first out.size()).
int32_t ListMoveOfficers(CGameData& db, int32_t city, std::span<int32_t> out);
// The officers a command may take in the city, sorted by the officer sort
// keys; the first out.size() of them are written. Returns the count written.
int32_t ListSortedCityOfficers(CGameData& db, int32_t city, std::span<int32_t> out, std::span<const int32_t> keys,
                               std::span<const int32_t> ascending);
// The cities the source reaches through its own force's cities, nearest first
// (march turns), ties by id. Returns the count.
int32_t ListMoveTargets(CGameData& db, int32_t city, std::span<int32_t, 40> out);

// A viceroy does not leave his district: with a target in another district
// than the source city, he cannot be chosen.
bool MoveTargetExcludesOfficer(CGameData& db, int32_t sourceCity, int32_t targetCity, int32_t officer);
// The officer list after a change of target (-1 none): every entry enabled
// except the excluded viceroys, which are also deselected. Returns how many
// were excluded (the dialog tells the player once per dialog when not 0).
int32_t ApplyMoveTarget(CGameData& db, int32_t sourceCity, int32_t targetCity, std::span<SortListEntry> officers);

// Whether sending `leaving` officers out of the city leaves a city of the
// player's ruler district that borders a hostile force without an officer
// (members of research units count as present). The district is the one the
// order comes from. The move dialog asks before such an order; so do the
// envoy dialogs for their one officer.
bool LeavesCityUnguarded(CGameData& db, int32_t city, int32_t district, int32_t leaving);
// The move dialog's question before an order of `selected` officers.
bool MoveLeavesCityUnguarded(CGameData& db, int32_t sourceCity, int32_t selected);

// Queues one move unit per officer (the AI's IssueMoveOrder). Ids that name no
// officer, officers not in a city and repeated ids are skipped; the count is
// held to the record's capacity. Unless quiet, when the group's spokesman
// belongs to the player's ruler district he speaks the notice with the number
// of units created. Returns whether any unit was created; a target that names
// no city refuses with nothing changed.
bool IssueMoveOrders(CGameData& db, const MoveDecision& decision);
bool IssueMoveOrders(CGameData& db, std::span<const int32_t> officers, int32_t targetCity, int32_t turns,
                     int32_t quiet);
