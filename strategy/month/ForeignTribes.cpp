/*
 * Runs the monthly life of the foreign tribes, from timers and standing to launching, moving,
 * raiding and withdrawing their armies. RunForeignTribesMonth calls the steps in a fixed order,
 * and what one step changes in the shared game data decides what the next one finds. An army
 * enters the field through LaunchForeignArmy, for a hired tribe or a chosen invader, and leaves
 * through WithdrawForeignArmy, which also clears the tribe's contract. The invasion table is the
 * only state kept here and must be loaded before unhired invasions can occur. Random choices use
 * keyed draws.
 */
#include "strategy/month/ForeignTribes.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/resources/ResourceStream.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityRosters.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Succession.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignArmyAtCity.h"
#include "strategy/month/TribeCommon.h"
#include "strategy/month/TribeDeals.h"
#include "ui/MessageService.h"

namespace {

// Starts as all zeros, which means no invasions: a draw of 0 to 99 is never below a chance of 0.
ForeignInvasionTable g_invasionTable{};

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kExpeditionTimerMax = 15;
constexpr int32_t kLaunchTimer = 12;
constexpr int32_t kFirstYearMonths = 12;
constexpr int32_t kMaxArmyFood = 800000;
constexpr int32_t kMaxLaunchFood = 30000;
constexpr int32_t kMaxDistrictGoods = 10000000;
// The ids run in blocks of six per kind, of which the first five are used: kind 2 covers 1374 + 12
// = 1386 to 1390.
constexpr int32_t kReserveFirst = 1374;
constexpr int32_t kReserveStride = 6;
constexpr int32_t kReserveSize = 5;
constexpr int32_t kTribeHomeCities = 6;
constexpr int32_t kAdviceShownBit = 1u << 1;
constexpr int32_t kSpeechlessUnitA = 2;
constexpr int32_t kSpeechlessUnitB = 3;

using tribe::Clamp64;

int32_t MonthsPassed(CGameData& db) { return db.GetProgress(ProgressField::monthCounter); }

// A draw of 0..n with n below 0 counting as 0.
int32_t Draw(const CGameData& db, int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    return SeededRandom(db, std::max(n, 0), k1, k2, k3, k4);
}

void Sound(int32_t id) { PlaySound(id); }

void Show(CGameData& db, const RuleRequest& r) { ShowRuleRequest(db, r); }

void Say(CGameData& db, const RuleRequest& r, int32_t officer) {
    if (tribe::Officer(db, officer)) ShowRuleRequestBySpeaker(db, r, officer);
}

// The tribe's area cities in id order, at most six: where it lives and marches.
int32_t TribeHomeCities(const CForeigner& t, std::array<int32_t, kTribeHomeCities>& out) {
    int32_t n = 0;
    for (int32_t c = 0; c < kTribeCityCount && n < kTribeHomeCities; ++c)
        if (t.HoldsCity(c)) out[static_cast<std::size_t>(n++)] = c;
    return n;
}

// 2n seeded swaps over a candidate list.
void ShuffleCandidates(const CGameData& db, std::vector<int32_t>& list, int32_t foreignForce, int32_t city) {
    const auto n = static_cast<int32_t>(list.size());
    if (n < 2) return;
    // With three candidates this makes six swaps, at positions 0, 1, 2, 0, 1, 2. The step number
    // is a key of the draw, so the partner can differ from one pass to the next.
    for (int32_t i = 0; i < 2 * n; ++i) {
        const int32_t j = Draw(db, n - 1, foreignForce, city, i, 0);
        std::swap(list[static_cast<std::size_t>(i % n)], list[static_cast<std::size_t>(j)]);
    }
}

int32_t CountForceCities(CGameData& db, int32_t force) {
    return force >= 0 ? decision::ForceCityCount(db, force) : 0;
}

int32_t CityServingCount(const CCity& c) { return c.GetOfficerCount(CityOfficerList::Serving); }

bool IsVeryStrongCity(const CCity& c) {
    return c.Get(CityField::troops) > P(1190) && CityServingCount(c) >= 6;
}
bool IsStrongCity(const CCity& c) { return c.Get(CityField::troops) > P(1182) && CityServingCount(c) >= 6; }

// The city's force holds few cities with few troops each.
bool IsSmallPoorForce(CGameData& db, const CCity& c) {
    const int32_t force = c.GetForceId();
    const int32_t count = CountForceCities(db, force);
    if (count <= 0 || count > P(1151)) return false;
    int64_t troops = 0;
    for (int32_t i = 0; i < kTribeCityCount; ++i)
        if (const CCity* other = tribe::City(db, i); other && other->GetForceId() == force)
            troops += other->Get(CityField::troops);
    return troops / count <= P(1152);
}

// Officers of the foreign force serving at home (its districts), the ruler aside.
void ServingTribeOfficers(CGameData& db, int32_t foreignForce, int32_t ruler, std::vector<int32_t>& out) {
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || static_cast<int32_t>(id) == ruler || p->GetStatus() != static_cast<int32_t>(PersonStatus::Serving))
            continue;
        const CForeignerDistrict* d = tribe::ForeignDistrict(db, p->Get(PersonField::foreignDistrict));
        if (!d || d->Get(ForeignerDistrictField::force) != foreignForce) continue;
        int32_t place = -1;
        // An officer already placed in a foreign army cannot be picked for another one.
        if (ClassifyPlaceCode(p->Get(PersonField::location), &place) == PlaceKind::ForeignArmy) continue;
        out.push_back(static_cast<int32_t>(id));
    }
}

