// SetOfficerStatus: the one way an officer's status changes. Beside the status
// it keeps his place, the rosters and officer lists of his city and foreign
// city, his district's captive list, the month of a capture and the state of
// the treasures he owns consistent.
//
// The work depends on the old status (row) and the new status (column); the
// transition table is data (StatusTransitionAt), each cell naming one step.
#pragma once

#include <cstdint>

class CGameData;

// Officer status values 0-6 (the new status is 0-5).
inline constexpr int kStatusRows = 7;
inline constexpr int kStatusColumns = 6;

// The steps of the transition table. Steps that work on one officer list of a
// city carry that list in StatusTransition::list.
enum class StatusStep : uint8_t {
    None,
    PlaceTreasures0,     // set place; treasures 0
    Treasures0,          // treasures 0 only
    Treasures1,          // treasures 1 only
    Stamp,               // the capture month only
    PlaceNone,           // place none only
    Revive0,             // status 0; set place; treasures 0
    Appear,              // A: status 1, into list 3 of his city
    Free,                // B(k): status 2 from list k
    Serve,               // C(k): status 3 from list k
    Die,                 // D(k): status 5, out of list k
    Hide,                // E(k): status 1 from list k
    ServingHide,         // F
    ServingFree,         // G
    ServingMove,         // H
    Join,                // J
    ServingCaptured,     // K
    ServingDie,          // L
    MoveInList,          // M(k)
    PrisonerFree,        // N
    PrisonerServe,       // P
    PrisonerMove,        // Q
    PrisonerDie,         // R
    DeadFree,            // S
};

struct StatusTransition {
    StatusStep step = StatusStep::None;
    int8_t list = -1;  // the city officer list the step works on, -1 none
};

// The cell for an old status 0-6 and a new status 0-5 (None outside).
StatusTransition StatusTransitionAt(int32_t oldStatus, int32_t newStatus);

// officer: officer id; newStatus 0-5; place: the location code to store, -1
// keeps the current one; quiet is handed to the roster operations. Nothing
// happens for an id without a record or a new status outside 0-5.
void SetOfficerStatus(CGameData& db, int32_t officer, int32_t newStatus, int32_t place, int32_t quiet);
void SetOfficerStatus(int32_t officer, int32_t newStatus, int32_t place, int32_t quiet);
// SetOfficerStatus (officer, newStatus, city, 1).
void SetOfficerStatusInCity(CGameData& db, int32_t city, int32_t officer, int32_t newStatus);

// The city where the officer is, -1 without a record, when dead (5) or of
// status 6, or when his place gives no city.
int32_t GetOfficerCityId(CGameData& db, int32_t officer);
// The foreign city 0-5 where the officer is, -1 otherwise (same exclusions).
int32_t GetOfficerForeignCityId(CGameData& db, int32_t officer);
// The city of the officer named in the game progress record (word 66 bits
// 0-11), -1 when he is missing or dead.
int32_t GetProgressOfficerCityId(CGameData& db);
