// The synthetic world: a scenario built in code (cities on a map with
// neighbours and, every third, a second battlefield; forces with rulers and
// districts; officers with generated names and abilities, some of them still
// hidden in cities; treasures, every fourth lying unowned in a city), the
// balance parameters and the city distance table, written through the real
// file formats. Tests and the sample data set use it instead of any original
// data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/AdjustParam.h"

class CGameData;

struct WorldOptions {
    int32_t scenario = 0;     // scenario number written into the header
    int cityCount = 40;       // 3..40 (small worlds for focused tests)
    int forceCount = 12;      // forces with a ruler, at most cityCount
    int officerCount = 360;   // officers 0..officerCount-1 (at most 1300)
    int treasureCount = 30;   // treasures 0..treasureCount-1 (at most 250)
    int32_t startYear = 190;
    int32_t startMonthOffset = 0;
    uint32_t seed = 1;        // the same options give the same world
    // The three special visitors (officers 1300, 1301 and 1306), unaffiliated
    // in cities of their own.
    bool specialVisitors = false;
    std::string titleUtf8 = "仮想の天下";
    // The six foreign tribes with their forces, officers and armies.
    bool foreignTribes = true;
    // Records the command rules read, filled after everything else
    // (tools/world/WorldCommandRecords.h); off, the world is as without them.
    bool hiddenInSearchedCities = false;  // a hidden officer where a search facility stands
    bool planStratagemFields = false;     // the plans' stratagem skill and own-plan cost
    bool itemsOfEveryEffect = false;      // treasures of effect kinds 0-6, some granting a skill
    bool officerRanks = false;            // officers holding court ranks in every force
    bool prisonersInCities = false;       // an officer of the next force held in each capital
    // Records the strategic AI's decisions read (filled last as well, no draws):
    bool treasuresInStores = false;   // the treasures lying in cities go to the forces' stores in turn
    // The treasures that officers in play carry or that lie in a force's store are in play
    // (state 1), as the game keeps them; those lying in cities stay hidden (state 0).
    bool treasuresInPlay = false;
    bool runningPlansWithPoints = false;  // every force runs a plan it developed and holds plan points
    bool bordersWithTreaties = false; // forces whose cities border keep ceasefire counters with each other
    int32_t aiOption = -1;            // the AI option 0-2 of the progress record (-1: as built)
    // With the foreign tribes: tribe 1's army (its three officers, 3000
    // troops) stands at this city marching on it (-1: every army at home).
    int32_t foreignArmyCity = -1;
    // The force map's geography instead of the grid (40 cities only): the cities stand
    // at the map's castle sites, and neighbours are the cells of the map's partition
    // that share a border (at most six a city; tools/resources/CityPartition.h).
    bool mapGeography = false;
    // The practice battles' strategist in the row the tribes leave free (1409), who
    // never appears in the game; the courses' other officers are the tribes'.
    bool practiceOfficers = false;
};

// The standard 40-city world and small worlds of 3..10 cities in a ring.
WorldOptions StandardWorldOptions();
WorldOptions SmallWorldOptions(int cityCount, int forceCount);
// The standard world with every command record above.
WorldOptions CommandWorldOptions();
// The standard world on the force map's geography (the sample data's world).
WorldOptions MapWorldOptions();
// The sample data set's world: the map geography with the practice strategist.
WorldOptions SampleWorldOptions();

struct WorldMap {
    int cityCount = 0;
    std::array<std::array<int32_t, 6>, 40> neighbours{};  // -1 for empty slots
    // Positions: the grid's (about 0-1280 x 0-720), or the force map's anchor points
    // (0-1920 x 0-1200) on the map geography.
    std::array<int32_t, 40> x{};
    std::array<int32_t, 40> y{};
    int32_t width = 1280;  // the width the positions run over
    // Steps over the neighbour graph; 0 itself, -1 unreachable (or no city).
    std::array<std::array<int32_t, 40>, 40> distance{};
};

class CWorldBuilder {
public:
    explicit CWorldBuilder(const WorldOptions& options);

    // Clears the database and fills every record the world has. The result is
    // the scenario as it would load (the database is not reset).
    void Build(CGameData& data) const;

    const WorldOptions& Options() const { return options_; }
    const WorldMap& Map() const { return map_; }
    // Every parameter is non-zero, so no rule divides by zero.
    const std::array<int32_t, kAdjustParamCount>& BalanceParams() const { return balance_; }
    // Writes the balance parameters into the one balance table.
    void ApplyBalance() const;
    // The "DIST" resource: magic, count 40, 40 x 40 int32 steps.
    std::vector<uint8_t> DistResource() const;

    // The ruler of force f, the force of city c (-1 none).
    int32_t RulerOf(int force) const;
    int32_t ForceOfCity(int city) const;

private:
    void MakeMap();
    void MakeOwners();
    void MakeBalance();

    WorldOptions options_;
    WorldMap map_;
    std::array<int32_t, 40> cityForce_{};
    std::array<int32_t, 40> forceRuler_{};
    std::array<int32_t, 40> forceCapital_{};
    std::array<int32_t, kAdjustParamCount> balance_{};
};

// A scenario file of the database's content. sections empty: every section
// of scenario 0 (the complete base data); otherwise the header and the given
// section ids (an overlay scenario).
std::vector<uint8_t> BuildScenarioFile(CGameData& data, std::span<const uint16_t> sections = {});
// The balance file: section 127 with the 1191 eight-byte records.
std::vector<uint8_t> BuildBalanceFile(std::span<const int32_t, kAdjustParamCount> values);

// Writes QZ/Scenario/Scenario<n>.dat, QZ/AdjustParam/AdjustParam.dat and the
// DIST resource (DIST.bin) and the invasion table (INVASION.bin) under a native folder. False on any failure.
bool WriteWorldFiles(const std::string& folder, const WorldOptions& options);
std::string ScenarioNativePath(const std::string& folder, int32_t n);
std::string AdjustParamNativePath(const std::string& folder);
std::string DistNativePath(const std::string& folder);
// The foreign tribes' invasion chances (resource 1550 of the sample data).
std::string InvasionTableNativePath(const std::string& folder);
