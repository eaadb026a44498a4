/*
 * Keeps a district's lists of cities and captured officers, totals what it owns, and decides who
 * may join or govern it. Force, treasury, policies and orders live in the record, while the two
 * lists are members beside it that have to be kept in step separately. Totals walk the city list
 * and, for troops and goods, also the armies that carry this district's id. Admission first tests
 * the treasury, then the officer, and falls back on the viceroy rules, which compare his skills
 * with those of the whole force. City income comes through a replaceable callback shared by all
 * districts.
 */
#include "data/records/District.h"

#include <algorithm>
#include <cstring>

#include "data/AdjustParam.h"
#include "data/GameData.h"

namespace {
DistrictServices g_services{};

// Upper limit for both gold and food.
constexpr int32_t kMaxTreasury = 10000000;

// Base ability (stored byte plus growth) of type 0 leadership, 1 war,
// 2 intelligence, 3 politics.
int32_t BaseAbility(const CPerson& p, int type) {
    // This table and kGrowth share one order, and type indexes both unchecked, so it must be 0-3.
    static constexpr const FieldSpec* kBase[] = {&PersonField::leadership, &PersonField::war,
                                                 &PersonField::intelligence, &PersonField::politics};
    static constexpr const FieldSpec* kGrowth[] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                                   &PersonField::growthIntelligence, &PersonField::growthPolitics};
    return p.Get(*kBase[type]) + p.Get(*kGrowth[type]);
}

// Null entries are skipped and the sum is 64-bit; callers that return 32 bits narrow it
// themselves.
template <class F>
int64_t SumCities(CCity* const* cities, int32_t count, F f) {
    int64_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (const CCity* c = cities[i]) n += f(*c);
    return n;
}
}  // namespace

DistrictServices& GetDistrictServices() { return g_services; }
// Hands back the services that were in place, so a caller can install its own for a while and then
// restore the old ones.
DistrictServices SetDistrictServices(const DistrictServices& services) {
    DistrictServices old = g_services;
    g_services = services;
    return old;
}

