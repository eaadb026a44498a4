// The officer encyclopedia's progress: the officers the player has met are
// revealed (across games, in the system record), and revealing enough of the
// collection unlocks three groups of special officers with an announcement.
#pragma once

#include <cstdint>

class CGameData;
struct RuleHooks;

// Runs for the player's force (force -1 or an id naming no force counts as
// the player's); any other force's call changes nothing. The system data are
// written only when a revealed bit or an unlock changed.
void RecordMetOfficers(CGameData& db, int32_t force);

// Whether the encyclopedia may reveal the officer, and whether he counts
// towards the collection (given his record is valid).
bool MayRevealOfficer(int32_t id);
bool CountsTowardsCollection(int32_t id);

// Installs RecordMetOfficers as the encyclopedia step of a rule-hook set.
void InstallPersonDictionaryHook(RuleHooks& hooks);
