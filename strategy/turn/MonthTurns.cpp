/*
 * Runs one month of turns on a single open map screen, gives each living force its turn and tail,
 * and picks the background music. RunMonthTurns does its checks before it opens the screen, then
 * passes the game data, the force id and the screen to the installed step functions. What the
 * steps share is the game data and the game-state word, which is tested between steps and ends the
 * walk when it is not zero. The built-level rows are filled before an AI turn and compared after
 * it, so those two snapshots must stay on either side of the turn.
 */
#include "strategy/turn/MonthTurns.h"

#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "data/RuleTables.h"
#include "events/flow/EventManager.h"
#include "events/script/ScriptState.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "sound/SoundService.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CityView.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "ui/SpectatorMode.h"

namespace {

constexpr int kTurnOrderEntries = 40;

// The fields PickDateCityId reads, all signed.
constexpr FieldSpec kDateA = Bits(0, 16, 18).Signed().Range(-4, 3);
constexpr FieldSpec kDateB = Bits(0, 19, 21).Signed().Range(-4, 3);
constexpr FieldSpec kDateC = Bits(0, 22, 24).Signed().Range(-4, 3);
constexpr FieldSpec kDateD = Bits(0, 25, 26).Signed().Range(-2, 1);
constexpr FieldSpec kDateE = Bits(1, 2, 3).Signed().Range(-2, 1);

// The result record's worker (third word) and spare (fourth word).
constexpr FieldSpec kResultWorker = Word(2).RawBits();
// Raw words hold a full 32-bit value, so -1 is stored as all ones.
constexpr FieldSpec kResultSpare = Word(3).RawBits();

int32_t GameWord() { return GetGame().GetGameState(); }

// Entry i of the turn order; an index outside 0-39 reads force 0.
int32_t TurnOrderEntry(const CGameData& db, int32_t i) {
    // Force 0 is a real force id, so an index out of range does not mean "no force"; the callers
    // here stay within 0-39.
    if (i < 0 || i >= kTurnOrderEntries) return 0;
    return db.GetProgress(ProgressField::forceOrder, i);
}

bool IsPlayerFlagged(const CForce& force) { return force.Get(ForceField::isPlayer) != 0; }

// The force of a turn-order entry when it takes part (exists and is valid).
CForce* TurnForce(CGameData& db, int32_t entry) {
    const int32_t id = TurnOrderEntry(db, entry);
    // An entry that holds no id from 0 to 39 yields null, and RunMonthTurns passes over it as an
    // empty turn.
    if (id < 0 || id >= kTurnOrderEntries) return nullptr;
    return FindForce(db, id);
}

// The first district of the force's list, -1 for none.
int32_t FirstDistrictId(const CForce& force) {
    CDistrict* const* list = force.GetDistricts();
    return list && list[0] ? list[0]->GetId() : -1;
}

// The force the month's map opens on: the last player force of the turn
// order, else the force of entry 0; null when there is none.
const CForce* MapForce(CGameData& db) {
    // Scanning down from 39 matches the direction of the turn walk, so the map opens on the player
    // force that acts first.
    for (int32_t e = kTurnOrderEntries - 1; e >= 0; --e)
        if (const CForce* f = TurnForce(db, e); f && IsPlayerFlagged(*f)) return f;
    return TurnForce(db, 0);
}

void DecideSpectatorMode(CGameData& db) {
    // The flag is cleared first, so a value left from an earlier month does not survive once a
    // player force exists.
    SetSpectatorMode(false);
    if (!HasPlayerForce(db)) SetSpectatorMode(true);
}

// The opening events of a new game, on the open map; the map takes input
// meanwhile.
void PlayNewGameEvents(CGameData& db, MonthScreen& screen) {
    IForceMap* map = screen.Map();
    // The busy count is set aside so that the map accepts input during the events. Afterwards the
    // map is fetched again rather than reusing the earlier pointer, and either fetch may give
    // null.
    const int32_t savedBusy = map ? map->Busy() : 0;
    if (map) map->SetBusy(0);
    HideBalloonInfo(db);
    TriggerRecord record;
    InitTriggerRecordKind(record, 0);
    TriggerEvents(db, record);
    if (IForceMap* now = screen.Map()) now->SetBusy(savedBusy);
    if (savedBusy == 0) HideBalloonInfo(db);
}

// The tail's city-technology changes of an AI force's first district.
void ShowFirstDistrictTechChanges(CGameData& db, const CForce& force, BuiltLevelRows& before, BuiltLevelRows& after,
                                  IForceMap* map) {
    const int32_t district = FirstDistrictId(force);
    if (district < 0) return;
    // The after rows are taken here, once the AI has finished; the before rows come from
    // RunMonthTurns ahead of the turn. The difference between the two is what gets applied and
    // shown.
    SnapshotDistrictBuiltLevels(db, district, after);
    ApplyDistrictCityTechChanges(db, district, before, after, map, 0);
}

// The register of the officers the force met this month, through the rule hook
// the month end uses too.
void RegisterMetOfficers(CGameData& db, int32_t force) {
    // Without an installed hook this step is skipped silently.
    if (auto* hook = GetRuleHooks().updatePersonDictionary) hook(db, force);
}

}  // namespace

