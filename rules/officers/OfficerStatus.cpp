/*
 * Changes an officer's status by looking up the old and new status in a table and running the
 * chain of steps named there. A chain keeps his status, location, city lists, rosters, treasures
 * and the captured officers of his district in agreement. Its order matters, because the city
 * lookups follow the status and location that the chain itself overwrites; the old places are
 * therefore saved before it starts. Callers enter through SetOfficerStatus, and the city lookups
 * at the end also serve other rules.
 */
#include "rules/officers/OfficerStatus.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/OfficerBatch.h"

namespace {

using S = StatusStep;
// The list number matters to the steps that take an officer out of a city list (2 or 3); the
// others leave it at -1 and do not read it.
constexpr StatusTransition T(S step, int8_t list = -1) { return {step, list}; }

// Rows: old status 0-6; columns: new status 0-5.
constexpr std::array<std::array<StatusTransition, kStatusColumns>, kStatusRows> kTransitions{{
    /* 0 */ {T(S::PlaceTreasures0), T(S::Appear), T(S::Treasures1), T(S::Join), T(S::Stamp), T(S::Die, 3)},
    /* 1 */ {T(S::Treasures0), T(S::MoveInList, 3), T(S::Free, 3), T(S::Serve, 3), T(S::Stamp), T(S::Die, 3)},
    /* 2 */ {T(S::Treasures0), T(S::Hide, 2), T(S::MoveInList, 2), T(S::Serve, 2), T(S::Stamp), T(S::Die, 2)},
    /* 3 */ {T(S::Treasures0), T(S::ServingHide), T(S::ServingFree), T(S::ServingMove), T(S::ServingCaptured),
             T(S::ServingDie)},
    /* 4 */ {T(S::Treasures0), T(S::Treasures0), T(S::PrisonerFree), T(S::PrisonerServe), T(S::PrisonerMove),
             T(S::PrisonerDie)},
    /* 5 */ {T(S::Revive0), T(S::Appear), T(S::DeadFree), T(S::Join), T(S::Stamp), T(S::PlaceNone)},
    /* 6 */ {T(S::Treasures0), T(S::Treasures0), T(S::Treasures1), T(S::Treasures1), T(S::Stamp), T(S::PlaceNone)},
}};

// Written by PlaceNone to take him off the map. Not to be confused with a place_ of -1, which
// means "leave the location as it is".
constexpr int32_t kPlaceNone = 8191;

// One status change in progress.
class CStatusChange {
public:
    // The old city and foreign city are looked up here, before any step runs, since both answers
    // depend on the status and location about to change.
    CStatusChange(CGameData& db, CPerson& person, int32_t place, int32_t quiet)
        : db_(db),
          p_(person),
          id_(person.GetId()),
          place_(place),
          quiet_(quiet),
          oldCity_(GetOfficerCityId(db, person.GetId())),
          oldForeign_(GetOfficerForeignCityId(db, person.GetId())) {}

