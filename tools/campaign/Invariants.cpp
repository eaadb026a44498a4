/*
 * Checks that a game's linked lists, place fields, counts and record fields agree with each other,
 * and writes the disagreements as lines of text into an InvariantReport. CheckInvariants makes the
 * report and hands it to the five checks in turn; a reported failure stops none of them, so one
 * fault can show up under several. The list comparison builds on the captures of DerivedLists, and
 * the load check on the record check of the data files. CheckOfficerPlaces works in two passes: it
 * first notes where officers are listed, then compares that with each officer's own record.
 */
#include "tools/campaign/Invariants.h"

#include <iterator>
#include <span>
#include <vector>

#include "data/GameData.h"
#include "data/files/RecordCheck.h"
#include "tools/campaign/DerivedLists.h"

// Counts every failure but keeps only the first kMaxFailures texts: a 51st raises total to 51
// while failures stays at 50. Ok() goes by total, so it does not depend on the limit.
void InvariantReport::Add(std::string text) {
    ++total;
    if (static_cast<int>(failures.size()) < kMaxFailures) failures.push_back(std::move(text));
}

namespace {

std::string Officer(int32_t id) { return "officer " + std::to_string(id); }

// Where an officer has been found listed.
struct Listing {
    PlaceKind kind = PlaceKind::Nowhere;
    int32_t index = -1;
    std::string Text() const {
        switch (kind) {
            case PlaceKind::City: return "city " + std::to_string(index);
            case PlaceKind::ForeignCity: return "tribe city " + std::to_string(index);
            case PlaceKind::ActionUnit: return "action unit " + std::to_string(index);
            case PlaceKind::Army: return "army " + std::to_string(index);
            case PlaceKind::ForeignArmy: return "tribe army " + std::to_string(index);
            default: return "nowhere";
        }
    }
};

// The statuses that can give an officer a home on a city roster or a place in an action unit or
// army. With another status, being listed there is itself a failure.
bool Counted(int32_t status) {
    return status == static_cast<int32_t>(PersonStatus::Undiscovered) ||
           status == static_cast<int32_t>(PersonStatus::Free) || status == static_cast<int32_t>(PersonStatus::Serving) ||
           status == static_cast<int32_t>(PersonStatus::Prisoner);
}

// The roster a city keeps an officer of this status on.
CityOfficerList RosterOf(int32_t status) {
    switch (static_cast<PersonStatus>(status)) {
        case PersonStatus::Free: return CityOfficerList::Free;
        case PersonStatus::Undiscovered: return CityOfficerList::Undiscovered;
        case PersonStatus::Prisoner: return CityOfficerList::Prisoners;
        // Statuses outside Counted end up here too. Such an officer passes the roster test on the
        // serving list, but CheckOfficerPlaces still reports him, since he has no home roster.
        default: return CityOfficerList::Serving;
    }
}

// Every clamped field of every entry of the used records reads within its
// range or as its none value; keep(id) chooses the records that are live.
template <class Element, class Keep>
void CheckTable(Element& element, std::span<const FieldSpec* const> fields, const char* what, Keep keep,
                InvariantReport& report) {
    for (uint32_t id = 0; id < element.GetCount(); ++id) {
        // The filter is asked before the record is read, so values left in records it rejects
        // raise no failure.
        if (!keep(id)) continue;
        const uint8_t* record = element.RecordBytes(id);
        for (const FieldSpec* f : fields) {
            if (f->mode != FieldMode::Clamp) continue;
            for (int i = 0; i < f->count; ++i) {
                const int32_t v = ReadField(record, *f, i);
                // Both ends of the range are allowed, and the none value may lie outside it: with
                // a range of 0..100 and a none value of -1, both -1 and 100 pass and 101 is
                // reported.
                if (IsFieldNone(*f, v) || (v >= f->minValue && v <= f->maxValue)) continue;
                report.Add(std::string(what) + " " + std::to_string(id) + " field " + f->name +
                           (f->count > 1 ? "[" + std::to_string(i) + "]" : std::string()) + " = " +
                           std::to_string(v) + " outside " + std::to_string(f->minValue) + ".." +
                           std::to_string(f->maxValue));
            }
        }
    }
}

// N is deduced from the array, so the calls need not state the length of a kAll table.
template <std::size_t N>
std::span<const FieldSpec* const> Fields(const FieldSpec* const (&all)[N]) {
    return {all, N};
}

}  // namespace

void CheckDerivedLists(CGameData& db, InvariantReport& report) {
    // Both captures leave out the distance rows, so twelve lists are compared and at most twelve
    // failures come from here, each naming a list's first differing entry.
    const DerivedLists kept = CaptureDerivedLists(db, false);
    const DerivedLists rebuilt = CaptureRebuiltLists(db, false);
    for (std::string& d : DescribeListDifferences(kept, rebuilt)) report.Add("kept and rebuilt " + d);
}

