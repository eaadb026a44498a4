/*
 * Drives the strategic AI for one force: it enables the algorithms, rebuilds a picture of the map
 * for each district, runs the algorithms over the district in priority order and disables them
 * again. BuildAiManager fills the algorithm slots and has to come before any enabling. The picture
 * lives in the manager's AiWorkRecord, which is shared by all algorithms and overwritten by each
 * PrepareDistrictAi call. Three of its city tables are also handed on through SetAiCityWorkTables.
 * During a long run control goes back to the frame step at intervals.
 */
#include "strategy/ai/AiManager.h"

#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "platform/Clock.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/AiWorkRecord.h"
#include "ui/ForceMapService.h"
#include "strategy/ai/StrategyAlgo.h"
#include "ui/SpectatorMode.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

// Facility types whose build costs the analysis keeps, in the work record's order.
constexpr std::array<int32_t, 7> kCostedFacilityTypes{0, 1, 10, 20, 35, 15, 30};
constexpr int32_t kResearchFacilityKind = 5;

// Adds in 64 bits and stops at the 32-bit limits, so large totals stay at the end of the range
// instead of changing sign.
int32_t AddClamped(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

// The force of a city as a valid force id, -1 when unheld.
int32_t HeldBy(CGameData& db, const CCity& city) {
    // An id that no force answers to is turned into -1, so callers need only test for >= 0 before
    // using it as an index into the force tables.
    const int32_t f = CityForceId(db, city);
    return FindForce(db, f) ? f : -1;
}

void ReadFacilityCosts(CGameData& db, AiWorkRecord& w) {
    for (std::size_t i = 0; i < kCostedFacilityTypes.size(); ++i) {
        const CHouseDesign* design =
            db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(kCostedFacilityTypes[i]));
        w.facilityCosts[i] = design ? design->Get(HouseDesignField::cost) : 0;
    }
}

// Base levels of the built kind-5 facilities in the city's used slots.
int32_t SumResearchLevels(CGameData& db, const CCity& city) {
    // The clamp keeps the loop within twelve slots whatever the record holds.
    const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, 12);
    int32_t total = 0;
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* house = CityFacility(db, city, s);
        if (house && house->GetHouseKind() == kResearchFacilityKind && house->Get(HouseField::buildState) != 0)
            total += house->GetBaseLevel();
    }
    return total;
}

// The amounts the units of the city's listed officers carry (each unit once);
// cityIndex is the city's place in the cities (the row it fills).
void AddIncomingAmounts(CGameData& db, AiWorkRecord& w, const CCity& city, int32_t cityIndex, int32_t fid,
                        std::array<uint8_t, 1300>& seen) {
    const int32_t n = city.GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
        const CActionUnit* unit = p ? p->GetActionUnit() : nullptr;
        if (!unit) continue;
        // Officers who share a unit all lead back to it, so units are ticked off by index. The
        // seen table spans all cities of one preparation; without it a transport with three
        // officers would be counted three times. Units outside the table's range are skipped.
        const int32_t uid = unit->GetIndex();
        if (uid < 0 || uid >= static_cast<int32_t>(seen.size()) || seen[At(uid)]) continue;
        seen[At(uid)] = 1;
        const int32_t target = unit->Get(ActionUnitField::target);
        if (unit->GetCommand() == kCommandTransport) {
            const CCity* t = IsFieldNone(ActionUnitField::target, target) ? nullptr : FindCity(db, target);
            // Goods count only if the destination is held by the force being prepared at this
            // moment. They go into the destination's row, not the row of the city that lists the
            // officer.
            if (!t || HeldBy(db, *t) != fid) continue;
            for (int32_t k = 0; k < kAiGoodsTypes; ++k)
                w.incoming[At(target)][At(k)] = AddClamped(w.incoming[At(target)][At(k)], unit->GetAmount(k));
        } else if (unit->GetCommand() == kCommandMakeWeapons && (target == 0 || target == 1)) {
            // For this command the target serves as a goods column, 0 or 1, not as a city. The
            // entry goes up by 1 per unit, in the row of the city that lists the officer.
            w.incoming[At(cityIndex)][At(target)] = AddClamped(w.incoming[At(cityIndex)][At(target)], 1);
        }
    }
}

}  // namespace

void BuildAiManager(StrategyAiManager* manager) {
    if (!manager) return;
    std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount> algos;
    CreateStrategyAlgos(algos);
    // Ownership moves from the local array into the manager, leaving the array empty.
    for (int32_t i = 0; i < kStrategyAlgoCount; ++i) manager->SetAlgo(i, std::move(algos[At(i)]));
    manager->WorkRecord() = AiWorkRecord{};
}

