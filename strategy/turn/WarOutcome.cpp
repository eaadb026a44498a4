// What a war changes after its battle (or when a city is taken without one):
// troops and counters of every army, the food that returns to the districts,
// captured and fallen officers, the city with its officers and items, points
// and relations, facilities, growth, and the messages that tell the player.
#include <algorithm>
#include <array>
#include <vector>

#include "battle/driver/BattleDriver.h"
#include "data/AdjustParam.h"
#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/GameProgress.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/cities/CityTransfer.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/SecretPlanUse.h"
#include "rules/cities/CityRosters.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/AbilityGrowth.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/PrisonerOffers.h"
#include "rules/officers/Succession.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/WarShared.h"
#include "ui/SpectatorMode.h"

using namespace war;

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kMsgOccupation = 5311;
constexpr int32_t kMsgFled = 5313;
constexpr int32_t kMsgCaptured = 5314;
constexpr int32_t kMsgSide0Won = 5363;
constexpr int32_t kMsgSide1Won = 5364;
constexpr int32_t kMsgFacilitiesAndValue = 5366;
constexpr int32_t kMsgFacilitiesOnly = 5365;
constexpr int32_t kMsgValueOnly = 5367;
constexpr int32_t kMsgGrowth = 5362;
constexpr int32_t kMsgItemsTaken = 5372;
constexpr int32_t kMsgItemTaken = 5371;
constexpr int32_t kMsgForeignWon = 6440;
constexpr int32_t kMsgForeignLost = 6441;
constexpr int32_t kMsgFirstBattle = 5079;
constexpr int32_t kMsgCityValueGain = 5378;
constexpr int32_t kJingleWon = 123;
constexpr int32_t kJingleLost = 124;
constexpr int32_t kSoundOther = 18;
constexpr int32_t kSoundNotice = 20;
constexpr int32_t kAfterBattleTune = 23;
constexpr int32_t kFirstBattleNotice = 1;
constexpr int32_t kMarkTaken = 5;
constexpr int32_t kRelationDrop = 100;
constexpr int32_t kBattleCityType = 5;
// Ceiling for the city field that RaiseBattleCityValues raises, which is CityField::wounded.
constexpr int32_t kCityValueMax = 999999;
// Ceiling for CityField::publicOrder when DamageFacilities lowers it. Despite the name it does not
// bound a value of the facilities themselves.
constexpr int32_t kFacilityValueMax = 1000;
// Facility ids run in blocks of this size by city: slot 5 of city 3 is id 3 * 12 + 5 = 41.
// Changing it would point the ids in DamageFacilities at other cities' facilities.
constexpr int32_t kFacilitiesPerCity = 12;
constexpr int64_t kPlanPointsMax = 2000;
// The escape city's sort: keys and which of them are ascending.
constexpr std::array<int32_t, 7> kEscapeKeys{31, 34, 14, 25, 26, 24, 0};
// Entry k tells how key k of the list above sorts, so both arrays must keep the same order and
// length. Here key 34 and key 0 sort ascending and the other five descending.
constexpr std::array<int32_t, 7> kEscapeAscending{0, 1, 0, 0, 0, 0, 1};

using Row = std::array<int64_t, 7>;
// Columns of a Row, one Row for each slot of the war. kFirst and kSecond hold an army's pool plus
// what its units carry, kGainFirst and kGainSecond what the army wins of those two counters, and
// kRemaining the part of kTroops that neither counter accounts for. The after-battle record uses
// another column order, see FillAfterBattleRecord.
enum RowField { kTroops, kFirst, kSecond, kRemaining, kFood, kGainFirst, kGainSecond };

// The twenty slots are two blocks of ten: slots 0 to 9 belong to side 0 and 10 to 19 to side 1.
// The first slot of a block, 0 or 10, holds the side's leading army and the others its supporting
// armies.
int SideOf(int slot) { return slot / kWarSideSlots; }

// False for a force that does not exist, so callers may pass -1 for "no force", as
// AnnounceForeignOutcome does.
bool IsPlayerForce(CGameData& db, int32_t force) {
    const CForce* f = ForceOf(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}

int32_t SlotOfArmy(const WarSides& sides, int32_t army) {
    // Without this test a unit that has no taker (a negative link) would match the first slot that
    // holds the same negative value.
    if (army < 0) return -1;
    for (int i = 0; i < 20; ++i)
        if (sides[static_cast<std::size_t>(i)] == army) return i;
    return -1;
}

// The battle value of a unit still in action: its troops (the driver keeps
// no per-unit value after the battle).
int64_t UnitBattleValue(const CButai& unit) { return std::max<int32_t>(unit.Get(ButaiField::troops), 0); }

// Null means nobody is told. TakePrisoner is the place that calls it, and SetCapturedRulerListener
// the one that changes it.
CapturedRulerListener g_capturedRulerListener = nullptr;

// A war takes an officer prisoner in city; a ruler is told to the listener.
void TakePrisoner(CGameData& db, int32_t officer, int32_t city) {
    CPerson* p = OfficerOf(db, officer);
    if (!p) return;
    // Read before the status changes below, so the listener call at the end rests on the rank he
    // held when he was taken.
    const bool ruler = p->IsRuler();
    SetOfficerStatus(db, officer, 4, city, 1);
    // His force ended while he marched (it lost its last city as the battle's
    // armies stood out of it): he belongs nowhere, as the force's officers
    // held prisoner when it ended, and the free district slot he named lists
    // no captive.
    const int32_t district = p->Get(PersonField::district);
    // Three things must hold together: he really became a prisoner, he still names a district, and
    // that district is no longer a live one. An officer whose district still exists skips this
    // block and keeps it.
    if (p->IsPrisoner() && district != FieldNoneValue(PersonField::district) && !DistrictOf(db, district)) {
        // DistrictOf has just found nothing for this id, so the slot is fetched from the element
        // directly to strike him from its list of captives.
        if (CDistrict* slot = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district)))
            slot->RemoveCapturedOfficer(officer);
        p->Set(PersonField::district, -1);
        ChangeOfficerDistrict(db, officer, -1, 0, 0, -1);
    }
    if (ruler && g_capturedRulerListener) g_capturedRulerListener(db, officer, city);
}

// Names beyond kAfterBattleListMax are dropped without notice. That shortens the lists of the
// record and nothing else: what happens to the officers is decided elsewhere.
void AddListed(std::vector<int32_t>& list, int32_t officer) {
    if (list.size() < kAfterBattleListMax) list.push_back(officer);
}

// Working state of one ApplyWarOutcome run, handed through its steps. The sides and the report are
// held by reference and must outlive it. winner is 0 or 1, and escape is -1 when the fought city's
// holder has no other city to flee to.
struct OutcomeState {
    const WarSides& sides;
    int32_t city;
    int32_t winner;
    int32_t escape;
    const WarBattleReport& report;
    CapturedRulers captured;
    // Indexed by war slot. A slot without an army keeps its zeros, so sums may run over the whole
    // table without checking for it.
    std::array<Row, 20> rows{};
    // Battle value of the units still in action, by slot. SumSideSurvivors fills it for one side
    // at a time, and only that side's entries may be divided by survivorTotal.
    std::array<int64_t, 20> survivors{};
    int64_t survivorTotal = 0;
    // By side: the leading army's accompanying officer taken in the battle (-1 none).
    std::array<int32_t, 2> takenAdjutant{-1, -1};
};

// Moves what a unit holds beyond startCount into its army's stocks and empties the unit. Kinds 2
// to 6 go to counters 0 to 4: a unit of kind 4 with 30 pieces and a startCount of 10 adds 20 to
// counter 2. The starting 10 are not credited, nor is what exceeds kArmyStockMax. A unit of
// another kind returns early and keeps its count.
void GiveUnitEquipment(CGameData& db, int32_t armyId, CButai& unit, int64_t startCount) {
    CGunzei* army = ArmyOf(db, armyId);
    const int32_t kind = unit.Get(kUnitEquipKind);
    if (!army || kind < 2 || kind > 6) return;
    const int64_t extra = std::max<int64_t>(unit.Get(kUnitEquipCount) - startCount, 0);
    const int i = kind - 2;
    army->Set(GunzeiField::counters, Clamp64(army->Get(GunzeiField::counters, i) + extra, 0, kArmyStockMax), i);
    unit.Set(kUnitEquipCount, 0);
}

// The pointer leads into report.units and holds as long as that vector is left alone. Null means a
// negative id or an officer the table does not list, which StartEquipment and SurvivorValue treat
// differently.
const WarBattleUnit* TableEntry(const WarBattleReport& report, int32_t officer) {
    if (officer < 0) return nullptr;
    for (const WarBattleUnit& u : report.units)
        if (u.officer == officer) return &u;
    return nullptr;
}

