/*
 * Stages a district in the live game records and later takes every trace of it out again. The
 * guard has to be constructed before the first staging write, because its constructor is the only
 * place the snapshot is taken. StageDistrictSlot then fills an unused slot, and
 * StageDistrictCities can be called again for each new selection, passing every move through
 * MoveCityToDistrict. Settings are worked out apart from the records: UpdateDistrictPolicies
 * changes only the DistrictSettings it is given, and WriteDistrictSettings stores them. Restore
 * undoes records, city and captive lists, city district words and the forces' district lists
 * together.
 */
#include "strategy/commands/DistrictStaging.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "rules/core/SharedQueries.h"

namespace {

// The city's district lies in its word 30 (with the governor); the word is kept whole.
constexpr std::size_t kCityDistrictWord = 30 * 4;
// Words 17-20 of a district record, which the staging leaves zero.
constexpr std::size_t kDistrictSpareWords = 17 * 4;
constexpr std::size_t kDistrictSpareBytes = 4 * 4;

// The range test comes before the cast, since -1 would otherwise turn into 4294967295 as an
// unsigned index.
CDistrict* Slot(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
}

CCity* CitySlot(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}

bool Contains(std::span<const int32_t> ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// City lists are kept as ids, not pointers, so that Restore can feed them straight back to
// AddCity. A slot without a record is skipped here and in Restore alike.
CDistrictStagingGuard::CDistrictStagingGuard(CGameData& db) : db_(db) {
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict* district = Slot(db, d);
        if (!district || !district->Record()) continue;
        DistrictCopy& copy = districts_[static_cast<std::size_t>(d)];
        std::memcpy(copy.record.data(), district->Record(), copy.record.size());
        for (int32_t i = 0; i < district->GetCityCount(); ++i)
            if (const CCity* c = district->GetCity(i)) copy.cities.push_back(c->GetId());
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) copy.captives.push_back(district->GetCapturedOfficer(i));
    }
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = CitySlot(db, c);
        // All four bytes are copied, so a governor changed while the guard lives is also put back
        // by Restore.
        if (city && city->Record()) std::memcpy(&cityDistricts_[static_cast<std::size_t>(c)], city->Record() + kCityDistrictWord, 4);
    }
}

// Destruction writes the snapshot once more even if Restore has already run, so a change that is
// to last must be made after the guard is gone.
CDistrictStagingGuard::~CDistrictStagingGuard() { Restore(); }

void CDistrictStagingGuard::Restore() {
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = CitySlot(db_, c);
        if (city && city->Record()) std::memcpy(city->Record() + kCityDistrictWord, &cityDistricts_[static_cast<std::size_t>(c)], 4);
    }
    for (int32_t d = 0; d < 40; ++d) {
        CDistrict* district = Slot(db_, d);
        if (!district || !district->Record()) continue;
        const DistrictCopy& copy = districts_[static_cast<std::size_t>(d)];
        // Validity and force are read before the copy below, which overwrites both; without them
        // the force holding the staged district could no longer be found.
        const bool staged = district->IsValid();
        const int32_t stagedForce = district->Get(DistrictField::force);
        std::memcpy(district->Record(), copy.record.data(), copy.record.size());
        // A district that changes hands on the way back leaves the one force's list for the other's.
        const int32_t force = district->IsValid() ? district->Get(DistrictField::force) : -1;
        // Example: slot 5 was unused in the snapshot and is now valid for force 2. After the copy
        // force is -1, so 5 leaves force 2's list and the next test adds it nowhere. A second
        // Restore finds staged false and touches no force list.
        if (staged && stagedForce != force)
            if (CForce* f = FindForce(db_, stagedForce)) f->RemoveDistrict(d);
        if (district->IsValid() && (!staged || stagedForce != force))
            if (CForce* f = FindForce(db_, force)) f->AddDistrict(d);
        // Both lists are emptied before refilling, so cities that staging added drop out and
        // repeated calls do not pile up entries.
        district->ClearCities();
        for (const int32_t c : copy.cities) district->AddCity(c);
        district->ClearCapturedOfficers();
        for (const int32_t o : copy.captives) district->AddCapturedOfficer(o);
    }
}

// Only the record bytes are compared; the saved city and captive lists play no part in the answer.
bool CDistrictStagingGuard::Changed(int32_t district) const {
    const CDistrict* d = Slot(db_, district);
    if (!d || !d->Record()) return false;
    const DistrictCopy& copy = districts_[static_cast<std::size_t>(district)];
    return CompareBytes(d->Record(), copy.record.data(), copy.record.size()) != 0;
}

bool CDistrictStagingGuard::AnyChanged() const {
    for (int32_t d = 0; d < 40; ++d)
        if (Changed(d)) return true;
    return false;
}

int32_t FindFreeDistrictSlot(CGameData& db) {
    for (int32_t d = 0; d < 40; ++d)
        if (const CDistrict* district = Slot(db, d); district && district->Record() && !district->IsValid()) return d;
    return -1;
}

bool StageDistrictSlot(CGameData& db, int32_t slot, int32_t force) {
    CDistrict* d = Slot(db, slot);
    // All refusals come before the first write, which is what keeps a failed call free of changes.
    if (!d || !d->Record() || d->IsValid() || !FindForce(db, force)) return false;
    d->Set(DistrictField::force, force);
    // 4095 here and 127 for the two targets are the stored marks for none, written with SetRaw
    // where ordinary values go through Set.
    d->SetRaw(DistrictField::viceroy, 4095);
    d->Set(DistrictField::gold, 0);
    d->Set(DistrictField::food, 0);
    d->Set(DistrictField::conquestPolicy, 0);
    d->SetRaw(DistrictField::conquestTarget, 127);
    d->Set(DistrictField::transportPolicy, 2);
    d->SetRaw(DistrictField::transportTarget, 127);
    for (int32_t p = 0; p < kDistrictPermissions; ++p) d->Set(DistrictField::orders, 1, p);
    std::memset(d->Record() + kDistrictSpareWords, 0, kDistrictSpareBytes);
    d->ClearCities();
    d->ClearCapturedOfficers();
    // While staged the district is one of its force's, as a district made for good would be.
    FindForce(db, force)->AddDistrict(slot);
    return true;
}

