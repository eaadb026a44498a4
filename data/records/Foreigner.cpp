/*
 * Implements the run-time behaviour of foreign tribes, their forces, districts, cities and armies
 * on top of fixed-size records. A force lists its districts, a district its cities, and a city its
 * officers, all as plain pointers into the database's element tables, so totals are computed by
 * walking down that chain. Armies instead keep unit ids in record slots and look the units up on
 * every use. An army counts toward a force only through its district, and that link decides
 * whether the force can be called in.
 */
#include "data/records/Foreigner.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"

namespace {
constexpr int32_t kCallParam = 1020;

// The lower bound is tested first, so -1, the empty-slot value, is refused here and never reaches
// the slot searches.
bool OfficerIdOk(int32_t officer) { return officer >= 0 && officer < static_cast<int32_t>(CPersonElement::kCapacity); }

// A troop-unit field summed over the foreign army's unit slots.
int32_t SumUnitField(CGameData& db, const CForeignerGunzei& army, const FieldSpec& field) {
    // All slots are visited because removals can leave gaps; a slot whose id finds no unit adds
    // nothing.
    int32_t n = 0;
    for (int slot = 0; slot < CForeignerGunzei::kUnitSlots; ++slot)
        if (const CButai* u = db.GetButaiElement().GetButai(static_cast<uint32_t>(army.Get(ForeignerGunzeiField::unitIds, slot))))
            n += u->Get(field);
    return n;
}
}  // namespace

// --- tribe entries ---------------------------------------------------------------

bool CForeigner::HoldsCity(int32_t city) const {
    // The range test keeps the index inside the 40 flags: city 39 is looked up, while -1 and 40
    // simply give false.
    return city >= 0 && city < ForeignerField::cityFlags.count && Get(ForeignerField::cityFlags, city) != 0;
}

// An officer already listed is not looked for, so adding him again takes another slot; callers
// wanting unique entries ask HasLocalOfficer first.
void CForeigner::AddLocalOfficer(int32_t officer) {
    if (!OfficerIdOk(officer)) return;
    for (int i = 0; i < ForeignerField::localOfficers.count; ++i)
        if (Get(ForeignerField::localOfficers, i) == -1) {
            Set(ForeignerField::localOfficers, officer, i);
            return;
        }
}

bool CForeigner::HasLocalOfficer(int32_t officer) const {
    // Without this test, -1 would match an empty slot and be reported as a local officer.
    if (!OfficerIdOk(officer)) return false;
    for (int i = 0; i < ForeignerField::localOfficers.count; ++i)
        if (Get(ForeignerField::localOfficers, i) == officer) return true;
    return false;
}

void CForeigner::ClearLocalOfficers() {
    for (int i = 0; i < ForeignerField::localOfficers.count; ++i) Set(ForeignerField::localOfficers, -1, i);
}

// --- foreign forces ----------------------------------------------------------------

void CForeignerForce::ClearDistricts() {
    districts_.fill(nullptr);
    districtCount_ = 0;
}

// The ruler comparison uses the field values at the time of the call, so the force's ruler and the
// districts' viceroys need to be set beforehand.
void CForeignerForce::AddDistrict(CGameData& db, int32_t districtId) {
    CForeignerDistrict* d =
        db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(districtId));
    if (d && districtCount_ < kForceDistrictCapacity) districts_[static_cast<std::size_t>(districtCount_++)] = d;
    // The ruler's district first.
    const int32_t ruler = Get(ForceField::ruler);
    // Position 0 needs no check, as a match there is already in place. The swap does not keep the
    // order of the others: viceroys 7, 8, 9 with ruler 9 become 9, 8, 7.
    for (int32_t i = 1; i < districtCount_; ++i)
        if (districts_[static_cast<std::size_t>(i)]->Get(ForeignerDistrictField::viceroy) == ruler) {
            std::swap(districts_[0], districts_[static_cast<std::size_t>(i)]);
            break;
        }
}

// Searches by viceroy instead of taking the first entry, because the first district is the ruler's
// only if one matched when it was added.
int32_t CForeignerForce::GetRulerDistrictId() const {
    const int32_t ruler = Get(ForceField::ruler);
    for (int32_t i = 0; i < districtCount_; ++i) {
        const CForeignerDistrict* d = districts_[static_cast<std::size_t>(i)];
        if (d && d->Get(ForeignerDistrictField::viceroy) == ruler) return d->Get(ForeignerDistrictField::id);
    }
    return -1;
}