// Free and undiscovered officers of the tribe's people in the target city and its home cities.
void LocalTribeOfficers(CGameData& db, const CForeigner& t, int32_t city, std::vector<int32_t>& out) {
    std::array<int32_t, kTribeHomeCities> home{};
    const int32_t n = TribeHomeCities(t, home);
    std::array<bool, kTribeCityCount> places{};
    places[static_cast<std::size_t>(city)] = true;
    for (int32_t i = 0; i < n; ++i) places[static_cast<std::size_t>(home[static_cast<std::size_t>(i)])] = true;
    const int32_t kind = t.GetId();
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p) continue;
        const int32_t s = p->GetStatus();
        if (s != static_cast<int32_t>(PersonStatus::Free) && s != static_cast<int32_t>(PersonStatus::Undiscovered))
            continue;
        const int32_t at = p->Get(PersonField::location);
        if (at >= kTribeCityCount || !places[static_cast<std::size_t>(at)]) continue;  // a city place code 0-39
        if (kind >= 0 && kind < kForeignTribeCount && p->HasTribeFlag(kind)) out.push_back(static_cast<int32_t>(id));
    }
}

// The kind's reserve of the tribes' own officers still in the game and not in an army.
void ReserveOfficers(CGameData& db, int32_t kind, std::vector<int32_t>& out) {
    if (kind < 0 || kind >= kForeignTribeCount) return;
    for (int32_t i = 0; i < kReserveSize; ++i) {
        const int32_t id = kReserveFirst + kind * kReserveStride + i;
        const CPerson* p = tribe::Officer(db, id);
        if (!p || p->GetStatus() == static_cast<int32_t>(PersonStatus::Dead)) continue;
        int32_t place = -1;
        if (ClassifyPlaceCode(p->Get(PersonField::location), &place) == PlaceKind::ForeignArmy) continue;
        out.push_back(id);
    }
}

// Everything a launch needs, gathered before anything is changed. rulerDistrict and district name
// the same record by id and by pointer; both the army and recruited officers are assigned to it.
struct LaunchRecords {
    CForeignerForce* force = nullptr;
    CForeigner* tribe = nullptr;
    CForeignerGunzei* army = nullptr;
    CCity* city = nullptr;
    CForeignerDistrict* district = nullptr;
    int32_t ruler = -1;
    int32_t rulerDistrict = -1;
    int32_t foreignCity = -1;
};

// Fills in whatever it finds and answers false if any required record is missing, so r may be used
// only after true.
bool FindLaunchRecords(CGameData& db, int32_t foreignForce, int32_t city, LaunchRecords& r) {
    r.force = tribe::ForeignForce(db, foreignForce);
    r.tribe = tribe::Tribe(db, foreignForce);
    r.army = tribe::Army(db, foreignForce);
    r.city = tribe::City(db, city);
    r.ruler = tribe::Ruler(db, foreignForce);
    r.rulerDistrict = tribe::RulerForeignDistrict(db, foreignForce);
    r.district = tribe::ForeignDistrict(db, r.rulerDistrict);
    r.foreignCity = tribe::ForeignCity(db, foreignForce);
    return r.force && r.tribe && r.army && r.city && r.ruler >= 0 && r.district && r.foreignCity >= 0;
}

// The officers who lead the units beside the ruler; recruited locals and
// reserves are moved into the tribe's foreign city as they are taken.
std::vector<int32_t> PickForeignArmyOfficers(CGameData& db, int32_t foreignForce, int32_t city,
                                             const LaunchRecords& r, int32_t wanted) {
    std::vector<int32_t> picked;
    const int32_t foreignPlace = PlaceCode::kForeignCity + r.foreignCity;
    // Shuffles one source, then takes from it until the wanted number is reached or the source
    // runs out. The order of the calls below is therefore a priority: serving officers first, then
    // locals, then reserves. Moving an officer happens only when he is really taken.
    auto takeFrom = [&](std::vector<int32_t> source, auto&& onTake) {
        ShuffleCandidates(db, source, foreignForce, city);
        for (const int32_t id : source) {
            if (static_cast<int32_t>(picked.size()) >= wanted) return;
            // An officer already taken from an earlier source must not lead two units.
            if (std::find(picked.begin(), picked.end(), id) != picked.end()) continue;
            onTake(id);
            picked.push_back(id);
        }
    };
    std::vector<int32_t> source;
    ServingTribeOfficers(db, foreignForce, r.ruler, source);
    takeFrom(source, [](int32_t) {});
    source.clear();
    LocalTribeOfficers(db, *r.tribe, city, source);
    takeFrom(source, [&](int32_t id) {
        MoveOfficer(db, -1, id, -1, foreignPlace, 1, 1, 1, r.rulerDistrict);
        // The mark is read again in WithdrawForeignArmy, which leaves such officers in the city
        // instead of sending them to the tribe's home.
        r.tribe->AddLocalOfficer(id);
    });
    source.clear();
    ReserveOfficers(db, r.tribe->GetId(), source);
    takeFrom(source, [&](int32_t id) {
        tribe::Officer(db, id)->Set(PersonField::status, static_cast<int32_t>(PersonStatus::NotYetAppeared));
        MoveOfficer(db, -1, id, -1, foreignPlace, 1, 1, 1, r.rulerDistrict);
    });
    return picked;
}

