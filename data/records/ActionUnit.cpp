/*
 * Creates, ends and turns back units of officers who carry out a command over several months, and
 * keeps the records that point at them in step. Setup fills a slot and writes the unit into its
 * officers' places and facilities; Release undoes the facility, road and force links, then Clear
 * marks the slot free. TurnBack chains the two to rebuild the unit in the same slot as a return.
 * Officers, houses, cities and forces are reached by id through the shared database, so a unit's
 * fields must stay filled until its links are undone.
 */
#include "data/records/ActionUnit.h"

#include <algorithm>
#include <cstring>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/text/SjisTexts.h"

namespace {

// Upper limit for the troops and for each carried amount; it equals the range declared for those
// fields in the header.
constexpr int32_t kUnitTroopsMax = 1000000;
// One less than a unit can carry: a unit of 1000000 arriving in an empty city leaves 999999.
constexpr int32_t kCityTroopsMax = 999999;
constexpr int32_t kSecretPlanFastReturn = 4;
// The months home of an empty transport are the months elapsed times parameter 49 divided by
// parameter 48, rounded up.
constexpr int32_t kReturnMonthsParamA = 48;  // divisor
constexpr int32_t kReturnMonthsParamB = 49;

// The command kinds whose members work in a facility.
bool IsFacilityCommand(int32_t command) { return (command >= 0 && command <= 4) || (command >= 6 && command <= 9); }
// Only these two kinds have their load counted as on the road of the home city, so only they
// subtract it when released.
bool CarriesGoods(int32_t command) { return command == kCommandTransport || command == kCommandReturn; }

// Brings a 64-bit result back into 32 bits by stopping at the limits instead of wrapping round.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The goods on the road of the home city lose what the unit carried (values of
// -1, "none", carry nothing; the relink counts the same way).
void SubtractFromRoad(CCity& home, int32_t troops, std::span<const int32_t, kActionUnitAmountKinds> amounts) {
    if (troops > 0) home.SetPendingTroops(Saturate(static_cast<int64_t>(home.GetPendingTroops()) - troops));
    for (int t = 0; t < kActionUnitAmountKinds; ++t)
        if (amounts[static_cast<std::size_t>(t)] > 0) home.SubPendingAmount(amounts[static_cast<std::size_t>(t)], t);
}

}  // namespace

const char* GetActionCommandName(int32_t command) {
    // The position in the table is the command number, so the order must follow the kCommand
    // constants: entry 11 is the transport, entry 14 the sortie.
    static const char* const kNames[] = {SJ("金調達"), SJ("兵糧調達"), SJ("募兵"), SJ("兵器製造"), SJ("引抜阻止"),
                                         SJ("秘策開発"), SJ("研究"),     SJ("探索"), SJ("登用"),     SJ("名声上昇"),
                                         SJ("外交"),   SJ("輸送"),     SJ("移動"), SJ("帰還"),     SJ("出陣")};
    if (command >= 0 && command < static_cast<int32_t>(std::size(kNames))) return kNames[command];
    if (command == 255) return "";
    return SJ("－");
}

// The offset keeps tribes apart from home cities, which run from 0 to 39, so that one target field
// can hold either: tribe 2 becomes 66.
int32_t ForeignerToTargetCode(int32_t tribe) { return tribe < 6 ? tribe + 64 : -1; }
int32_t TargetCodeToForeigner(int32_t code) { return code >= 40 ? code - 64 : -1; }

// The amount may be negative. With 999000 troops, adding 5000 stores 999999; with 100 troops,
// adding -300 stores 0. The sum is made in 64 bits so that it can't overflow before it is clamped.
void AddCityTroops(CCity& city, int32_t amount) {
    const int64_t v = static_cast<int64_t>(city.Get(CityField::troops)) + amount;
    city.Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(v, 0, kCityTroopsMax)));
}

// --- creation and ending ------------------------------------------------------------

