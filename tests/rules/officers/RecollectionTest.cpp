/*
 * Checks how recollections are stored in a list of 120 slots, where each kind has its own entry
 * limit and its own admission rules. The fixture empties the list and gives 100 kinds a limit of
 * 30; tests then tighten single kinds, place existing entries directly and record a new one
 * through the rule. RecordRecollection returns the slot written, or -1 when it refuses. When a
 * kind is full, one of its entries is dropped, the later ones move down a slot and the new entry
 * goes into the first free slot behind them. Expected officer numbers show which entries survived
 * and where they ended up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/officers/Recollection.h"
#include "tests/data/SmallWorld.h"

namespace {

constexpr int kRecollectionMonth = 40;

class Recollection : public SmallWorld {
public:
    void SetUp() override {
        SmallWorld::SetUp();
        InstallPlayerForce();
        // New entries get month 40, which is later than the months placed by hand in the tests of
        // a full kind, so there the existing entries are the older ones.
        db->SetProgress(ProgressField::monthCounter, kRecollectionMonth);
        // An empty list whose slots carry their own numbers, and kinds without limits.
        CKaisouDataElement& list = db->GetKaisouDataElement();
        std::memset(list.Block().data(), 0, list.Block().size());
        for (uint32_t i = 0; i < 120; ++i) {
            CKaisouData& e = *list.GetKaisouData(i);
            e.Set(RecollectionField::slot, static_cast<int32_t>(i));
            // An empty slot is marked by kind -1. The zeroed block alone would not do, because 0
            // is a real kind and all 120 slots would count as entries of it.
            e.Set(KaisouDataField::kaisouKind, -1);
        }
        CKaisouDataKindElement& kinds = db->GetKaisouDataKindElement();
        std::memset(kinds.Block().data(), 0, kinds.Block().size());
        // Kinds run from 0 to 99. A limit of 30 with both switches off keeps the admission rules
        // out of the way until a test calls Kind again.
        for (int k = 0; k < 100; ++k) Kind(k, 30, false, false);
    }
    void Kind(int k, int maxEntries, bool strict, bool flagOnly) {
        CKaisouDataKind& kind = *db->GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
        kind.SetText(KaisouDataKindField::name, "K");
        kind.Set(RecollectionKindField::maxEntries, maxEntries);
        kind.Set(RecollectionKindField::strict, strict);
        kind.Set(RecollectionKindField::flagOnly, flagOnly);
    }
    CKaisouData& Entry(int slot) { return *db->GetKaisouDataElement().GetKaisouData(static_cast<uint32_t>(slot)); }
    // An existing entry written directly.
    void Put(int slot, int kind, int month, bool flag, int officer = 0) {
        CKaisouData& e = Entry(slot);
        e.Set(KaisouDataField::kaisouKind, kind);
        e.Set(RecollectionField::month, month);
        e.Set(RecollectionField::flag, flag);
        e.Set(RecollectionField::officer, officer);
    }
    // Uses force 1, city 2, number 0 and no names. The default officer 7 serves where a refusal is
    // expected or the officer does not matter; other tests pass 77 or 78 to recognise the new
    // entry.
    int Record(int kind, bool flag, int officer = 7) {
        return RecordRecollection(*db, kind, 1, 2, officer, flag ? 1 : 0, 0, nullptr, nullptr, nullptr);
    }
    int OfficerAt(int slot) { return Entry(slot).Get(RecollectionField::officer); }
};

TEST_F(Recollection, AnEntryIsWrittenWithEveryField) {
    Force(0).Set(ForceField::isPlayer, 1);
    const int playerCapital = 0;  // force 0 holds city 0 in the small world
    ASSERT_EQ(builder.ForceOfCity(playerCapital), 0);
    Entry(1).Set(RecollectionField::cityWords, 5, 7);  // stale words are rewritten
    // Occupies slot 0, so the new entry has to go into slot 1, where the stale city word waits.
    Put(0, 9, 1, false);
    const char name13[] = "ABCDEFGHIJKLM";  // exactly 13 bytes
    const int slot = RecordRecollection(*db, 5, 3, 4, 12, 1, 250, "Short", name13, nullptr);
    ASSERT_EQ(slot, 1);
    CKaisouData& e = Entry(1);
    EXPECT_EQ(e.Get(KaisouDataField::kaisouKind), 5);
    EXPECT_EQ(e.Get(RecollectionField::slot), 1);
    EXPECT_EQ(e.Get(RecollectionField::month), kRecollectionMonth);
    EXPECT_EQ(e.Get(RecollectionField::force), 3);
    EXPECT_EQ(e.Get(RecollectionField::city), 4);
    EXPECT_EQ(e.Get(RecollectionField::officer), 12);
    EXPECT_EQ(e.Get(RecollectionField::flag), 1);
    EXPECT_EQ(e.Get(RecollectionField::number), 250);
    // Each city word is 1 when the player's force holds the city and 0 otherwise, so the stale 5
    // at index 7 must be gone too.
    for (int c = 0; c < 40; ++c)
        EXPECT_EQ(e.Get(RecollectionField::cityWords, c), builder.ForceOfCity(c) == 0 ? 1 : 0) << c;
    EXPECT_EQ(e.GetText(RecollectionField::name1), "Short");
    // A 13-byte name fills its field without a terminator; readers stop at the field's end.
    EXPECT_EQ(e.GetText(RecollectionField::name2), "ABCDEFGHIJKLM");
    EXPECT_EQ(e.Record()[RecollectionField::name2.offset + 12], 'M');
    EXPECT_EQ(e.GetText(RecollectionField::name3), "");
    EXPECT_EQ(CountRecollections(*db, 5), 1);
}

TEST_F(Recollection, WithoutAPlayerForceTheCityWordsStay) {
    // No force is marked as player here, so the old value 5 of word 7 survives the recording.
    Entry(0).Set(RecollectionField::cityWords, 5, 7);
    ASSERT_EQ(Record(5, false), 0);
    EXPECT_EQ(Entry(0).Get(RecollectionField::cityWords, 7), 5);
}

TEST_F(Recollection, ValuesAreClamped) {
    WriteFieldRaw(db->ProgressBlock().data(), ProgressField::monthCounter, 0xFFFFu);  // reads -1
    // Force -1 ends up at the upper bound 127 and not at 0, unlike month and number, whose
    // negative values become 0. City 60 becomes 39, officer 2000 becomes 1499 and flag 7 becomes
    // 1.
    ASSERT_EQ(RecordRecollection(*db, 5, -1, 60, 2000, 7, -5, nullptr, nullptr, nullptr), 0);
    CKaisouData& e = Entry(0);
    EXPECT_EQ(e.Get(RecollectionField::month), 0);
    EXPECT_EQ(e.Get(RecollectionField::force), 127);
    EXPECT_EQ(e.Get(RecollectionField::city), 39);
    EXPECT_EQ(e.Get(RecollectionField::officer), 1499);
    EXPECT_EQ(e.Get(RecollectionField::flag), 1);
    EXPECT_EQ(e.Get(RecollectionField::number), 0);
}

TEST_F(Recollection, KindsWithoutRecordAreIgnored) {
    EXPECT_EQ(Record(100, true), -1);
    EXPECT_EQ(Record(-1, true), -1);
    // Counting kind -1 counts the empty slots; all 120 are still empty, so neither refused call
    // wrote anything.
    EXPECT_EQ(CountRecollections(*db, -1), 120);
}

TEST_F(Recollection, AFullKindOfFlaggedEntriesRefusesAnUnflaggedOne) {
    Kind(5, 3, false, false);
    // Months 10, 11 and 12 make slot 0 the oldest. Once it is dropped, officers 101 and 102 move
    // to slots 0 and 1 and the new entry takes slot 2.
    for (int s = 0; s < 3; ++s) Put(s, 5, 10 + s, true, 100 + s);
    EXPECT_EQ(Record(5, false), -1);
    EXPECT_EQ(CountRecollections(*db, 5), 3);
    // A flagged one replaces the oldest.
    EXPECT_EQ(Record(5, true, 77), 2);
    EXPECT_EQ(CountRecollections(*db, 5), 3);
    EXPECT_EQ(OfficerAt(0), 101);
    EXPECT_EQ(OfficerAt(1), 102);
    EXPECT_EQ(OfficerAt(2), 77);
}

TEST_F(Recollection, TheOldestUnflaggedEntryIsDroppedFirst) {
    Kind(5, 3, false, false);
    Put(0, 5, 1, true, 100);   // oldest, but flagged
    Put(1, 5, 10, false, 101);
    Put(2, 9, 2, false, 200);  // another kind
    Put(3, 5, 3, false, 102);  // the oldest unflagged
    // Month 3 loses against month 10, and the older month 1 is protected by its flag. The dropped
    // entry was the last one in use, so nothing else moves and slot 3 is filled again.
    EXPECT_EQ(Record(5, false, 77), 3);
    EXPECT_EQ(OfficerAt(0), 100);
    EXPECT_EQ(OfficerAt(1), 101);
    EXPECT_EQ(OfficerAt(2), 200);
    EXPECT_EQ(OfficerAt(3), 77);
    EXPECT_EQ(CountRecollections(*db, 5), 3);
    EXPECT_EQ(CountRecollections(*db, 9), 1);
}

TEST_F(Recollection, EqualAgesDropTheFirst) {
    Kind(5, 2, false, false);
    Put(0, 5, 4, false, 100);
    Put(1, 5, 4, false, 101);
    // Both entries are of month 4, so the lower slot goes: officer 101 moves from slot 1 to 0 and
    // the new entry takes slot 1.
    EXPECT_EQ(Record(5, false, 77), 1);
    EXPECT_EQ(OfficerAt(0), 101);
    EXPECT_EQ(OfficerAt(1), 77);
}

TEST_F(Recollection, StrictAdmission) {
    Kind(5, 2, true, false);
    Put(0, 5, 1, true, 100);
    Put(1, 5, 5, false, 101);
    EXPECT_EQ(Record(5, false), -1);       // strict: unflagged never enters a full kind
    EXPECT_EQ(Record(5, true, 77), 1);     // flagged replaces the oldest unflagged
    EXPECT_EQ(OfficerAt(0), 100);
    EXPECT_EQ(OfficerAt(1), 77);
    EXPECT_EQ(Record(5, true, 78), -1);    // all flagged now: strict refuses
    EXPECT_EQ(CountRecollections(*db, 5), 2);
}

TEST_F(Recollection, FlagOnlyKindsNeedTheFlagAndAKind0Entry) {
    Kind(6, 5, false, true);
    EXPECT_EQ(Record(6, true), -1);
    EXPECT_FALSE(FindRecollectionOfKind0(*db));
    // Any slot will do for the entry of kind 0. It sits in slot 10, so the later recording still
    // finds slot 0 free.
    Put(10, 0, 0, false);
    EXPECT_TRUE(FindRecollectionOfKind0(*db));
    EXPECT_EQ(Record(6, false), -1);
    EXPECT_EQ(Record(6, true), 0);
}

TEST_F(Recollection, AFullListEvictsTheOldestAndStoresTheNewEntryOnce) {
    Kind(7, 1, false, false);
    Kind(8, 30, false, false);
    Put(0, 7, 5, false, 100);
    // Slot 1 holds month 1, older than the month 5 in slot 0. Slot 0 is dropped all the same,
    // because only entries of the recorded kind, here 7, compete.
    for (int s = 1; s < 120; ++s) Put(s, 8, s, false, 1000 + s);
    const int slot = Record(7, false, 77);
    EXPECT_EQ(slot, 119);
    // Everything after the dropped entry moved down one slot, keeping the slot numbers.
    for (int s = 0; s < 119; ++s) {
        EXPECT_EQ(OfficerAt(s), 1000 + s + 1) << s;
        EXPECT_EQ(Entry(s).Get(RecollectionField::slot), s);
    }
    EXPECT_EQ(OfficerAt(119), 77);
    EXPECT_EQ(Entry(119).Get(RecollectionField::slot), 119);
    EXPECT_EQ(CountRecollections(*db, 7), 1);
    EXPECT_EQ(CountRecollections(*db, 8), 119);  // no duplicate of the last entry
}

TEST_F(Recollection, AFullListWithRoomInTheKindRecordsNothing) {
    for (int s = 0; s < 120; ++s) Put(s, s < 10 ? 8 : 9, s, false, s);
    Kind(8, 31, false, false);  // 10 entries of kind 8, room for more
    // Eviction depends on the kind being full, not the list. With 10 of 31 entries nothing is
    // dropped, no slot is free, and even a flagged entry is refused.
    EXPECT_EQ(Record(8, true), -1);
    EXPECT_EQ(CountRecollections(*db, 8), 10);
}

}  // namespace
