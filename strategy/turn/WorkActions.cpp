// Commands worked at a facility: collection, recruitment of soldiers and the
// inspection tour (one turn of output each), stratagems against the
// neighbours' battlefield defences, research and manufacture.
#include <algorithm>
#include <array>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/AbilityGrowth.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "rules/sorting/ObjectSort.h"
#include "graphics/text/EnumNames.h"
#include "sound/SoundService.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/CommandActionsShared.h"
#include "ui/PictureService.h"

using namespace command_actions;

namespace {

// Upper bound for a force's points, applied on both reading and writing. Case 3 of WorkAtFacility
// also uses it to work out how much room is left.
constexpr int32_t kMaxForcePoints = 9999;

constexpr int32_t kMessageStratagemFailed = 10168;
constexpr int32_t kMessageStratagemDone = 10169;
constexpr int32_t kMessageResearchAtMost = 10128;
constexpr int32_t kMessageResearchDone = 10129;
constexpr int32_t kMessageResearchByOthers = 10130;
constexpr int32_t kMessageFirstToLevel = 10131;
constexpr int32_t kMessageProductBlocked = 10998;
constexpr int32_t kMessageStoreFull = 10999;

constexpr int32_t kPlanBlocksProducts = 23;
constexpr int32_t kTechForProducts = 9;
constexpr int32_t kPictureFirstToLevel = 49;

// The technology kind never compared between forces.
constexpr int32_t kTechKindOwn = 4;

// Clamping on read means a stored value below 0 or above 9999 never reaches the sums here. A
// stored 12000, for example, counts as 9999.
int32_t ForcePoints(const CForce& force) { return std::clamp(force.Get(ForceField::credit), 0, kMaxForcePoints); }
// Takes 64 bits so that callers can add a large reward first and leave the capping to this
// function. 9990 plus 50 is stored as 9999, and a negative sum as 0.
void SetForcePoints(CForce& force, int64_t points) {
    force.Set(ForceField::credit, static_cast<int32_t>(std::clamp<int64_t>(points, 0, kMaxForcePoints)));
}

// Callers pass 99 as n and compare the result with a percentage, or pass count - 1 to get a list
// index. The keys tie a draw to its officer, target or unit, so changing a key changes the
// outcomes.
int32_t Draw(CGameData& db, int32_t n, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) {
    return SeededRandom(db, n, k1, k2, k3, 0);
}

// Saturates instead of wrapping, so a 64-bit intermediate that is too large ends at the nearest
// 32-bit limit and keeps its sign.
int32_t ToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// --- stratagem defences ----------------------------------------------------------------------------

enum class Defence { Pass, Gate, Keep, Post };

// Pairs a city field with the kind that selects its capacity and damage formula. A field may have
// several slots, so users loop up to field->count.
struct DefenceField {
    const FieldSpec* field;
    Defence kind;
};
constexpr std::array<DefenceField, 4> kBattlefieldA = {{{&CityField::passDefenceA, Defence::Pass},
                                                         {&CityField::gateDefenceA, Defence::Gate},
                                                         {&CityField::keepDefenceA, Defence::Keep},
                                                         {&CityField::postDefenceA, Defence::Post}}};
constexpr std::array<DefenceField, 4> kBattlefieldB = {{{&CityField::passDefenceB, Defence::Pass},
                                                         {&CityField::gateDefenceB, Defence::Gate},
                                                         {&CityField::keepDefenceB, Defence::Keep},
                                                         {&CityField::postDefenceB, Defence::Post}}};

// The map field doubles as the presence flag: its "none" value means the city lacks that
// battlefield, and the defences listed for it are then left alone.
bool HasBattlefield(const CCity& city, const FieldSpec& map) { return !IsFieldNone(map, city.Get(map)); }

// One positive slot is enough, and the scan stops at the first one found.
bool AnyPositive(const CCity& city, const std::array<DefenceField, 4>& fields) {
    for (const DefenceField& f : fields)
        for (int i = 0; i < f.field->count; ++i)
            if (city.Get(*f.field, i) > 0) return true;
    return false;
}

bool HasSomethingToDamage(const CCity& city) {
    if (city.Get(CityField::passDefenceA) > 0) return true;
    if (HasBattlefield(city, CityField::battlefieldA) && AnyPositive(city, kBattlefieldA)) return true;
    return HasBattlefield(city, CityField::battlefieldB) && AnyPositive(city, kBattlefieldB);
}

// The limit depends on the city and the kind but not on the slot, so WeakenBattlefield looks it up
// once per field.
int64_t Capacity(CGameData& db, const CCity& city, Defence kind) {
    switch (kind) {
        case Defence::Gate: return CityGateMaximum(db, city);
        case Defence::Pass: return CityPassMaximum(db, city);
        case Defence::Keep: return CityKeepMaximum(db, city);
        case Defence::Post: return CityPostMaximum(db, city);
    }
    return 0;
}

// The new value of one positive defence value under strength s.
int64_t Weakened(int64_t value, int64_t cap, Defence kind, int64_t s) {
    // Damage grows with how full the defence is. With value 200, cap 400 and s 50 this gives 25;
    // at value 400 it gives 50. Raising the divisor to at least 1 avoids dividing by zero when the
    // capacity is 0.
    const int64_t perCap = value * s / std::max<int64_t>(cap, 1);
    int64_t next = 0;
    // A post loses P(624) percent of the scaled damage and never takes the flat extra that the
    // other kinds can receive.
    if (kind == Defence::Post) {
        next = value - P(624) * perCap / 100;
    } else {
        // P(10) is both the width of the band below the capacity and the extra damage dealt inside
        // it. A gate at 400 of 400 with s 50 and P(10) equal to 20 loses 50 + 20 and drops to 330,
        // while one at 200 loses 25 and drops to 175.
        const int64_t b = P(10);
        int64_t damage = kind == Defence::Keep ? P(623) * perCap / 100 : perCap;
        if (value >= cap - b) damage += b;
        next = value - std::min(damage, value);
    }
    // The lower bound of 1 keeps a weakened defence from being wiped out. The cap is applied last,
    // so it wins over that 1: a capacity of 0 gives 0, and a value stored above its capacity is
    // brought down to it.
    return std::min<int64_t>(std::max<int64_t>(next, 1), cap);
}

void WeakenBattlefield(CGameData& db, CCity& city, const std::array<DefenceField, 4>& fields, int64_t s) {
    for (const DefenceField& f : fields) {
        const int64_t cap = Capacity(db, city, f.kind);
        for (int i = 0; i < f.field->count; ++i) {
            const int64_t value = city.Get(*f.field, i);
            // Slots at 0 must be skipped, because the lower bound in Weakened would otherwise turn
            // an absent defence into one of strength 1.
            if (value > 0) city.Set(*f.field, ToInt(Weakened(value, cap, f.kind, s)), i);
        }
    }
}

// Gives the leader a chance to grow in ability 2 after a finished product. It needs a leader who
// can still grow there, an existing district and an existing force; otherwise nothing happens.
void ManufactureExperience(CGameData& db, CActionUnit& unit, int32_t product) {
    const CPerson* leader = unit.GetLeader();
    if (!leader || !leader->CanGrowAbility(2)) return;
    const CForce* force = ForceOf(db, unit.GetForceId());
    if (!DistrictOf(db, unit.Get(ActionUnitField::district)) || !force) return;
    const int32_t id = leader->GetId();
    // The force's current points are one of the keys, so a change to the points made earlier in
    // the turn can alter this draw.
    const int32_t r = Draw(db, 99, id, ForcePoints(*force), id);
    // Product 1 has a better chance than the rest by P(474). With P(473) at 20 and P(474) at 10,
    // draws of 0 to 29 succeed for product 1 and 0 to 19 for other products.
    const int64_t threshold = static_cast<int64_t>(P(473)) + (product == 1 ? P(474) : 0);
    if (r >= threshold) return;
    const int32_t show = IsPlayerForce(force) ? 1 : 0;
    ApplyOfficerGrowth(db, id, 2, 2, 1, -1, show, show);
}

}  // namespace