// The value summed is the officer count: districts with 3 and 4 officers in their cities give 7.
int32_t CForeignerForce::SumDistrictValue() const {
    int32_t n = 0;
    for (int32_t i = 0; i < districtCount_; ++i)
        if (const CForeignerDistrict* d = districts_[static_cast<std::size_t>(i)]) n += d->CountOfficers();
    return n;
}

// Totals in 64 bits, and the walk ends at the first null entry.
int64_t CForeignerForce::SumGold() const {
    int64_t n = 0;
    for (int32_t i = 0; i < districtCount_ && districts_[static_cast<std::size_t>(i)]; ++i)
        n += districts_[static_cast<std::size_t>(i)]->Get(ForeignerDistrictField::gold);
    return n;
}

int64_t CForeignerForce::SumFood() const {
    int64_t n = 0;
    for (int32_t i = 0; i < districtCount_ && districts_[static_cast<std::size_t>(i)]; ++i)
        n += districts_[static_cast<std::size_t>(i)]->Get(ForeignerDistrictField::food);
    return n;
}

// When the kingdom is not found the view is empty and its data() is null, so test empty() before
// using it as a C string.
std::string_view CForeignerForce::GetKingdomName(CGameData& db) const {
    const CKingdom* k = db.GetKingdomElement().GetKingdom(static_cast<uint32_t>(Get(ForceField::kingdom)));
    return k ? k->GetText(KingdomField::name) : std::string_view{};
}

std::string_view CForeignerForce::GetKingdomReading(CGameData& db) const {
    const CKingdom* k = db.GetKingdomElement().GetKingdom(static_cast<uint32_t>(Get(ForceField::kingdom)));
    return k ? k->GetText(KingdomField::reading) : std::string_view{};
}

bool CForeignerForce::CanBeCalled(CGameData& db) const {
    const CForeigner* entry =
        db.GetForeignerElement().GetForeigner(static_cast<uint32_t>(GetState(ForceStateField::tribeEntry)));
    if (!entry) return false;
    // Equality passes: with a parameter value of 50, a required value of 50 goes on and 51 is
    // refused.
    if (entry->Get(ForeignerField::requiredValue) > GetAdjustParamValue(kCallParam)) return false;
    CForeignerGunzeiElement& armies = db.GetForeignerGunzeiElement();
    for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity; ++a) {
        const CForeignerGunzei* army = armies.GetForeignerGunzei(a);
        // One army in the field from this force is enough to refuse. An army without a valid
        // district reports force -1.
        if (army && army->IsInField() && army->GetForeignForceId(db) == GetId()) return false;
    }
    return entry->Get(ForeignerField::callBlocked) == 0;
}

// --- foreign districts and cities ------------------------------------------------------

void CForeignerDistrict::AddCity(CGameData& db, int32_t foreignCity) {
    CForeignerCity* c = db.GetForeignerCityElement().GetForeignerCity(static_cast<uint32_t>(foreignCity));
    if (!c) return;
    const auto end = cities_.begin() + cityCount_;
    // A city listed twice would have its officers counted twice in CountOfficers.
    if (std::find(cities_.begin(), end, c) != end) return;
    if (cityCount_ < kForeignDistrictCities) cities_[static_cast<std::size_t>(cityCount_++)] = c;
}

int32_t CForeignerDistrict::CountOfficers() const {
    int32_t n = 0;
    // No null check is needed, since AddCity stores only cities it found and ClearCities resets
    // the count along with the pointers.
    for (int32_t i = 0; i < cityCount_; ++i) n += cities_[static_cast<std::size_t>(i)]->GetOfficerCount();
    return n;
}

bool CForeignerCity::HasOfficer(int32_t officer) const {
    for (int32_t i = 0; i < officerCount_; ++i)
        if (officers_[static_cast<std::size_t>(i)]->GetId() == officer) return true;
    return false;
}

int32_t CForeignerCity::AddOfficer(CGameData& db, int32_t officer) {
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    if (!p) return 0;
    if (HasOfficer(officer)) return 1;
    // Tested after the duplicate check, so a full roster still answers 1 for a listed officer. It
    // also guarantees a free place at the end for the shift below.
    if (officerCount_ >= kForeignCityOfficerCapacity) return 0;
    // In officer-id order, as a load rebuilds the roster; the result is the
    // officer's place in it.
    int32_t at = officerCount_;
    // Insertion from the back: adding 30 to 10, 20, 40 moves 40 to index 3, puts 30 at index 2 and
    // returns 2.
    while (at > 0 && officers_[static_cast<std::size_t>(at - 1)]->GetId() > officer) {
        officers_[static_cast<std::size_t>(at)] = officers_[static_cast<std::size_t>(at - 1)];
        --at;
    }
    officers_[static_cast<std::size_t>(at)] = p;
    ++officerCount_;
    return at;
}