namespace {

// Releases every other unit in use that lists the officer although his place
// names another; members still standing in such a unit go back to its city.
void ReleaseUnitsListing(CGameData& db, int32_t officer, const CActionUnit* keep) {
    // Looks through all the slots, because the officer's own place leads to one unit at most and
    // can't reveal another that still lists him.
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = units.GetActionUnit(u);
        // The unit being set up is passed as keep; without this test a unit rebuilt with its own
        // officers would release itself. Free slots are passed over, including one that Setup has
        // just released.
        if (!unit || unit == keep || !unit->InUse()) continue;
        bool lists = false;
        for (int i = 0; i < kActionUnitMembers; ++i) lists = lists || unit->GetMemberId(i) == officer;
        if (!lists) continue;
        // Place codes of units start at 256, so unit 7 is place 263.
        const int32_t code = PlaceCode::kActionUnit + unit->GetIndex();
        const int32_t home = unit->Get(ActionUnitField::homeCity);
        for (int i = 0; i < kActionUnitMembers; ++i) {
            CPerson* p = unit->GetMember(i);
            // Must come before Release, which empties the member slots. Members whose place is
            // elsewhere are left there.
            if (p && p->Get(PersonField::location) == code) p->SetLocation(home);
        }
        unit->Release();
    }
}

}  // namespace

// Expects a slot the caller has chosen and overwrites it without releasing what it held. The
// officers' old units are ended first, then the record is written, and last the officers and
// houses are pointed at it.
void CActionUnit::Setup(int32_t command, std::span<const int32_t, kActionUnitMembers> members, int32_t district,
                        int32_t homeCity, int32_t target, int32_t months, int32_t turnBack, int32_t troops,
                        int32_t extraFlag, std::span<const int32_t, kActionUnitMembers> houses, int32_t dealValueA,
                        int32_t dealValueB, int32_t dealValueC) {
    CGameData& db = Db();
    // 1. Members standing in another unit leave it: that unit is released.
    // A unit that still lists a member who stands elsewhere (one it lent to
    // an army and who came back some other way) is released too, its
    // remaining members back in its home city: an officer is in one unit.
    for (int32_t m : members) {
        const CPerson* p = m >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(m)) : nullptr;
        if (!p) continue;
        CActionUnit* other = p->GetActionUnit();
        // A unit that already holds the officer may be this one, as when TurnBack rebuilds it;
        // that one must not be released here.
        if (other && other != this && other->InUse()) other->Release();
        ReleaseUnitsListing(db, m, this);
    }
    SetRaw(ActionUnitField::id, static_cast<uint32_t>(index_));
    Set(ActionUnitField::command, command);
    for (int i = 0; i < kActionUnitMembers; ++i) Set(ActionUnitField::members, members[static_cast<std::size_t>(i)], i);
    // A district or city of -1 becomes 0, so a unit set up here has both.
    Set(ActionUnitField::district, std::max(district, 0));
    Set(ActionUnitField::homeCity, std::max(homeCity, 0));
    Set(ActionUnitField::target, target < 0 ? -1 : target);
    // Both counters start equal; TurnBack later takes their difference as the months already
    // travelled.
    Set(ActionUnitField::turnsLeft, months);
    Set(ActionUnitField::turnsTotal, months);
    Set(ActionUnitField::turnBack, turnBack);
    Set(ActionUnitField::troops, std::clamp(troops, -1, kUnitTroopsMax));
    // Only kinds 0 and 1 are zeroed here. Kinds 2-6 keep what the slot held, which is 0 after
    // Clear; SetupTransport and TurnBack write all seven after this call.
    SetAmount(0, 0);
    SetAmount(0, 1);
    Set(ActionUnitField::extraFlag, extraFlag);
    Set(ActionUnitField::suspended, 0);
    Set(ActionUnitField::dealValueA, dealValueA);
    Set(ActionUnitField::dealValueC, dealValueC);
    Set(ActionUnitField::dealValueB, dealValueB);
    // 10. The members stand in this unit and work in their facilities.
    for (int i = 0; i < kActionUnitMembers; ++i) {
        CPerson* p = GetMember(i);
        if (!p) continue;
        const int32_t house = houses[static_cast<std::size_t>(i)];
        // Done after the old units were released, since releasing a facility command sets its
        // members' house to -1 and would wipe the value written next.
        p->SetLocationActionUnit(index_);
        p->Set(PersonField::house, house);
        // The house found is used without a null test, so this range check is what keeps -1,
        // meaning no facility, from reaching it.
        if (house >= 0 && house < static_cast<int32_t>(CHouseElement::kCapacity))
            db.GetHouseElement().GetHouse(static_cast<uint32_t>(house))->SetWorkerId(p->GetId());
    }
    // Called with 1 once the record is filled; Release makes the matching call with 0 while the
    // record still has its values.
    RuleTrackUnitCargo(db, *this, 1);
}