// A force number outside the table reads as -1. Callers cast that to uint32_t for the look-up and
// must test the result for null.
int32_t CDistrict::GetForceId() const {
    const int32_t f = Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

// --- record maintenance ------------------------------------------------------------------

void CDistrict::Clear() {
    // Empties the lists as well as the record fields. The district's id is left alone, since it is
    // what the district is found by.
    ClearCapturedOfficers();
    ClearCities();
    Set(DistrictField::force, -1);
    Set(DistrictField::viceroy, -1);
    Set(DistrictField::gold, 0);
    Set(DistrictField::food, 0);
    Set(DistrictField::conquestPolicy, 0);
    Set(DistrictField::conquestTarget, -1);
    Set(DistrictField::transportPolicy, 0);
    Set(DistrictField::transportTarget, -1);
    for (int i = 0; i < DistrictField::orders.count; ++i) Set(DistrictField::orders, 0, i);
}

void CDistrict::CopyRecordFrom(const uint8_t* record) {
    if (!record || !record_) return;
    // The copy overwrites the id with the source's, so it is read first and written back
    // afterwards. The city and captive lists are not touched and still describe the old contents
    // until they are rebuilt.
    const uint32_t id = static_cast<uint32_t>(Get(DistrictField::id));
    // memmove allows the source to overlap this record; it must offer kRecordBytes readable bytes.
    std::memmove(record_, record, kRecordBytes);
    SetRaw(DistrictField::id, id);
}

// --- cities ---------------------------------------------------------------------------------

bool CDistrict::HasCity(int32_t cityId) const {
    // Entries below cityCount_ are never null: AddCity refuses a missing city and RemoveCity
    // closes the gap. That is why they are dereferenced here without a test.
    for (int32_t i = 0; i < cityCount_; ++i)
        if (cities_[static_cast<std::size_t>(i)]->GetId() == cityId) return true;
    return false;
}

void CDistrict::ClearCities() {
    cities_.fill(nullptr);
    cityCount_ = 0;
}

void CDistrict::AddCity(int32_t cityId) {
    CCity* city = Db().GetCityElement().GetCity(static_cast<uint32_t>(cityId));
    // An unknown id or a full list is ignored without notice; a caller that needs to know can ask
    // HasCity.
    if (!city || cityCount_ >= kDistrictCityCapacity) return;
    const auto end = cities_.begin() + cityCount_;
    // A city listed twice would be counted twice in each total.
    if (std::find(cities_.begin(), end, city) != end) return;
    // Kept in city-id order, the order a load rebuilds the list in, so the
    // rules that walk it decide the same way before and after a save is read.
    int32_t at = cityCount_;
    // Shifts larger ids up one place to open a gap. With 3, 8, 12 in the list, adding 5 moves 12,
    // then 8, and leaves index 1 for it.
    while (at > 0 && cities_[static_cast<std::size_t>(at - 1)]->GetId() > cityId) {
        cities_[static_cast<std::size_t>(at)] = cities_[static_cast<std::size_t>(at - 1)];
        --at;
    }
    cities_[static_cast<std::size_t>(at)] = city;
    ++cityCount_;
}

void CDistrict::RemoveCity(int32_t cityId) {
    const auto end = cities_.begin() + cityCount_;
    const auto it = std::find_if(cities_.begin(), end, [&](const CCity* c) { return c->GetId() == cityId; });
    if (it == end) return;
    // Closes the gap while keeping id order: removing 5 from 3, 5, 8 leaves 3, 8, and the vacated
    // last slot becomes null.
    std::copy(it + 1, end, it);
    cities_[static_cast<std::size_t>(--cityCount_)] = nullptr;
}

void CDistrict::RefreshRouteDistances() {
    for (int32_t i = 0; i < cityCount_; ++i) cities_[static_cast<std::size_t>(i)]->RefreshRouteDistances();
}

// --- captured officers -------------------------------------------------------------------------

bool CDistrict::HasCapturedOfficer(int32_t officerId) const {
    // The search ends at capturedCount_ because unused slots hold -1, and a search for -1 across
    // the whole array would match them.
    const auto end = captured_.begin() + capturedCount_;
    return std::find(captured_.begin(), end, officerId) != end;
}

void CDistrict::ClearCapturedOfficers() {
    captured_.fill(-1);
    capturedCount_ = 0;
}

void CDistrict::AddCapturedOfficer(int32_t officerId) {
    // A full list drops the officer without notice. Unlike AddCity there is no duplicate test: an
    // id added twice takes two entries, and RemoveCapturedOfficer takes out one per call.
    if (capturedCount_ >= kDistrictCapturedCapacity) return;
    // In officer-id order, as a load rebuilds the list.
    int32_t at = capturedCount_;
    while (at > 0 && captured_[static_cast<std::size_t>(at - 1)] > officerId) {
        captured_[static_cast<std::size_t>(at)] = captured_[static_cast<std::size_t>(at - 1)];
        --at;
    }
    captured_[static_cast<std::size_t>(at)] = officerId;
    ++capturedCount_;
}

void CDistrict::RemoveCapturedOfficer(int32_t officerId) {
    const auto end = captured_.begin() + capturedCount_;
    const auto it = std::find(captured_.begin(), end, officerId);
    if (it == end) return;
    std::copy(it + 1, end, it);
    captured_[static_cast<std::size_t>(--capturedCount_)] = -1;
}

// --- ownership and viceroy ------------------------------------------------------------------------

bool CDistrict::IsPlayerDistrict() const {
    const CForce* f = Db().GetForceElement().GetForce(static_cast<uint32_t>(GetForceId()));
    return f && f->Get(ForceField::isPlayer) != 0;
}

// Holds for computer-run forces too; IsRulerDistrict adds the condition that the force is a
// player's.
bool CDistrict::IsLedByRuler() const {
    const CForce* f = Db().GetForceElement().GetForce(static_cast<uint32_t>(GetForceId()));
    return f && Get(DistrictField::viceroy) == f->Get(ForceField::ruler);
}

bool CDistrict::IsRulerDistrict() const { return IsPlayerDistrict() && IsLedByRuler(); }

// Null, not an empty string, when the viceroy is not found, so callers must test before printing.
// GetViceroyReading follows the same rule.
const char* CDistrict::GetViceroyName() const {
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(Get(DistrictField::viceroy)));
    return p ? p->GetFullName() : nullptr;
}

const char* CDistrict::GetViceroyReading() const {
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(Get(DistrictField::viceroy)));
    return p ? p->GetReading().data() : nullptr;
}