// The battle's record of a unit's equipment at the start, -1 when it has none.
int64_t StartEquipment(const WarBattleReport& report, int32_t officer) {
    const WarBattleUnit* u = TableEntry(report, officer);
    return u ? u->startEquipment : -1;
}

// A survivor's battle value: the table's; a unit without an entry counts 0.
// A report without a table (nothing fought told one) counts the unit's troops.
int64_t SurvivorValue(const WarBattleReport& report, const CButai& unit, int32_t officer) {
    if (report.units.empty()) return UnitBattleValue(unit);
    const WarBattleUnit* u = TableEntry(report, officer);
    return u ? std::max<int32_t>(u->value, 0) : 0;
}

// Covers the units still in action, for both sides. Captured and fallen units are left for step 6
// of ProcessBattleResults, where their equipment goes to the army that took them. A unit whose
// start count is unknown (-1) is passed over and keeps what it carries.
void ReturnUnitEquipment(CGameData& db, const OutcomeState& s) {
    for (int32_t armyId : s.sides) {
        CGunzei* army = ArmyOf(db, armyId);
        if (!army) continue;
        for (int slot = 0; slot < kArmyUnitSlots; ++slot) {
            // The id in a unit slot names both the unit and its officer, which is why the same
            // number also finds the entry in the battle table.
            CButai* unit = UnitOf(db, army->GetUnitId(slot));
            if (!unit || unit->Get(ButaiField::unitState) != 0) continue;
            const int64_t start = StartEquipment(s.report, army->GetUnitId(slot));
            if (start >= 0) GiveUnitEquipment(db, armyId, *unit, start);
        }
    }
}

void SumSideSurvivors(CGameData& db, OutcomeState& s, int side) {
    // The total belongs to the side asked for last, so it starts again from zero.
    // ProcessBattleResults asks for the winners, and both the food and the counters are then
    // shared out by this total.
    s.survivorTotal = 0;
    for (int i = side * kWarSideSlots; i < (side + 1) * kWarSideSlots; ++i) {
        const CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        int64_t v = 0;
        if (army)
            for (int slot = 0; slot < 6; ++slot)
                if (const CButai* unit = UnitOf(db, army->GetUnitId(slot));
                    unit && unit->Get(ButaiField::unitState) == 0)
                    v += SurvivorValue(s.report, *unit, army->GetUnitId(slot));
        s.survivors[static_cast<std::size_t>(i)] = v;
        s.survivorTotal += v;
    }
}

// Moves one of the two counters: cityField and the amounts are those of the counter.
void TransferCounter(CGameData& db, OutcomeState& s, int field, int gain, const FieldSpec& unitField,
                     const FieldSpec& cityField, const std::array<int32_t, 2>& amounts) {
    // Either flag lets the amounts told by the battle count. Without one they matter in a single
    // case: side 0 won and the losers have no escape city.
    const bool flagged = s.report.flags[0] != 0 || s.report.flags[1] != 0;
    int64_t A = 0, loserCut = 0;
    bool cut = false;
    CCity* city = nullptr;
    int64_t cityPart = 0;  // what the fought city itself holds of the winners' share
    // A is the pot the winners share. When side 1 wins it is amounts[0], or 0 without a flag. When
    // side 0 wins it is what the fought city holds plus the losers' cut: a city with 1000, no
    // escape city and amounts[1] = 300 give 1300. With an escape city and no flag the pot is the
    // city's 1000 alone.
    if (s.winner == 1) {
        A = flagged ? amounts[0] : 0;
        loserCut = A;
        cut = flagged;
    } else {
        city = CityOf(db, s.city);
        cut = s.escape < 0 || flagged;
        loserCut = cut ? amounts[1] : 0;
        cityPart = city ? city->Get(cityField) : 0;
        A = cityPart + loserCut;
    }
    const int loser = 1 - s.winner;
    for (int i = loser * kWarSideSlots; i < (loser + 1) * kWarSideSlots; ++i) {
        CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        if (!army) continue;
        Row& row = s.rows[static_cast<std::size_t>(i)];
        if (cut && i % 2 == 0) row[static_cast<std::size_t>(field)] -= loserCut;
        for (int slot = 0; slot < 6; ++slot) {
            CButai* unit = UnitOf(db, army->GetUnitId(slot));
            if (!unit) continue;
            const int32_t state = unit->Get(ButaiField::unitState);
            if (state != kUnitCaptured && state != kUnitFallen) continue;
            // The unit's link names the army that took it. If that army is not part of this war,
            // the unit's men stay where they are and no row changes.
            const int taker = SlotOfArmy(s.sides, unit->Get(ButaiField::unitArmyLink));
            if (taker < 0) continue;
            const int64_t moved = unit->Get(unitField);
            // Men of taken units go straight to the army that took them. They are not part of the
            // shared pot, so this gain stands even when the early return below skips the sharing.
            s.rows[static_cast<std::size_t>(taker)][static_cast<std::size_t>(gain)] += moved;
            row[static_cast<std::size_t>(field)] -= moved;
            // Emptied once credited, otherwise the same men would count both in the unit and in
            // the taker's gain.
            unit->Set(unitField, 0);
        }
        row[static_cast<std::size_t>(gain)] = 0;
    }
    // Guards the division below. With no surviving battle value on the winning side nothing is
    // shared out, and the city keeps its men.
    if (s.survivorTotal <= 0) return;
    int64_t shared = 0;
    for (int i = s.winner * kWarSideSlots; i < (s.winner + 1) * kWarSideSlots; ++i) {
        const int64_t v = s.survivors[static_cast<std::size_t>(i)];
        if (!ArmyOf(db, s.sides[static_cast<std::size_t>(i)]) || v < 1) continue;
        // Rounded down, so a small rest may stay unshared. With A = 1000 and survivors of 300 and
        // 600 the shares are 333 and 666, together 999. A fought city that supplied the whole 1000
        // then keeps 1.
        const int64_t share = v * A / s.survivorTotal;
        s.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(gain)] += share;
        shared += share;
    }
    // The soldiers of the taken city that went to the winners leave the city: the
    // winners bring them back in their army's pool when they enter it. Kept in the
    // city as well, every taken garrison came back twice.
    if (city && cityPart > 0 && shared > 0)
        city->Set(cityField, static_cast<int32_t>(cityPart - std::min(cityPart, shared)));
}

// Deals with the accompanying officers of the two leading armies, on the winning side as well as
// the losing one. It runs before the unit officers of step 6, so a ruler caught here takes his
// slot in s.captured first.
void CaptureBattleLeaders(CGameData& db, OutcomeState& s) {
    const CGunzei* lead0 = ArmyOf(db, s.sides[0]);
    const CGunzei* lead1 = ArmyOf(db, s.sides[10]);
    // Both sides' captives go to one city: the target of side 0's leading army if side 0 won, else
    // the city side 1's leading army belongs to. If that city does not exist, nobody is taken
    // prisoner here.
    const int32_t holdCity = s.winner == 0 ? (lead0 ? lead0->Get(GunzeiField::targetCityId) : -1)
                                           : (lead1 ? lead1->Get(GunzeiField::cityId) : -1);
    const CGunzei* winnerLead = s.winner == 0 ? lead0 : lead1;
    for (int side = 0; side < 2; ++side) {
        if (s.report.strategistCaptured[static_cast<std::size_t>(side)] == 0) continue;
        const int slot = side * kWarSideSlots;
        CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(slot)]);
        if (!army) continue;
        const int32_t officer = army->Get(GunzeiField::adjutantId);
        CPerson* p = OfficerOf(db, officer);
        if (!p || !CityOf(db, holdCity)) continue;
        // Asked before TakePrisoner changes his status, because the entry in s.captured below
        // depends on it.
        const bool ruler = p->IsRuler();
        army->Set(GunzeiField::adjutantId, -1);
        // He leaves the army here, so a unit that lent him ends now.
        const int32_t lent[1] = {officer};
        ReleaseSuspendedUnitsOf(db, lent, -1);
        TakePrisoner(db, officer, holdCity);
        s.takenAdjutant[static_cast<std::size_t>(side)] = officer;
        // The captor is the leader of the winners' leading army. SettleCapturedRulers reads these
        // pairs at the end of ApplyWarOutcome, when the armies have already been settled.
        if (ruler && winnerLead) {
            s.captured.ruler[static_cast<std::size_t>(slot)] = officer;
            s.captured.captor[static_cast<std::size_t>(slot)] = winnerLead->Get(GunzeiField::leaderId);
        }
    }
}