    // The letters beside the cases name the chains; (k) marks those that work on the list given in
    // the table.
    void Run(const StatusTransition& t) {
        const auto list = static_cast<CityOfficerList>(t.list);
        switch (t.step) {
            case S::None: break;
            // Unlike Treasures0, this stores the new place as well; the status stays as it is in
            // both.
            case S::PlaceTreasures0:
                SetPlace();
                Treasures(0);
                break;
            case S::Treasures0: Treasures(0); break;
            case S::Treasures1: Treasures(1); break;
            case S::Stamp: Stamp(); break;
            case S::PlaceNone: PlaceNone(); break;
            case S::Revive0:
                Status(0);
                SetPlace();
                Treasures(0);
                break;
            case S::Appear:  // A
                Status(1);
                SetPlace();
                AppearTail();
                break;
            case S::Free:  // B(k)
                Status(2);
                // Asks about the old place, while the same test after SetPlace asks about the new
                // one. Moving SetPlace up would take him off the wrong city's list.
                if (InCity()) RemoveFromList(list);
                SetPlace();
                if (InCity()) AddToList(CityOfficerList::Free);
                Treasures(1);
                break;
            case S::Serve:  // C(k)
                Status(3);
                if (InCity()) RemoveFromList(list);
                JoinTail();
                break;
            case S::Die: {  // D(k)
                // Fetched before the status changes, because GetOfficerCityId gives -1 for a dead
                // officer and the list entry would stay behind.
                CCity* city = HisCity();
                Status(5);
                // InCity reads the location, so PlaceNone has to come after it.
                if (InCity() && city) city->RemoveOfficerFromList(list, id_);
                PlaceNone();
                break;
            }
            case S::Hide:  // E(k)
                Status(1);
                if (InCity()) RemoveFromList(list);
                SetPlace();
                AppearTail();
                break;
            case S::ServingHide:  // F
                Status(1);
                // Works from the saved old places, so the new status set just before does not
                // disturb it.
                RemoveFromOldRosters();
                SetPlace();
                AppearTail();
                break;
            case S::ServingFree:  // G
                Status(2);
                RemoveFromOldRosters();
                if (place_ != -1) {
                    SetPlace();
                    // A place that is neither a city nor a foreign city can't hold a free officer,
                    // so he returns to the city he came from.
                    if (!InCity() && !p_.IsInForeignCity()) FallBackToOldCity();
                }
                AddToList(CityOfficerList::Free);
                Treasures(1);
                break;
            case S::ServingMove:  // H
                // With place -1 he keeps his rosters, and just the treasures are set again.
                if (place_ != -1) {
                    RemoveFromOldRosters();
                    SetPlace();
                    AddToRosters();
                }
                Treasures(1);
                break;
            case S::Join:  // J
                Status(3);
                JoinTail();
                break;
            case S::ServingCaptured:  // K
                Status(4);
                RemoveFromOldRosters();
                if (place_ != -1) {
                    SetPlace();
                    // Stricter than for a freed officer: a foreign city does not count here, and
                    // the prisoner goes back to his old city.
                    if (!InCity()) FallBackToOldCity();
                }
                AddToList(CityOfficerList::Prisoners);
                // The city's prisoner list and the district's captured officers are kept side by
                // side. The prisoner steps that free him, enlist him or end in his death undo
                // both.
                if (CDistrict* d = HisDistrict()) RuleAddCapturedOfficer(*d, id_);
                Stamp();
                break;
            case S::ServingDie:  // L
                Status(5);
                RemoveFromOldRosters();
                PlaceNone();
                break;
            case S::MoveInList: {  // M(k)
                // Undiscovered officers (list 3) have treasure state 0, free ones (list 2) state
                // 1.
                const int32_t state = t.list == 3 ? 0 : 1;
                if (place_ != -1) {
                    // Removal comes before SetPlace and the entry after it, since both find the
                    // city through his current location.
                    if (InCity()) RemoveFromList(list);
                    SetPlace();
                    AddToList(list);
                }
                Treasures(state);
                break;
            }
            case S::PrisonerFree:  // N
                Status(2);
                // Has to run before SetPlace, while his location still leads to the city that
                // holds him.
                RemoveFromList(CityOfficerList::Prisoners);
                if (CDistrict* d = HisDistrict()) RuleRemoveCapturedOfficer(*d, id_);
                if (place_ != -1) {
                    SetPlace();
                    if (!InCity()) FallBackToOldCity();
                }
                AddToList(CityOfficerList::Free);
                Treasures(1);
                break;
            case S::PrisonerServe:  // P
                Status(3);
                RemoveFromList(CityOfficerList::Prisoners);
                // The one prisoner step that also clears a foreign roster; the range test skips
                // the -1 of an officer who was in no foreign city.
                if (oldForeign_ >= 0 && oldForeign_ < 6) RuleRemovePersonFromForeignCity(p_, oldForeign_);
                if (CDistrict* d = HisDistrict()) RuleRemoveCapturedOfficer(*d, id_);
                SetPlace();
                AddToRosters();
                Treasures(1);
                break;
            case S::PrisonerMove:  // Q
                // The district's captured officers are left alone, as he stays a prisoner; the
                // month is stamped anew even when he does not move.
                if (place_ != -1) {
                    RemoveFromList(CityOfficerList::Prisoners);
                    SetPlace();
                    if (!InCity()) FallBackToOldCity();
                    AddToList(CityOfficerList::Prisoners);
                }
                Stamp();
                break;
            case S::PrisonerDie: {  // R
                // As in Die, the city has to be found while he still counts as alive.
                CCity* city = HisCity();
                Status(5);
                if (city) city->RemoveOfficerFromList(CityOfficerList::Prisoners, id_);
                if (CDistrict* d = HisDistrict()) RuleRemoveCapturedOfficer(*d, id_);
                PlaceNone();
                break;
            }
            case S::DeadFree:  // S
                // The status comes first here: while he counts as dead HisCity finds no city, and
                // AddToList would do nothing.
                Status(2);
                SetPlace();
                AddToList(CityOfficerList::Free);
                Treasures(1);
                break;
        }
    }

private:
    void Status(int32_t s) { p_.Set(PersonField::status, s); }
    void SetPlace() {
        if (place_ != -1) p_.SetLocation(place_);
    }
    // SetRaw stores the value without going through SetLocation.
    void PlaceNone() { p_.SetRaw(PersonField::location, kPlaceNone); }
    // "his city id" of the fall-backs is the city of the old place.
    void FallBackToOldCity() { p_.SetLocation(oldCity_); }
    bool InCity() const { return p_.IsInCity(); }
    // Looked up afresh at each call, so the answer changes as a chain sets status and place. Null
    // when he is out of play or in no city.
    CCity* HisCity() const {
        const int32_t c = GetOfficerCityId(db_, id_);
        return c >= 0 ? db_.GetCityElement().GetCity(static_cast<uint32_t>(c)) : nullptr;
    }
    CDistrict* HisDistrict() const {
        return db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p_.Get(PersonField::district)));
    }
    void AddToList(CityOfficerList list) {
        // Without a city this does nothing, so the chains can call it without a test of their own.
        if (CCity* c = HisCity()) c->AddOfficerToList(list, id_);
    }
    void RemoveFromList(CityOfficerList list) {
        if (CCity* c = HisCity()) c->RemoveOfficerFromList(list, id_);
    }
    // A's last steps: into list 3 of his city when in a city; treasures 0.
    void AppearTail() {
        if (InCity()) AddToList(CityOfficerList::Undiscovered);
        Treasures(0);
    }
    // J's steps after the status.
    void JoinTail() {
        // The place has to be set first, because AddToRosters finds the city through it.
        SetPlace();
        AddToRosters();
        Treasures(1);
    }
    // The roster of his (present) city and the foreign roster of his foreign city.
    void AddToRosters() {
        if (CCity* c = HisCity()) RuleAddOfficerToCity(p_, *c, quiet_);
        // Both rosters are tried; a foreign id outside 0 to 5 means there is none to join.
        const int32_t f = GetOfficerForeignCityId(db_, id_);
        if (f >= 0 && f < 6) RuleAddPersonToForeignCity(p_, f);
    }
    // Uses the saved ids, not HisCity, so it stays right after the status has changed. An id of -1
    // fails the range tests and is skipped.
    void RemoveFromOldRosters() {
        if (oldCity_ >= 0 && oldCity_ < kCityCount)
            if (CCity* c = db_.GetCityElement().GetCity(static_cast<uint32_t>(oldCity_)))
                RuleRemoveOfficerFromCity(p_, *c, quiet_);
        if (oldForeign_ >= 0 && oldForeign_ < 6) RuleRemovePersonFromForeignCity(p_, oldForeign_);
    }
    void Treasures(int32_t state) { SetOwnedItemsState(db_, id_, state); }
    void Stamp() {
        const int32_t month = db_.GetProgress(ProgressField::monthCounter);
        // Held within 0 to 32767: month 40000 is stored as 32767.
        p_.Set(PersonField::statusMonth, std::clamp(month, 0, 32767));
    }

    CGameData& db_;
    CPerson& p_;
    int32_t id_;
    int32_t place_;
    int32_t quiet_;
    int32_t oldCity_;
    int32_t oldForeign_;
};

