// The base of the strategic AI's decision algorithms. Each algorithm is one
// subclass with a decide operation; the AI manager (strategy/AiWorkRecord.h)
// owns one object of each, links it to itself when the algorithms are enabled
// and stores the district it decides for before every run. An algorithm keeps
// nothing between runs: its work tables are fixed arrays filled anew by every
// decision, and what it decides it writes through the command routines.
//
// The shared evaluations the algorithms use (month gates, a player district's
// delegation settings, money, resource shortfalls, envoys and rankings) are in
// strategy/ai/AiEvaluations.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "strategy/AiWorkRecord.h"

class CDistrict;
class CForce;
class CGameData;
class IForceMap;
class StrategyAiManager;
struct StratagemProposals;

// Which proposals of a round the force's plan may take: the tier of proposal
// `index` (lower tiers first, a negative tier leaves it out). Without a tier
// function only the plan's own stratagems (tier 0) are taken.
struct PolicyProposalFilter {
    int32_t (*tier)(const void* context, const StratagemProposals& proposals, int32_t index) = nullptr;
    const void* context = nullptr;
};

// The algorithms' positions in the manager (object and enable entry).
enum StrategyAlgoIndex : int32_t {
    kAlgoPrisonerDisposal = 0,    // CStrategyHoryoShobatsuAlgo
    kAlgoSubordinateDismissal = 1,  // CStrategyHaikaShobatsuAlgo
    kAlgoCourtRanks = 2,          // CStrategyKanshakuAlgo
    kAlgoRewards = 3,             // CStrategyHoubiAlgo
    kAlgoStipendRaises = 4,       // CStrategyKazouAlgo
    kAlgoSurrenderDemand = 5,     // CStrategyKankokuAlgo
    kAlgoSortie = 6,              // CStrategyShutsujinAlgo
    kAlgoSecretPlan = 7,          // CStrategyHisakuHatsudouAlgo
    kAlgoOwnPlan = 8,             // CStrategyKensakuAlgo
    kAlgoResearch = 9,            // CStrategyGihouKenkyuuAlgo
    kAlgoGoodsNegotiation = 10,   // CStrategyBusshiKoushouAlgo
    kAlgoAlliance = 11,           // CStrategyDoumeiAlgo
    kAlgoAllianceExtension = 12,  // CStrategyDoumeiEnchouAlgo
    kAlgoOfficerMoves = 13,       // CStrategyIdouAlgo
    kAlgoTransport = 14,          // CStrategyYusouAlgo
    kAlgoSearchRecruit = 15,      // CStrategyTouyouTansakuAlgo
    kAlgoManufacture = 16,        // CStrategySeizouAlgo
    kAlgoPosting = 17,            // CStrategyHaizokuAlgo
    kAlgoConstruction = 18,       // CStrategyKensetsuAlgo
    kAlgoExtension = 19,          // CStrategyZouchikuAlgo
    kAlgoWithdrawalRequest = 20,  // CStrategyTettaiYouseiAlgo
    kAlgoRaidRequest = 21,        // CStrategyShuugekiYouseiAlgo
    kAlgoGoodsPurchase = 22,      // CStrategyBusshiKounyuuAlgo
    kAlgoPunitiveWar = 23,        // CStrategyToubatsuAlgo
};
inline constexpr int kStrategyAlgoCount = kAiAlgoCount;

class CStrategyBaseAlgo {
public:
    CStrategyBaseAlgo() = default;
    virtual ~CStrategyBaseAlgo() = default;
    CStrategyBaseAlgo(const CStrategyBaseAlgo&) = delete;
    CStrategyBaseAlgo& operator=(const CStrategyBaseAlgo&) = delete;

    // Decides for the current district. The force map may be null (no map
    // shown); it is handed on unchanged. Returns the algorithm's own result.
    virtual int32_t Decide(IForceMap* map) = 0;

    StrategyAiManager* GetManager() const { return manager_; }
    CDistrict* GetDistrict() const { return district_; }
    void SetManager(StrategyAiManager* manager) { manager_ = manager; }
    void SetDistrict(CDistrict* district) { district_ = district; }

    // --- evaluations on the current district (0 / false without one) -------------
    // The database of the current district (the program's database without one).
    CGameData& Db() const;
    // The district's force, null when missing.
    CForce* GetForce() const;
    int32_t GetForceId() const;
    // Whether the district belongs to a player-controlled force.
    bool IsPlayerDistrict() const;

    // Month gates.
    bool PassesActivityRoll() const;
    bool PassesAiLevelRoll() const;
    bool IsHisakuReady() const;
    bool IsHisakuCooldownOver() const;

    // A player district's settings (an AI district passes each test).
    bool MatchesWarPolicy(bool f0, bool f1, bool f3) const;
    // Delegation words 0-12; 13 and above are false for a player district.
    bool IsTaskDelegated(int32_t index) const;
    bool IsBuildingDelegated(int32_t flag) const;
    bool MatchesTransportPolicy(int32_t value) const;

    // Money: the district's money against an amount plus the manager's
    // committed money; with an income (or the district's net income when
    // income is kNoIncome).
    bool HasDistrictMoney(int64_t amount) const;
    static constexpr int64_t kNoIncome = INT64_MIN;
    bool HasMoneyWithIncome(int64_t income, int64_t amount) const;
    bool HasResearchReserves() const;

    // Resource shortfall of goods type 0-6 for a city (extra troops, and
    // per-type extra amounts, may be empty); held within int32 range.
    int32_t GetCityResourceNeed(int32_t type, int32_t city, int32_t extra,
                                const std::array<int32_t, 7>* extras) const;
    bool CityNeedsAnyResource(int32_t city) const;
    bool ForceCityNeedsResource(int32_t force, int32_t type) const;

    // The force's running plan, for an AI district whose force runs this plan
    // and has not taken a proposal for it yet: the district's officers
    // propose, and the best own proposal the force can afford (its cost plus
    // the points it keeps in reserve) is carried out. Returns 1 when one was.
    // A filter chooses among other proposals: the best of the lowest tier.
    // (strategy/ai/PolicyPlan.cpp)
    int32_t RunForcePolicyPlan(int32_t plan, const PolicyProposalFilter& filter = {}) const;

    // Whether the force may go on with what needs the plan, starting the plan
    // first when it is worth it: 1 when there is nothing to do (the force's
    // stance blocks plans, a player district, a plan gate shut, nobody to
    // carry the plan out, amount < 0, turns <= 1 without an officer skilled
    // in the plan, enough food with points below parameter 1166, or too few
    // troops in the district's cities that are not exposed) or when the plan
    // was issued; 0 when the force cannot afford it yet, which postpones its
    // next plan to the next month. (strategy/ai/PolicyPlan.cpp)
    int32_t TryHisakuAgainstForce(int32_t plan, int64_t amount, int32_t turns, IForceMap* map) const;

private:
    StrategyAiManager* manager_ = nullptr;
    CDistrict* district_ = nullptr;
};

// 0 when the manager is null; else links the algorithm to it and returns 1.
int32_t BindStrategyAlgo(StrategyAiManager* manager, CStrategyBaseAlgo* algo);
// Stores the district in the algorithm and runs its decision.
int32_t RunStrategyAlgo(CStrategyBaseAlgo& algo, CDistrict* district, IForceMap* map);

// The algorithm objects of the program, one per index; an index whose
// algorithm is not built yet stays null. Every algorithm registers its
// object here (strategy/ai/StrategyAlgoTable.cpp).
void CreateStrategyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