// Sets out[s] to 1 for each skill 0-19 held by a serving officer anywhere in the force, not just
// in this district. Without a force it returns false and leaves out as it was.
bool CDistrict::CollectForceSkills(std::array<uint8_t, 20>& out) const {
    CGameData& db = Db();
    const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(GetForceId()));
    if (!force) return false;
    out.fill(0);
    int32_t n = 0;
    CDistrict* const* districts = force->GetDistricts(&n);
    // A null entry ends the walk even if the count says more follow.
    for (int32_t d = 0; d < n && districts[d]; ++d) {
        int32_t cityCount = 0;
        CCity* const* cities = districts[d]->GetCities(&cityCount);
        for (int32_t c = 0; c < cityCount; ++c) {
            const CCity& city = *cities[c];
            for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i) {
                const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
                if (!p) continue;
                for (int s = 0; s < 20; ++s)
                    if (!out[static_cast<std::size_t>(s)] && p->HasSkill(s)) out[static_cast<std::size_t>(s)] = 1;
            }
        }
    }
    return true;
}

namespace {
// The officer has a skill that no serving officer of the district's force has.
bool HasSkillBeyond(const std::array<uint8_t, 20>& have, const CPerson& p) {
    // A skill counts only if its entry in have is 0, so with an all-zero array one skill is
    // enough.
    for (int s = 0; s < 20; ++s)
        if (!have[static_cast<std::size_t>(s)] && p.HasSkill(s)) return true;
    return false;
}

bool BringsNewSkill(const CDistrict& d, const CPerson& p) {
    // Starts zeroed because the result of CollectForceSkills is ignored: a district without a
    // force treats each skill as new. An officer already serving in the force brings nothing new,
    // as his own skills are in the array.
    std::array<uint8_t, 20> have{};
    d.CollectForceSkills(have);
    return HasSkillBeyond(have, p);
}

int32_t BestOfFour(const CPerson& p) {
    return std::max(std::max(BaseAbility(p, 3), BaseAbility(p, 2)), std::max(BaseAbility(p, 1), BaseAbility(p, 0)));
}

// Able enough for a viceroy by his abilities alone.
bool AbleViceroy(const CPerson& p) {
    // Leadership or politics is enough at 70, war or intelligence only at 80. Leadership 72 with
    // the rest at 60 passes; war 75 with the rest at 60 does not.
    return BestOfFour(p) >= 80 || std::max(BaseAbility(p, 3), BaseAbility(p, 0)) >= 70;
}
}  // namespace

bool CDistrict::IsSuitableViceroy(int32_t officerId) const {
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return false;
    // The ability test goes first because it reads one officer, while the skill test walks all
    // serving officers of the force.
    return AbleViceroy(*p) || BringsNewSkill(*this, *p);
}

// The same rule with the skills passed in, so one CollectForceSkills can serve a whole loop of
// candidates. The array has to be collected again once the force's serving officers change.
bool CDistrict::IsSuitableViceroyGiven(const CPerson& officer, const std::array<uint8_t, 20>& forceSkills) {
    return AbleViceroy(officer) || HasSkillBeyond(forceSkills, officer);
}

bool CDistrict::IsExcellentViceroy(int32_t officerId) const {
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return false;
    // Stricter than IsSuitableViceroy: one of the four must reach 85, and 70 in politics or
    // leadership no longer helps. The skill rule is shared, so an excellent viceroy is also a
    // suitable one.
    if (BestOfFour(*p) >= 85) return true;
    return BringsNewSkill(*this, *p);
}

bool CDistrict::CanAdmitOfficer(int32_t officerId) const {
    // The first half does not depend on the officer, so a caller testing many can ask it once and
    // then call AdmitsGivenStipend for each.
    return CanCarryAnotherStipend() && AdmitsGivenStipend(officerId);
}

bool CDistrict::CanCarryAnotherStipend() const {
    // 1-2. The treasury must carry one more stipend.
    const int64_t funds = static_cast<int64_t>(GetAdjustParamValue(301)) * Get(DistrictField::gold) / 100 + GetGoldBalance();
    return funds >= GetAdjustParamValue(300);
}