void CheckOfficerPlaces(CGameData& db, InvariantReport& report) {
    // A city roster holds the officers whose city is that city (those in an
    // action unit or an army count to its city too), a tribe's city roster its
    // serving officers, in its armies too; the other lists are the places
    // proper, named by the place field.
    std::vector<std::vector<Listing>> rosters(CPersonElement::kCapacity), found(CPersonElement::kCapacity);
    // Files a listing under the officer's id: in rosters for the two kinds of city, in found for
    // units and armies. They are kept apart because an officer in an army is rightly on his home
    // roster as well. The id is tested first because it indexes both vectors, which have the same
    // size; a roster entry without an officer arrives as -1 and is reported here.
    const auto note = [&](int32_t officer, PlaceKind kind, int32_t index) {
        if (officer < 0 || officer >= static_cast<int32_t>(found.size())) {
            report.Add("an officer id " + std::to_string(officer) + " outside the officers is listed in " +
                       Listing{kind, index}.Text());
            return;
        }
        const bool roster = kind == PlaceKind::City || kind == PlaceKind::ForeignCity;
        (roster ? rosters : found)[static_cast<std::size_t>(officer)].push_back({kind, index});
    };
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        CCity* city = db.GetCityElement().Slot(c);
        for (int l = 0; l < kCityOfficerLists; ++l) {
            const auto list = static_cast<CityOfficerList>(l);
            for (int32_t i = 0; i < city->GetOfficerCount(list); ++i) {
                const CPerson* p = city->GetOfficer(list, i);
                const int32_t id = p ? p->GetId() : -1;
                note(id, PlaceKind::City, static_cast<int32_t>(c));
                // The status decides which roster is right: a free officer on the serving roster
                // is reported even if the city is his.
                if (p && RosterOf(p->Get(PersonField::status)) != list)
                    report.Add(Officer(id) + " of status " + std::to_string(p->Get(PersonField::status)) +
                               " is on roster " + std::to_string(l) + " of city " + std::to_string(c));
            }
        }
    }
    for (uint32_t c = 0; c < CForeignerCityElement::kCapacity; ++c) {
        CForeignerCity* fc = db.GetForeignerCityElement().Slot(c);
        for (int32_t i = 0; i < fc->GetOfficerCount(); ++i) {
            const CPerson* p = fc->GetOfficer(i);
            note(p ? p->GetId() : -1, PlaceKind::ForeignCity, static_cast<int32_t>(c));
        }
    }
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().Slot(u);
        // Ids left in the member fields of a unit that is not in use do not count as listings.
        if (!unit->InUse()) continue;
        for (int m = 0; m < ActionUnitField::members.count; ++m) {
            const int32_t member = unit->Get(ActionUnitField::members, m);
            if (!IsFieldNone(ActionUnitField::members, member)) note(member, PlaceKind::ActionUnit, static_cast<int32_t>(u));
        }
    }
    for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
        CGunzei* army = db.GetGunzeiElement().Slot(g);
        if (army->IsFree()) continue;
        // Tells whether the leader also holds a unit slot, so that he is noted once. With leader
        // 12 and units 12 and 30 nothing is added after the loop; with units 30 and 31 the leader
        // is noted separately. Noting him twice would make him look listed in two places.
        bool leaderInUnits = false;
        const int32_t leader = army->Get(GunzeiField::leaderId);
        for (int s = 0; s < kArmyUnitSlots; ++s) {
            const int32_t id = army->Get(GunzeiField::unitIds, s);
            if (IsFieldNone(GunzeiField::unitIds, id)) continue;
            leaderInUnits = leaderInUnits || id == leader;
            note(id, PlaceKind::Army, static_cast<int32_t>(g));
        }
        if (!leaderInUnits) note(leader, PlaceKind::Army, static_cast<int32_t>(g));
        // The army's strategist marches with it outside the unit slots.
        const int32_t adjutant = army->Get(GunzeiField::adjutantId);
        // An adjutant who also held a unit slot would be noted twice and so be reported as listed
        // in two places.
        if (!IsFieldNone(GunzeiField::adjutantId, adjutant)) note(adjutant, PlaceKind::Army, static_cast<int32_t>(g));
    }
    for (uint32_t g = 0; g < CForeignerGunzeiElement::kCapacity; ++g) {
        CForeignerGunzei* army = db.GetForeignerGunzeiElement().Slot(g);
        if (!army->IsInField()) continue;
        bool leaderInUnits = false;
        const int32_t leader = army->Get(ForeignerGunzeiField::leaderId);
        for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s) {
            const int32_t id = army->Get(ForeignerGunzeiField::unitIds, s);
            if (IsFieldNone(ForeignerGunzeiField::unitIds, id)) continue;
            leaderInUnits = leaderInUnits || id == leader;
            note(id, PlaceKind::ForeignArmy, static_cast<int32_t>(g));
        }
        if (!leaderInUnits) note(leader, PlaceKind::ForeignArmy, static_cast<int32_t>(g));
    }

    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        const std::vector<Listing>& at = found[id];
        const std::vector<Listing>& roster = rosters[id];
        // An id without a valid record may appear in no list. The tests below rely on its status
        // and place, so they are skipped.
        if (!p || !p->IsValid()) {
            if (!at.empty()) report.Add(Officer(static_cast<int32_t>(id)) + " has no record but is listed in " + at[0].Text());
            if (!roster.empty())
                report.Add(Officer(static_cast<int32_t>(id)) + " has no record but is on the roster of " + roster[0].Text());
            continue;
        }
        const int32_t status = p->Get(PersonField::status);
        int32_t index = -1;
        const PlaceKind kind = ClassifyPlaceCode(p->Get(PersonField::location), &index);
        const std::string who = Officer(static_cast<int32_t>(id)) + " (status " + std::to_string(status) + ", place " +
                                std::to_string(p->Get(PersonField::location)) + ")";
        // The roster: exactly his city's or his tribe city's, or none.
        Listing home;
        // The city goes before the tribe city, and the tribe city is a home for serving officers
        // only: a free officer with just a tribe city is expected on no roster.
        if (Counted(status) && p->GetCityId() >= 0) {
            home = {PlaceKind::City, p->GetCityId()};
        } else if (status == static_cast<int32_t>(PersonStatus::Serving) && p->GetForeignCityId() >= 0) {
            home = {PlaceKind::ForeignCity, p->GetForeignCityId()};
        }
        if (home.kind == PlaceKind::Nowhere) {
            if (!roster.empty()) report.Add(who + " is on the roster of " + roster[0].Text());
        } else if (roster.size() != 1 || roster[0].kind != home.kind || roster[0].index != home.index) {
            // Covers a missing entry, a double one and a wrong city alike: the text says 0
            // rosters, 2 rosters, or 1 with the name of the wrong city.
            report.Add(who + " is on " + std::to_string(roster.size()) + " rosters" +
                       (roster.empty() ? std::string() : ", first " + roster[0].Text()) + ", not only on " +
                       home.Text() + "'s");
        }
        // The place proper: an action unit, an army or a tribe's army. A
        // tribe's army also takes tribe officers not yet in play.
        const bool placed = (Counted(status) && (kind == PlaceKind::ActionUnit || kind == PlaceKind::Army)) ||
                            kind == PlaceKind::ForeignArmy;
        // An officer who is not placed in a unit or army has been dealt with by the roster test
        // above; turning up in one anyway is a failure.
        if (!placed) {
            if (!at.empty()) report.Add(who + " is listed in " + at[0].Text());
            continue;
        }
        // A member an action unit lent to an army stays listed in the unit while
        // it waits suspended for him.
        std::vector<Listing> places;
        // Leaves out the lending unit before counting. An officer whose place is army 5 and who is
        // listed in suspended unit 3 and in army 5 keeps only the army and passes; if unit 3 is
        // not suspended, both stay and he is reported in 2 places. Only a place in an army allows
        // this, so an officer whose place is the unit itself keeps that listing.
        for (const Listing& l : at) {
            const CActionUnit* lender = l.kind == PlaceKind::ActionUnit && kind == PlaceKind::Army
                                            ? db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(l.index))
                                            : nullptr;
            if (!lender || !lender->Get(ActionUnitField::suspended)) places.push_back(l);
        }
        // No place at all is a failure too: his place field then names a unit or army that does
        // not list him.
        if (places.size() != 1) {
            report.Add(who + " is listed in " + std::to_string(places.size()) + " places" +
                       (places.empty() ? std::string() : ", first " + places[0].Text()));
            continue;
        }
        if (places[0].kind != kind || places[0].index != index) report.Add(who + " is listed in " + places[0].Text());
    }

    // Prisoners are on their district's captive list, and nobody else is.
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) {
            const int32_t id = district->GetCapturedOfficer(i);
            // The list entry is held against the person's own record: he must be a prisoner and
            // his district field must name this district. A released officer still on the list is
            // reported, and so is a prisoner whose district is now another.
            const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (!p || !p->IsPrisoner() || p->Get(PersonField::district) != static_cast<int32_t>(d))
                report.Add(Officer(id) + " is on the captive list of district " + std::to_string(d) +
                           " but is not its prisoner");
        }
    }
}