// Copies each algorithm slot into the matching enabled slot and binds the algorithm to the
// manager. The return value tells the caller whether there was a manager to work on.
int32_t EnableAllStrategyAlgos(StrategyAiManager* manager) {
    if (!manager) return 0;
    for (int32_t i = 0; i < kStrategyAlgoCount; ++i) {
        CStrategyBaseAlgo* algo = manager->GetAlgo(i);
        manager->SetEnabledAlgo(i, algo);
        BindStrategyAlgo(manager, algo);
    }
    return 1;
}

// Empties the enabled slots only; the algorithms stay in their own slots, so they can be enabled
// again without being rebuilt.
void DisableAllStrategyAlgos(StrategyAiManager* manager) {
    if (!manager) return;
    for (int32_t i = 0; i < kStrategyAlgoCount; ++i) manager->SetEnabledAlgo(i, nullptr);
}

// Works in three passes over the cities, and their order matters. The first finds the front and
// exposed cities, the second reads those marks from neighbours and writes into the neighbours'
// rows, and the third settles what depends on the finished rows. Merging passes would let a city
// read marks that are not there yet.
int32_t PrepareDistrictAi(StrategyAiManager* manager, CForce* force) {
    if (!manager || !force) return 0;
    CGameData& db = force->Db();
    AiWorkRecord& w = manager->WorkRecord();
    const int32_t fid = force->Get(ForceField::id);
    // Many entries below are counted up rather than assigned, so a record left from the previous
    // call would be added to.
    w = AiWorkRecord{};  // every table, the amounts on their way and the plan-9 flag
    ReadFacilityCosts(db, w);

    std::array<int32_t, kAiCities> exposed{};
    std::array<int32_t, kAiCities> ownFrontNeighbours{};
    std::array<uint8_t, 1300> seenUnits{};
    std::array<int32_t, kAiCities> strength{};
    CityTroopStrengths(db, strength);
    // Finishes hostileBorder and exposed for every city first, because the next pass looks up the
    // exposed mark of neighbours with higher ids too.
    for (int32_t c = 0; c < kAiCities; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        int32_t front = 0;
        int32_t exp = 0;
        CityFindHostileNeighbour(db, *city, &front, &exp);
        w.hostileBorder[At(c)] = front ? 1 : 0;
        exposed[At(c)] = exp ? 1 : 0;
    }
    // The border, attackable and tableA entries are worked out for the cities of every force;
    // behindFront, tableC, the kind-5 levels and the incoming amounts only for the force being
    // prepared.
    for (int32_t c = 0; c < kAiCities; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        const int32_t cf = HeldBy(db, *city);
        const bool isFront = w.hostileBorder[At(c)] != 0;
        const bool isExposed = exposed[At(c)] != 0;
        // A front city is isolated unless a neighbour of its own force is exposed.
        bool isolated = isFront;
        // A neighbour's row is the place the neighbour field names (FindCity
        // finds it only there), never the id the neighbour's record holds.
        for (int32_t k = 0; isolated && k < 6; ++k) {
            const int32_t nid = city->Get(CityField::neighbours, k);
            const CCity* n = FindCity(db, nid);
            if (n && cf >= 0 && HeldBy(db, *n) == cf && exposed[At(nid)]) isolated = false;
        }
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t nid = city->Get(CityField::neighbours, k);
            const CCity* n = FindCity(db, nid);
            if (!n) continue;
            const int32_t nf = HeldBy(db, *n);
            const bool sameForce = cf >= 0 && nf == cf;
            if (isolated && sameForce) w.tableA[At(nid)] = 1;
            if (isFront && sameForce) {
                // Counted on the neighbour's row, so each city learns how many front cities of its
                // own force it touches. The last pass reads the number once it is complete.
                ++ownFrontNeighbours[At(nid)];
                if (cf == fid) w.behindFront[At(nid)] = 1;
            }
            if (isExposed && sameForce && cf == fid) w.tableC[At(nid)] = 1;
            if (cf >= 0 && nf >= 0 && ForceTreatyEnding(db, cf, nf)) {
                ++w.attackableCount[At(c)];
                w.strongestAttackableTroops[At(c)] =
                    std::max(w.strongestAttackableTroops[At(c)], n->Get(CityField::troops));
                // Keeps the two highest strengths in one walk. For 30, 50 and 40 the pair goes
                // from 30 and 0 to 50 and 30, then to 50 and 40. Two equal highest values fill
                // both places.
                const int32_t s = strength[At(nid)];
                if (s > w.topAttackableStrength[At(c)]) {
                    w.secondAttackableStrength[At(c)] = w.topAttackableStrength[At(c)];
                    w.topAttackableStrength[At(c)] = s;
                } else if (s > w.secondAttackableStrength[At(c)]) {
                    w.secondAttackableStrength[At(c)] = s;
                }
            }
        }
        if (cf == fid) {
            w.kind5LevelTotal += SumResearchLevels(db, *city);
            AddIncomingAmounts(db, w, *city, c, fid, seenUnits);
        }
    }
    for (int32_t i = 0; i < kAiCities; ++i) {
        const CCity* city = FindCity(db, i);
        if (!city) continue;
        const int32_t f = HeldBy(db, *city);
        if (f >= 0) {
            const int32_t troops = city->Get(CityField::troops);
            // Totals are kept by force id. A city that is on the front and also has an attackable
            // neighbour adds its troops to both totals.
            if (w.hostileBorder[At(i)]) w.forceFrontTroops[At(f)] = AddClamped(w.forceFrontTroops[At(f)], troops);
            if (w.attackableCount[At(i)] > 0)
                w.forceAttackableTroops[At(f)] = AddClamped(w.forceAttackableTroops[At(f)], troops);
        }
        // A city that is the sole support of exactly one front city is marked; with two or more
        // front neighbours it keeps whatever the isolation rule gave it.
        if (ownFrontNeighbours[At(i)] == 1) w.tableA[At(i)] = 1;
        // Comes after both rules that set tableA, so that an exposed city ends at 0 whichever of
        // them marked it.
        if (exposed[At(i)]) w.tableA[At(i)] = 0;
    }
    w.tableB = exposed;
    SumForeignTribeDeals(db, w, fid);
    BuildCityTechUsage(db, w, fid);
    // Handed over last, when tableA has had its exposed cities cleared and tableB has been filled.
    SetAiCityWorkTables(w.tableA, w.tableB, w.tableC);
    return 1;
}