void MoveCityToDistrict(CGameData& db, int32_t city, int32_t district) {
    CCity* c = FindCity(db, city);
    CDistrict* to = Slot(db, district);
    if (!c || !to) return;
    // The old district is read from the city before the field is overwritten; afterwards it could
    // not be found to drop the city from its list.
    if (CDistrict* from = Slot(db, c->Get(CityField::district)); from && from != to) from->RemoveCity(city);
    c->Set(CityField::district, district);
    to->AddCity(city);
}

void StageDistrictCities(CGameData& db, int32_t staged, std::span<const int32_t> chosen, const std::array<int32_t, 40>& former) {
    CDistrict* d = Slot(db, staged);
    if (!d || !d->Record()) return;
    // The ids are collected first because MoveCityToDistrict removes cities from the very list
    // being walked.
    std::vector<int32_t> held;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i)) held.push_back(c->GetId());
    for (const int32_t c : held) {
        // Example: city 3 came from district 1 and the choice shrinks from {3, 7} to {7}. City 3
        // goes back to 1 and city 7 stays. A city whose former entry is -1 is not moved by either
        // loop.
        const int32_t back = c >= 0 && c < 40 ? former[static_cast<std::size_t>(c)] : -1;
        if (back >= 0 && !Contains(chosen, c)) MoveCityToDistrict(db, c, back);
    }
    for (const int32_t c : chosen)
        if (c >= 0 && c < 40 && former[static_cast<std::size_t>(c)] >= 0) MoveCityToDistrict(db, c, staged);
    // Picked anew on each call, since dropping a city may take the present viceroy's city with it.
    const int32_t viceroy = ChooseNewDistrictViceroy(db, chosen);
    if (viceroy >= 0) d->Set(DistrictField::viceroy, viceroy);
    else d->SetRaw(DistrictField::viceroy, 4095);
}

int32_t PermissionOfCheckbox(int32_t button) {
    // Indexed by button - 2 and not in numeric order: button 4 gives permission 4, while button 8
    // gives permission 2.
    static constexpr std::array<int32_t, 13> kPermissions = {0, 1, 4, 5, 6, 7, 2, 3, 8, 9, 10, 11, 12};
    return button >= 2 && button <= 14 ? kPermissions[static_cast<std::size_t>(button - 2)] : -1;
}

DistrictPolicyStates UpdateDistrictPolicies(DistrictSettings& s, bool newDistrict, int32_t chosenCities,
                                            std::span<const int32_t> conquestTargets, std::span<const int32_t> transportTargets) {
    DistrictPolicyStates out;
    if (conquestTargets.empty()) {
        out.namedConquest = false;
        out.conquestNarration = 11007;
    }
    // Only policy 1 can fall back here; 0, 2 and 3 stay as they are even without targets. The
    // stored target is left alone too.
    if (s.conquestPolicy == 1 && (!out.namedConquest || (newDistrict && !Contains(conquestTargets, s.conquestTarget)))) {
        s.conquestPolicy = 0;
    }
    // Having no chosen city is tested first, so 11006 wins over 11008 when the target list is
    // empty as well.
    if (newDistrict && chosenCities <= 0) {
        out.transports = false;
        out.transportNarration = 11006;
    } else if (transportTargets.empty()) {
        out.transports = false;
        out.transportNarration = 11008;
    }
    // With transport off, policy 1 goes straight to 2 and the target test below is not reached.
    // That test turns 1 into 0 only while transport is still allowed.
    if (!out.transports && (s.transportPolicy == 0 || s.transportPolicy == 1)) {
        s.transportPolicy = 2;
    } else if (s.transportPolicy == 1 && newDistrict && !Contains(transportTargets, s.transportTarget)) {
        s.transportPolicy = 0;
    }
    return out;
}

void WriteDistrictSettings(CGameData& db, int32_t district, const DistrictSettings& s) {
    CDistrict* d = Slot(db, district);
    if (!d || !d->Record()) return;
    // Out-of-range values are clamped, not refused: 12,000,000 gold is stored as 10,000,000 and a
    // target of 45 as 39.
    d->Set(DistrictField::gold, std::clamp(s.gold, 0, 10000000));
    d->Set(DistrictField::food, std::clamp(s.food, 0, 10000000));
    d->Set(DistrictField::conquestPolicy, std::clamp(s.conquestPolicy, 0, 3));
    if (s.conquestTarget < 0) d->SetRaw(DistrictField::conquestTarget, 127);
    else d->Set(DistrictField::conquestTarget, std::min(s.conquestTarget, 39));
    d->Set(DistrictField::transportPolicy, std::clamp(s.transportPolicy, 0, 2));
    if (s.transportTarget < 0) d->SetRaw(DistrictField::transportTarget, 127);
    else d->Set(DistrictField::transportTarget, std::min(s.transportTarget, 39));
    for (int32_t p = 0; p < kDistrictPermissions; ++p)
        d->Set(DistrictField::orders, s.permissions[static_cast<std::size_t>(p)] != 0 ? 1 : 0, p);
}