// Looks at counts alone and not at the entries behind them, so a count out of range is reported
// without walking its list.
void CheckCapacities(CGameData& db, InvariantReport& report) {
    for (CElement* e : db.Collections())
        if (e->UsedCount() > e->GetCapacity())
            report.Add(std::string(e->Name()) + " uses " + std::to_string(e->UsedCount()) + " of " +
                       std::to_string(e->GetCapacity()) + " records");
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        const int32_t n = db.GetForceElement().Slot(f)->GetDistrictCount();
        if (n < 0 || n > static_cast<int32_t>(CDistrictElement::kCapacity))
            report.Add("force " + std::to_string(f) + " holds " + std::to_string(n) + " districts");
    }
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        if (district->GetCityCount() < 0 || district->GetCityCount() > static_cast<int32_t>(CCityElement::kCapacity))
            report.Add("district " + std::to_string(d) + " holds " + std::to_string(district->GetCityCount()) + " cities");
        if (district->GetCapturedCount() < 0 || district->GetCapturedCount() > kDistrictCapturedCapacity)
            report.Add("district " + std::to_string(d) + " holds " + std::to_string(district->GetCapturedCount()) +
                       " captives");
    }
    // Sums all the city rosters. An officer belongs on one of them at most, so the sum may reach
    // the number of person records but not pass it, even when each roster is within its own
    // capacity.
    int32_t everyone = 0;
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        CCity* city = db.GetCityElement().Slot(c);
        for (int l = 0; l < kCityOfficerLists; ++l) {
            const int32_t n = city->GetOfficerCount(static_cast<CityOfficerList>(l));
            if (n < 0 || n > kCityOfficerListCapacity)
                report.Add("city " + std::to_string(c) + " roster " + std::to_string(l) + " holds " + std::to_string(n));
            everyone += n;
        }
    }
    if (everyone > static_cast<int32_t>(CPersonElement::kCapacity))
        report.Add("the city rosters hold " + std::to_string(everyone) + " officers");
}

