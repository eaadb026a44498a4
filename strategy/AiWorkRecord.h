// The strategic AI's work record and the preparation the rules do on it:
// the goods and soldiers that action units carry towards each city (kept at
// every unit set-up and release), the total of the force's pending
// foreign-tribe deals, and the city technologies each of the force's cities
// should apply this turn. The AI manager (one per program) holds the record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CActionUnit;
class CStrategyBaseAlgo;
class CGameData;
struct RuleHooks;

inline constexpr int kAiCities = 40;
inline constexpr int kAiGoodsTypes = 7;
inline constexpr int kAiCityTechs = 37;
inline constexpr int kAiTargetRecordInts = 19;

struct AiWorkRecord {
    // Per city: non-zero when the city borders a hostile force (the AI's district preparation).
    std::array<int32_t, kAiCities> hostileBorder{};
    // Per city and goods type 0-6: what action units are carrying towards the city.
    std::array<std::array<int32_t, kAiGoodsTypes>, kAiCities> incoming{};
    int32_t foreignDealTotal = 0;
    // Per city: the city technologies (0-36) to apply, and their count.
    std::array<std::array<int32_t, kAiCityTechs>, kAiCities> techUsage{};
    std::array<int32_t, kAiCities> techUsageCount{};
    // Three per-city tables the AI fills during its runs (read by the city sort keys).
    std::array<int32_t, kAiCities> tableA{};
    std::array<int32_t, kAiCities> tableB{};
    std::array<int32_t, kAiCities> tableC{};

    // The rest of the per-district analysis (filled with the tables above).
    // Per city: 1 when the city belongs to the analysed force and lies next to
    // one of its front cities.
    std::array<int32_t, kAiCities> behindFront{};
    // Per city: the neighbours held by a force it may attack (or whose treaty
    // ends soon), the most troops among them, and the largest and second
    // largest troop strength among them (0 when fewer).
    std::array<int32_t, kAiCities> attackableCount{};
    std::array<int32_t, kAiCities> strongestAttackableTroops{};
    std::array<int32_t, kAiCities> topAttackableStrength{};
    std::array<int32_t, kAiCities> secondAttackableStrength{};
    // Per force: the troops of its front cities and of its cities with an
    // attackable neighbour.
    std::array<int32_t, kAiCities> forceFrontTroops{};
    std::array<int32_t, kAiCities> forceAttackableTroops{};
    // Build costs of facility types 0, 1, 10, 20, 35, 15 and 30, in that order.
    std::array<int32_t, 7> facilityCosts{};
    // Base levels of the analysed force's kind-5 facilities that are built.
    int32_t kind5LevelTotal = 0;
    // Set while the secret-plan decision has chosen plan type 9 and not issued it.
    int32_t plan9Chosen = 0;
};

// Positions in AiWorkRecord::facilityCosts.
enum AiFacilityCost : int32_t {
    kAiCostType0 = 0,
    kAiCostType1 = 1,
    kAiCostType10 = 2,
    kAiCostType20 = 3,
    kAiCostType35 = 4,
    kAiCostType15 = 5,
    kAiCostType30 = 6,
};

// The target record that several AI algorithms keep on their stack.
using AiTargetRecord = std::array<int32_t, kAiTargetRecordInts>;

inline constexpr int kAiAlgoCount = 24;
// What the AI runs between two algorithms once 34 ms have passed: the
// program's frame (StepFrame) unless a test installs another.
using AiFrameStepFn = int (*)();

// The strategic AI's manager: one object of each decision algorithm, the
// enable table (a null entry does not run) and the district analysis in the
// work record. The algorithm objects are made by BuildAiManager
// (strategy/ai/AiManager.h), which also runs the AI.
class StrategyAiManager {
public:
    StrategyAiManager();
    ~StrategyAiManager();
    StrategyAiManager(const StrategyAiManager&) = delete;
    StrategyAiManager& operator=(const StrategyAiManager&) = delete;

    AiWorkRecord& WorkRecord() { return work_; }
    const AiWorkRecord& WorkRecord() const { return work_; }

    // The algorithm object of an index (null outside 0-23 or when none is built).
    CStrategyBaseAlgo* GetAlgo(int32_t index) const;
    // Replaces the object of an index (the enable entry is cleared).
    void SetAlgo(int32_t index, std::unique_ptr<CStrategyBaseAlgo> algo);
    // The enable entry of an index (null: the algorithm does not run).
    CStrategyBaseAlgo* GetEnabledAlgo(int32_t index) const;
    void SetEnabledAlgo(int32_t index, CStrategyBaseAlgo* algo);

    AiFrameStepFn GetFrameStep() const { return frameStep_; }
    // Returns the previous one; null restores the program's frame.
    AiFrameStepFn SetFrameStep(AiFrameStepFn step);

private:
    AiWorkRecord work_;
    std::array<std::unique_ptr<CStrategyBaseAlgo>, kAiAlgoCount> algos_;
    std::array<CStrategyBaseAlgo*, kAiAlgoCount> enabled_{};
    AiFrameStepFn frameStep_ = nullptr;
};

// The program's AI manager (null until one is installed).
StrategyAiManager* GetStrategyAiManager();
StrategyAiManager* SetStrategyAiManager(StrategyAiManager* manager);

// adding 1 at a unit's set-up, 0 at its release: transports (command 11) add
// or take their seven carried amounts at their target city; weapon makers
// (command 3) with target 0 or 1 count one unit at their home city.
void TrackUnitCargo(AiWorkRecord& record, const CActionUnit& unit, int32_t adding);
// The same on the program manager's record (nothing without a manager).
void TrackUnitCargo(CGameData& db, const CActionUnit& unit, int32_t adding);
// Puts TrackUnitCargo into a hook set.
void InstallAiWorkRecordHooks(RuleHooks& hooks);

// The tribes' answers to the force's envoys on deals 8-11 in the field.
void SumForeignTribeDeals(CGameData& db, AiWorkRecord& record, int32_t force);
// The city technologies each city of the force uses; an outmatched force (the
// force queries' IsOutmatchedByPlayer) takes those marked 3.
void BuildCityTechUsage(CGameData& db, AiWorkRecord& record, int32_t force);
// A city's technology list and count (outCount 0 and out37 untouched for other ids).
void GetCityTechUsage(std::span<int32_t, kAiCityTechs> out37, int32_t city, const AiWorkRecord& record,
                      int32_t* outCount);
// Ints 1-5 and 7-9 become -1, 6 and 10-18 become 0; int 0 keeps its value.
AiTargetRecord& InitAiTargetRecord(AiTargetRecord& record);