// The side whose leading army belongs to a player force. Side 0 is asked first, so it is the
// answer when both do. A war without a player in the lead is told from the winner's side.
int32_t PlayerSideOf(CGameData& db, const WarSides& sides, int32_t winner) {
    for (int side = 0; side < 2; ++side)
        if (const CGunzei* a = ArmyOf(db, sides[static_cast<std::size_t>(side * kWarSideSlots)]);
            a && IsPlayerForce(db, a->GetForceId()))
            return side;
    return winner;
}

// Sums the twenty rows into four groups: side 0's leading army, side 0's supports, side 1's
// leading army, side 1's supports. It reads the unit slots to find captured and fallen officers,
// so it must run before ProcessBattleResults clears those slots.
void FillAfterBattleRecord(CGameData& db, const OutcomeState& s, const std::vector<int32_t>& prisoners,
                           AfterBattleRecord& r) {
    const WarSides& sides = s.sides;
    auto has = [&](int i) { return ArmyOf(db, sides[static_cast<std::size_t>(i)]) != nullptr; };
    int32_t support0 = -1, support1 = -1;
    for (int i = 1; i < kWarSideSlots; ++i)
        if (has(i)) support0 = sides[static_cast<std::size_t>(i)];
    // Each side's reinforcement group stands for its last supporting army in slot order.
    for (int i = 11; i < 20; ++i)
        if (has(i)) support1 = sides[static_cast<std::size_t>(i)];
    r.side0HasSupport = support0 >= 0 ? 1 : 0;
    r.side1HasSupport = support1 >= 0 ? 1 : 0;
    r.side0Won = s.winner == 0 ? 1 : 0;
    r.side1Won = s.winner == 1 ? 1 : 0;
    r.playerSide = PlayerSideOf(db, sides, s.winner);
    r.cityPrisoners = prisoners.empty() ? 0 : 1;
    r.armies = {has(0) ? sides[0] : -1, support0, has(10) ? sides[10] : -1, support1};
    for (int i = 0; i < 20; ++i) {
        if (!has(i)) continue;
        // Slot 0 gives group 0, slot 4 group 1, slot 10 group 2 and slot 13 group 3.
        const int group = SideOf(i) * 2 + (i % kWarSideSlots == 0 ? 0 : 1);
        const Row& row = s.rows[static_cast<std::size_t>(i)];
        AfterBattleTotals& t = r.totals[static_cast<std::size_t>(group)];
        // The record's columns differ from RowField: food comes fourth, the two gains follow, and
        // kRemaining goes last. Each entry k says which row column feeds record column k.
        const std::array<int, 7> order{kTroops, kFirst, kSecond, kFood, kGainFirst, kGainSecond, kRemaining};
        for (std::size_t k = 0; k < order.size(); ++k) t[k] += row[static_cast<std::size_t>(order[k])];
        const CGunzei* army = ArmyOf(db, sides[static_cast<std::size_t>(i)]);
        for (int slot = 0; slot < 6; ++slot) {
            const int32_t officer = army->GetUnitId(slot);
            const CButai* unit = UnitOf(db, officer);
            if (!unit) continue;
            const int32_t state = unit->Get(ButaiField::unitState);
            // The officer lists are not grouped like the totals. Index side * 2 holds the side's
            // captured officers and side * 2 + 1 its fallen ones, with leading and supporting
            // armies together.
            if (state == kUnitCaptured) AddListed(r.officers[static_cast<std::size_t>(SideOf(i) * 2)], officer);
            if (state == kUnitFallen) AddListed(r.officers[static_cast<std::size_t>(SideOf(i) * 2 + 1)], officer);
        }
    }
    // The accompanying officer taken with a side's leading army, ruler or not.
    for (int side = 0; side < 2; ++side)
        if (const int32_t taken = s.takenAdjutant[static_cast<std::size_t>(side)]; taken >= 0)
            AddListed(r.officers[static_cast<std::size_t>(side * 2)], taken);
    // Officers taken in the city itself stood in none of the armies, so the loop above cannot find
    // them. They join list 2, the captured of side 1.
    if (s.winner == 0)
        for (int32_t id : prisoners) AddListed(r.officers[2], id);
}

// One officer grows after a war: the one whose unit has the most troops left among the winners'
// units still in action. With no such unit nobody does.
void GrowOfficersAfterBattle(CGameData& db, const OutcomeState& s) {
    int32_t best = -1;
    int64_t bestScore = -1;
    int32_t bestForce = -1;
    for (int i = s.winner * kWarSideSlots; i < (s.winner + 1) * kWarSideSlots; ++i) {
        const CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        if (!army) continue;
        for (int slot = 0; slot < 6; ++slot) {
            const int32_t id = army->GetUnitId(slot);
            const CButai* unit = UnitOf(db, id);
            if (!unit || unit->Get(ButaiField::unitState) != 0 || !OfficerOf(db, id)) continue;
            const int64_t score = UnitBattleValue(*unit);
            const int32_t force = army->GetForceId();
            // The best score starts at -1, so even a unit with no troops left can be chosen. On
            // equal troops the lower force id wins, and within one force the officer met first
            // stays.
            if (score > bestScore || (score == bestScore && force < bestForce)) {
                best = id;
                bestScore = score;
                bestForce = force;
            }
        }
    }
    CPerson* p = OfficerOf(db, best);
    if (!p) return;
    const int32_t force = p->GetForceId();
    if (force >= 0 && IsPlayerForce(db, force)) {
        RuleRequest r(kMsgGrowth);
        r.Tag(RecordKind::Person, best, 0);
        ShowRuleRequest(db, r);
    }
    const int32_t salt = db.GetProgress(ProgressField::gameSalt);
    const int32_t months = db.GetProgress(ProgressField::monthCounter);
    const int32_t l = p->GetLeadership(), w = p->GetWar(), n = p->GetIntelligence();
    const int32_t x = SeededRandom(db, l + w + n, salt, months, best, 0);
    // Leadership, war and intelligence lie end to end on a line and the roll picks the stretch it
    // falls in, so a higher ability is likelier to grow. With 80, 70 and 50, a roll below 80 gives
    // ability 0, 80 to 149 gives 1, and 150 or more gives 2.
    const int32_t ability = x < l ? 0 : x < l + w ? 1 : 2;
    const int32_t amount = SeededRandom(db, P(155) + 1, salt, months, best, 0);
    if (ComputeAllowedGrowth(db, best, 1, ability, amount) > 0)
        ApplyOfficerGrowth(db, best, 1, ability, amount, -1, 0, 0);
}

// Ends an army that has no units left. Its two pools and its stocks are emptied first, so whatever
// they still held is gone. Dissolve comes last because the army's city and foreign district are
// read before it.
void FreeEmptyArmy(CGameData& db, CGunzei& army) {
    army.SetRaw(kArmyFirstCount, 0);
    army.SetRaw(kArmySecondCount, 0);
    const int32_t foreignDistrict = army.Get(GunzeiField::foreignDistrictId);
    // An army whose foreign district is 0 to 5 is left out of this. For the others the suspended
    // units of the army's city are restored.
    if (foreignDistrict < 0 || foreignDistrict > 5) RestoreSuspendedUnits(db, army.Get(GunzeiField::cityId));
    for (int i = 0; i < 5; ++i) army.Set(GunzeiField::counters, 0, i);
    army.Dissolve();
}