bool HasPlayerForce(CGameData& db) {
    // Looks through force ids rather than turn-order entries, so a player force counts even when
    // the order does not list it.
    for (int32_t id = 0; id < kTurnOrderEntries; ++id)
        if (const CForce* f = FindForce(db, id); f && IsPlayerFlagged(*f)) return true;
    return false;
}

bool RefusePlayerGameWithoutPlayerTurn(CGameData& db) {
    // An installed player turn settles the question at once, and the forces are searched only
    // without one.
    if (GetMonthTurnSteps().playerTurn || !HasPlayerForce(db)) return false;
    GetErrLog().Write("a force is played by the player but no player turn is installed; back to the title\n");
    GetGame().SetGameState(GameStateCode::ReturnToTitle);
    return true;
}

int32_t RunMonthTurns(CGameData& db, IMonthScreenProvider& provider, int32_t newGame, int32_t loadedGame) {
    if (!GetStrategyAiManager()) return 0;
    if (RefusePlayerGameWithoutPlayerTurn(db)) return 0;
    const CForce* mapForce = MapForce(db);
    if (!mapForce) return 0;
    MonthScreen screen(provider);
    // The map opens on the city where the chosen force's ruler is, which need not be a city picked
    // from the force's own list.
    if (!screen.Open(db, GetOfficerCityId(db, mapForce->Get(ForceField::ruler)))) return 0;
    EnableCityButtons(screen.Map(), true);
    DecideSpectatorMode(db);
    if (newGame) PlayNewGameEvents(db, screen);

    // The month's facility work as the city view marks it: taken once as the month begins.
    SnapshotFacilityWork(db);

    const MonthTurnSteps& steps = GetMonthTurnSteps();
    BuiltLevelRows before{};
    BuiltLevelRows after{};
    for (int32_t e = kTurnOrderEntries - 1; e >= 0; --e) {
        PlayStrategyBgm(db);
        CForce* force = TurnForce(db, e);
        if (!force) continue;
        const int32_t id = force->GetId();
        // Done anew for each force, because the war phases of forces that acted earlier in the
        // month can change who owns which city.
        RecomputeForceCityDistances(db, id);
        const bool player = IsPlayerFlagged(*force);
        if (player) {
            if (steps.playerTurn) steps.playerTurn(db, id, screen, newGame, loadedGame);
            // Both flags are cleared after the first player turn, so a second player force gets
            // zeros. In a loaded game with the player at entry 20, entries 39 to 21 take no turn
            // and no tail; entry 20 clears the flag and therefore runs its tail, and entries 19 to
            // 0 play normally.
            newGame = 0;
            loadedGame = 0;
        } else if (!loadedGame) {
            if (const int32_t district = FirstDistrictId(*force); district >= 0)
                SnapshotDistrictBuiltLevels(db, district, before);
            if (steps.aiTurn) steps.aiTurn(db, id, screen);
        }
        // Tested after the turn, after the first war phase and after the tail. Leaving by break
        // still reaches Close, and the function returns 1.
        if (GameWord() != 0) break;
        if (loadedGame) continue;
        // The turn may have destroyed the force: the tail looks it up again.
        force = FindForce(db, id);
        // Facility results are written before arrivals and wars, so they describe the cities as
        // the force's own turn left them.
        RecordFacilityResults(db, id);
        if (!player && force) ShowFirstDistrictTechChanges(db, *force, before, after, screen.Map());
        RunArrivalCommands(db, id, screen.Map());
        if (steps.firstWarPhase) steps.firstWarPhase(db, id, screen);
        // Owners are reloaded after each war phase so that the map shows cities that changed
        // hands.
        ReloadOwners(screen.Map(), id);
        if (GameWord() != 0) break;
        if (steps.secondWarPhase) steps.secondWarPhase(db, id, screen);
        ReloadOwners(screen.Map(), id);
        RegisterMetOfficers(db, id);
        if (GameWord() != 0) break;
    }
    screen.Close();
    return 1;
}

// --- music ------------------------------------------------------------------------------------

int32_t PickDateCityIdFrom(int32_t year, int32_t a, int32_t b, int32_t c, int32_t d, int32_t salt, int32_t e) {
    // The settings can be negative: with a at -4 the year is multiplied by -3. The sum is
    // therefore made in 64 bits, and the low 16 bits are kept as the starting value.
    const int64_t start = static_cast<int64_t>(year) * (a + 1) + static_cast<int64_t>(b + 1) * (c + 1) +
                          static_cast<int64_t>(d + 1) * salt + e + 1;
    uint16_t x = static_cast<uint16_t>(static_cast<uint64_t>(start));
    // Repeats until the value is a city id. Year 200, salt 5 and all settings 0 start at 200 + 1 +
    // 5 + 0 + 1 = 207; 207 * 69069 + 1 = 14297284, whose remainder by 64 is 4, so city 4 is
    // returned. A remainder of 40-63 goes round again, and a negative one becomes a large 16-bit
    // value that does the same.
    while (x >= 40) {
        const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(x) * 69069u + 1u);
        x = static_cast<uint16_t>(next % 64);  // the remainder keeps the dividend's sign
    }
    return x;
}