// --- facility work ------------------------------------------------------------------------------------

void WorkAtFacility(CGameData& db, CActionUnit& unit, int32_t facility) {
    // 1.
    CHouse* house = HouseOf(db, facility);
    // Facility ids are laid out in consecutive blocks per city, so integer division by the block
    // size yields the city id.
    CCity* city = house ? CityOf(db, facility / kHouseSlotsPerCity) : nullptr;
    const int32_t district = city ? city->Get(CityField::district) : -1;
    CForce* force = ForceOf(db, ForceIdOfDistrict(db, district));
    // Also stands in for a check on the city: a missing city leaves district at -1, for which no
    // force is expected, and the code below dereferences city without testing it again.
    if (!force) return;
    const CPerson* leader = unit.GetLeader();
    // 2.
    const bool bonus = leader && leader->HasSkill(2) && CityHeadroom(db, *city, 3) != 0;
    // 3.
    const int32_t type = house->GetProductKind();
    // A negative production figure counts as 0, so work at a facility cannot take anything away.
    const auto output = [&](int32_t t) { return std::max(0, house->GetProduction(t, leader, nullptr)); };
    int64_t amount = 0;
    int64_t extra = 0;
    // Result kind 2 is the ordinary outcome. Kind 3 marks collection of type 0 or 1 by a leader
    // who earned the bonus, which also gives the force one point further down.
    int32_t kind = 2;
    switch (type) {
        case 0:
        case 1:
            // For types 0 and 1 the output is not added to the city here; it goes only into the
            // facility result.
            amount = output(type);
            kind = bonus ? 3 : 2;
            break;
        case 2: {
            const int32_t produced = output(2);
            // The gain is measured as the difference in the city's troops, because adding them may
            // take in fewer than were produced. If 500 are produced and the count rises by 200,
            // amount is 200 and extra stays 500.
            const int32_t before = city->Get(CityField::troops);
            AddCityTroops(*city, produced);
            amount = static_cast<int64_t>(city->Get(CityField::troops)) - before;
            extra = produced;
            break;
        }
        case 3:
            // Limits the output to the room left, so the reported amount equals what is really
            // credited. At 9990 points an output of 50 yields 9.
            amount = std::min<int64_t>(output(3), kMaxForcePoints - ForcePoints(*force));
            amount = std::max<int64_t>(amount, 0);
            // This level-based figure is only reported in the result; it is not added to the
            // force's points.
            extra = static_cast<int64_t>(house->GetLevel()) * P(391);
            SetForcePoints(*force, ForcePoints(*force) + amount);
            break;
        // Other facility types leave without writing a result.
        default: return;
    }
    // 4.
    if (bonus && (type == 0 || type == 1)) SetForcePoints(*force, ForcePoints(*force) + 1);
    // 5.
    WriteFacilityResult(db, facility, kind, ToInt(std::clamp<int64_t>(amount, -1, 999999)),
                        ToInt(std::clamp<int64_t>(extra, -1, 999999)));
}