// The troop unit uses the officer's id as its own index, so each officer can have just one unit
// here. It is given its troops before it joins the army, because the launch sums them afterwards.
void AddArmyUnit(CGameData& db, CForeignerGunzei& army, int32_t foreignForce, int32_t city, int32_t officer) {
    CPerson* p = tribe::Officer(db, officer);
    if (!p) return;
    const int32_t troops = ForeignUnitTroops(db, foreignForce, city, officer);
    p->SetupTroopUnit(troops, p->Get(PersonField::troopType), -1);
    // The unit in the officer's own slot is led by him.
    db.GetButaiElement().GetButai(static_cast<uint32_t>(officer))->Set(ButaiField::leaderId, officer);
    army.AddUnit(db, officer);
}

void ChangeDistrictGoods(CForeignerDistrict& d, const FieldSpec& field, int64_t delta) {
    d.Set(field, Clamp64(static_cast<int64_t>(d.Get(field)) + delta, 0, kMaxDistrictGoods));
}

// The unit of the army's leader allows him to speak.
bool LeaderMaySpeak(CGameData& db, int32_t leader) {
    if (!tribe::Officer(db, leader)) return false;
    const CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(leader));
    if (!unit) return true;
    const int32_t state = unit->Get(ButaiField::unitState);
    return state != kSpeechlessUnitA && state != kSpeechlessUnitB;
}

void ExplainInvasionOnce(CGameData& db) {
    const int32_t player = tribe::PlayerForce(db);
    // Nothing is marked as shown on this path, so the explanation can still appear at a later
    // invasion if the setting changes.
    if (player < 0 || GetStrategyAdviceSetting() == 1) return;
    const int32_t flags = db.GetProgress(ProgressField::flagBits);
    if ((flags & kAdviceShownBit) != 0) return;
    const int32_t advisor = GetForceAdvisorId(db, player);
    const CForce* force = decision::FindForce(db, player);
    RuleRequest r(11343);
    r.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, force ? force->Get(ForceField::ruler) : -1, 1);
    OpenRuleMessage();
    // No illustration goes with this explanation.
    SayRuleMessage(-1, RuleRequestText(db, r).c_str(), tribe::Officer(db, advisor));
    CloseRuleMessage();
    // The bit is set only after the message has been given, and the other flags are kept.
    db.SetProgress(ProgressField::flagBits, flags | kAdviceShownBit);
}

// --- the monthly steps ---------------------------------------------------------------------

void ResetForeignArmyMarkers(CGameData& db, IForceMap* map) {
    // Removes last month's markers before any army acts; plunder sets them again later in the same
    // month.
    for (int32_t a = 0; a < kForeignTribeCount; ++a) SetArmyMarker(db, a, -1);
    RedrawArmyMarkers(map);
}

void RunDownExpeditionTimers(CGameData& db) {
    for (uint32_t t = 0; t < kForeignTribeCount; ++t)
        if (CForeigner* entry = db.GetForeignerElement().GetForeigner(t))
            entry->Set(ForeignerField::requiredValue,
                       std::clamp(entry->Get(ForeignerField::requiredValue) - 1, 0, kExpeditionTimerMax));
}

void GrowTribeStanding(CGameData& db) {
    // The loop starts at 1 because foreign force 0 gains no standing; the gift at a city leaves it
    // out as well.
    for (int32_t f = 1; f < kForeignTribeCount; ++f) {
        const CForeignerForce* ff = tribe::ForeignForce(db, f);
        CForeigner* t = tribe::Tribe(db, f);
        if (!ff || ff->GetId() == 0 || !t) continue;
        for (int32_t force = 0; force < kTribeCityCount; ++force)
            if (decision::FindForce(db, force)) RaiseTribeStanding(t, force, P(828));
    }
}

void RunDownApproachCooldown(CGameData& db) {
    db.SetProgress(ProgressField::tribeApproachCooldown,
                   std::clamp(db.GetProgress(ProgressField::tribeApproachCooldown) - 1, 0, 32767));
}

// The contract is fulfilled once the hiring force owns the requested city. The army is then sent
// home before it can act there this month. A tribe whose army is not in the field is left alone.
void EndFulfilledContracts(CGameData& db, IForceMap* map) {
    for (int32_t f = 0; f < kForeignTribeCount; ++f) {
        const CForeignerForce* ff = tribe::ForeignForce(db, f);
        if (!ff) continue;
        const int32_t hirer = ff->GetState(ForceStateField::requestForce);
        const int32_t target = ff->GetState(ForceStateField::requestTargetCity);
        if (hirer >= kTribeCityCount || !tribe::City(db, target)) continue;  // 127 is none
        const CForeignerGunzei* army = tribe::Army(db, f);
        if (!army || !army->IsInField() || tribe::CityForce(db, target) != hirer) continue;
        const int32_t a = tribe::ArmyId(db, f);
        AnnounceForeignArmyWithdrawal(db, a, 0);
        WithdrawForeignArmy(db, a, map);
    }
}

