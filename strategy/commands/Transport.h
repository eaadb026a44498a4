// The transport command's decision and its execution: an officer carries
// troops and the seven city goods from a city of his force to another. The
// transport dialog and the AI both hand a TransportCommand to
// ExecuteTransportCommand, which queues the transport (command 11) and takes
// the goods out of the source city and the food out of its district at once.
#pragma once

#include <array>
#include <cstdint>

class CActionUnit;
class CGameData;

inline constexpr int32_t kTransportNoticeMessage = 10536;
inline constexpr int32_t kTransportOrderSound = 24;

struct TransportCommand {
    int32_t officer = -1;      // the executing officer
    int32_t source = -1;       // city that sends
    int32_t destination = -1;  // city that receives
    int32_t troops = 0;
    std::array<int32_t, 7> equipment{};  // city goods types 0-6
    int32_t turns = 0;
    int32_t foodCost = 0;   // food taken from the source city's district
    int32_t enterFlag = 0;  // 1: the officer stays in the destination; 0: he comes back
};

// The food a transport of the troops eats: the transport turns from the
// destination to the source (1 while the source's force runs plan 4) times the
// troops scaled by the source force's rate. 0 for a missing city, no path or
// fewer than 1 troop; held within 0..2147483647.
int32_t TransportFoodCost(CGameData& db, int32_t destination, int32_t source, int32_t troops);

// Queues the transport and takes the troops and goods out of the source city
// (each within 0..what the city holds; the city's goods-on-the-road counters
// rise by the same amounts) and the food cost out of the source district.
// In the player's ruler district the officer announces it. Returns the unit,
// or null with nothing changed when the officer or a city names no record,
// the source has no district, or all 1300 units are in use.
CActionUnit* ExecuteTransportCommand(CGameData& db, const TransportCommand& command);
