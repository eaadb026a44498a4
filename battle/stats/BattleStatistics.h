// The program-wide battle statistics block (what every unit and headquarters
// did in the current battle, how long each side held the forts), the
// practice-hint tests, and the city battlefield values.
#pragma once

#include <cstdint>

#include "battle/core/BattleState.h"

class CCity;

struct BattleUnitRecord {
    int32_t officer;      // -1 none
    int32_t troopsLost;
    int32_t damageDealt;
    uint8_t kills;        // enemy units wiped out
    uint8_t secondCount;
    uint8_t tacticsUsed;
    uint8_t reserved;
};
static_assert(sizeof(BattleUnitRecord) == 16);

struct BattleStatistics {
    BattleUnitRecord units[36];
    BattleUnitRecord headquarters[2];
    BattleUnitRecord forts[6];
    int32_t fortHoldingTime[6][2];
    int32_t plansInForce[2];
    int32_t reservePoolsAtEnd[2];
    int32_t secondPoolsAtEnd[2];
    int32_t outcome[8];
};

BattleStatistics& GetBattleStatistics();
// Zeroes the block; officer ids, the forts' first words and the plans become -1.
void ResetBattleStatistics();
// Adds one tick (100 ms) to the holding time of each fort held by side 0 or 1;
// fortSides[i] is fort i's side, -1 when the fort does not exist.
void AddFortHoldingTicks(const int32_t (&fortSides)[6]);
// A side's share in percent of all fort holding time; 0 for side 2 or no time.
int32_t GetFortHoldingShare(int32_t side);
const BattleUnitRecord* GetUnitStatistics(int32_t side, int32_t slot);
int32_t GetUnitStatOfficer(int32_t side, int32_t slot);
int32_t GetUnitStatDamage(int32_t side, int32_t slot);
int32_t GetUnitStatKills(int32_t side, int32_t slot);
int32_t GetUnitStatCount(int32_t side, int32_t slot);
int32_t GetUnitStatTactics(int32_t side, int32_t slot);

// --- practice hints -----------------------------------------------------------------------
bool IsHintSystemActive(const battle::BattleState& scene);
// Active and hint n (0-127) not yet shown; false outside 0-127.
bool IsHintPending(int32_t hint, const battle::BattleState& scene);
void MarkHintShown(int32_t hint, const battle::BattleState& scene);  // the marks are mutable bookkeeping

// --- city battlefield values ----------------------------------------------------------------
// Gate values 0-2 of the first battlefield map: 0 above index 2, -1 without the map.
int32_t GetCityBattlefieldParam(const CCity& city, int32_t index);
// -1 stores none; otherwise clamped to 0..the gate maximum (capacity 0).
void SetCityBattlefieldParam(CCity& city, int32_t index, int32_t value);
// The main gate value of the first map (-1 without the map).
int32_t GetCityBattlefieldParam4(const CCity& city);
// -1 stores all ones; otherwise clamped to 0..the main gate maximum (capacity 1).
void SetCityBattlefieldParam4(CCity& city, int32_t value);
int32_t GetCitySecondBattlefieldParam(const CCity& city, int32_t index);
void SetCitySecondBattlefieldParam(CCity& city, int32_t index, int32_t value);
int32_t GetCitySecondBattlefieldParam4(const CCity& city);
void SetCitySecondBattlefieldParam4(CCity& city, int32_t value);

// --- small setters on army and tribe records ------------------------------------------------
// Word 13 bits 0-20 := min(value, 800,000) for a positive value, else 0.
void SetArmyAmountField(uint8_t* record, int32_t value);
// Word 15 bits 0-2 := 7 for -1, min(value, 2) for a positive value, else 0.
void SetArmyStateField(uint8_t* record, int32_t value);
// Word 1 := value clamped to 0..30,000.
void SetRecordValue30000(uint8_t* record, int32_t value);