void CActionUnit::SetupWithHouse(int32_t command, std::span<const int32_t, kActionUnitMembers> members,
                                 int32_t district, int32_t homeCity, int32_t target, int32_t months, int32_t troops,
                                 int32_t extraFlag, int32_t house, int32_t dealValueA, int32_t dealValueB,
                                 int32_t dealValueC) {
    // Only the officer in the first slot gets the facility; the other four are set to work in
    // none.
    const std::array<int32_t, kActionUnitMembers> houses{house, -1, -1, -1, -1};
    Setup(command, members, district, homeCity, target, months, 0, troops, extraFlag, houses, dealValueA, dealValueB,
          dealValueC);
}

void CActionUnit::SetupTransport(std::span<const int32_t, kActionUnitMembers> members, int32_t troops,
                                 int32_t district, int32_t homeCity, int32_t target,
                                 std::span<const int32_t, kActionUnitAmountKinds> amounts, int32_t months,
                                 int32_t turnBack) {
    const std::array<int32_t, kActionUnitMembers> none{-1, -1, -1, -1, -1};
    Setup(kCommandTransport, members, district, homeCity, target, months, turnBack, troops, 0, none, -1, -1, -1);
    // Has to follow Setup, which would set kinds 0 and 1 back to 0.
    for (int k = 0; k < kActionUnitAmountKinds; ++k) SetAmount(amounts[static_cast<std::size_t>(k)], k);
}

// Wipes the record only: officers, houses and the home city's road are not touched, so a unit in
// use goes through Release instead. The id field keeps its value.
void CActionUnit::Clear() {
    // 127 fills all seven bits of the field and lies above its declared maximum of 19, hence the
    // raw write. InUse tests for this value.
    SetRaw(ActionUnitField::command, kActionUnitFree);
    ClearMembers();
    Set(ActionUnitField::district, -1);
    Set(ActionUnitField::homeCity, -1);
    Set(ActionUnitField::target, -1);
    Set(ActionUnitField::turnsLeft, 0);
    Set(ActionUnitField::turnsTotal, 0);
    Set(ActionUnitField::turnBack, 0);
    Set(ActionUnitField::troops, 0);
    Set(ActionUnitField::amount01, 0, 0);
    Set(ActionUnitField::amount01, 0, 1);
    Set(ActionUnitField::extraFlag, 0);
    Set(ActionUnitField::suspended, 0);
    Set(ActionUnitField::dealValueA, -1);
    Set(ActionUnitField::dealValueC, -1);
    Set(ActionUnitField::dealValueB, -1);
    for (int k = 0; k < kActionUnitAmountKinds; ++k) SetAmount(0, k);
}

// The order matters: members, home city, district and load are all read from the record, so Clear
// comes last. The officers' places are not changed; a caller that wants them elsewhere moves them.
void CActionUnit::Release() {
    CGameData& db = Db();
    RuleTrackUnitCargo(db, *this, 0);
    const int32_t command = GetCommand();
    if (IsFacilityCommand(command)) {
        for (int i = 0; i < kActionUnitMembers; ++i) {
            CPerson* p = GetMember(i);
            if (!p) continue;
            // An officer without a facility yields no house and is skipped.
            if (CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(p->Get(PersonField::house))))
                h->SetWorkerId(-1);
            p->Set(PersonField::house, -1);
        }
    }
    CCity* home = db.GetCityElement().GetCity(static_cast<uint32_t>(Get(ActionUnitField::homeCity)));
    if (home && CarriesGoods(command)) {
        std::array<int32_t, kActionUnitAmountKinds> amounts{};
        GetAmounts(amounts);
        SubtractFromRoad(*home, Get(ActionUnitField::troops), amounts);
    }
    // The force's development and research slots are freed only when they name this
    // unit: a unit of a taken city goes over to the winners' district, and releasing
    // it must not lose the winners' own research, which would go on untracked while
    // a second one took the same facilities.
    if (CForce* force = GetForce()) {
        // For example, when unit 12 is released while the force's slot names unit 30, the slot
        // stays at 30.
        const auto freeSlot = [&](const FieldSpec& slot) {
            if (force->Get(slot) == index_) force->Set(slot, -1);
        };
        if (command == kCommandDevelopHisaku) freeSlot(ForceField::hisakuDevActionUnit);
        if (command == kCommandResearch) freeSlot(ForceField::researchActionUnit);
    }
    Clear();
}

