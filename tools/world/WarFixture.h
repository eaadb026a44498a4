// A war ready to be fought on the synthetic world, for every battle test: a
// target city held by one force with a defending army, and a neighbouring
// force attacking it with a main army of seven troop units (one of them with
// no troops) and a second army; optionally the attacker is a foreign tribe.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CGameData;
class CWorldBuilder;

struct WarFixtureOptions {
    bool foreignAttacker = false;  // side 0 is a foreign tribe's army
    // Combos usable in battle between the fixture's officers (records 12-15):
    // two pairs of the main army, a rival pair across the field and the
    // attacker's strategist with a unit of the main army.
    bool combos = true;
};

struct WarFixture {
    int32_t targetCity = -1;
    int32_t attackerCity = -1;
    int32_t attackerForce = -1;
    int32_t defenderForce = -1;
    // Army ids by battle slot (0-9 attacker, 10-19 defender), -1 empty.
    std::array<int32_t, 20> armySlots{};
    std::array<int32_t, 2> plans{};
    // The attacker's main army's seven unit officers in slot order; the one
    // at index kEmptyUnitSlot has 0 troops.
    std::vector<int32_t> mainUnits;
    std::vector<int32_t> secondUnits;
    std::vector<int32_t> defenderUnits;
    int32_t attackerStrategist = -1;
    int32_t defenderStrategist = -1;
    int32_t foreignRuler = -1;  // the tribe's ruler in the foreign variant
    static constexpr int kEmptyUnitSlot = 3;
    // The records of the fixture's combos (none without them).
    static constexpr uint32_t kFirstComboRecord = 12;
    static constexpr uint32_t kComboRecords = 4;
};

// Builds the war into a database that holds the world `world` built (before
// or after its reset). Armies 0 (attacker main), 1 (second attacker) and 2
// (defender) are used.
WarFixture BuildWarFixture(CGameData& db, const CWorldBuilder& world, const WarFixtureOptions& options = {});