void TryTribeApproach(CGameData& db, IForceMap* map) {
    // No approach happens in the first twelve months or while the cooldown is running, and the
    // draw is not made then.
    if (MonthsPassed(db) < kFirstYearMonths || db.GetProgress(ProgressField::tribeApproachCooldown) != 0) return;
    if (SeededRandom(db, 99, 0, 0, 0, 0) < P(777)) ApproachPlayer(db, map);
}

void RunForeignArmiesAtCities(CGameData& db, IForceMap* map) {
    if (CountForeignArmiesInField(db) == 0) return;
    // The field state is tested when each army's turn comes, not collected beforehand, so a change
    // made during an earlier turn is taken into account.
    for (uint32_t a = 0; a < kForeignTribeCount; ++a)
        if (db.GetForeignerGunzeiElement().GetForeignerGunzei(a)->IsInField())
            RunForeignArmyMonth(db, static_cast<int32_t>(a), map);
}

void MoveForeignArmies(CGameData& db, IForceMap* map) {
    for (uint32_t a = 0; a < kForeignTribeCount; ++a)
        if (db.GetForeignerGunzeiElement().GetForeignerGunzei(a)->IsInField())
            MoveForeignArmy(db, static_cast<int32_t>(a), map);
}

void RelaunchHiredArmies(CGameData& db, IForceMap* map) {
    for (int32_t f = 0; f < kForeignTribeCount; ++f) {
        const CForeignerForce* ff = tribe::ForeignForce(db, f);
        const CForeigner* t = tribe::Tribe(db, f);
        const CForeignerGunzei* army = tribe::Army(db, f);
        // Only a tribe with callBlocked set and no army in the field is launched here. Withdrawal
        // clears callBlocked, so a finished contract is not started again.
        if (!ff || !t || !army || t->Get(ForeignerField::callBlocked) == 0 || army->IsInField()) continue;
        const int32_t target = ff->GetState(ForceStateField::requestTargetCity);
        if (!tribe::City(db, target) || IsOtherForeignArmyAtCity(db, target, f)) continue;
        // A failed launch clears nothing in the contract, so the same request is tried again in
        // the next month.
        if (LaunchForeignArmy(db, f, target)) AnnounceForeignInvasion(db, f, target, map);
    }
}

void TryForeignInvasion(CGameData& db, IForceMap* map) {
    // Invasions are considered only after the first twelve months, and then only in months
    // divisible by three.
    if (MonthsPassed(db) < kFirstYearMonths || db.GetCurrentMonth() % 3 != 0) return;
    if (CountForeignArmiesInField(db) < 2) StartForeignInvasion(db, map);
}

// Runs after movement and launches, so an army strikes the city it has just reached, and a newly
// launched one already raids in its first month.
void ApplyForeignArmyRaids(CGameData& db, IForceMap* map) {
    for (uint32_t a = 0; a < kForeignTribeCount; ++a) {
        const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(a);
        if (!army->IsInField()) continue;
        const int32_t c = tribe::ArmyCity(*army);
        CCity* city = tribe::City(db, c);
        if (!city || city->GetForceId() < 0) continue;
        const int32_t value = std::max(tribe::FacilityValue(*city), 0);
        // The loss is 80 plus a draw of 0 to 40, so 80 to 120, but never more than the city has: a
        // value of 50 loses 50 and ends at 0.
        const int32_t loss = std::min(value, SeededRandom(db, 40, static_cast<int32_t>(a), c, 0, 0) + 80);
        city->Set(CityField::publicOrder, value - loss);
        Sound(tribe::IsPlayerCity(db, c) ? 21 : 18);
        RuleRequest r(11326);
        r.Tag(RecordKind::City, c, 0);
        tribe::TagArmy(db, r, *army, 0);
        r.Number(0, loss);
        Show(db, r);
        BlinkCity(map, c, kTribeBlinkTimes);
        if (map) map->Redraw();
    }
}

}  // namespace

// --- invasion table ----------------------------------------------------------------------------

bool LoadForeignTribeInvasionTable() {
    // Reading into a local table first means that a failed read cannot leave half-filled chances
    // in use. On failure the shared table is set to zeros, which turns invasions off.
    ForeignInvasionTable table{};
    if (!CFileResMan::ReadResource(kForeignInvasionResource, table.data(), table.size())) {
        g_invasionTable.fill(0);
        GetErrLog().Write("LoadForeignTribeInvasionTable: resource 1550 is missing or not 24 bytes; no invasions\n");
        return false;
    }
    g_invasionTable = table;
    return true;
}

const ForeignInvasionTable& GetForeignTribeInvasionTable() { return g_invasionTable; }
void SetForeignTribeInvasionTable(const ForeignInvasionTable& table) { g_invasionTable = table; }

