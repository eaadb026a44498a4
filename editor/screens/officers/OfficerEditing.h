// What the new-officer screens share: the officer edit manager (the officer the dialog and
// its pages work on, the exchange pool of a menu run and the copy of the officer tables a
// cancel goes back to), the ties of a new officer that the pages cut and set, and the
// automatic setting of an officer with its random names.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/ExchangePersonPool.h"

class CGameData;
class CPerson;
class CMakePerson;

// The user-made officers: new officers 1000-1149, special officers 1150-1299.
inline constexpr int32_t kFirstNewOfficer = 1000;
inline constexpr int32_t kLastNewOfficer = 1149;
inline constexpr int32_t kLastUserOfficer = 1299;
inline constexpr int32_t kNewOfficerSlots = 150;

class CPersonEditManager {
public:
    virtual ~CPersonEditManager() = default;

    int32_t CurrentId() const { return currentId_; }
    void SetCurrentId(int32_t id) { currentId_ = id; }
    // The current officer's record, null when none is current or it does not exist.
    CPerson* CurrentOfficer(CGameData& db) const;

    CExchangePersonElement& Pool() { return pool_; }
    bool BuildOfficerExchangePool() { return pool_.Build(); }
    void ReleaseOfficerExchangePool() { pool_.Release(); }

    // The officer records, the created-officer words and the biographies, copied whole.
    void SnapshotOfficerTables(CGameData& db);
    void RestoreOfficerTables(CGameData& db) const;
    bool HasSnapshot() const { return !persons_.empty(); }

private:
    int32_t currentId_ = -1;
    CExchangePersonElement pool_;
    std::vector<uint8_t> persons_;
    std::vector<uint8_t> makePersons_;
    std::vector<uint8_t> biographies_;
};
CPersonEditManager& GetPersonEditManager();

// The created-officer record of an officer (new officers only; null for any other id).
CMakePerson* MadeRecordOf(CGameData& db, int32_t officerId);
// Writes the compatibility link: -1 none, 1-1498 as they are, larger 1499, below 1 0.
void SetMakePersonLink(CMakePerson& made, int32_t officerId);
// A new officer's slot in use: one of his names is not empty.
bool IsNewOfficerInUse(CGameData& db, int32_t id);
// The officer record and created-officer word back to a fresh new officer.
void ResetNewOfficer(CGameData& db, int32_t id);

// ---- ties ------------------------------------------------------------------------------------
// The father cut, the bloodline re-derived (and handed down to his new-officer children).
void ClearFather(CGameData& db, CPerson& x);
// The bloodline from the father (his own id without one), handed down to a man's children.
void RederiveBloodline(CGameData& db, CPerson& x);
// Every new officer whose father or mother is x loses that parent.
void ClearChildLinks(CGameData& db, const CPerson& x);
// x's first spouse becomes y (null: none), the old user-range spouse and y take it up.
void SetSpouseTie(CGameData& db, CPerson* y, CPerson& x);
// x joins y's sworn group (null: leaves his own); the group left behind re-keys.
void SetSwornTie(CGameData& db, CPerson& x, CPerson* y);
// x (a new officer) shares y's compatibility (null: a fresh one); his followers take it too.
void SetCompatibilityLink(CGameData& db, CPerson& x, CPerson* y);
// The sworn partner the lists and pages name, -1 none.
int32_t GetSwornPartnerId(CGameData& db, const CPerson& x);
// Deleting a new officer: his ties cut on every side, then his slot reset.
void DeleteNewOfficer(CGameData& db, int32_t id);
// The candidates of the family ties (C the candidate, X the edited officer): eligible, in
// use, not X, the sex, the age window and none of the conflicts with the ties X has.
bool IsFatherCandidate(CGameData& db, const CPerson& c, const CPerson& x);
bool IsMotherCandidate(CGameData& db, const CPerson& c, const CPerson& x);
bool IsSpouseCandidate(CGameData& db, const CPerson& x, const CPerson& c);
bool IsSwornCandidate(CGameData& db, const CPerson& x, const CPerson& c);
// Whether two officers are sworn siblings (a new officer's key names a person).
bool IsSwornPair(CGameData& db, const CPerson& a, const CPerson& b);
// After a change of sex: 1 when x may go on (no ties, or the player agreed to cut them).
int ReviewTiesAfterSexChange(CGameData& db, CPerson& x);
// After new birth and death years: the ties they break are cut (asked first unless quiet);
// 0 when the player declined.
int ReviewTiesAfterLifespanChange(CGameData& db, CPerson& x, int32_t birth, int32_t death, bool quiet);
// The plain candidates: eligible (below 900 or a new officer), in use, not x; the liked and
// disliked lists also leave out the other list's officers.
bool IsLinkCandidate(CGameData& db, const CPerson& c, const CPerson& x);
bool IsLikedCandidate(CGameData& db, const CPerson& c, const CPerson& x);
bool IsDislikedCandidate(CGameData& db, const CPerson& c, const CPerson& x);

// ---- the automatic setting ---------------------------------------------------------------------
// A free random name for the current officer; 0 without one. `timeKey` is the millisecond key.
int DrawRandomName(CGameData& db, CPerson& officer, int32_t timeKey);
// Name, portrait and voice by sex, troop type, tactic, skills, abilities, bravery,
// righteousness, debut year and secret plans; sex, birth year and ties stay.
void AutoSetOfficer(CGameData& db, CPerson& officer, int32_t timeKey);