int32_t ExecuteFacilityWork(CommandActionTable&, CGameData& db, CActionUnit& unit, IForceMap*) {
    const CPerson* leader = unit.GetLeader();
    const CHouse* house = leader ? HouseOf(db, TaskFacilityOf(*leader)) : nullptr;
    // An absent leader, an unknown facility and an empty slot end the same way: the unit is
    // cancelled, since there is nothing to work at.
    if (!house || house->IsEmpty()) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    WorkAtFacility(db, unit, TaskFacilityOf(*leader));
    return kCommandDone;
}

// --- stratagem ------------------------------------------------------------------------------------------

int32_t ExecuteStratagem(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1.
    CForce* force = ForceOf(db, unit.GetForceId());
    const CPerson* leader = unit.GetLeader();
    if (!DistrictOf(db, unit.Get(ActionUnitField::district)) || !force || !leader) return kCommandNothing;
    // 2.
    const int32_t leaderId = leader->GetId();
    const int32_t ruler = force->Get(ForceField::ruler);
    const int32_t cityId = unit.Get(ActionUnitField::homeCity);
    const CCity* city = CityOf(db, cityId);
    const int32_t facility = TaskFacilityOf(*leader);
    const bool show = IsPlayerRulerDistrict(db, unit.Get(ActionUnitField::district));
    // The pool carries flags for this one command. state[1] suppresses the stratagem and decides
    // the reported kind, and state[2] records success. Both are cleared at the end so that they do
    // not leak into the next command that uses the table.
    PolicyEffectPool& pool = table.pool;
    // 3.
    if (pool.state[1] == 0 && leader->HasSkill(18) && city) {
        // 4.
        std::vector<int32_t> targets;
        // A neighbour qualifies if it is a valid city with an owner, this force may target that
        // owner, and it has a defence to damage. The order of the tests matters, as the later ones
        // dereference c.
        for (int i = 0; i < CityField::neighbours.count; ++i) {
            const int32_t n = city->Get(CityField::neighbours, i);
            const CCity* c = n >= 0 && n < kCityCount ? CityOf(db, n) : nullptr;
            if (!c || c->GetForceId() < 0 || !force->CanTargetForce(c->GetForceId()) || !HasSomethingToDamage(*c))
                continue;
            targets.push_back(n);
        }
        // The first draw decides the attempt as a whole and is keyed by the first target, so the
        // list must not be empty. Results of 0 to 25 fail, and then no target is touched.
        if (!targets.empty()) {
            // 5.
            if (Draw(db, 99, leaderId, targets.front()) <= 25) {
                if (show)
                    Say(db,
                        RuleRequest(kMessageStratagemFailed)
                            .Tag(RecordKind::Person, leaderId, 0)
                            .Tag(RecordKind::Person, ruler, 1),
                        leaderId);
            } else {
                // 6.
                const int64_t r = GetOfficerFacilityValue(db, leaderId);
                // Without a facility the level counts as 0, which weakens both the chance to get
                // past the targets' guard and the damage.
                const CHouse* house = HouseOf(db, facility);
                const int64_t l = house ? house->GetLevel() : 0;
                // Runs from the back because targets are erased along the way; erasing index i
                // shifts only entries that have already been handled.
                for (std::size_t i = targets.size(); i-- > 0;) {
                    int32_t a = 0;
                    int32_t b = 0;
                    SumStaffedKind4Facilities(db, targets[i], &a, &b);
                    // Each city makes its own defence draw. With b 80, facility level 2 and
                    // officer value 60 the threshold is 80 - 20 - 30 = 30, so draws of 0 to 29
                    // drop the city. A threshold of 0 can never drop it.
                    const int64_t t = Draw(db, 99, leaderId, targets[i]);
                    if (t < std::max<int64_t>(0, std::max(0, b) - 10 * l - r / 2)) targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
                }
                // 7.
                if (!targets.empty()) {
                    // One facility level is worth 20 points of officer value. With r 60 and l 2
                    // the sum is 100, so s equals P(394). The same strength applies to each
                    // remaining target.
                    const int64_t s = static_cast<int64_t>(P(394)) * (r + 20 * l) / 100;
                    for (const int32_t t : targets) {
                        CCity& target = *CityOf(db, t);
                        if (HasBattlefield(target, CityField::battlefieldA)) WeakenBattlefield(db, target, kBattlefieldA, s);
                        if (HasBattlefield(target, CityField::battlefieldB)) WeakenBattlefield(db, target, kBattlefieldB, s);
                    }
                    // The message names the first surviving target and gives the number of
                    // survivors, so it has to come after the filtering.
                    if (show)
                        Say(db,
                            RuleRequest(kMessageStratagemDone)
                                .Tag(RecordKind::Person, leaderId, 0)
                                .Tag(RecordKind::Person, ruler, 1)
                                .Tag(RecordKind::City, cityId, 0)
                                .Tag(RecordKind::City, targets.front(), 1)
                                .Number(0, static_cast<int32_t>(targets.size())),
                            leaderId);
                    // Set only when at least one target survived its guard draw; step 8 turns it
                    // into result kind 7.
                    pool.state[2] = 1;
                }
            }
        }
    }
    // 8.
    int32_t kind = 3;
    // The order of the branches is a priority: state[1] outranks a successful stratagem, which
    // outranks skill 19. Only the first case fills in a value; the others leave it at -1.
    int32_t value = -1;
    if (pool.state[1] != 0) {
        kind = 4;
        value = force->GetActiveHisaku();
    } else if (pool.state[2] != 0) {
        kind = 7;
    } else if (leader->HasSkill(19)) {
        kind = 10;
    }
    if (facility >= 0) WriteFacilityResult(db, facility, kind, value, -1);
    // 9.
    pool.state.fill(0);
    return kCommandDone;
}