// Returns the two side totals.
std::array<int64_t, 2> ProcessBattleResults(CGameData& db, OutcomeState& s, const std::vector<int32_t>& prisoners,
                                            bool shown) {
    // Turns the battle clock into hundreds, t for what was left and l for the limit. The time is
    // held between 0 and the limit, so t / l does not exceed 1, and l is at least 1 so that a
    // limit under 100 does not divide by zero.
    const int64_t L = s.report.timeLimit;
    const int64_t t = std::clamp<int64_t>(s.report.time, 0, std::max<int64_t>(L, 0)) / 100;
    const int64_t l = std::max<int64_t>(L / 100, 1);
    // 1. The rows.
    for (int i = 0; i < 20; ++i) {
        const CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        if (!army) continue;
        Row& row = s.rows[static_cast<std::size_t>(i)];
        // The rows are taken before anything moves between the armies. The steps below change the
        // counter columns, but kRemaining stays at the value worked out here.
        row[kTroops] = army->Get(kArmyTroopsSigned);
        row[kFirst] = army->Get(kArmyFirstCountSigned);
        row[kSecond] = army->Get(kArmySecondCountSigned);
        for (int slot = 0; slot < 6; ++slot)
            if (const CButai* unit = UnitOf(db, army->GetUnitId(slot))) {
                row[kFirst] += unit->Get(ButaiField::troops);
                row[kSecond] += unit->Get(ButaiField::wounded);
            }
        // What is left of the army's troop figure after its pools and its units: 5000 with 3200 in
        // the first counter and 800 in the second leaves 1000. The side totals returned at the end
        // are sums of this column.
        row[kRemaining] = row[kTroops] - row[kFirst] - row[kSecond];
        const int32_t force = army->GetForceId();
        // An army without an ordinary force (a negative or too large id) gets no food entry, and
        // its column stays 0.
        if (force >= 0 && force < kForceCount) {
            const int64_t scaled =
                ScaleByForceRate(db, static_cast<int32_t>(std::clamp<int64_t>(row[kTroops], INT32_MIN, INT32_MAX)),
                                 force, 0, SideOf(i) == 1 ? 1 : 0);
            // The food given back grows with the time left on the clock, up to half the scaled
            // amount. With scaled = 2000, t = 50 and l = 100 it is 2000 * 5 * 50 / 100 / 10 = 500,
            // and with the full clock left it is 1000.
            row[kFood] = scaled * 5 * t / l / 10;
        }
    }
    // 2-3. The losers' food goes to the winners by their survivors.
    SumSideSurvivors(db, s, s.winner);
    // The losers' food column is emptied as it is added up. If the winners have no surviving
    // battle value, the sum is dropped and nobody gets it.
    const int loser = 1 - s.winner;
    int64_t food = 0;
    for (int i = loser * kWarSideSlots; i < (loser + 1) * kWarSideSlots; ++i) {
        food += s.rows[static_cast<std::size_t>(i)][kFood];
        s.rows[static_cast<std::size_t>(i)][kFood] = 0;
    }
    if (s.survivorTotal > 0)
        for (int i = s.winner * kWarSideSlots; i < (s.winner + 1) * kWarSideSlots; ++i)
            s.rows[static_cast<std::size_t>(i)][kFood] +=
                food * s.survivors[static_cast<std::size_t>(i)] / s.survivorTotal;
    // 4. The counters.
    TransferCounter(db, s, kFirst, kGainFirst, ButaiField::troops, CityField::troops, s.report.firstAmount);
    // Both counters must move before step 6, while the taken units still stand in their slots with
    // their links to the takers.
    TransferCounter(db, s, kSecond, kGainSecond, ButaiField::wounded, CityField::wounded, s.report.secondAmount);
    // 5. The armies' accompanying officers.
    CaptureBattleLeaders(db, s);
    // 6. Captured and fallen unit officers.
    for (int i = 0; i < 20; ++i) {
        CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        if (!army) continue;
        for (int slot = 0; slot < 6; ++slot) {
            const int32_t officer = army->GetUnitId(slot);
            CButai* unit = UnitOf(db, officer);
            CPerson* p = OfficerOf(db, officer);
            if (!unit || !p) continue;
            const int32_t state = unit->Get(ButaiField::unitState);
            const int32_t takerId = unit->Get(ButaiField::unitArmyLink);
            const CGunzei* taker = ArmyOf(db, takerId);
            // Passes over units still in action and those whose taker no longer exists. Their
            // officers are neither imprisoned nor removed here.
            if (!taker || (state != kUnitCaptured && state != kUnitFallen)) continue;
            if (state == kUnitCaptured) {
                // The leading army of a victorious side 0 holds its captives in the fought city.
                // Another taker holds them in the city its army belongs to, so captives of one
                // battle may end up in several cities.
                const int32_t hold = s.winner == 0 && takerId == s.sides[0] ? s.city : taker->Get(GunzeiField::cityId);
                // One ruler is kept for a slot, and the first entry stands. CaptureBattleLeaders
                // may already have filled the entries of slots 0 and 10.
                if (p->IsRuler() && s.captured.ruler[static_cast<std::size_t>(i)] < 0) {
                    s.captured.ruler[static_cast<std::size_t>(i)] = officer;
                    s.captured.captor[static_cast<std::size_t>(i)] = taker->Get(GunzeiField::leaderId);
                }
                if (CityOf(db, hold)) TakePrisoner(db, officer, hold);
            } else {
                RemoveOfficer(db, officer, -1, 1, 0);
            }
            // The taker gets what the unit gained over its start. For a unit without a table entry
            // the -1 becomes 0, so its whole count passes to the taker.
            GiveUnitEquipment(db, takerId, *unit, std::max<int64_t>(StartEquipment(s.report, officer), 0));
        }
    }
    // 7. The after-battle record, in every mode; the dialog only when shown.
    AfterBattleRecord record;
    // Must stay between step 6 and steps 10 to 11: the slots still name the captured and fallen
    // officers, and the armies emptied by the battle have not been dissolved yet.
    FillAfterBattleRecord(db, s, prisoners, record);
    GetLastAfterBattleRecord() = record;
    if (shown) {
        PlayBgm(kAfterBattleTune);
        if (!IsSpectatorMode()) GetWarScreens().ShowAfterBattle(record);
    }
    // 8. The side totals.
    std::array<int64_t, 2> totals{};
    for (int i = 0; i < 20; ++i)
        totals[static_cast<std::size_t>(SideOf(i))] += s.rows[static_cast<std::size_t>(i)][kRemaining];
    // 9.
    GrowOfficersAfterBattle(db, s);
    // 10-11. Gains, food, leavers, empty armies.
    for (int i = 0; i < 20; ++i) {
        CGunzei* army = ArmyOf(db, s.sides[static_cast<std::size_t>(i)]);
        if (!army) continue;
        const Row& row = s.rows[static_cast<std::size_t>(i)];
        // The gains go into the army's own pools and not into its units. The clamp also catches a
        // signed count below zero, which would turn into a huge number in the unsigned raw field.
        army->SetRaw(kArmySecondCount, static_cast<uint32_t>(Clamp64(
                                           army->Get(kArmySecondCountSigned) + row[kGainSecond], 0, kArmyCountMax)));
        army->SetRaw(kArmyFirstCount, static_cast<uint32_t>(Clamp64(army->Get(kArmyFirstCountSigned) + row[kGainFirst],
                                                                    0, kArmyCountMax)));
        for (int slot = 0; slot < 6; ++slot) {
            const CButai* unit = UnitOf(db, army->GetUnitId(slot));
            if (!unit) continue;
            const int32_t state = unit->Get(ButaiField::unitState);
            // Cleared so that CountUnits below sees just the units that are left. The record and
            // the growth step have read these slots by now.
            if (state == kUnitCaptured || state == kUnitFallen) army->Set(GunzeiField::unitIds, -1, slot);
        }
        // Also reaches the case that CaptureBattleLeaders passes over, such as a missing city to
        // hold him: the accompanying officer leaves the leading army either way.
        if (s.report.strategistCaptured[static_cast<std::size_t>(SideOf(i))] != 0 && i % kWarSideSlots == 0)
            army->Set(GunzeiField::adjutantId, -1);
        // The food goes to the district, not into the army, and has to be paid before the army may
        // be dissolved below. The sum is made in 64 bits so that it cannot overflow before the
        // clamp.
        if (CDistrict* d = DistrictOf(db, army->Get(GunzeiField::districtId)))
            d->Set(DistrictField::food,
                   Clamp64(int64_t{d->Get(DistrictField::food)} + row[kFood], 0, kDistrictGoodsMax));
        // Last for this army, since it ends here if the battle left it without units. Later steps
        // find it again through ArmyOf and skip it when it is gone.
        if (army->CountUnits() == 0) FreeEmptyArmy(db, *army);
    }
    return totals;
}

// With a player force in the war the music is silenced for the jingle. It is not brought back
// here: the caller must note the volume beforehand and fade it up again.
void AnnounceJingle(CGameData& db, int32_t force0, int32_t force1, bool playerWon) {
    if (IsPlayerForce(db, force0) || IsPlayerForce(db, force1)) {
        SetBgmVolume(0);
        PlaySound(playerWon ? kJingleWon : kJingleLost);
    } else {
        PlaySound(kSoundOther);
    }
}

void AnnounceOutcome(CGameData& db, int32_t city, int32_t force0, int32_t force1, int32_t escape, int32_t winner) {
    const int32_t volume = GetBgmVolume();
    // Works for the player on either side. If side 0 won and its force is the player's, both
    // halves are true and the jingle is the victory one. If side 1 won and force0 is not the
    // player's, both are false, which again counts as a victory.
    AnnounceJingle(db, force0, force1, (winner == 0) == IsPlayerForce(db, force0));
    RuleRequest r(winner == 0 ? kMsgSide0Won : kMsgSide1Won);
    r.Tag(RecordKind::Force, force0, 0).Tag(RecordKind::City, city, 0);
    ShowRuleRequest(db, r);
    if (winner == 0 && escape >= 0) {
        RuleRequest e(kMsgFled);
        e.Tag(RecordKind::City, city, 0).Tag(RecordKind::City, escape, 1);
        ShowRuleRequest(db, e);
    }
    FadeBgmVolume(volume, 500);
}