void CActionUnit::TurnBack() {
    // 1.-2. The months home.
    const int32_t elapsed = Get(ActionUnitField::turnsTotal) - Get(ActionUnitField::turnsLeft);
    // The way home takes as long as the way out, and at least one month: with 5 months in total
    // and 3 left, the return takes 2.
    int32_t months = std::max(elapsed, 1);
    std::array<int32_t, kActionUnitAmountKinds> amounts{};
    GetAmounts(amounts);
    const int32_t troops = Get(ActionUnitField::troops);
    const bool empty = std::all_of(amounts.begin(), amounts.end(), [](int32_t a) { return a == 0; });
    // A transport with nothing on board has its months worked out from the two parameters instead.
    if (GetCommand() == kCommandTransport && troops <= 0 && empty) {
        const int64_t num = static_cast<int64_t>(elapsed) * GetAdjustParamDivisor(kReturnMonthsParamB);
        const int64_t den = GetAdjustParamDivisor(kReturnMonthsParamA);
        // With num 7 and den 2 the quotient is 3 with a remainder, so q is 4.
        const int64_t q = num / den + ((num % den != 0 && num > 0) ? 1 : 0);  // rounded up
        // 31 is the most the month fields can hold.
        months = static_cast<int32_t>(std::clamp<int64_t>(q, 1, 31));
    }
    // 3. What the unit is.
    std::array<int32_t, kActionUnitMembers> members{};
    // Members, district, home city and load are copied out now because Release wipes them from the
    // record.
    for (int i = 0; i < kActionUnitMembers; ++i) members[static_cast<std::size_t>(i)] = GetMemberId(i);
    const int32_t district = Get(ActionUnitField::district);
    const int32_t homeCity = Get(ActionUnitField::homeCity);
    // 4. Secret plan 4 brings every unit home in one month.
    if (const CForce* force = GetForce())
        if (force->GetActiveHisaku() == kSecretPlanFastReturn) months = 1;
    // 5. Released with nothing on board.
    Set(ActionUnitField::troops, 0);
    // With the load at zero, Release subtracts nothing from the home city's road, so goods counted
    // there stay counted while the return carries them.
    for (int k = 0; k < kActionUnitAmountKinds; ++k) SetAmount(0, k);
    Release();
    // 6. Rebuilt in its own slot (free after its release), so the members'
    // place codes keep naming it: a return to the home city.
    Clear();
    // Home city and target are the same. The members' places still name this slot, and Setup
    // doesn't release the unit it is filling, so they stay aboard.
    SetupWithHouse(kCommandReturn, members, district, homeCity, homeCity, months, troops, 0, -1, -1, -1, -1);
    // The load goes back in last, as Setup doesn't take amounts.
    for (int k = 0; k < kActionUnitAmountKinds; ++k) SetAmount(amounts[static_cast<std::size_t>(k)], k);
}

// --- amounts ---------------------------------------------------------------------------

void CActionUnit::GetAmounts(std::span<int32_t, kActionUnitAmountKinds> out) const {
    for (int k = 0; k < kActionUnitAmountKinds; ++k) out[static_cast<std::size_t>(k)] = GetAmount(k);
}

void CActionUnit::SetAmount(int32_t value, int kind) {
    if (kind < 0 || kind >= kActionUnitAmountKinds) return;
    // Any negative value becomes -1, which counts as nothing carried.
    const int32_t v = std::clamp(value, -1, kUnitTroopsMax);
    // The amounts lie in two separate runs of words, with deal values and the target between them:
    // kind 4 is entry 2 of the second run, in word 13.
    if (kind < 2) Set(ActionUnitField::amount01, v, kind);
    else Set(ActionUnitField::amount26, v, kind - 2);
}

// --- queries -----------------------------------------------------------------------------

