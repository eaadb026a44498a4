// Changing many officers at once. Removing an officer, sending him to his
// ruler or letting him flee each look through the whole database for what
// points at him: the officers whose ties name him, the members of his sworn
// group and the treasures he holds. For a batch those look-ups come from one
// index built up front, so a batch of any size walks the records a bounded
// number of times. Each batch form gives the same result as calling the single
// form for every officer in turn.
//
// While a batch runs its index is the active one of its database: the single
// forms (and the status changes and district moves under them) then read it
// instead of walking the records. The index lists a superset of what points at
// an officer (every use checks the record again), so it only has to learn of
// new references: nothing under these operations gives a treasure to an
// officer or a tie to anyone, and the sworn-group hand-over tells the index of
// the members it moves. A ruler's or viceroy's succession and the end of a
// force may reach much further, so after one of those the index is built anew.
//
// A city whose governor leaves during a batch has its governor decided once,
// when the batch ends, instead of after every departure: the cities are
// marked and settled in the order they were marked. Whatever reads governors or
// changes what a decision reads settles them first (a succession, an arrival in
// a marked city, a ruler's district, a sworn group's head). The same goes for a
// force's district list: its rebuilds wait (CForce::DeferRebuildDistricts) until
// the list is read, the batch settles or something it depends on (a viceroy, a
// ruler, a district's force) is about to change; the rebuilds of the governor
// decisions taken as the batch ends wait the same way until the last of them. COfficerOneByOne turns the batch
// forms of a database back into the plain single forms while it lives, for comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "data/records/Person.h"

class CGameData;

inline constexpr int32_t kOwnedItemRoom = 300;
// One entry per officer id.
inline constexpr std::size_t kOfficerTableRoom = static_cast<std::size_t>(kPersonCount);

class COfficerBatchIndex {
public:
    // Makes the index the active one of db until it is destroyed. Its tables
    // are built when first asked for, so a batch pays only for what its
    // operations look up: the ties and children, and apart from them the
    // sworn groups, each with two passes over the officers; the treasures
    // with one pass over the treasures.
    explicit COfficerBatchIndex(CGameData& db);
    ~COfficerBatchIndex();
    COfficerBatchIndex(const COfficerBatchIndex&) = delete;
    COfficerBatchIndex& operator=(const COfficerBatchIndex&) = delete;

    // The index of the batch running on db, null outside a batch.
    static COfficerBatchIndex* Active(const CGameData& db);

    // Settles the deferred governors and drops the tables; the next look-up
    // builds them from the records as they are now.
    void Rebuild();
    // The officers whose spouse, liked or disliked slots named the officer.
    std::span<const int32_t> TieReferrers(int32_t officer) const;
    // The officers whose father or mother slot named the officer.
    std::span<const int32_t> Children(int32_t officer) const;
    // The officers whose sworn group may be `group`, in ascending ids; the
    // list lives until the next GroupMembers call of this index.
    std::span<const int32_t> GroupMembers(int32_t group) const;
    // The officers now in `group` (the hand-over of a group's head).
    void AddGroupMembers(int32_t group, std::span<const int32_t> members);
    // The treasures (ascending ids) whose owner was the officer, as a chain
    // of places: the first (-1 none), the treasure at a place, the next.
    int32_t FirstOwnedItemPlace(int32_t officer) const;
    int32_t OwnedItemAt(int32_t place) const;
    int32_t NextOwnedItemPlace(int32_t place) const;

    // Tables gathered by a walk the caller makes anyway, instead of the
    // index's own walk: the (sworn group, officer) pair of every record whose
    // group is set, in ascending officer ids; the (owner, treasure) pair of
    // every valid treasure whose owner is an officer id, in ascending
    // treasure ids. Each must be what the records hold now.
    void AdoptGroups(std::span<const std::pair<int32_t, int32_t>> members);
    void AdoptItemOwners(std::span<const std::pair<int32_t, int32_t>> owners);

    // Whether ClearTiesNaming has cleared every tie naming the officer in
    // this batch: his removal has none left to clear.
    bool TiesCleared(int32_t officer) const;

    // The city's governor is decided when the batch settles.
    void DeferGovernor(int32_t city);
    bool GovernorDeferred(int32_t city) const;
    bool AnyGovernorDeferred() const;
    // Decides the deferred governors now (one city, or all in marking order).
    void SettleGovernor(int32_t city);
    // Settles the deferred governors, then every deferred district list.
    void SettleGovernors();
    // Rebuilds the district lists whose rebuild waits.
    void SettleDistricts();

    // The tables of an index, kept in a static record per nesting level so
    // their room stays between batches (a batch allocates nothing once its
    // level has run once); past the kept levels a batch owns its own.
    struct Tables;
    static constexpr int32_t kKeptLevels = 4;

private:
    void BuildPersons() const;  // ties and children: two passes over the officers
    void BuildGroups() const;   // sworn groups: two passes reading one field
    void BuildItems() const;
    void ChainItems(std::span<const std::pair<int32_t, int32_t>> owners) const;

    CGameData& db_;
    COfficerBatchIndex* previous_ = nullptr;
    Tables* tables_ = nullptr;
    bool ownsTables_ = false;
    // Per officer: [start[o], start[o + 1]) in list; built on first use.
    mutable bool personsBuilt_ = false, groupsBuilt_ = false, itemsBuilt_ = false;
    friend void RebuildForceDistricts(CGameData& db, int32_t force);
    friend void NoteTiesCleared(CGameData& db, std::span<const uint8_t, kOfficerTableRoom> listed);
    friend void SettleDeferredDistricts(CGameData& db);
};