// --- the month ---------------------------------------------------------------------------------

void RunForeignTribesMonth(CGameData& db, IForceMap* map) {
    ResetForeignArmyMarkers(db, map);
    RunDownExpeditionTimers(db);
    GrowTribeStanding(db);
    RunDownApproachCooldown(db);
    EndFulfilledContracts(db, map);
    TryTribeApproach(db, map);
    RunForeignArmiesAtCities(db, map);
    MoveForeignArmies(db, map);
    RelaunchHiredArmies(db, map);
    TryForeignInvasion(db, map);
    ApplyForeignArmyRaids(db, map);
}

void StartForeignInvasion(CGameData& db, IForceMap* map) {
    // With any foreign army in the field nothing starts. Otherwise one general draw must succeed
    // before the tribes are tried one by one.
    if (CountForeignArmiesInField(db) != 0 || SeededRandom(db, 99, 0, 0, 0, 0) >= P(676)) return;
    // Month 12 gives season 0, month 3 gives 1, month 6 gives 2 and month 9 gives 3.
    const int32_t season = (db.GetCurrentMonth() % 12) / 3;
    int32_t invader = -1;
    // The tribes are tried in id order and the first successful draw ends the search, so an
    // earlier tribe has precedence. Tribes whose timer has not reached 0 are passed over.
    for (int32_t f = 0; f < kForeignTribeCount && invader < 0; ++f) {
        const CForeigner* t = tribe::Tribe(db, f);
        if (!tribe::ForeignForce(db, f) || !t || t->Get(ForeignerField::requiredValue) != 0) continue;
        if (IsForeignArmyInField(db, f)) continue;
        // Each tribe has four entries in a row, one per season: tribe 2 in season 1 reads entry 9.
        const int32_t chance = g_invasionTable[static_cast<std::size_t>(4 * f + season)];
        if (SeededRandom(db, 99, f, 0, 0, 0) < chance) invader = f;
    }
    if (invader < 0) return;
    const CForeigner* t = tribe::Tribe(db, invader);
    std::vector<int32_t> targets;
    for (int32_t c = 0; c < kTribeCityCount; ++c) {
        const CCity* city = tribe::City(db, c);
        // Targets must lie in the tribe's own area, belong to a force and have a facility value
        // other than the untouched one.
        if (city && t->HoldsCity(c) && city->GetForceId() >= 0 &&
            tribe::FacilityValue(*city) != kUntouchedFacilityValue)
            targets.push_back(c);
    }
    if (targets.empty()) return;
    const auto n = static_cast<int32_t>(targets.size());
    const int32_t city = targets[static_cast<std::size_t>(Draw(db, n - 1, invader, n, 0, 0))];
    if (LaunchForeignArmy(db, invader, city)) AnnounceForeignInvasion(db, invader, city, map);
}

// The number includes the ruler, so the launch asks for one officer fewer. A force with one city
// or none meets six officers if its troops exceed P(1152), else a number based on its serving
// officers. Larger forces meet six where a hostile neighbour is found and P(1140) elsewhere.
int32_t ForeignArmyOfficerCount(CGameData& db, int32_t city) {
    const CCity* c = tribe::City(db, city);
    if (!c) return 1;
    int32_t wanted;
    if (CountForceCities(db, c->GetForceId()) <= 1) {
        wanted = c->Get(CityField::troops) > P(1152) ? 6 : std::max(1, std::min(CityServingCount(*c), P(1023)));
    } else {
        int32_t front = -1, effective = -1;
        CityFindHostileNeighbour(db, *c, &front, &effective);
        wanted = front >= 0 ? 6 : P(1140);
    }
    // Keeps the number within the army's unit slots, whatever the parameters hold.
    return std::clamp(wanted, 1, CForeignerGunzei::kUnitSlots);
}

int32_t ForeignUnitTroops(CGameData& db, int32_t foreignForce, int32_t city, int32_t officer) {
    const CCity* c = tribe::City(db, city);
    if (!c) return 0;
    // Counts full years, capped at 5: month 30 gives 2, and from month 60 on it stays at 5. A very
    // strong city is treated as the last step at once.
    int32_t era = std::min(std::max(MonthsPassed(db), 0) / 12, 5);
    if (IsVeryStrongCity(*c)) era = 5;
    const bool own = tribe::IsTribeOfficer(officer) && officer != tribe::Ruler(db, foreignForce);
    // The tribes' own officers, except the ruler, use a separate range. At step 2 they read P(945)
    // and P(951), while the ruler and recruited officers read P(939) and P(1116).
    const int32_t low = P((own ? 943 : 937) + era), high = P((own ? 949 : 1114) + era);
    // This fixed amount is tested before the strong city, so a small poor force keeps it even when
    // its city meets both conditions.
    if (IsSmallPoorForce(db, *c)) return P(own ? 1154 : 1153);
    if (IsStrongCity(*c)) return P(own ? 1184 : 1183);
    const int64_t x = static_cast<int64_t>(Draw(db, P(936), foreignForce, city, officer, 0)) * 1000 + P(935);
    return Clamp64(x, low, std::max(low, high));
}

