// The transport command's decision and its execution: an officer carries
// troops and the seven city goods from a city of his force to another. The
// transport dialog and the AI both hand a TransportCommand to
// ExecuteTransportCommand, which queues the transport (command 11) and takes
// the goods out of the source city and the food out of its district at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CActionUnit;
class CGameData;
struct CommandReason;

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

// --- the command's check, candidates and the dialog's logic -------------------------------------

inline constexpr int32_t kTransportNobody = 10529;        // no officer in the city
inline constexpr int32_t kTransportNowhere = 10530;       // no destination worth a transport
inline constexpr int32_t kTransportNothingToSend = 10531;  // neither troops with food nor goods
inline constexpr int32_t kTransportNothingChosen = 10532;  // every amount 0
inline constexpr int32_t kTransportNoOfficer = 5001;
inline constexpr int32_t kTransportNoDestination = 5003;
inline constexpr int32_t kTransportViceroyStays = 10277;  // the viceroy cannot enter a city of another district
inline constexpr int32_t kTransportFoodQuestion = 10533;  // the district's food would fall below parameter 443
inline constexpr int32_t kTransportTroopsQuestion = 10534;   // a border city keeps fewer than 1000 troops
inline constexpr int32_t kTransportOfficersQuestion = 10535;  // a border city keeps one officer or none

// The eight amounts of a transport: troops, then the goods types 0-6.
using TransportAmounts = std::array<int32_t, 8>;

// 1 when a transport may start in the city; 0 with the reason stored: 10529
// nobody to send, 10531 neither troops that can go (troops, and food in the
// district or the boosted plan 4) nor goods, 10530 no destination. A missing
// city, district or force gives 0 without a reason.
int32_t CheckYusouCommand(CGameData& db, int32_t city, CommandReason* reason);

// The most a transport from the source to the destination with the officer
// (-1 none: no carrying capacity) may take: troops within the source's, the
// destination's room, the officer's capacity (parameter 382 x his maximum
// troops + parameter 442) and what the district's food feeds for the journey
// (skipped under the boosted plan 4; none at a force rate of 0); each good
// within the source's stock and the destination's room. Every value is at
// least 0, and all are 0 without a path between the cities.
TransportAmounts ComputeTransportLimits(CGameData& db, int32_t source, int32_t destination, int32_t officer);

// For each city, a value above 0 when a transport there makes sense, else -1;
// returns how many there are (0 for a missing city).
int32_t ListTransportTargets(CGameData& db, int32_t source, std::span<int32_t, 40> out);
// The destination list of the runner: those cities, fewest transport turns
// first, ties by id. Returns the count.
int32_t ListTransportTargetCities(CGameData& db, int32_t source, std::span<int32_t, 40> out);
// The dialog's officers: those free for a command in the source, officers in
// no action unit first, then the largest maximum troops, then by id. Returns
// the count written.
int32_t ListTransportOfficers(CGameData& db, int32_t source, std::span<int32_t> out);

// What the dialog shows and allows for a command as the player set it; the
// command's amounts are cut to the limits and its turns and food cost filled,
// and "enter" is withdrawn when it is not allowed.
struct TransportPreview {
    TransportAmounts limits{};
    int32_t foodLeft = 0;     // the source district's food after the cost
    int32_t carryable = -1;   // parameter 382 x the officer's maximum troops; -1 without officer
    int32_t decideReason = 0;  // 0 enabled, else 5001, 5003 or 10532
    int32_t enterReason = 0;   // 0 "enter" allowed, else 10277
    int32_t bulkReason = 0;    // the bulk entry: 0 or 5001
    bool allMinimum = false;   // "all to minimum" enabled
    bool allMaximum = false;   // "all to maximum" enabled
};
TransportPreview PreviewTransport(CGameData& db, TransportCommand& command);
// Every amount of the command set to its limit ("all to maximum").
void SetTransportToMaximum(CGameData& db, TransportCommand& command);

// The decision's questions, asked in turn until one is refused: the food left
// below parameter 443 (10533), then in the player's ruler district a border
// city left with fewer than 1000 troops (10534) or with one officer or none
// (10535). True to go ahead.
bool ConfirmTransport(CGameData& db, const TransportCommand& command);