void AnnounceForeignOutcome(CGameData& db, int32_t city, int32_t force1, int32_t foreignForce, int32_t winner) {
    if (foreignForce < 0 || !CityOf(db, city)) return;
    const int32_t volume = GetBgmVolume();
    // Side 0 is a foreign force here, so -1 stands in its place and just force1 can be the
    // player's. A victory for him means that side 1 won.
    AnnounceJingle(db, -1, force1, winner == 1);
    RuleRequest r(winner == 0 ? kMsgForeignWon : kMsgForeignLost);
    r.Tag(RecordKind::Force, force1, 0).Tag(RecordKind::ForeignerForce, foreignForce, 0);
    ShowRuleRequest(db, r);
    FadeBgmVolume(volume, 500);
}

// Two separate rules. A war of a coalition member against the coalition's target pays the winning
// side's members and nothing else. Any other war pays the forces that sent supporting armies.
void AwardWarPoints(CGameData& db, const WarSides& sides, int32_t winner) {
    auto forceAt = [&](int i) {
        const CGunzei* a = ArmyOf(db, sides[static_cast<std::size_t>(i)]);
        return a ? a->GetForceId() : -1;
    };
    const int32_t force0 = forceAt(0), force1 = forceAt(10);
    const int32_t coalitionTarget = db.GetProgress(ProgressField::coalitionTarget);
    const CForce* f0 = ForceOf(db, force0);
    // The test force1 >= 0 is needed because a missing leading army gives -1, which could equal a
    // coalition target that is itself -1.
    if (f0 && force1 >= 0 && force1 == coalitionTarget && f0->GetState(ForceStateField::inCoalition) != 0) {
        std::array<bool, kForceCount> paid{};
        for (int i = winner * kWarSideSlots; i < (winner + 1) * kWarSideSlots; ++i) {
            const int32_t f = forceAt(i);
            const CForce* force = ForceOf(db, f);
            // The order of the tests matters: f may be -1, and the missing force ends the
            // condition before paid is indexed with it. paid then keeps a force with several
            // armies from being paid twice.
            if (!force || paid[static_cast<std::size_t>(f)] || force->GetState(ForceStateField::inCoalition) == 0)
                continue;
            paid[static_cast<std::size_t>(f)] = true;
            AddForcePoints(db, f, P(405), 1);
        }
        return;
    }
    for (int i = 0; i < 20; ++i) {
        if (i % kWarSideSlots == 0) continue;
        const int32_t f = forceAt(i);
        if (!ForceOf(db, f)) continue;
        const int side = SideOf(i);
        // An army of the leading army's own force is no outside help and earns nothing.
        if (f == (side == 0 ? force0 : force1)) continue;
        // If side 1 wins, its helpers get P(153) and side 0's get nothing. If side 0 wins, its
        // helpers get P(153) and side 1's get P(154). The award is made for each supporting army,
        // so a force that sent two is paid twice.
        if (winner == 1 && side == 1) AddForcePoints(db, f, P(153), 1);
        if (winner == 0) AddForcePoints(db, f, side == 0 ? P(153) : P(154), 1);
    }
}

// Lowers the relation that force1 and force1b hold towards force0 by 100, with 0 as the floor: 250
// becomes 150 and 60 becomes 0. The relation in the other direction is not touched. Nothing
// changes when force0 has no ruler, and a force without one is passed over.
void UpdateDefeatRelations(CGameData& db, int32_t force1, int32_t force1b, int32_t force0) {
    const CForce* f0 = ForceOf(db, force0);
    if (!f0 || !OfficerOf(db, f0->Get(ForceField::ruler))) return;
    for (int32_t f : {force1, force1b}) {
        CForce* loser = ForceOf(db, f);
        if (!loser || !OfficerOf(db, loser->Get(ForceField::ruler))) continue;
        loser->SetRelationValue(std::max(loser->Get(ForceField::relation, force0) - kRelationDrop, 0), force0);
    }
}

void DamageFacilities(CGameData& db, IForceMap* map, int32_t cityId, const WarBattleReport& report, bool shown) {
    CCity* city = CityOf(db, cityId);
    if (!city || report.cityAttacked == 0) return;
    const int32_t salt = db.GetProgress(ProgressField::gameSalt);
    const int32_t months = db.GetProgress(ProgressField::monthCounter);
    // A chance in percent, tested against a roll of up to 99. With 30, the rolls 0 to 29 destroy a
    // facility and 30 to 99 spare it. The first battle flag adds P(407).
    const int32_t chance = P(406) + (report.flags[0] != 0 ? P(407) : 0);
    bool destroyed = false;
    // Held to the block size so that the id below cannot run into the next city's facilities.
    const int32_t slots = std::min<int32_t>(city->Get(CityField::facilitySlotCount), kFacilitiesPerCity);
    for (int32_t k = 0; k < slots; ++k) {
        const int32_t id = cityId * kFacilitiesPerCity + k;
        CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
        // Skips empty slots and facilities in build state 0. They are neither rolled for nor
        // reported.
        if (!house || house->IsNone(HouseField::designId) || house->Get(HouseField::buildState) == 0) continue;
        if (SeededRandom(db, 99, salt, months, id, 0) >= chance) continue;
        house->Set(HouseField::designId, -1);
        // The worker's own link is cleared just when it still leads to this facility. He may have
        // been sent to another one since, and that link must stay.
        if (CPerson* worker = OfficerOf(db, house->WorkerId()); worker && worker->Get(PersonField::house) == id)
            worker->Set(PersonField::house, -1);
        house->SetWorkerId(-1);
        destroyed = true;
    }
    int32_t lost = 0;
    const int32_t value = city->Get(CityField::publicOrder);
    if (value > 0) {
        // The drop lies between P(982) and P(983). The inner max keeps the range of the roll from
        // going negative should P(983) be the smaller one, and the drop is then P(982) itself.
        const int32_t drop = P(982) + SeededRandom(db, std::max(P(983) - P(982), 0), cityId, 0, 0, 0);
        const int32_t after = std::clamp(value - drop, 0, kFacilityValueMax);
        // The message tells the real loss, not the drop: a value of 3 with a drop of 8 ends at 0
        // and reports 3.
        lost = value - after;
        city->Set(CityField::publicOrder, after);
    }
    if (shown && (destroyed || lost > 0)) {
        RuleRequest r(destroyed ? (lost > 0 ? kMsgFacilitiesAndValue : kMsgFacilitiesOnly) : kMsgValueOnly);
        r.Tag(RecordKind::City, cityId, 0);
        if (lost > 0) r.Number(0, lost);
        ShowRuleRequest(db, r);
    }
    if (destroyed && map) map->Redraw();
}

// Feeds the totals of ProcessBattleResults back into the map: the fought city and its six
// neighbours may gain, if they are of type kBattleCityType and have an owner. The field raised is
// CityField::wounded.
void RaiseBattleCityValues(CGameData& db, const std::array<int64_t, 2>& totals, int32_t cityId) {
    const CCity* fought = CityOf(db, cityId);
    if (!fought) return;
    // The sum of both sides' kRemaining figures. Zero or less means no gain for the cities, which
    // the loop below checks.
    const int64_t n = std::max<int64_t>(totals[0] + totals[1], 0);
    std::array<int32_t, 7> cities{cityId, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < 6; ++i) cities[static_cast<std::size_t>(i + 1)] = fought->Get(CityField::neighbours, i);
    for (int32_t c : cities) {
        CCity* city = CityOf(db, c);
        if (!city || city->Get(CityField::cityType) != kBattleCityType || city->GetForceId() < 0 || n <= 0) continue;
        // The smaller of two amounts: a roll plus P(634), and P(520) percent of n. A small battle
        // is held down by the second. If P(520) were 10, n = 500 would allow at most 50. The
        // roll's seeds hold n but not the city.
        const int64_t gain = std::min<int64_t>(
            SeededRandom(db, 1000, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), 0, 0, 0) + P(634),
            n * P(520) / 100);
        if (gain <= 0) continue;
        const int32_t before = city->Get(CityField::wounded);
        city->Set(CityField::wounded, Clamp64(before + gain, 0, kCityValueMax));
        const CDistrict* d = DistrictOf(db, city->Get(CityField::district));
        // Compared after the clamp, so a city already at the maximum reports nothing, and one
        // close to it reports the part that fitted in.
        if (d && d->IsPlayerDistrict() && city->Get(CityField::wounded) > before) {
            RuleRequest r(kMsgCityValueGain);
            r.Tag(RecordKind::City, c, 0).Number(0, city->Get(CityField::wounded) - before);
            ShowRuleRequest(db, r);
        }
    }
}