bool CDistrict::AdmitsGivenStipend(int32_t officerId) const {
    CGameData& db = Db();
    // 3. Room in the facilities.
    if (CountServingOfficers() < GetSlotTotals()) return true;
    // 4. He owns a treasure.
    CItemElement& items = db.GetItemElement();
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        const CItem* item = items.GetItem(i);
        if (item && item->IsValid() && item->GetOwnerId() == officerId) return true;
    }
    // 5. He must exist; a child of his yet to appear counts for him.
    CPersonElement& persons = db.GetPersonElement();
    const CPerson* p = persons.GetPerson(static_cast<uint32_t>(officerId));
    if (!p || !p->IsValid()) return false;
    bool hasUnbornChild = false;
    // Stops at the first child found. The result is used only in step 7, so a match in step 6
    // admits without it.
    for (uint32_t id = 0; id < CPersonElement::kCreatedFirst + CPersonElement::kCreatedCount && !hasUnbornChild; ++id) {
        const CPerson* c = persons.GetPerson(id);
        hasUnbornChild = c && c->GetStatus() == 0 &&
                         (c->Get(PersonField::father) == officerId || c->Get(PersonField::mother) == officerId);
    }
    // 6. The ruler's favourites and kin.
    const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(GetForceId()));
    const CPerson* ruler =
        force ? persons.GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler))) : nullptr;
    // Asked from the ruler's side: whom the ruler likes counts, while the officer's own liking for
    // the ruler is not considered.
    if (ruler && (ruler->Likes(officerId) || ruler->IsParentOrChildOf(officerId) || ruler->IsSpouseOf(officerId) ||
                  ruler->IsSwornSiblingOf(officerId) || ruler->IsSameBloodline(officerId)))
        return true;
    // 7.
    return hasUnbornChild || IsSuitableViceroy(officerId);
}

int32_t CDistrict::GetBestPolitician() const {
    // Starting at 0 with a strict comparison means an officer with politics 0 is never chosen. On
    // a tie the first one met stays, in city-id order and then list order; -1 means nobody
    // qualified.
    int32_t best = -1, bestValue = 0;
    for (int32_t c = 0; c < cityCount_; ++c) {
        const CCity& city = *cities_[static_cast<std::size_t>(c)];
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i) {
            const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
            if (!p) continue;
            const int32_t v = p->GetPolitics();
            if (v > bestValue) {
                best = p->GetId();
                bestValue = v;
            }
        }
    }
    return best;
}

// --- totals -------------------------------------------------------------------------------------------

int32_t CDistrict::CountServingOfficers() const {
    // Narrowing is harmless: 40 cities with at most 1300 entries in a list make 52000.
    return static_cast<int32_t>(SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.GetOfficerCount(CityOfficerList::Serving); }));
}
int32_t CDistrict::CountPrisoners() const {
    return static_cast<int32_t>(SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.GetOfficerCount(CityOfficerList::Prisoners); }));
}
int32_t CDistrict::CountFreeOfficers() const {
    return static_cast<int32_t>(SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.GetOfficerCount(CityOfficerList::Free); }));
}
int32_t CDistrict::CountUndiscovered() const {
    return static_cast<int32_t>(SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.GetOfficerCount(CityOfficerList::Undiscovered); }));
}
int64_t CDistrict::SumTroops() const {
    return SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.Get(CityField::troops); });
}
int64_t CDistrict::SumWounded() const {
    return SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.Get(CityField::wounded); });
}
// Troops on transports are held apart from a city's troops field, so GetTotalTroops has to add
// them.
int64_t CDistrict::SumPendingTroops() const {
    return SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.GetPendingTroops(); });
}
// At most 12 slots a city. AdmitsGivenStipend compares this with the number of serving officers.
int32_t CDistrict::GetSlotTotals() const {
    return static_cast<int32_t>(SumCities(cities_.data(), cityCount_, [](const CCity& c) { return c.Get(CityField::facilitySlotCount); }));
}
int64_t CDistrict::GetGoldBalance() const {
    // With no callback installed the balance is 0, and the stipend test rests on the counted share
    // of the gold alone.
    if (!g_services.cityGoldBalance) return 0;
    return SumCities(cities_.data(), cityCount_, [](const CCity& c) { return g_services.cityGoldBalance(c); });
}
int32_t CDistrict::GetExpectedGold() const {
    // Only the top is held to the treasury limit: 9900000 plus 300000 gives 10000000, but 100 with
    // a balance of -400 gives -300, so a shortfall stays visible.
    return static_cast<int32_t>(std::clamp<int64_t>(Get(DistrictField::gold) + GetGoldBalance(), INT32_MIN, kMaxTreasury));
}

// --- armies and goods -------------------------------------------------------------------------------

