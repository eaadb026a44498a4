// Raising a facility to the next level of its kind (the AI's
// IssueExtensionOrder): the district pays at once, the upgrade then runs for
// its turns. The city view asks CheckHouseUpgrade, then ConfirmHouseUpgrade
// or, for an upgrade under way, CancelHouseUpgrade.
#pragma once

#include <cstdint>

class CGameData;
struct CommandReason;
struct RuleRequest;

inline constexpr int32_t kUpgradeTooPoor = 10237;
inline constexpr int32_t kUpgradeUnderConstruction = 10238;
inline constexpr int32_t kUpgradeUnderWay = 10239;
inline constexpr int32_t kUpgradeTopLevel = 10240;
inline constexpr int32_t kUpgradeNoFacility = 10243;
inline constexpr int32_t kUpgradeCancelQuestion = 10472;
inline constexpr int32_t kUpgradeStartSound = 31;

// 1 when the upgrade command may be used on the facility: it can be paid for
// (no reason), or an upgrade is under way (10239, so it can be cancelled).
// Otherwise 0 with the reason: 10243 an empty slot, 10238 still being built,
// 10240 the top level, 10237 the district cannot pay. A facility id outside
// 0-479 or one without a district gives 0 without a reason.
int32_t CheckHouseUpgrade(CGameData& db, int32_t facility, CommandReason* reason);

// The question before an upgrade: by the facility kind, the cost (number 0),
// the turns (number 1) and the type's name (text 0); kinds 0-2 add the output
// of the current and the next type in the city (numbers 2 and 3), kind 7 the
// capacity per level (parameter 391) now and after. The message id is 10473
// (kinds 0, 1), 10474 (2), 10477 (7), 10475 (6), 10476 (3, 5) or 10478.
// False when the facility cannot be upgraded (empty, top level, no district).
bool BuildHouseUpgradeQuestion(CGameData& db, int32_t facility, RuleRequest& out);

// Asks the question and, on yes, starts the upgrade with the start sound.
// 1 when started; 0 on no, and 0 without a question for a facility the check
// refuses to start (it changes nothing then).
int32_t ConfirmHouseUpgrade(CGameData& db, int32_t facility);

// Asks (10472: the refund as number 0, the type's name as text 0) and, on yes,
// stops the upgrade under way and refunds its cost as it stands now. 1 when
// cancelled; 0 on no, and 0 without a question for a facility without a
// district or without an upgrade under way (nothing to refund).
int32_t CancelHouseUpgrade(CGameData& db, int32_t facility);

// Stops the upgrade under way without asking and refunds its cost as it stands
// now: what CancelHouseUpgrade does on yes, and what a new construction over
// the slot does first. 1 when one was stopped; 0, with nothing changed, for a
// facility without a district or without an upgrade under way.
int32_t RefundHouseUpgrade(CGameData& db, int32_t facility);

// Stores the upgrade turns (0-12) and charges the upgrade cost to the city's
// district. Returns the district's gold afterwards: 0 when it reached 0 or
// below, and 0 with nothing changed for a facility that does not exist, has no
// district or has no next level (no cost to pay).
int32_t StartHouseUpgrade(CGameData& db, int32_t facility);
