// Officer values that the officer lists show and the rules read as well: the age key,
// the loyalty key, the command an officer is carrying out, the worth of his consumable
// plans and where his biography text is kept. The lists call these; the rules that sort
// or judge officers by the same values call them too, so both agree.
#pragma once

#include <cstdint>

class CGameData;
class CPerson;

// Current year minus birth year plus 1, without any range test; -1 for no officer.
int32_t GetPersonAgeKey(CGameData& db, const CPerson* officer);

// His loyalty as the lists and command dialogs read it: -1 for no officer, for one
// outside a force, for a ruler and for a close kin of his ruler (kinship above 1);
// otherwise the stored loyalty, at most 100.
int32_t GetPersonLoyaltyKey(CGameData& db, const CPerson* officer);

// What an officer is doing. Target kinds: 0 force, 1 city, 2 officer, 3 special troop,
// 4 secret plan, 5 technology, 7 none.
struct OfficerCommandInfo {
    int32_t command = -1;   // 0-14, -1 none
    int32_t targetKind = 7;
    int32_t target = 0;
    int32_t turns = 0;      // 255: no end, -1: not applicable
};
inline constexpr int32_t kNoTargetKind = 7;
inline constexpr int32_t kEndlessTurns = 255;
// Fills *info and returns true; false for a missing officer (info untouched). An
// officer outside a force who is no prisoner: command -1, turns -1, target -1. One in
// neither an action unit nor an army: command -1, kind 7, target 65535, turns 255. In an
// army: command 14, kind 1, the army's target city, turns 255. In an action unit: the
// unit's command with its target kind; the target and the remaining turns of the unit
// for the commands that have one (3, 5, 6, 8, 10-13; 8 keeps turns 255).
bool GetOfficerCommandInfo(CGameData& db, int32_t officer, OfficerCommandInfo* info);

// The consumable-plan value: over his plan slots whose plan exists and is consumable
// (category 2), the sum of the plan's base cost plus 256; -1 when he holds none.
int32_t GetConsumablePlanValue(CGameData& db, const CPerson& officer);
// Whether a plan slot's plan exists and is consumable.
bool IsConsumablePlan(CGameData& db, int32_t plan);

// Where an officer's biography text lies: a message of the message store, a biography
// record of the scenario, the biography of a user-made officer record, or nowhere.
struct BiographySource {
    enum Kind : int32_t { None, Message, BiographyRecord, MadeOfficer } kind = None;
    int32_t number = -1;  // the message, the biography record or the user-made slot
};
// By id: 0-749 message 15000 + id; 750-785 biography record id - 600; 800-899 message
// 14950 + id; 900-999 message 14889 + id; 1000-1149 user-made slot id - 1000; 1150-1299
// message 14704 + id; 1300-1349 message 14482 + id; none otherwise.
BiographySource GetPersonBiographySource(int32_t officer);