// While one lives, no batch index is active on db and none can be built: the
// batch forms run the single form for each officer, walks included.
class COfficerOneByOne {
public:
    explicit COfficerOneByOne(const CGameData& db);
    ~COfficerOneByOne();
    COfficerOneByOne(const COfficerOneByOne&) = delete;
    COfficerOneByOne& operator=(const COfficerOneByOne&) = delete;
    static bool On(const CGameData& db);

private:
    const CGameData& db_;
    COfficerOneByOne* previous_ = nullptr;
};

// CForce::RebuildDistricts of the force (no force: nothing); under a batch
// the rebuild waits until the list is read or the batch settles.
void RebuildForceDistricts(CGameData& db, int32_t force);
// Rebuilds every district list of db a running batch has deferred; called
// before a viceroy, a ruler or a district's force changes.
void SettleDeferredDistricts(CGameData& db);

// The valid treasures the officer owns, in ascending ids, into out (room for
// every treasure); returns the count. Reads the active batch index when one
// runs, else walks the treasures.
int32_t ListOwnedItems(CGameData& db, int32_t officer, std::span<int32_t, kOwnedItemRoom> out);

// Each treasure ListOwnedItems gives for the officer takes the state.
void SetOwnedItemsState(CGameData& db, int32_t officer, int32_t state);
// The same through the index of the batch running on db (the active one).
void SetOwnedItemsStateIn(CGameData& db, const COfficerBatchIndex& index, int32_t officer, int32_t state);

// The table of every officer id that a force or foreign force names as its
// ruler, or a district or foreign district as its viceroy (1 each, 0 for the
// others). CPerson::IsRuler compares an officer's id with the ruler of his
// force and IsViceroy with the viceroy of his district, so an officer whose
// id the table leaves at 0 is neither: many officers' posts are asked of the
// few the table names.
void ListPostHolders(CGameData& db, std::span<uint8_t, kOfficerTableRoom> holders);

// Every spouse, liked and disliked slot of every record that names one of the
// officers (other than the record's own) becomes none, in one pass over the
// records: what RemoveOfficer's first steps do for each of them. Under a
// batch their removals then skip that step. Ids naming no record are skipped.
void ClearTiesNaming(CGameData& db, std::span<const int32_t> officers);
// Its steps, for a caller that walks the records itself: the table of the
// officers whose ties are cleared (1 each, 0 for the others; false when none
// names a record); the
// clearing of one record (q its id); then, once every record is cleared, the
// note that lets the running batch's removals skip their own clearing.
bool ListTieTargets(CGameData& db, std::span<const int32_t> officers, std::span<uint8_t, kOfficerTableRoom> listed);
void NoteTiesCleared(CGameData& db, std::span<const uint8_t, kOfficerTableRoom> listed);

namespace officer_batch_detail {
// Clears each slot of field F that names a listed officer other than q. The
// tie fields are whole words holding an id or none (-1), so the slots are
// read and cleared as plain words: the innermost step of a pass over every
// record, kept inline for the passes that do it beside other work.
template <const FieldSpec& F>
[[gnu::always_inline]] inline void ClearListedTies(uint8_t* record, int32_t q, const uint8_t* listed) {
    static_assert(F.width == 32 && F.shift == 0 && F.isSigned && FieldNoneValue(F) == -1);
#pragma GCC unroll 8
    for (int k = 0; k < F.count; ++k) {
        uint8_t* slot = record + F.ByteOffset(k);
        const uint32_t v = LoadWordLE(slot);
        if (v < kOfficerTableRoom && listed[v] && static_cast<int32_t>(v) != q) StoreWordLE(slot, ~0u);
    }
}
}  // namespace officer_batch_detail

[[gnu::always_inline]] inline void ClearListedTiesOf(CPerson& p, int32_t q,
                                                    std::span<const uint8_t, kOfficerTableRoom> listed) {
    uint8_t* record = p.Record();
    if (!record) return;
    officer_batch_detail::ClearListedTies<PersonField::spouses>(record, q, listed.data());
    officer_batch_detail::ClearListedTies<PersonField::liked>(record, q, listed.data());
    officer_batch_detail::ClearListedTies<PersonField::disliked>(record, q, listed.data());
}

// RemoveOfficer (rules/officers/Succession.h) for each officer in turn, with a
// successor found for any ruler among them.
void RemoveOfficers(CGameData& db, std::span<const int32_t> officers, int32_t quiet, int32_t keepRankEffects);
// UpdateOfficerAllegiance (rules/officers/OfficerMoves.h) for each officer in
// turn. Prisoners who all go back to serve in their ruler's city, where he
// governs and stays governor, move together: each record is written once, each
// city's prisoner list loses them in one pass, then each joins his city's
// roster in turn (see the definition for when).
void UpdateOfficersAllegiance(CGameData& db, std::span<const int32_t> officers, int32_t fleeFlag);
// FleeToNeighbourCity (rules/officers/OfficerRules.h) for each officer in
// turn; ids naming no officer (or an invalid record) are skipped. The
// officers' own steps and draws stay in their order; what waits for the city
// lists (departures from the serving lists, arrivals in the free lists) is
// done one pass a city when the lists may next be read.
void FleeToNeighbourCities(CGameData& db, std::span<const int32_t> officers, int32_t force, int32_t quiet);
