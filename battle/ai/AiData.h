// The battle AI's data: the layout of each battlefield (layout flags, the ten
// strategic points with their phases, routes and gate facings) and the tactic
// table (a score bonus and a condition class per tactic id), read from their
// resources with every size and range checked.
#pragma once

#include <array>
#include <cstdint>

class IBtlFocusableObj;

namespace battle {

class IBattleResources;

inline constexpr int32_t kAiLayoutResource = 666;
inline constexpr int32_t kAiPointResource = 667;
inline constexpr int32_t kAiTacticResource = 668;
inline constexpr int kAiPoints = 10;
inline constexpr int kAiPhases = 8;
inline constexpr int kAiRoutes = 8;
inline constexpr int kAiRecords = 32;
inline constexpr int kAiPointBytes = 60;
inline constexpr int kAiRecordBytes = kAiPoints * kAiPointBytes;
inline constexpr int kAiTactics = 255;
inline constexpr int kAiTacticBytes = kAiTactics * 8;
inline constexpr int kAiTacticClasses = 26;
inline constexpr uint8_t kNoAiPoint = 255;

// Point flag bits.
enum AiPointFlag : uint32_t {
    kPointSortie = 0x1,
    kPointApproachA = 0x40,
    kPointApproachB = 0x80,
    kPointHeldBySide0 = 0x100000,
    kPointHeldBySide1 = 0x200000,
    kPointUnderAttack = 0x400000,
    kPointInCombat = 0x800000,
    kPointNoPhase = 0x1000000,
};

struct AiPoint {
    bool valid = false;  // the cell lies in 64-196 on both axes
    int32_t cellX = 0, cellY = 0;
    std::array<uint8_t, kAiPhases> weight{}, priority{}, open{};
    // 1-based position on route r (index r - 1), 0 when not on it.
    std::array<uint8_t, kAiRoutes> routeOrder{};
    uint32_t flags = 0;
    uint8_t linked = kNoAiPoint, fallback = kNoAiPoint;
    int32_t facing = -1;  // 0-3, -1: no approach positions
    IBtlFocusableObj* object = nullptr;

    bool InPhase(int32_t p) const { return p >= 0 && p < kAiPhases && weight[static_cast<std::size_t>(p)] != 0; }
};

struct AiLayoutData {
    uint32_t layoutFlags = 0;
    std::array<AiPoint, kAiPoints> points{};
};

struct AiTacticEntry {
    int32_t bonus = 0;
    int32_t aiClass = 0;  // 0-25; -1 when the data named another class
};
using AiTacticTable = std::array<AiTacticEntry, kAiTactics>;

// The battlefield layout number minus one (the map view's layout number): 0-26 for map codes 0-44, 0-4 for 45-49, -1 otherwise.
int32_t BattlefieldLayoutIndex(int32_t mapCode);
// The record index 0-31 of the AI data (-1 outside 0-49).
int32_t AiRecordIndex(int32_t mapCode);
bool IsSpecialBattlefieldCode(int32_t mapCode);

// Parses one 60-byte point record.
AiPoint ParseAiPoint(const uint8_t* bytes);
// Reads the record of a map code from 666 and 667 (zero data and a log line when a
// resource is missing or short, or the map code has none). False when any part fell back.
bool ReadAiLayout(IBattleResources& resources, int32_t mapCode, AiLayoutData& out);
// Reads 668 (zero table and a log line when missing or short).
bool ReadAiTacticTable(IBattleResources& resources, AiTacticTable& out);

}  // namespace battle