// The loser's items when he held no other city.
void HandOverLoserItems(CGameData& db, int32_t loserForce, int32_t winnerForce, int32_t cityId) {
    if (loserForce < 0 || CountForceCities(db, loserForce) > 0) return;
    int32_t count = 0, last = -1;
    const int32_t salt = db.GetProgress(ProgressField::gameSalt);
    for (int32_t item = 0; item < kItemCount; ++item) {
        CItem* it = db.GetItemElement().GetItem(static_cast<uint32_t>(item));
        if (!it || !it->IsHeldByForce(loserForce)) continue;
        if (SeededRandom(db, 1, salt, loserForce, item, 0) == 1 && ForceOf(db, winnerForce)) {
            ResetItemOwner(db, -1, winnerForce, item, 0);
            ++count;
            last = item;
        } else {
            it->SetOwner(-1);
            it->SetOwnerForceId(-1);
            it->SetCityId(cityId);
        }
    }
    if (count > 0 && IsPlayerForce(db, winnerForce)) {
        RuleRequest r(count > 1 ? kMsgItemsTaken : kMsgItemTaken);
        r.Tag(RecordKind::Force, winnerForce, 0).Tag(RecordKind::Item, last, 0).Number(0, count);
        ShowRuleRequest(db, r);
    }
}

}  // namespace

// Returns the listener that was set before, so a caller can put it back afterwards. Null turns the
// notice off.
CapturedRulerListener SetCapturedRulerListener(CapturedRulerListener listener) {
    const CapturedRulerListener old = g_capturedRulerListener;
    g_capturedRulerListener = listener;
    return old;
}

// One record for the whole program, overwritten each time ProcessBattleResults runs. The reference
// stays good, but a caller who wants to keep a battle's record must copy it before the next war.
AfterBattleRecord& GetLastAfterBattleRecord() {
    static AfterBattleRecord record;
    return record;
}

WarBattleReport LastWarBattleReport() {
    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    WarBattleReport report;
    report.time = r.clockLeft;
    report.timeLimit = r.clockStart;
    report.strategistCaptured = r.strategistCaptured;
    report.secretPlan = r.secretPlan;
    report.planUsed = r.planUsed;
    report.firstAmount = r.firstAmount;
    report.secondAmount = r.secondAmount;
    report.cityAttacked = r.cityAttacked;
    report.flags = r.flags;
    // Rows without an officer are left out. If none remains, report.units is empty, and
    // SurvivorValue then counts a unit's troops in place of its table value.
    for (const battle::BattleTableUnit& e : r.units)
        if (e.officer >= 0) report.units.push_back({e.officer, e.startEquipment, e.value});
    return report;
}

// Takes the cost of a plan used in battle from the force of the side's leading army. It needs that
// army and its leader still in place, which is why ApplyWarOutcome calls it before the results are
// worked out.
void ChargeBattlePlans(CGameData& db, const WarSides& sides, const WarBattleReport& report) {
    for (std::size_t side = 0; side < 2; ++side) {
        if (report.planUsed[side] == 0 || report.secretPlan[side] < 0) continue;
        const CGunzei* army = ArmyOf(db, sides[side * kWarSideSlots]);
        const CPerson* leader = army ? OfficerOf(db, army->Get(GunzeiField::leaderId)) : nullptr;
        CForce* force = army ? ForceOf(db, army->GetForceId()) : nullptr;
        if (!leader || !force) continue;
        const int64_t points = int64_t{force->GetState(ForceStateField::hisakuPoints)} -
                               GetHisakuCost(db, *leader, report.secretPlan[side]);
        // A cost above what the force holds leaves 0 and no debt: 100 points less a cost of 150
        // ends at 0.
        force->SetState(ForceStateField::hisakuPoints, static_cast<int32_t>(std::clamp<int64_t>(points, 0, kPlanPointsMax)));
        // The player's plans used in battle count towards his per-plan uses and their milestones.
        if (force->Get(ForceField::isPlayer) != 0) RecordSecretPlanUse(db, report.secretPlan[side], army->GetForceId());
    }
}

// The result stands in side 0's leading army, where 0 means that side 0 won. If that army is gone,
// side 1 counts as the winner.
int32_t WarWinner(CGameData& db, const WarSides& sides) {
    const CGunzei* lead = ArmyOf(db, sides[0]);
    return lead && lead->Get(kArmyResult) == 0 ? 0 : 1;
}

// A picture of who stood in which slot before the outcome changes anything. SettleCapturedRulers
// gets it at the end, when slots have been cleared and armies dissolved. Empty places and absent
// armies read -1.
WarOfficerCopy CopyWarOfficers(CGameData& db, const WarSides& sides) {
    WarOfficerCopy copy{};
    for (auto& row : copy) row.fill(-1);
    for (std::size_t i = 0; i < 20; ++i)
        if (const CGunzei* army = ArmyOf(db, sides[i]))
            for (int slot = 0; slot < kArmyUnitSlots; ++slot)
                copy[i][static_cast<std::size_t>(slot)] = army->GetUnitId(slot);
    return copy;
}

// Must be asked while the city still belongs to the losers, because the holder it reads decides
// which cities count as a refuge. It returns -1 when he has no other city within reach, and the
// losers' officers are then taken prisoner.
int32_t PickEscapeCity(CGameData& db, int32_t cityId) {
    const CCity* city = CityOf(db, cityId);
    if (!city) return -1;
    // Only a city of the fought city's holder takes them in: the distance
    // table spans the whole map, and a force that loses its last city would
    // send its officers and its beaten army to serve on in a city of another
    // force, the winner's among them.
    const int32_t holder = city->GetForceId();
    if (holder < 0) return -1;
    std::array<int32_t, kCityCount> ids{};
    std::size_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (const CCity* other = CityOf(db, c);
            c != cityId && city->GetDistance(c) > 0 && other && other->GetForceId() == holder)
            ids[n++] = c;
    if (n == 0) return -1;
    // Keys 31 (the same district) and 34 (the distance) measure against the
    // fought city: it is the sort's reference city.
    SetSortReferenceCity(cityId);
    // The list holds n cities, so the sort sees just that part of the array. A city of the same
    // district comes first, then the nearest, and the later keys break ties.
    SortCityList(db, std::span<int32_t>(ids.data(), n), kEscapeKeys, kEscapeAscending);
    return ids[0];
}

void ShowOccupation(CGameData& db, IForceMap* map, int32_t cityId, int32_t force) {
    const int32_t volume = GetBgmVolume();
    FadeBgmVolume(volume / 2, 500);
    if (map && cityId >= 0 && cityId < kCityCount) {
        // The tints start at zero and one entry is set, so a single city carries the new owner's
        // colour.
        std::array<uint32_t, kForceMapCities> tints{};
        const CForce* f = ForceOf(db, force);
        tints[static_cast<std::size_t>(cityId)] =
            f ? static_cast<uint32_t>(f->Get(ForceField::colour)) : kForceMapPlainColour;
        map->ShowCityTints(tints, false);
    }
    RuleRequest r(kMsgOccupation);
    r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::Force, force, 0);
    ShowRuleRequest(db, r);
    FadeBgmVolume(volume, 500);
}