int32_t ForeignArmyFood(CGameData& db, int32_t foreignForce, int32_t city) {
    const CCity* c = tribe::City(db, city);
    if (!c) return 0;
    // The steps start at 1 because P(956) is the size of the draw below, not a limit. One city
    // reads P(957) and P(962); five or more read P(961) and P(966).
    int32_t k = std::min(std::max(CountForceCities(db, c->GetForceId()), 1), 5);
    if (IsVeryStrongCity(*c)) k = 5;
    if (IsSmallPoorForce(db, *c)) return P(1155);
    if (IsStrongCity(*c)) return P(1185);
    const int32_t low = P(956 + k), high = P(961 + k);
    // The draw counts in thousands above P(955): a draw of 3 adds 3000. The result is then held
    // between the limits, and a high limit below the low one is ignored.
    const int64_t x = static_cast<int64_t>(Draw(db, P(956), foreignForce, city, 0, 0)) * 1000 + P(955);
    return Clamp64(x, low, std::max(low, high));
}

bool LaunchForeignArmy(CGameData& db, int32_t foreignForce, int32_t city) {
    LaunchRecords r;
    if (!FindLaunchRecords(db, foreignForce, city, r)) return false;
    const int32_t wanted = ForeignArmyOfficerCount(db, city);
    const std::vector<int32_t> officers = PickForeignArmyOfficers(db, foreignForce, city, r, wanted - 1);
    // At least one officer must go with the ruler. An empty list also means that nobody was moved,
    // so this return leaves the game data as it was.
    if (officers.empty()) return false;

    CForeignerGunzei& army = *r.army;
    // The old state is cleared before the first unit is added; the ruler's unit goes in ahead of
    // the others.
    army.Reset(db);
    AddArmyUnit(db, army, foreignForce, city, r.ruler);
    for (const int32_t id : officers) AddArmyUnit(db, army, foreignForce, city, id);

    const int32_t food = std::clamp(ForeignArmyFood(db, foreignForce, city), 0, kMaxArmyFood);
    const int32_t target = r.force->GetState(ForceStateField::requestTargetCity);
    army.SetLeader(r.ruler);
    army.SetForeignDistrict(r.rulerDistrict);
    army.Set(ForeignerGunzeiField::cityId, city);
    // A requested city ties the army to it, because MoveForeignArmy heads for this target whenever
    // it is set. With -1 the army chooses its own next city.
    army.SetTargetCity(target >= 0 && target < kTribeCityCount ? target : -1);
    // Sums the troops after all units have joined, so this cannot move above the AddArmyUnit
    // calls.
    const int32_t strength = Clamp64(static_cast<int64_t>(food) + army.SumButaiTroops(db), 0, kMaxArmyFood);
    army.SetAmount12(food);
    army.Set(ForeignerGunzeiField::amount13, 0);
    army.SetAmount14(strength);
    army.SetRaw(ForeignerGunzeiField::foreignRouteA, 0);
    army.SetRaw(ForeignerGunzeiField::foreignRouteB, 7);
    army.Set(ForeignerGunzeiField::foreignRouteCity, -1);
    army.Set(ForeignerGunzeiField::launchFood, std::clamp(food, 0, kMaxLaunchFood));

    // The tribe's district gains food worth a tenth of the army's strength: 40000 gives 4000.
    // Integer division drops any remainder.
    ChangeDistrictGoods(*r.district, ForeignerDistrictField::food, static_cast<int64_t>(strength) * 10 / 100);
    r.tribe->Set(ForeignerField::requiredValue, kLaunchTimer);
    return true;
}

void AnnounceForeignInvasion(CGameData& db, int32_t foreignForce, int32_t city, IForceMap* map) {
    const CForeignerGunzei* army = tribe::Army(db, foreignForce);
    const CForeignerForce* ff = tribe::ForeignForce(db, foreignForce);
    if (!army || !ff || !tribe::City(db, city)) return;
    const int32_t speaker = tribe::Ruler(db, foreignForce);
    const int32_t player = tribe::PlayerForce(db);
    const int32_t owner = tribe::CityForce(db, city);
    const CForce* ownerForce = decision::FindForce(db, owner);
    // The tribe's ruler speaks to the player's ruler or about an unowned city. For another force's
    // city only the general message below appears.
    if (owner >= 0 && owner == player) {
        RuleRequest r(11310);
        r.Tag(RecordKind::Person, speaker, 0).Tag(RecordKind::Person, ownerForce->Get(ForceField::ruler), 1);
        r.Tag(RecordKind::Force, owner, 0).Tag(RecordKind::City, city, 0);
        Say(db, r, speaker);
    } else if (owner < 0) {
        RuleRequest r(11308);
        r.Tag(RecordKind::City, city, 0);
        Say(db, r, speaker);
    }
    const int32_t hirer = ff->GetState(ForceStateField::requestForce);
    // The hiring case is tested first, so the player hears sound 19 when the army is his own hire,
    // even if the city is his too.
    Sound(player >= 0 && hirer == player ? 19 : owner >= 0 && owner == player ? 22 : 18);
    RuleRequest m(owner >= 0 ? 11311 : 11309);
    if (owner >= 0) m.Tag(RecordKind::Force, owner, 0);
    m.Tag(RecordKind::City, city, 0);
    tribe::TagForeignForce(db, m, foreignForce, 0);
    tribe::TagArmy(db, m, *army, 1);
    Show(db, m);
    BlinkCity(map, city, kTribeBlinkTimes);
    ExplainInvasionOnce(db);
}