CPerson* CActionUnit::GetMember(int i) const {
    const int32_t id = GetMemberId(i);
    return id >= 0 ? Db().GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

CPerson* CActionUnit::GetLeader() const {
    // The search ends at the first filled slot, so the result is null if that id has no officer,
    // even when later slots are filled.
    for (int i = 0; i < kActionUnitMembers; ++i)
        if (GetMemberId(i) != -1) return GetMember(i);
    return nullptr;
}

void CActionUnit::ClearMembers() {
    for (int i = 0; i < kActionUnitMembers; ++i) Set(ActionUnitField::members, -1, i);
}

// A unit doesn't store its force: it is looked up through the district each time, so a unit whose
// district changes hands changes force with it.
int32_t CActionUnit::GetForceId() const {
    const CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(ActionUnitField::district)));
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

CForce* CActionUnit::GetForce() const {
    const int32_t f = GetForceId();
    return f >= 0 ? Db().GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
}

bool CActionUnit::IsFromRulerDistrict() const {
    const CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(ActionUnitField::district)));
    const CForce* f = GetForce();
    // Compares officer ids: the district's viceroy must be the force's ruler.
    return d && f && f->IsValid() && d->Get(DistrictField::viceroy) == f->Get(ForceField::ruler);
}

bool CActionUnit::HasRulerMember() const {
    for (int i = 0; i < kActionUnitMembers; ++i)
        if (const CPerson* p = GetMember(i); p && p->IsRuler()) return true;
    return false;
}

// Results are packed from the front. For research with officers in slots 0 and 2, out[0] and
// out[1] are written and 2 is returned. An officer without a facility still counts and leaves -1
// in his entry.
int32_t CActionUnit::GetMemberTaskIds(std::span<int32_t, 3> out) const {
    std::fill(out.begin(), out.end(), -1);
    const int32_t command = GetCommand();
    auto houseOf = [](const CPerson& p) {
        const int32_t h = p.Get(PersonField::house);
        // The field has its own stored value for none, which is turned into -1 for the caller.
        return h == FieldNoneValue(PersonField::house) ? -1 : h;
    };
    int32_t n = 0;
    if (command == kCommandResearch) {
        for (int i = 0; i < 3; ++i)
            if (const CPerson* p = GetMember(i)) out[static_cast<std::size_t>(n++)] = houseOf(*p);
    } else if (command >= 0 && command <= kCommandDiplomacy && command != kCommandDevelopHisaku) {
        if (const CPerson* p = GetMember(0)) out[static_cast<std::size_t>(n++)] = houseOf(*p);
    }
    return n;
}

int32_t CActionUnit::GetTargetForeignerId() const {
    const int32_t t = Get(ActionUnitField::target);
    // Codes outside 64-69 are refused, so an ordinary city number is not taken for a tribe: 66
    // gives 2, 12 gives -1.
    return t >= 64 && t <= 69 ? t - 64 : -1;
}

int32_t CActionUnit::GetExecutionGroup() const {
    switch (GetCommand()) {
        case kCommandDevelopHisaku: return 1;
        case kCommandResearch: return 2;
        case kCommandSearch: return 3;
        case kCommandRecruit: return 4;
        case kCommandConscript: return 5;
        case kCommandMakeWeapons: return 6;
        case kCommandGuard: return 8;
        case kCommandFame: return 9;
        case kCommandDiplomacy: return 11;
        case kCommandTransport: return 13;
        case kCommandMove:
        case kCommandReturn: return 12;
        // Commands 0 and 1, the sortie and a free unit end up here.
        default: return 14;
    }
}

// --- the collection ------------------------------------------------------------------------

CActionUnit* CActionUnitElement::FindFreeActionUnit() {
    // Finding a slot doesn't reserve it: it counts as free until Setup writes a command, so a
    // second search before that returns the same unit.
    for (uint32_t i = 0; i < kCapacity; ++i)
        if (!objects_[i].InUse()) return &objects_[i];
    return nullptr;
}

void CActionUnitElement::Clear() {
    TRecordElement::Clear();
    // At program start every unit is free: id and command all ones, no
    // members, no district or home city, nothing carried, target 0.
    for (auto& u : objects_) {
        u.SetRaw(ActionUnitField::id, 0xFFFu);
        // Command 0 is a real command, so a record left at 0 would count as in use and never be
        // found as a free slot.
        u.SetRaw(ActionUnitField::command, kActionUnitFree);
        u.ClearMembers();
        u.Set(ActionUnitField::district, -1);
        u.Set(ActionUnitField::homeCity, -1);
    }
}