namespace {
// Calls f once for each army with a null unit, then once for each unit found in its slots. The
// first call is the place for amounts that belong to the army itself; f must test the pointer
// before using it.
template <class F>
void ForEachArmyUnit(CGameData& db, int32_t districtId, F f) {
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = armies.GetGunzei(a);
        // Armies without a leader are skipped even if they still carry this district's id.
        if (!army || army->Get(GunzeiField::leaderId) < 0 || army->Get(GunzeiField::districtId) != districtId) continue;
        f(*army, static_cast<const CButai*>(nullptr));
        for (int slot = 0; slot < GunzeiField::unitIds.count; ++slot)
            if (const CButai* u = db.GetButaiElement().GetButai(static_cast<uint32_t>(army->Get(GunzeiField::unitIds, slot))))
                f(*army, u);
    }
}
}  // namespace

int64_t CDistrict::SumArmyUnits(int32_t troopType, int32_t soldiers) const {
    int64_t n = 0;
    ForEachArmyUnit(Db(), GetId(), [&](const CGunzei&, const CButai* u) {
        // A non-zero soldiers adds up the men, 0 counts units: two units of 3000 give 6000 or 2.
        if (u && u->Get(ButaiField::heikaId) == troopType) n += soldiers ? u->Get(ButaiField::troops) : 1;
    });
    return n;
}

int64_t CDistrict::GetTotalTroops(int32_t excludeWounded) const {
    int64_t n = SumTroops() + SumPendingTroops() + (excludeWounded ? 0 : SumWounded());
    ForEachArmyUnit(Db(), GetId(), [&](const CGunzei& army, const CButai* u) {
        if (!u) {
            // Taken in the call without a unit, since adding it in the unit calls would count it
            // once per unit.
            n += army.Get(GunzeiField::amount12);
            return;
        }
        n += u->Get(ButaiField::troops) + (excludeWounded ? 0 : u->Get(ButaiField::wounded));
    });
    return n;
}

int64_t CDistrict::GetGoodsTotal(int32_t type) const {
    // This check also guards the switch below, whose default case relies on type being 3-6.
    if (type < 0 || type >= kCityAmountKinds) return 0;
    int64_t n = SumCities(cities_.data(), cityCount_,
                          [&](const CCity& c) { return static_cast<int64_t>(c.GetAmount(type)) + c.GetPendingAmount(type); });
    switch (type) {
        // Types 0 and 1 count one per unit, whatever its strength: 5 in the cities and 2 units of
        // troop type 3 make 7. The other types count one per soldier.
        case 0: return n + SumArmyUnits(3, 0);
        case 1: return n + SumArmyUnits(4, 0);
        // Three troop types draw on the same goods, so their soldiers are added together.
        case 2: return n + SumArmyUnits(5, 1) + SumArmyUnits(6, 1) + SumArmyUnits(7, 1);
        default: return n + SumArmyUnits(type + 5, 1);  // 3-6: troop types 8-11
    }
}

// Takes the edited fields from source into this district, then sets gold and food of the district
// named by districtId. If both are the same district, the gold and food arguments win because they
// are written last.
void CDistrict::ApplyEdit(const uint8_t* source, int32_t districtId, int32_t gold, int32_t food) {
    if (!source || !record_) return;
    auto src = [&](const FieldSpec& f, int i = 0) { return ReadField(source, f, i); };
    Set(DistrictField::gold, std::clamp(src(DistrictField::gold), 0, kMaxTreasury));
    Set(DistrictField::food, std::clamp(src(DistrictField::food), 0, kMaxTreasury));
    const int32_t policy = src(DistrictField::conquestPolicy);
    SetRaw(DistrictField::conquestPolicy, static_cast<uint32_t>(policy <= 0 ? 0 : policy));
    const int32_t target = src(DistrictField::conquestTarget);
    // 127 in the source means no target and is stored as -1. Other values are forced into the city
    // range, so 60 becomes 39.
    Set(DistrictField::conquestTarget, target == 127 ? -1 : std::clamp(target, 0, 39));
    const int32_t transport = src(DistrictField::transportPolicy);
    // Held to 0-2: a negative policy becomes 0 and 5 becomes 2.
    Set(DistrictField::transportPolicy, transport <= 0 ? 0 : std::min(transport, 2));
    const int32_t transportTarget = src(DistrictField::transportTarget);
    Set(DistrictField::transportTarget, transportTarget == 127 ? -1 : transportTarget);
    for (int i = 0; i < DistrictField::orders.count; ++i) Set(DistrictField::orders, src(DistrictField::orders, i) ? 1 : 0, i);
    // When no such district exists, the fields already written to this one stay.
    if (CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId))) {
        d->Set(DistrictField::gold, std::clamp(gold, 0, kMaxTreasury));
        d->Set(DistrictField::food, food > 0 ? std::min(food, kMaxTreasury) : 0);
    }
}