void CheckFieldRanges(CGameData& db, InvariantReport& report) {
    // Cities, districts, treasures and facilities are checked without a test for use; the other
    // tables pass a filter of their own, so that unused records are left out.
    const auto all = [](uint32_t) { return true; };
    CheckTable(db.GetPersonElement(), Fields(PersonField::kAll), "officer",
               [&](uint32_t id) { return db.GetPersonElement().GetPerson(id)->IsValid(); }, report);
    CheckTable(db.GetCityElement(), Fields(CityField::kAll), "city", all, report);
    CheckTable(db.GetDistrictElement(), Fields(DistrictField::kAll), "district", all, report);
    CheckTable(db.GetForceElement(), Fields(ForceField::kAll), "force",
               [&](uint32_t id) { return db.GetForceElement().Slot(id)->IsValid(); }, report);
    CheckTable(db.GetActionUnitElement(), Fields(ActionUnitField::kAll), "action unit",
               [&](uint32_t id) { return db.GetActionUnitElement().Slot(id)->InUse(); }, report);
    CheckTable(db.GetGunzeiElement(), Fields(GunzeiField::kAll), "army",
               [&](uint32_t id) { return !db.GetGunzeiElement().Slot(id)->IsFree(); }, report);
    CheckTable(db.GetForeignerGunzeiElement(), Fields(ForeignerGunzeiField::kAll), "tribe army",
               [&](uint32_t id) { return db.GetForeignerGunzeiElement().Slot(id)->IsInField(); }, report);
    CheckTable(db.GetItemElement(), Fields(ItemField::kAll), "treasure", all, report);
    CheckTable(db.GetHouseElement(), Fields(HouseField::kAll), "facility", all, report);
}

void CheckLoadableRecords(CGameData& db, InvariantReport& report) {
    // The callback returns true for each fault; the limit on kept texts is left to report.Add.
    ListDatabaseRecordFaults(db, nullptr, [&](RecordFault&& f) {
        report.Add("the load's record check: " + f.Text());
        return true;
    });
}

InvariantReport CheckInvariants(CGameData& db) {
    InvariantReport report;
    // The order decides which texts survive the limit: once 50 are kept, later checks only raise
    // total. The counts come first, since the list walks of the next two checks run up to them.
    CheckCapacities(db, report);
    CheckDerivedLists(db, report);
    CheckOfficerPlaces(db, report);
    CheckFieldRanges(db, report);
    CheckLoadableRecords(db, report);
    return report;
}