int32_t ChooseNextArmyCity(CGameData& db, int32_t armyId) {
    if (armyId < 0 || armyId >= kForeignTribeCount) return -1;
    const CForeignerGunzei& army = *db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(armyId));
    const int32_t f = tribe::ArmyForce(db, army);
    const CForeigner* t = tribe::Tribe(db, f);
    if (!t) return -1;
    std::array<int32_t, kTribeHomeCities> home{};
    const int32_t n = TribeHomeCities(*t, home);
    std::vector<int32_t> held, all;
    int32_t heldValue = INT32_MAX, allValue = INT32_MAX;
    // A lower value empties the list and an equal one joins it, so 400, 300, 300 leaves the two
    // cities at 300.
    auto keepLowest = [](std::vector<int32_t>& list, int32_t& best, int32_t city, int32_t value) {
        if (value < best) {
            best = value;
            list.clear();
        }
        if (value == best) list.push_back(city);
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = home[static_cast<std::size_t>(i)];
        const CCity* city = tribe::City(db, c);
        // The army's own city is not excluded, so it may choose to stay where it is.
        if (!city || IsOtherForeignArmyAtCity(db, c, f)) continue;
        const int32_t value = tribe::FacilityValue(*city);
        if (value == kUntouchedFacilityValue) continue;
        if (city->GetForceId() >= 0) keepLowest(held, heldValue, c, value);
        keepLowest(all, allValue, c, value);
    }
    // Owned cities come first even if an unowned one has a lower value: an owned city at 500 is
    // preferred to an unowned one at 200.
    const std::vector<int32_t>& pool = held.empty() ? all : held;
    if (pool.empty()) return -1;
    const int32_t value = held.empty() ? allValue : heldValue;
    const auto size = static_cast<int32_t>(pool.size());
    return pool[static_cast<std::size_t>(Draw(db, size - 1, armyId, tribe::ArmyCity(army), value, 0))];
}

void MoveForeignArmy(CGameData& db, int32_t armyId, IForceMap* map) {
    if (armyId < 0 || armyId >= kForeignTribeCount) return;
    CForeignerGunzei& army = *db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(armyId));
    if (!army.IsInField()) return;
    const int32_t f = tribe::ArmyForce(db, army);
    const int32_t from = tribe::ArmyCity(army);
    int32_t to = army.Get(ForeignerGunzeiField::targetCityId);
    if (to >= 0 && to < kTribeCityCount) {
        // The army waits where it is while another foreign army stands at its fixed target; it
        // does not look for a different city.
        if (IsOtherForeignArmyAtCity(db, to, f)) return;
    } else {
        to = ChooseNextArmyCity(db, armyId);
        if (to < 0) return;
    }
    army.Set(ForeignerGunzeiField::cityId, to);
    // Staying in place needs no sound, message or march on the map.
    if (to == from) return;
    Sound(tribe::IsPlayerCity(db, to) ? 21 : 18);
    RuleRequest r(11312);
    r.Tag(RecordKind::City, to, 0);
    tribe::TagArmy(db, r, army, 0);
    Show(db, r);
    DrawMarch(map, from, to);
    AnimateTribeMove(map, armyId, from, to);
    BlinkCity(map, to, kTribeBlinkTimes);
}

// Only tells of the withdrawal and changes no army, so it must be called before
// WithdrawForeignArmy, while the army still has its city, leader and units. A nonzero defeated
// selects the other set of spoken lines.
void AnnounceForeignArmyWithdrawal(CGameData& db, int32_t armyId, int32_t defeated) {
    if (armyId < 0 || armyId >= kForeignTribeCount) return;
    const CForeignerGunzei& army = *db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(armyId));
    if (!army.IsInField()) return;
    const int32_t c = tribe::ArmyCity(army);
    const CCity* city = tribe::City(db, c);
    if (!city) return;
    const int32_t leader = army.Get(ForeignerGunzeiField::leaderId);
    const bool playerCity = tribe::IsPlayerCity(db, c);
    if (LeaderMaySpeak(db, leader)) {
        if (playerCity) {
            const CForce* force = decision::FindForce(db, tribe::PlayerForce(db));
            RuleRequest r(defeated ? 11336 : 11335);
            r.Tag(RecordKind::Person, leader, 0).Tag(RecordKind::Person, force->Get(ForceField::ruler), 1);
            Say(db, r, leader);
        } else if (CityIsInRulerDistrict(db, *city)) {
            RuleRequest r(defeated ? 11334 : 11333);
            r.Tag(RecordKind::City, c, 0);
            Say(db, r, leader);
        }
    }
    Sound(playerCity ? 19 : 18);
    RuleRequest m(11337);
    m.Tag(RecordKind::City, c, 0);
    tribe::TagArmy(db, m, army, 0);
    Show(db, m);
    if (!playerCity) return;
    // Each army still heading for the player's city gets a message of its own. WithdrawForeignArmy
    // turns these armies back afterwards.
    for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
        const CGunzei* own = db.GetGunzeiElement().GetGunzei(g);
        if (!own || own->IsFree() || own->Get(GunzeiField::targetCityId) != c) continue;
        Sound(18);
        RuleRequest r(11422);
        r.Tag(RecordKind::Person, own->Get(GunzeiField::leaderId), 0).Tag(RecordKind::City, c, 0);
        tribe::TagArmy(db, r, army, 0);
        Show(db, r);
    }
}

