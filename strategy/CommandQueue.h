// Commands that take time are queued as action units. Every order of the
// command dialogs and of the AI creates its unit through one of these
// routines, and a busy officer's running command is cancelled through them.
//
// Each creation routine takes the lowest free unit (null when all 1300 are in
// use, and then nothing changes), clears it and sets it up. A request whose
// officer, city or facility id names no record creates nothing.
#pragma once

#include <array>
#include <cstdint>

class CActionUnit;
class CGameData;

struct MoveRequest {
    int32_t leader = -1;
    int32_t district = -1;
    int32_t homeCity = -1;
    int32_t targetCity = -1;
    int32_t turns = 0;
};

struct TransportRequest {
    int32_t leader = -1;
    int32_t troops = 0;
    int32_t homeCity = -1;
    int32_t targetCity = -1;
    std::array<int32_t, 7> amounts{};
    int32_t turns = 0;
    int32_t turnBack = 0;
};

// An officer posted to a facility (house id 0-479).
struct PostingRequest {
    int32_t officer = -1;
    int32_t facility = -1;
};

struct StratagemRequest {
    int32_t leader = -1;
    int32_t facility = -1;
    int32_t district = -1;
    int32_t city = -1;
};

struct ResearchRequest {
    int32_t city = -1;
    int32_t technology = -1;
    std::array<int32_t, 2> researchers{-1, -1};
    int32_t turns = 0;
    std::array<int32_t, 2> facilities{-1, -1};
};

struct ManufactureRequest {
    int32_t maker = -1;
    int32_t product = -1;
    int32_t facility = -1;
};

struct RecruitRequest {
    int32_t recruiter = -1;
    int32_t target = -1;  // the officer to win, -1 for anyone recruitable
    int32_t facility = -1;
};

// A move (kind 12): the leader alone, the given district, origin, target and turns.
CActionUnit* CreateMoveCommand(CGameData& db, const MoveRequest& request);
// A transport (kind 11) from the leader's district.
CActionUnit* CreateTransportCommand(CGameData& db, const TransportRequest& request);
// Facility work (kinds 0, 1, 2, 9): the officer alone from his district and
// city, no target, no turns, the facility as his task.
CActionUnit* CreateCollectGoldCommand(CGameData& db, const PostingRequest& request);
CActionUnit* CreateCollectFoodCommand(CGameData& db, const PostingRequest& request);
CActionUnit* CreateRecruitSoldiersCommand(CGameData& db, const PostingRequest& request);
CActionUnit* CreateInspectionCommand(CGameData& db, const PostingRequest& request);
// A stratagem (kind 4) at the facility.
CActionUnit* CreateStratagemCommand(CGameData& db, const StratagemRequest& request);
// Research (kind 6): both researchers, the city's district, the technology as target.
CActionUnit* CreateResearchCommand(CGameData& db, const ResearchRequest& request);
// Manufacture (kind 3): the product as target and 0 turns (the order sets them).
CActionUnit* CreateManufactureCommand(CGameData& db, const ManufactureRequest& request);
// Search (kind 7) at the facility.
CActionUnit* CreateSearchCommand(CGameData& db, const PostingRequest& request);
// Officer recruitment (kind 8): the officer to win as target; the unit's flag
// is set when that officer would refuse at once.
CActionUnit* CreateRecruitCommand(CGameData& db, const RecruitRequest& request);

// Ends the command without effect: its members stand in the unit's origin
// city again and the unit is released.
void Cancel(CGameData& db, CActionUnit& unit);
// Nothing for a null or free unit.
void CancelUnitCommand(CGameData& db, CActionUnit* unit);
// While the officer stands in an action unit (at most 256 rounds, logged when
// reached), that unit's command is cancelled. Used before a busy officer gets
// a new task. An id that names no officer does nothing.
void CancelOfficerCommand(CGameData& db, int32_t officer);
