/*
 * Keeps the fixed table of 120 recollection entries, where kind -1 marks an empty slot.
 * RecordRecollection checks the kind's rules, makes room within the kind if it is full, takes the
 * first empty slot and fills it. RemoveEntry closes the gap it makes, so a removal keeps the other
 * entries in order and frees the last slot. The table in the game data is the only state, and each
 * count scans it afresh.
 */
#include "rules/officers/Recollection.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "data/RuleHooks.h"

namespace {

int32_t KindOf(const CKaisouData& e) { return e.Get(KaisouDataField::kaisouKind); }

// Copies a name byte by byte up to its end or the field size; a shorter name
// gets a terminating zero. A name that is not given leaves an empty field.
void WriteName(uint8_t* record, int index, const char* name) {
    // Index 0, 1 and 2 give the offsets 176, 189 and 202.
    uint8_t* field = record + RecollectionField::kNameOffset + index * RecollectionField::kNameBytes;
    if (!name) {
        field[0] = 0;
        return;
    }
    const std::size_t n = strnlen(name, RecollectionField::kNameBytes);
    std::memcpy(field, name, n);
    // A name of 5 bytes gets its zero at byte 5, and the bytes after it keep their old content; a
    // name of 13 bytes fills the field.
    if (n < RecollectionField::kNameBytes) field[n] = 0;
}

// Removes entry h: the later entries move down one slot, each slot keeping its
// own slot number; the last slot is left empty.
void RemoveEntry(CKaisouDataElement& list, int32_t h) {
    const uint32_t last = static_cast<uint32_t>(kRecollectionSlots - 1);
    for (uint32_t j = static_cast<uint32_t>(h); j < last; ++j) {
        uint8_t* to = list.RecordBytes(j);
        // The slot number is read before the copy overwrites it and put back afterwards. Removing
        // entry 5 moves 6 to 5 and so on up to 119 to 118.
        const uint32_t slotBits = static_cast<uint32_t>(ReadField(to, RecollectionField::slot));
        std::memcpy(to, list.RecordBytes(j + 1), CKaisouDataElement::kRecordBytes);
        WriteFieldRaw(to, RecollectionField::slot, slotBits);
    }
    uint8_t* tail = list.RecordBytes(last);
    const uint32_t slotBits = static_cast<uint32_t>(ReadField(tail, RecollectionField::slot));
    std::memset(tail, 0, CKaisouDataElement::kRecordBytes);
    WriteFieldRaw(tail, RecollectionField::slot, slotBits);
    // Set after the clearing, because the search for a free slot looks for -1.
    WriteField(tail, KaisouDataField::kaisouKind, -1);
}

}  // namespace

// Kind -1 counts the empty slots.
int32_t CountRecollections(CGameData& db, int32_t kind) {
    CKaisouDataElement& list = db.GetKaisouDataElement();
    int32_t n = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kRecollectionSlots); ++i)
        if (KindOf(*list.GetKaisouData(i)) == kind) ++n;
    return n;
}

bool FindRecollectionOfKind0(CGameData& db) { return CountRecollections(db, 0) > 0; }

int32_t RecordRecollection(CGameData& db, int32_t kind, int32_t force, int32_t city, int32_t officer, int32_t flag,
                           int32_t number, const char* name1, const char* name2, const char* name3) {
    // 1. The kind record.
    const CKaisouDataKind* k = kind >= 0 ? db.GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(kind))
                                         : nullptr;
    if (!k) return -1;
    const bool flagged = flag != 0;
    // A flagOnly kind is recorded only with the flag given and an entry of kind 0 already in the
    // list.
    if (k->Get(RecollectionKindField::flagOnly) && !(flagged && FindRecollectionOfKind0(db))) return -1;

    // 2. The entries of this kind.
    CKaisouDataElement& list = db.GetKaisouDataElement();
    int32_t c = 0;
    bool everyFlagged = true;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kRecollectionSlots); ++i) {
        const CKaisouData& e = *list.GetKaisouData(i);
        if (KindOf(e) != kind) continue;
        ++c;
        if (e.Get(RecollectionField::flag) == 0) everyFlagged = false;
    }
    // Without entries everyFlagged is still true, so the count has to be tested too.
    const bool allFlagged = c > 0 && everyFlagged;

    // 3.-5. A full kind admits the entry or not, and drops its oldest entry
    // (unflagged ones first).
    const int32_t g = k->Get(RecollectionKindField::maxEntries);
    if (c >= g) {
        // An ordinary kind refuses only an unflagged entry when all its entries are flagged. A
        // strict kind refuses every unflagged entry, and a flagged one when all its entries are
        // flagged.
        if ((!flagged && allFlagged) || (k->Get(RecollectionKindField::strict) && (allFlagged || !flagged))) return -1;
        int32_t h = -1;
        int64_t best = -1;
        for (uint32_t i = 0; i < static_cast<uint32_t>(kRecollectionSlots); ++i) {
            const CKaisouData& e = *list.GetKaisouData(i);
            if (KindOf(e) != kind) continue;
            // The highest score is dropped. Months from -32768 to 32767 give 98303 down to 32768,
            // so with 65536 added even the newest unflagged entry (98304) beats the oldest flagged
            // one. On a tie the lower slot goes.
            const int64_t score = (0xFFFF - static_cast<int64_t>(e.Get(RecollectionField::month))) +
                                  (e.Get(RecollectionField::flag) == 0 ? 65536 : 0);
            if (score > best) {
                best = score;
                h = static_cast<int32_t>(i);
            }
        }
        // With a limit of 0 or less and no entry of the kind, h stays -1 and nothing is removed.
        if (h >= 0) RemoveEntry(list, h);
    }

    // 6. The first empty slot.
    int32_t slot = -1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kRecollectionSlots) && slot < 0; ++i)
        if (KindOf(*list.GetKaisouData(i)) == -1) slot = static_cast<int32_t>(i);
    // Reached only when nothing was removed, as a removal leaves the last slot empty.
    if (slot < 0) return -1;

    // 7. Write the entry.
    CKaisouData& e = *list.GetKaisouData(static_cast<uint32_t>(slot));
    e.Set(KaisouDataField::kaisouKind, kind);
    // A negative month counter is stored as 0.
    e.Set(RecollectionField::month, std::max(db.GetProgress(ProgressField::monthCounter), 0));
    e.Set(RecollectionField::force, force);
    const int32_t player = RulePlayerForceId(db);
    if (player >= 0 && db.GetForceElement().GetForce(static_cast<uint32_t>(player))) {
        CCityElement& cities = db.GetCityElement();
        // Stores for each city whether the player's force holds it at this moment, so the entry
        // keeps the map as it was. Without a player force these words are not written.
        for (uint32_t ci = 0; ci < CCityElement::kCapacity; ++ci)
            e.Set(RecollectionField::cityWords, cities.GetCity(ci)->GetForceId() == player ? 1 : 0,
                  static_cast<int>(ci));
    }
    e.Set(RecollectionField::city, city);
    e.Set(RecollectionField::officer, officer);
    e.Set(RecollectionField::flag, flagged ? 1 : 0);
    e.Set(RecollectionField::number, number);
    WriteName(e.Record(), 0, name1);
    WriteName(e.Record(), 1, name2);
    WriteName(e.Record(), 2, name3);
    return slot;
}