// --- research -------------------------------------------------------------------------------------------

int32_t ExecuteResearch(CommandActionTable&, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1.
    const int32_t cityId = unit.Get(ActionUnitField::homeCity);
    const CCity* city = CityOf(db, cityId);
    const int32_t district = city ? city->Get(CityField::district) : -1;
    const int32_t forceId = ForceIdOfDistrict(db, district);
    CForce* force = ForceOf(db, forceId);
    // The unit's target is the technology index. It is range-checked before the lookup because it
    // also indexes the force's level and limit fields.
    const int32_t k = TargetOf(unit);
    CTechnology* tech = k >= 0 && k < ForceField::techLevels.count
                            ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(k))
                            : nullptr;
    if (!force || !tech) return kCommandNothing;
    const bool player = IsPlayerForce(force);
    // 2.
    if (force->Get(ForceField::techLevels, k) >= force->Get(ForceField::techLimits, k)) {
        // The level may have reached its limit while the work was running, so this is tested each
        // time before counting down, and the unit is disbanded without raising anything.
        DisbandActionUnit(db, unit.GetIndex(), 1);
        if (player) Show(db, RuleRequest(kMessageResearchAtMost).Tag(RecordKind::Technology, k, 0));
        return kCommandBrokenOff;
    }
    // 3.
    CountDownDelay(unit);
    // Read after the countdown, so 0 means the work finishes in this very call.
    const int32_t left = unit.Get(ActionUnitField::turnsLeft);
    // Members may work at different facilities, so the progress is written to each one. Negative
    // ids mark members without a facility. Kind 4 stands for finished and kind 3 for still under
    // way.
    std::array<int32_t, 3> tasks{};
    unit.GetMemberTaskIds(tasks);
    for (const int32_t h : tasks)
        if (h >= 0) WriteFacilityResult(db, h, left == 0 ? 4 : 3, k, left);
    // 4.
    if (left > 0) return kCommandUnderWay;
    // 5.
    const int32_t playerForceId = GetPlayerForceId(db);
    const CDistrict* unitDistrict = DistrictOf(db, unit.Get(ActionUnitField::district));
    const int32_t ruler = force->Get(ForceField::ruler);
    if (unitDistrict && unitDistrict->IsPlayerDistrict()) {
        // Sorting puts the spokesman first: key 13 decides, and key 0 breaks ties. A unit without
        // members gives -1.
        std::vector<int32_t> members;
        for (int i = 0; i < kActionUnitMembers; ++i)
            if (unit.GetMember(i)) members.push_back(unit.GetMemberId(i));
        static constexpr int32_t kKeys[] = {13, 0};
        static constexpr int32_t kAscending[] = {0, 1};
        SortPersonList(db, members, kKeys, kAscending);
        const int32_t speaker = members.empty() ? -1 : members.front();
        // The volume is saved before muting and restored only after the sound channel has been
        // stopped, so the music does not play over the event.
        const int volume = GetBgmVolume();
        SetBgmVolume(0);
        const int channel = PlaySound(126);
        // The troop-type word doubles as the picture selector: none (all bits set) shows picture 8.
        FadeInEventPicture(tech->Get(TechnologyField::troopType) == -1 && k != 9 ? 8 : 7);
        Say(db,
            RuleRequest(kMessageResearchDone)
                .Tag(RecordKind::Person, speaker, 0)
                .Tag(RecordKind::Person, ruler, 1)
                .Tag(RecordKind::Technology, k, 0),
            speaker);
        StopSoundChannel(channel, 200);
        SetBgmVolume(volume);
        FadeOutEventPicture();
    } else if (const CForce* playerForce = ForceOf(db, playerForceId)) {
        const int channel = PlaySound(18);
        // Another district's success is announced by an adviser from the player's first district,
        // or by kNoAdvisor if there is none.
        const CDistrict* first = playerForce->GetDistricts()[0];
        const int32_t advisor = first ? ChooseDistrictAdvisor(db, first->GetId()) : kNoAdvisor;
        Say(db,
            RuleRequest(kMessageResearchByOthers)
                .Tag(RecordKind::Person, advisor, 0)
                .Tag(RecordKind::Person, playerForce->Get(ForceField::ruler), 1)
                .Tag(RecordKind::Force, forceId, 0)
                .Tag(RecordKind::Technology, k, 0),
            advisor);
        StopSoundChannel(channel, 200);
    }
    // 6.
    RaiseForceTechValue(db, forceId, k);
    force->Set(ForceField::researchActionUnit, -1);
    // Must be read after RaiseForceTechValue, since the comparison, the reward and the growth
    // chance below all use the new level.
    const int32_t level = force->Get(ForceField::techLevels, k);
    // 7.
    bool bonus = false;
    if (tech->Get(TechnologyField::lineage) != kTechKindOwn) {
        // The bonus needs at least one other force and all of them strictly below the new level.
        // At level 3, rivals at 2 and 1 allow it; a rival already at 3 prevents it, and so does
        // having no rivals.
        bool others = false;
        bool below = true;
        for (int32_t f = 0; f < kForceCount; ++f) {
            const CForce* other = f == forceId ? nullptr : ForceOf(db, f);
            if (!other) continue;
            others = true;
            if (other->Get(ForceField::techLevels, k) >= level) below = false;
        }
        bonus = others && below;
    }
    // sharedLevel keeps the highest level reached so far, so a level pays out at most once even if
    // forces later lose it. It must therefore be compared before step 8 raises it.
    if (bonus && tech->Get(TechnologyField::sharedLevel) < level) {
        const int32_t before = ForcePoints(*force);
        SetForcePoints(*force, before + static_cast<int64_t>(P(610)) * level);
        // At 9999 points the reward adds nothing, and the announcement is skipped along with it.
        if (ForcePoints(*force) > before && ForceOf(db, playerForceId)) {
            PlaySound(20);
            ShowWithPicture(db,
                            RuleRequest(kMessageFirstToLevel)
                                .Tag(RecordKind::Person, ruler, 0)
                                .Tag(RecordKind::Technology, k, 0)
                                .Number(0, level),
                            kPictureFirstToLevel);
        }
    }
    // 8.
    if (tech->Get(TechnologyField::sharedLevel) < level) tech->Set(TechnologyField::sharedLevel, std::clamp(level, 0, 5));
    // 9.
    const int32_t ability = tech->Get(TechnologyField::requirementAbility, 0);
    std::vector<int32_t> candidates;
    for (int i = 0; i < kActionUnitMembers; ++i) {
        const CPerson* m = unit.GetMember(i);
        if (!m || !m->CanGrowAbility(ability)) continue;
        // Level 1 gives the base chance P(475), and each further level adds P(476); level 3 gives
        // P(475) + 2 * P(476).
        const int64_t chance = static_cast<int64_t>(P(476)) * (level - 1) + P(475);
        if (Draw(db, 99, i, m->GetId()) < chance) candidates.push_back(m->GetId());
    }
    if (!candidates.empty()) {
        // Several members may pass their draw, but only one grows. Three candidates give a draw
        // bound of 2 and so an index from 0 to 2; the clamp keeps the index inside the list.
        const int32_t count = static_cast<int32_t>(candidates.size());
        const int32_t pick = Draw(db, count - 1, count, unit.GetIndex());
        const int32_t show = player ? 1 : 0;
        ApplyOfficerGrowth(db, candidates[static_cast<std::size_t>(std::clamp(pick, 0, count - 1))], 3, ability, 1, -1,
                           show, show);
    }
    // 10.
    CancelUnit(db, unit);
    return kCommandDone;
}