int32_t PickDateCityId(CGameData& db) {
    return PickDateCityIdFrom(db.GetCurrentYear(), db.GetProgress(kDateA), db.GetProgress(kDateB),
                              db.GetProgress(kDateC), db.GetProgress(kDateD), db.GetProgress(ProgressField::gameSalt),
                              db.GetProgress(kDateE));
}

int32_t StrategyTuneOfCity(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 6;
    const int32_t threshold = GetAdjustParamValue(376);
    if (const CForce* force = FindForce(db, city->GetForceId())) {
        // Grade 0 stands when the force has no ruler record or the ruler has no valid court rank.
        int32_t grade = 0;
        if (const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler))) {
            const int32_t rank = ruler->Get(PersonField::courtRank);
            if (const CRank* r = rank >= 0 ? db.GetRankElement().GetRank(static_cast<uint32_t>(rank)) : nullptr)
                grade = r->Get(RankField::grade);
        }
        // From the threshold on, the force decides the tune and the region is not consulted: force
        // 7 gets tune 6 whatever its city's region.
        if (grade >= threshold) {
            switch (force->GetId()) {
                case 0: return 2;
                case 1: return 3;
                case 2: return 4;
                case 10: return 5;
                default: return 6;
            }
        }
    }
    const int32_t region = city->Get(CityField::region);
    // Regions 0-5 map to tunes 7-12, so region 3 plays 10; a value outside that range falls back
    // to 6.
    return region >= 0 && region <= 5 ? 7 + region : 6;
}

void PlayCityBgm(CGameData& db, int32_t city) { PlayBgm(StrategyTuneOfCity(db, city)); }

void PlayStrategyBgm(CGameData& db) {
    if (const CForce* player = GetPlayerForce(db)) {
        const int32_t city = GetOfficerCityId(db, player->Get(ForceField::ruler));
        // A player ruler who is in no city is treated like a game without a player: the date picks
        // the city.
        if (city != -1) {
            PlayCityBgm(db, city);
            return;
        }
    }
    PlayCityBgm(db, PickDateCityId(db));
}

// --- the tail ---------------------------------------------------------------------------------

void RecordFacilityResults(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        // Facility ids are city * 12 + slot, so slot 5 of city 3 is 41. A slot count above 12
        // would run into the next city's ids, hence the clamp.
        const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, 12);
        for (int32_t j = 0; j < slots; ++j) {
            const int32_t id = city->Get(CityField::id) * 12 + j;
            CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
            CResult* result = db.GetResultElement().GetResult(static_cast<uint32_t>(id));
            if (!house || !result) continue;
            const int32_t kind = house->GetHouseKind();
            // -1 stays for a facility without a kind and for a built one whose buildState is 0.
            // Otherwise 0 means free for work and 1 means not free.
            int32_t w = -1;
            if (kind != -1 && (house->IsEmpty() || house->Get(HouseField::buildState) != 0))
                w = IsFacilityFreeForWork(*house) ? 0 : 1;
            int32_t worker = -1;
            // For these two kinds the worker word takes the target of the officer's unit, not the
            // officer's own id. No unit leaves -1.
            if (kind == 3 || kind == 5)
                if (const CActionUnit* unit = house->GetOfficerActionUnit()) worker = unit->Get(ActionUnitField::target);
            // The entry follows its facility: the type (none for an empty slot) and the district.
            result->Set(ResultField::resultDesignId, house->IsEmpty() ? -1 : house->Get(HouseField::designId));
            result->Set(ResultField::districtId, city->Get(CityField::district));
            // -1 stores the field's none value (all ones).
            result->Set(ResultField::resultState, w == -1 ? -1 : std::clamp(w, 0, 15));
            result->SetRaw(kResultWorker,
                           static_cast<uint32_t>(worker <= -1 ? -1 : std::min(worker, 999999)));
            result->SetRaw(kResultSpare, 0xFFFFFFFFu);
        }
    }
}

int32_t RunArrivalCommands(CGameData& db, int32_t force, IForceMap* map) {
    CommandActionTable table;
    // The flag has to be set before the call, since the executor receives its mode through this
    // table.
    table.arrivalsOnly = 1;
    ExecuteDueUnitCommands(table, db, force, map);
    table.arrivalsOnly = 0;
    return 1;
}

void RecomputeForceCityDistances(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    // The distances are written straight into each city's own row; an id without a city record is
    // skipped.
    for (int32_t i = 0; i < n; ++i)
        if (CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]))
            ComputeCityDistances(db, cities[static_cast<std::size_t>(i)], city->RouteDistanceRow(), 0, 0);
}