void WithdrawForeignArmy(CGameData& db, int32_t armyId, IForceMap* map) {
    if (armyId < 0 || armyId >= kForeignTribeCount) return;
    CForeignerGunzei& army = *db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(armyId));
    const int32_t f = tribe::ArmyForce(db, army);
    CForeigner* t = tribe::Tribe(db, f);
    CForeignerForce* ff = tribe::ForeignForce(db, f);
    const int32_t c = tribe::ArmyCity(army);
    const int32_t foreignCity = tribe::ForeignCity(db, f);
    // Leaves before the first change, so a missing record cannot produce a half-finished
    // withdrawal. The tribe and city were looked up through the army and must be known before its
    // reset.
    if (!t || !ff || foreignCity < 0) return;
    const int32_t ruler = tribe::Ruler(db, f);

    // 1. Armies marching on the city go back into their cities.
    if (c >= 0)
        for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
            const CGunzei* own = db.GetGunzeiElement().GetGunzei(g);
            if (own && !own->IsFree() && own->Get(GunzeiField::targetCityId) == c)
                ReturnArmyToCity(db, static_cast<int32_t>(g), -1, 1);
        }

    // The unit leaders, read before the army lets its units go.
    struct Leader {
        int32_t id;
        bool speaks;
    };
    std::vector<Leader> leaders;
    for (int slot = 0; slot < CForeignerGunzei::kUnitSlots; ++slot) {
        const int32_t unit = army.Get(ForeignerGunzeiField::unitIds, slot);
        const CButai* b = unit >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(unit)) : nullptr;
        if (!b) continue;
        const int32_t id = b->Get(ButaiField::leaderId);
        // Whether a leader may speak depends on his unit's state, so the answer is stored here and
        // not asked again after the reset.
        if (tribe::Officer(db, id)) leaders.push_back({id, LeaderMaySpeak(db, id)});
    }
    // Also read ahead of the reset, as the district is still needed to clear its goods at the end.
    const int32_t district = army.Get(ForeignerGunzeiField::foreignDistrictId);
    army.Reset(db);
    army.SetLeader(-1);

    // 2-3. The tribes' own officers leave the game; recruited locals stay in
    // the city; everybody else goes home to the foreign city.
    for (const Leader& l : leaders) {
        CPerson* p = tribe::Officer(db, l.id);
        if (tribe::IsTribeOfficer(l.id) && l.id != ruler) {
            // The army is reset already, so his place no longer leads to the
            // tribe and his removal would miss the tribe city's roster: he
            // leaves it here, as a dead officer must.
            RemovePersonFromForeignCity(db, l.id, foreignCity);
            if (p->GetStatus() != static_cast<int32_t>(PersonStatus::Dead)) RemoveOfficer(db, l.id, -1, 1, 0);
            continue;
        }
        // A leader whose unit was in state 2 or 3 is left as he is: he is neither returned to the
        // city nor sent home.
        if (!l.speaks) continue;
        // This test needs the list of locals, so the list may be cleared only after the loop.
        // Without a known city a local goes to the foreign city like the others.
        if (t->HasLocalOfficer(l.id) && c >= 0)
            MoveOfficer(db, static_cast<int32_t>(PersonStatus::Undiscovered), l.id, -1, c, 1, 1, 1, -1);
        else
            SetOfficerStatus(db, l.id, static_cast<int32_t>(PersonStatus::Serving), PlaceCode::kForeignCity + foreignCity,
                             1);
    }

    // 4. The tribe starts over.
    t->ClearLocalOfficers();
    if (CForeignerDistrict* d = tribe::ForeignDistrict(db, district)) {
        d->Set(ForeignerDistrictField::gold, 0);
        d->Set(ForeignerDistrictField::food, 0);
    }
    // Ending the contract here keeps EndFulfilledContracts and RelaunchHiredArmies from acting on
    // the old request next month.
    ff->SetState(ForceStateField::requestForce, -1);
    ff->SetState(ForceStateField::requestTargetCity, -1);
    ff->SetState(ForceStateField::requestMonths, 0);
    t->Set(ForeignerField::callBlocked, 0);
    // Replaces what is left of the launch timer, so the tribe's wait counts from its return. A
    // parameter above 15 is cut to 15.
    t->Set(ForeignerField::requiredValue, std::clamp(P(1022), 0, kExpeditionTimerMax));
    RefreshLabels(map);
}