namespace {

// The answer rests on IsRulerDistrict alone; who controls the force is not looked at here.
bool IsPlayerRulerDistrict(const CDistrict& district) { return district.IsRulerDistrict(); }

}  // namespace

void RunStrategyAlgos(StrategyAiManager* manager, CForce* force, IForceMap* map) {
    if (!manager) return;
    // Read once and kept, so that the busy mark set here is also cleared at the end even if the
    // mode changes during a frame step.
    const bool spectator = IsSpectatorMode();
    if (spectator && map) map->SetBusy(1);
    uint32_t start = platform::NowMs();
    int32_t count = 0;
    CDistrict* const* districts = force ? force->GetDistricts(&count) : nullptr;
    for (int32_t d = 0; districts && d < count && districts[d]; ++d) {
        CDistrict* district = districts[d];
        // Rebuilt for each district because the algorithms run for the one before may have changed
        // cities and units. It happens before the skip below, so the record is fresh after a
        // skipped district too.
        PrepareDistrictAi(manager, force);
        if (IsPlayerRulerDistrict(*district)) continue;
        for (const int32_t index : kAlgoPriorityTable) {
            CStrategyBaseAlgo* algo = manager->GetEnabledAlgo(index);
            if (!algo) continue;
            RunStrategyAlgo(*algo, district, map);
            const uint32_t now = platform::NowMs();
            // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290
            // to 10 it gives 16. The start time is shared by all districts, so many short
            // algorithms together also trigger a step, and it is taken anew after the step so that
            // the step's own time isn't counted.
            if (now - start > kAiFrameIntervalMs) {
                manager->GetFrameStep()();
                start = platform::NowMs();
            }
            if (GetGameState() != 0) break;
        }
    }
    if (spectator && map) map->SetBusy(0);
}

// Runs a single algorithm, without a map or frame steps, and doesn't skip the ruler's district. It
// doesn't enable anything itself: if that slot is not enabled, only the work record is rebuilt.
void RunIdouAlgoForForce(StrategyAiManager* manager, CForce* force) {
    if (!manager || !force) return;
    int32_t count = 0;
    CDistrict* const* districts = force->GetDistricts(&count);
    for (int32_t d = 0; districts && d < count && districts[d]; ++d) {
        PrepareDistrictAi(manager, force);
        if (CStrategyBaseAlgo* algo = manager->GetEnabledAlgo(kAlgoOfficerMoves))
            RunStrategyAlgo(*algo, districts[d], nullptr);
    }
}

void RunAiTurnAlgos(StrategyAiManager* manager, CForce* force, IForceMap* map) {
    // The algorithms are enabled just for the length of this call. With a null force the run finds
    // no districts, and the slots are still emptied afterwards.
    if (!manager || !EnableAllStrategyAlgos(manager)) return;
    RunStrategyAlgos(manager, force, map);
    DisableAllStrategyAlgos(manager);
}

bool IsBehindOnlyCity(int32_t city, const StrategyAiManager* manager) {
    if (!manager || city < 0 || city >= kAiCities) return false;
    const AiWorkRecord& w = manager->WorkRecord();
    const auto c = static_cast<std::size_t>(city);
    // True for a city that is not exposed, carries no tableA mark and borders an exposed city of
    // the prepared force. It reads the record as the latest PrepareDistrictAi left it, so the
    // answer belongs to that force and that moment.
    return w.tableB[c] == 0 && w.tableA[c] == 0 && w.tableC[c] != 0;
}