// --- manufacture --------------------------------------------------------------------------------------------

int32_t ExecuteManufacture(CommandActionTable&, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1.
    CPerson* maker = unit.GetLeader();
    // Without a maker the unit has no facility to work at and nobody to send home, so it is
    // cancelled outright.
    if (!maker) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    // 2. Any product outside 0-6 counts as none.
    const int32_t product = TargetOf(unit);
    // This also catches the target of -1 that step 10 gives to other units: such a unit does
    // nothing further here and does not count down.
    if (product < 0 || product >= kCityAmountKinds) return kCommandDone;
    const int32_t cityId = unit.Get(ActionUnitField::homeCity);
    CForce* force = ForceOf(db, unit.GetForceId());
    if (!CityOf(db, cityId) || !force) return kCommandDone;
    const int32_t makerId = maker->GetId();
    // 3.
    // The force's technology value: its level, lowered while plan 23 works against it.
    const int32_t tech = ForceTechValue(db, *force, kTechForProducts);
    // The plan stops product 0 at technology value 0 or less and product 1 at 2 or less. At value
    // 2, product 1 is blocked while product 0 goes ahead; other products are unaffected.
    if (force->IsUnderHisaku(kPlanBlocksProducts) && ((product == 0 && tech <= 0) || (product == 1 && tech <= 2))) {
        if (IsPlayerForce(force)) {
            PlaySound(22);
            Show(db, RuleRequest(kMessageProductBlocked)
                         .Tag(RecordKind::Person, makerId, 0)
                         .Tag(RecordKind::City, cityId, 0)
                         .Tag(RecordKind::Hisaku, kPlanBlocksProducts, 0)
                         .Text(0, GetSpecialTroopName(product)));
        }
        // The maker is placed back in the home city before the unit is released, as in step 10.
        maker->SetLocation(cityId);
        unit.Release();
        return kCommandDone;
    }
    // 4.
    CountDownDelay(unit);
    const int32_t facility = TaskFacilityOf(*maker);
    CHouse* house = HouseOf(db, facility);
    if (!house) return kCommandDone;
    // 5.
    const int32_t left = unit.Get(ActionUnitField::turnsLeft);
    // Output is worked out only in the turn the work finishes; earlier turns report 0 along with
    // the turns left.
    const int32_t amount = left == 0 ? std::max(0, house->GetPlanPower(product, makerId)) : 0;
    WriteFacilityResult(db, facility, left == 0 ? 4 : 3, product, amount);
    // 6.
    if (left > 0) return kCommandDone;
    // 7.
    CCity* store = house->GetCity();
    if (!store) return kCommandDone;
    // The store is the city that owns the facility, which is looked up separately from the unit's
    // home city.
    store->AddAmount(product, amount);
    const int32_t makerDistrict = DistrictIdOf(*maker);
    if (!DistrictOf(db, makerDistrict)) return kCommandDone;
    // 8.
    const bool full = store->GetAmount(product) >= CCity::AmountMaximum(product);
    // Fullness is judged after the new amount has gone in, so the delivery that fills the store
    // triggers the message and the stop below.
    if (full && IsPlayerRulerDistrict(db, makerDistrict)) {
        PlaySound(18);
        Say(db,
            RuleRequest(kMessageStoreFull)
                .Tag(RecordKind::Person, makerId, 0)
                .Tag(RecordKind::Person, maker->GetRulerId(), 1)
                .Text(0, GetSpecialTroopName(product)),
            makerId);
    }
    // 9.
    if (amount >= 1) ManufactureExperience(db, unit, product);
    // 10.
    if (full) {
        // Other units of the same district and home city making the same product would add to a
        // full store, so their target is cleared. This unit is skipped because it is released just
        // below.
        const int32_t district = unit.Get(ActionUnitField::district);
        CActionUnitElement& units = db.GetActionUnitElement();
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            CActionUnit* other = units.GetActionUnit(u);
            if (!other || other == &unit || other->GetCommand() != kCommandMakeWeapons) continue;
            if (other->Get(ActionUnitField::district) == district && other->Get(ActionUnitField::homeCity) == cityId &&
                TargetOf(*other) == product)
                other->Set(ActionUnitField::target, -1);
        }
        maker->SetLocation(cityId);
        unit.Release();
        return kCommandDone;
    }
    // 11.
    std::array<int32_t, 7> turns{};
    // With room left in the store the unit keeps its target and starts another round: the delay is
    // reset from the cost table for this maker, held within 0 to 31.
    ComputeCommandCostTable(db, turns, makerId);
    unit.Set(ActionUnitField::turnsLeft, std::clamp(turns[static_cast<std::size_t>(product)], 0, 31));
    // 12.
    return kCommandDone;
}