void CForeignerCity::RemoveOfficer(int32_t officer) {
    const auto end = officers_.begin() + officerCount_;
    const auto it = std::find_if(officers_.begin(), end, [&](const CPerson* p) { return p->GetId() == officer; });
    if (it == end) return;
    // Removing 20 from 10, 20, 30 first gives 10, 30, 30; the next line then drops the leftover
    // last pointer. Keeping the order matters because AddOfficer relies on a sorted roster.
    std::copy(it + 1, end, it);
    officers_[static_cast<std::size_t>(--officerCount_)] = nullptr;
}

// --- foreign armies ---------------------------------------------------------------------

int32_t CForeignerGunzei::GetForeignForceId(CGameData& db) const {
    const CForeignerDistrict* d = db.GetForeignerDistrictElement().GetForeignerDistrict(
        static_cast<uint32_t>(Get(ForeignerGunzeiField::foreignDistrictId)));
    if (!d) return -1;
    const int32_t f = d->Get(ForeignerDistrictField::force);
    // Any value outside 0-5, including a "none" marker, becomes -1.
    return f >= 0 && f < kForeignTribeCount ? f : -1;
}

const char* CForeignerGunzei::GetLeaderName(CGameData& db) const {
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(Get(ForeignerGunzeiField::leaderId)));
    return p ? p->GetFullName() : "";
}

// Army 3 places the unit's leader at 2103. If the unit or its leader is not found, the slot is
// still taken and nobody moves. The army's own leader is not set here, so this alone does not put
// it in the field.
int32_t CForeignerGunzei::AddUnit(CGameData& db, int32_t unitId) {
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        if (Get(ForeignerGunzeiField::unitIds, slot) != -1) continue;
        Set(ForeignerGunzeiField::unitIds, unitId, slot);
        if (const CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(unitId)))
            if (CPerson* leader = db.GetPersonElement().GetPerson(static_cast<uint32_t>(unit->Get(ButaiField::leaderId))))
                leader->Set(PersonField::location, kForeignArmyPlaceBase + index_);
        return slot;
    }
    return -1;
}

int32_t CForeignerGunzei::RemoveUnit(int32_t unitId) {
    // Otherwise -1 would match the first empty slot and return it as if a unit had been removed.
    if (unitId == -1) return -1;  // an empty slot holds no unit
    for (int slot = 0; slot < kUnitSlots; ++slot)
        if (Get(ForeignerGunzeiField::unitIds, slot) == unitId) {
            Set(ForeignerGunzeiField::unitIds, -1, slot);
            return slot;
        }
    return -1;
}

void CForeignerGunzei::ClearSlot(int32_t slot) {
    if (slot >= 0 && slot < kUnitSlots) Set(ForeignerGunzeiField::unitIds, -1, slot);
}

void CForeignerGunzei::Reset(CGameData& db) {
    CButaiElement& units = db.GetButaiElement();
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        // The unit has to be reset before its slot is emptied, because the slot's id is the only
        // way to reach it from here.
        if (CButai* unit = units.GetButai(static_cast<uint32_t>(Get(ForeignerGunzeiField::unitIds, slot))))
            unit->ResetForArmy();
        Set(ForeignerGunzeiField::unitIds, -1, slot);
    }
    // Clearing the leader is what makes IsInField false, so this army no longer stops CanBeCalled.
    // Officers keep their army place code until the caller moves them.
    Set(ForeignerGunzeiField::leaderId, -1);
    Set(ForeignerGunzeiField::foreignDistrictId, -1);
    Set(ForeignerGunzeiField::cityId, -1);
    Set(ForeignerGunzeiField::targetCityId, -1);
    Set(ForeignerGunzeiField::amount12, 0);
    Set(ForeignerGunzeiField::amount13, 0);
    Set(ForeignerGunzeiField::amount14, 0);
    Set(ForeignerGunzeiField::foreignRouteCity, -1);
    Set(ForeignerGunzeiField::foreignRouteA, -1);
    Set(ForeignerGunzeiField::foreignRouteB, -1);
}

int32_t CForeignerGunzei::SumButaiTroops(CGameData& db) const { return SumUnitField(db, *this, ButaiField::troops); }

int32_t CForeignerGunzei::SumButaiWounded(CGameData& db) const { return SumUnitField(db, *this, ButaiField::wounded); }