CPerson* FindPerson(CGameData& db, int32_t officer) {
    // The test keeps a negative id from turning into a huge unsigned one in the cast.
    return officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
}

bool OutOfPlay(const CPerson& p) {
    const int32_t s = p.GetStatus();
    return s == static_cast<int32_t>(PersonStatus::Dead) || s == static_cast<int32_t>(PersonStatus::None);
}

}  // namespace

StatusTransition StatusTransitionAt(int32_t oldStatus, int32_t newStatus) {
    // A status outside the table gives a default transition, not a read past the array.
    if (oldStatus < 0 || oldStatus >= kStatusRows || newStatus < 0 || newStatus >= kStatusColumns) return {};
    // The old status picks the row, the new one the column: 3 to 2 gives ServingFree, 1 to 3 gives
    // Serve with list 3.
    return kTransitions[static_cast<std::size_t>(oldStatus)][static_cast<std::size_t>(newStatus)];
}

void SetOfficerStatus(CGameData& db, int32_t officer, int32_t newStatus, int32_t place, int32_t quiet) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    const StatusTransition t = StatusTransitionAt(p->GetStatus(), newStatus);
    // Leaves before the old places are looked up, so a change without steps touches nothing.
    if (t.step == StatusStep::None) return;
    CStatusChange change(db, *p, place, quiet);
    change.Run(t);
}

void SetOfficerStatus(int32_t officer, int32_t newStatus, int32_t place, int32_t quiet) {
    SetOfficerStatus(GetGameData(), officer, newStatus, place, quiet);
}

void SetOfficerStatusInCity(CGameData& db, int32_t city, int32_t officer, int32_t newStatus) {
    // The city id is handed over as the place, and quiet is set.
    SetOfficerStatus(db, officer, newStatus, city, 1);
}

int32_t GetOfficerCityId(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    // An officer who is dead or has no status gets -1 whatever his location says; the chains above
    // rely on this when they order their steps.
    if (!p || OutOfPlay(*p)) return -1;
    return p->GetCityId();
}

int32_t GetOfficerForeignCityId(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    // The same rule as for cities, so an officer out of play is in no foreign city either.
    if (!p || OutOfPlay(*p)) return -1;
    return p->GetForeignCityId();
}

int32_t GetProgressOfficerCityId(CGameData& db) {
    // A negative id stored there gives -1, as FindPerson turns it away.
    return GetOfficerCityId(db, db.GetProgress(ProgressField::emperor));
}