// Changes the owner while the battle's armies still exist. First the officers standing in the city
// flee or are taken, then the defenders' armies step aside, the city passes to the district, and
// those armies step back in. The ids of those taken here are added to prisoners for the
// after-battle record.
void TransferCapturedCity(CGameData& db, IForceMap* map, const WarSides& sides, int32_t cityId, int32_t district,
                          int32_t escapeCity, std::vector<int32_t>& prisoners) {
    CCity* city = CityOf(db, cityId);
    if (!city) return;
    // The battle's armies: their officers leave with them (ApplyCityCapture).
    std::vector<int32_t> marching;
    for (int32_t a : sides) {
        const CGunzei* army = ArmyOf(db, a);
        if (!army) continue;
        marching.push_back(army->Get(GunzeiField::leaderId));
        marching.push_back(army->Get(GunzeiField::adjutantId));
        for (int slot = 0; slot < kArmyUnitSlots; ++slot) marching.push_back(army->GetUnitId(slot));
    }
    const CDistrict* target = DistrictOf(db, district);
    const int32_t newForce = target ? target->GetForceId() : -1;
    // The ids are copied first because the loop below changes the very roster it would otherwise
    // be walking through.
    std::vector<int32_t> standing;
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i)
        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i)) standing.push_back(p->GetId());
    bool fled = false, taken = false;
    for (int32_t id : standing) {
        CPerson* p = OfficerOf(db, id);
        if (!p || p->GetForceId() == newForce) continue;
        if (std::find(marching.begin(), marching.end(), id) != marching.end()) continue;
        // His unit is disbanded before he is moved. That may put him in another city, so the next
        // line asks again where he is and lets him be if he is no longer here.
        if (const CActionUnit* unit = p->GetActionUnit()) DisbandActionUnit(db, unit->GetIndex(), 1);
        if (p->GetCityId() != cityId) continue;
        if (escapeCity < 0) {
            TakePrisoner(db, id, cityId);
            // The limit shortens the list for the record. The officer has been taken prisoner
            // either way.
            if (prisoners.size() < kAfterBattleListMax) prisoners.push_back(id);
            taken = true;
        } else {
            SetOfficerStatus(db, id, 3, escapeCity, 1);
            fled = true;
        }
    }
    // Both flags cannot be set in one call, since escapeCity decides for everyone alike whether
    // they flee or are taken.
    if (taken) {
        RuleRequest r(kMsgCaptured);
        r.Tag(RecordKind::City, cityId, 0);
        ShowRuleRequest(db, r);
    } else if (fled) {
        // The refuge decides its governor again with those who fled to it.
        if (const CCity* refuge = CityOf(db, escapeCity); refuge && DistrictOf(db, refuge->Get(CityField::district)))
            RefreshCityGovernor(db, escapeCity);
        RuleRequest r(kMsgFled);
        r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::City, escapeCity, 1);
        ShowRuleRequest(db, r);
    }
    // The battle's armies of other forces that stand in the city (the
    // defenders) are not the city's to hand over: the transfer would give
    // them and their officers, the defeated ruler among them, to the winner's
    // district. They step out of the city while it changes hands and stand
    // in it again afterwards, still their own force's, until they settle.
    struct Detached {
        // An army that steps out while the city changes hands, with the officers to be put back on
        // the roster afterwards. The pointer is used again after the transfer, so the army must
        // not be dissolved in between.
        CGunzei* army;
        std::vector<int32_t> officers;
    };
    std::vector<Detached> detached;
    for (int32_t a : sides) {
        CGunzei* army = ArmyOf(db, a);
        if (!army || army->Get(GunzeiField::cityId) != cityId || army->GetForceId() == newForce) continue;
        // Guards against one army standing in two slots. A second entry would put its officers on
        // the roster twice.
        if (std::any_of(detached.begin(), detached.end(), [&](const Detached& d) { return d.army == army; })) continue;
        Detached d{army, {}};
        // An officer whose location is this code stands in the army itself. Others on the roster
        // are not the army's and stay where they are.
        const int32_t code = PlaceCode::kArmy + army->GetIndex();
        for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i)
            if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
                p && p->Get(PersonField::location) == code)
                d.officers.push_back(p->GetId());
        // Done after the list is complete, since removing an officer changes the roster the loop
        // above reads.
        for (int32_t id : d.officers) RemoveOfficerFromCity(db, id, cityId, 0);
        army->Set(GunzeiField::cityId, -1);
        detached.push_back(std::move(d));
    }
    TransferCityToDistrict(db, cityId, district, 0, 0, 0, map);
    for (Detached& d : detached) {
        d.army->Set(GunzeiField::cityId, cityId);
        for (int32_t id : d.officers) AddOfficerToCity(db, id, cityId, 1);
    }
}

namespace {

// The army's city becomes another: its officers stand in the army's city
// (on its roster), so they leave the old city's roster; dissolving the army
// lists them on the new one.
void MoveArmyCity(CGameData& db, CGunzei& army, int32_t city) {
    const int32_t old = army.Get(GunzeiField::cityId);
    // If the city stays the same, or the old one does not exist, there is no roster to leave and
    // the field is simply set.
    if (old != city && CityOf(db, old)) {
        const int32_t code = PlaceCode::kArmy + army.GetIndex();
        std::vector<int32_t> officers;
        for (int slot = 0; slot < kArmyUnitSlots; ++slot) officers.push_back(army.GetUnitId(slot));
        officers.push_back(army.Get(GunzeiField::adjutantId));
        for (int32_t id : officers)
            if (const CPerson* p = OfficerOf(db, id); p && p->Get(PersonField::location) == code)
                RemoveOfficerFromCity(db, id, old, 0);
    }
    army.Set(GunzeiField::cityId, city);
}

}  // namespace

// Brings one army to settleCity and ends its march. If that city does not exist, the men are lost
// and the officers are taken in the city the army was sent against. Does nothing for an army that
// is already gone, so it may be called for a slot twice.
void SettleArmyAfterBattle(CGameData& db, int32_t armyId, int32_t settleCity) {
    CGunzei* army = ArmyOf(db, armyId);
    if (!army) return;
    if (!CityOf(db, settleCity)) {
        // Nowhere to go: the leading army's officers are taken in the fought city.
        const int32_t fought = army->Get(GunzeiField::targetCityId);
        // Collected before the army is returned to a city, because its slots can no longer be
        // relied on after that.
        std::vector<int32_t> officers;
        for (int slot = 0; slot < kArmyUnitSlots; ++slot)
            if (OfficerOf(db, army->GetUnitId(slot))) officers.push_back(army->GetUnitId(slot));
        if (OfficerOf(db, army->Get(GunzeiField::adjutantId))) officers.push_back(army->Get(GunzeiField::adjutantId));
        CCity* city = CityOf(db, fought);
        if (!city) return;
        // Its troops are lost: the city keeps what it held before.
        const int32_t troops = city->Get(CityField::troops), wounded = city->Get(CityField::wounded);
        MoveArmyCity(db, *army, fought);
        ReturnArmyToCity(db, armyId, fought, 1);
        // Puts back the figures read above, which undoes what the returning army added to the
        // city.
        city->Set(CityField::troops, troops);
        city->Set(CityField::wounded, wounded);
        {
            // The officers are imprisoned after the army has been returned, so they are no longer
            // part of it when their status changes.
            for (int32_t id : officers) TakePrisoner(db, id, fought);
            RuleRequest r(kMsgCaptured);
            r.Tag(RecordKind::City, fought, 0);
            ShowRuleRequest(db, r);
        }
        return;
    }
    // Officers who come into another city than the one the army stood in
    // join its roster as arrivals do: the city decides its governor again
    // (a taken city gets one of the winners, an escape city may get its
    // viceroy). An army dissolving where it stood leaves the governor be.
    const int32_t quiet = army->Get(GunzeiField::cityId) == settleCity ? 1 : 0;
    MoveArmyCity(db, *army, settleCity);
    army->Set(GunzeiField::targetCityId, settleCity);
    ReturnArmyToCity(db, armyId, settleCity, quiet);
}

// Sends the armies home and hands over the city if that is still due. The order matters when side
// 0 wins: the losers go first, then the city changes hands, and the winners' leading army enters
// it after that.
void ApplyCityCapture(CGameData& db, IForceMap* map, const WarSides& sides, int32_t escapeCity, int32_t cityId,
                      int32_t winner) {
    int32_t firstOther = -1;
    for (int i = 1; i < kWarSideSlots && firstOther < 0; ++i)
        if (ArmyOf(db, sides[static_cast<std::size_t>(i)])) firstOther = sides[static_cast<std::size_t>(i)];
    if (firstOther < 0) firstOther = sides[10];
    // firstOther falls back to side 1's leading army when side 0 has no supports, so an id can
    // appear twice. The ArmyOf test in the loop keeps a dissolved army from being settled again.
    const std::array<int32_t, 4> settled{sides[0], firstOther, sides[10], sides[11]};
    auto standsAt = [&](int32_t id) {
        const CGunzei* a = ArmyOf(db, id);
        return a ? a->Get(GunzeiField::cityId) : -1;
    };
    // The city stays with its holder. The four armies above settle where they belong, and the
    // armies left over are sent back by the second loop.
    if (winner == 1) {
        for (int32_t id : settled)
            if (ArmyOf(db, id)) SettleArmyAfterBattle(db, id, standsAt(id));
        for (int32_t id : sides)
            if (ArmyOf(db, id)) ReturnArmyToCity(db, id, -1, 1);
        return;
    }
    const CGunzei* lead0 = ArmyOf(db, sides[0]);
    // District and force are noted now, before the armies are settled, because the transfer
    // further down needs them.
    const int32_t winnerDistrict = lead0 ? lead0->Get(GunzeiField::districtId) : -1;
    const int32_t winnerForce = lead0 ? lead0->GetForceId() : -1;
    const CCity* city = CityOf(db, cityId);
    const int32_t loserForce = city ? city->GetForceId() : -1;
    // The losers leave first, so the winner's city is free of them.
    // A losing army that stood in the taken city has no city of its own left
    // there: it settles at the escape city as the leading one does.
    auto loserHome = [&](int32_t id) { return standsAt(id) == cityId ? escapeCity : standsAt(id); };
    if (ArmyOf(db, sides[10])) SettleArmyAfterBattle(db, sides[10], escapeCity);
    if (ArmyOf(db, sides[11])) SettleArmyAfterBattle(db, sides[11], loserHome(sides[11]));
    for (int i = 12; i < 20; ++i)
        if (const int32_t id = sides[static_cast<std::size_t>(i)]; ArmyOf(db, id) && standsAt(id) == cityId)
            SettleArmyAfterBattle(db, id, escapeCity);
    for (int i = 10; i < 20; ++i)
        if (ArmyOf(db, sides[static_cast<std::size_t>(i)]))
            ReturnArmyToCity(db, sides[static_cast<std::size_t>(i)], -1, 1);
    if (loserForce != winnerForce) HandOverLoserItems(db, loserForce, winnerForce, cityId);
    // After TransferCapturedCity the city already lies in the winner's district and nothing
    // happens here. The transfer is made for a city that has not changed hands yet.
    if (city && city->Get(CityField::district) != winnerDistrict && DistrictOf(db, winnerDistrict))
        TransferCityToDistrict(db, cityId, winnerDistrict, 0, 0, 0, map);
    // The winners enter the taken city; supporting armies go home.
    if (firstOther >= 0 && firstOther != sides[10] && ArmyOf(db, firstOther))
        SettleArmyAfterBattle(db, firstOther, standsAt(firstOther));
    // Entering comes after the transfer. The army belonged to another city until now, so its
    // officers arrive as newcomers and the city decides its governor with them.
    if (ArmyOf(db, sides[0])) SettleArmyAfterBattle(db, sides[0], cityId);
    for (int i = 1; i < kWarSideSlots; ++i)
        if (ArmyOf(db, sides[static_cast<std::size_t>(i)]))
            ReturnArmyToCity(db, sides[static_cast<std::size_t>(i)], -1, 1);
}

// Runs the whole outcome in a fixed order: note who fought, settle equipment and plans, hand over
// the city, work out the results, tell the player, send the armies home, and then the lasting
// effects. The steps share the OutcomeState, and several read what an earlier one has left behind.
void ApplyWarOutcome(CGameData& db, IForceMap* map, const WarSides& sides, int32_t cityId, int32_t mode,
                     int32_t foreign, const WarBattleReport& report) {
    // 1.
    const CGunzei* lead0 = ArmyOf(db, sides[0]);
    const CGunzei* lead1 = ArmyOf(db, sides[10]);
    const CGunzei* second1 = ArmyOf(db, sides[11]);
    if (!lead0 || !lead1) return;
    // Districts and forces are copied out here because the armies may be dissolved on the way. The
    // later steps use these numbers and not the army pointers.
    const int32_t district0 = lead0->Get(GunzeiField::districtId);
    const int32_t force0 = lead0->GetForceId();
    const int32_t foreign0 = lead0->GetForeignForceId();
    const int32_t force1 = lead1->GetForceId();
    const int32_t force1b = second1 ? second1->GetForceId() : -1;
    if ((!ForceOf(db, force0) && foreign0 < 0) || !ForceOf(db, force1)) return;
    const int32_t winner = WarWinner(db, sides);
    // 2. The first battle of the player's ruler-led district.
    const int32_t decidingDistrict = winner == 1 ? lead1->Get(GunzeiField::districtId) : district0;
    const CDistrict* deciding = DistrictOf(db, decidingDistrict);
    const int32_t scenario = db.GetScenarioNumber();
    // Decided before the city and the armies change hands, and shown much later, in step 12.
    const bool noticeDue = IsOnceNoticeShown(kFirstBattleNotice) == 0 && deciding && deciding->IsRulerDistrict() &&
                           scenario >= 1 && scenario <= 7;
    // 3.
    OutcomeState s{sides, cityId, winner, PickEscapeCity(db, cityId), report, {}, {}, {}, 0, {-1, -1}};
    const WarOfficerCopy copy = CopyWarOfficers(db, sides);
    // 4.
    ReturnUnitEquipment(db, s);
    ChargeBattlePlans(db, sides, report);
    // 5.
    std::vector<int32_t> prisoners;
    // In a war against a foreign force the city is not handed to a district here. That case is
    // left to ApplyForeignTribeOutcome below, and prisoners stays empty.
    if (foreign == 0 && winner == 0) TransferCapturedCity(db, map, sides, cityId, district0, s.escape, prisoners);
    // 6.
    const std::array<int64_t, 2> totals = ProcessBattleResults(db, s, prisoners, mode == 2);
    // 7-8.
    BlinkCity(map, cityId, 1, true);
    // The tints need a force with a colour of its own, so a foreign victor without one leaves the
    // map unmarked.
    if (ForceOf(db, force0) && map && winner == 0) {
        map->RefreshLabels();
        // The taken city in the winner's tints: the territory's and the emblem's.
        std::array<uint32_t, kForceMapCities> first{}, second{};
        if (cityId >= 0 && cityId < kCityCount) {
            const int32_t colour = ForceOf(db, force0)->Get(ForceField::colour);
            first[static_cast<std::size_t>(cityId)] = GetForceColorTint(colour, kShadeMain);
            second[static_cast<std::size_t>(cityId)] = GetForceColorTint(colour, kShadeLight);
        }
        map->MarkCities(first, second, kMarkTaken);
    }
    // 9-11.
    if (foreign != 0) {
        AnnounceForeignOutcome(db, cityId, force1, foreign0, winner);
        AwardWarPoints(db, sides, winner);
        ApplyForeignTribeOutcome(db, map, sides, s.escape, cityId, winner);
    } else {
        AnnounceOutcome(db, cityId, force0, force1, s.escape, winner);
        AwardWarPoints(db, sides, winner);
        ApplyCityCapture(db, map, sides, s.escape, cityId, winner);
    }
    // 12.
    if (GetGameState() == 0) {
        UpdateDefeatRelations(db, force1, force1b, force0);
        const CDistrict* d0 = DistrictOf(db, district0);
        DamageFacilities(db, map, cityId, report, d0 && d0->IsRulerDistrict());
        // Comes after the armies have been settled, so it works from the copy of the slots and the
        // rulers gathered in s.captured.
        SettleCapturedRulers(db, s.captured, copy);
        if (winner == 0 && foreign != 0) RemoveCityOfficers(db, foreign0, cityId);
        // The new owner offers service to the officers held in the taken city
        // (the month end's offer to a city's prisoners: the player chooses
        // from a list, a computer force takes whom the recruit chance wins).
        if (winner == 0) RecruitWillingPrisoners(db, cityId);
        if (noticeDue) {
            PlaySound(kSoundNotice);
            ShowRuleRequest(db, RuleRequest(kMsgFirstBattle));
            // Marked and saved at once, so the notice is not shown again in a later game.
            MarkOnceNoticeShown(kFirstBattleNotice);
            SaveSystemData();
        }
        RaiseBattleCityValues(db, totals, cityId);
    }
    // 13.
    StopBgm(2000);
}

// Undoes a war that was not fought. Supporting armies get their equipment and food charge back,
// and then the armies return to their cities.
void war::ReturnUnfoughtWarArmies(CGameData& db, const WarSides& sides, int32_t foreign) {
    // The leading army is left out of the refund. Against a foreign force this is side 1's army in
    // slot 10, since slot 0 holds a converted army that is cleared on the next line and skipped in
    // the loop.
    const std::size_t leading = foreign != 0 ? 10 : 0;
    if (foreign != 0) ClearConvertedArmy(db, sides[0]);
    for (std::size_t slot = 0; slot < sides.size(); ++slot) {
        const int32_t id = sides[slot];
        CGunzei* army = ArmyOf(db, id);
        if (!army || (foreign != 0 && slot == 0)) continue;
        if (slot != leading) {
            // Sent for this battle: the launch is undone. Its units' equipment
            // goes into the army's stocks (unloaded into the city below) and
            // the food it was charged goes back to its district, at the rate
            // the launch used (interceptions and supports at the field rate).
            for (int unitSlot = 0; unitSlot < kArmyUnitSlots; ++unitSlot)
                if (CButai* unit = UnitOf(db, army->GetUnitId(unitSlot))) GiveUnitEquipment(db, id, *unit, 0);
            // Route steps 1 and 3 pass 1 to the food refund and the others 0, which selects the
            // rate the food is given back at.
            const int32_t mode = army->Get(GunzeiField::routeStepA);
            AddArmyFoodToDistrict(db, id, mode == 1 || mode == 3 ? 1 : 0);
        }
        ReturnArmyToCity(db, id, -1, 1);
    }
}
