// The field tables of facilities, facility types, armies, troop units and the
// recollection entries and kinds: every field fits its record, no two fields
// share a bit, and a setter changes only its own bits.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "data/records/Army.h"
#include "data/records/House.h"
#include "rules/officers/Recollection.h"

namespace {

// Feeds field specs through the shared read and write helpers on plain byte buffers, with no
// database behind them. Families() pairs a record size with the specs that live in that record;
// the first two tests walk that list, while the third picks single fields by hand. The tests share
// no state, so a record type joins the first two by gaining an entry in Families().
struct Family {
    const char* name;
    std::size_t recordBytes;
    std::vector<const FieldSpec*> fields;
};

std::vector<Family> Families() {
    std::vector<const FieldSpec*> recollection(std::begin(RecollectionField::kAll), std::end(RecollectionField::kAll));
    // Both tables describe the same 232-byte record, so they form one family; as two families, a
    // bit claimed by both tables would go unnoticed.
    recollection.insert(recollection.end(), std::begin(KaisouDataField::kAll), std::end(KaisouDataField::kAll));
    return {
        {"house", 20, {std::begin(HouseField::kAll), std::end(HouseField::kAll)}},
        {"houseDesign", 92, {std::begin(HouseDesignField::kAll), std::end(HouseDesignField::kAll)}},
        {"gunzei", 100, {std::begin(GunzeiField::kAll), std::end(GunzeiField::kAll)}},
        {"butai", 32, {std::begin(ButaiField::kAll), std::end(ButaiField::kAll)}},
        {"recollection", 232, recollection},
        {"recollectionKind", 56, {std::begin(RecollectionKindField::kAll), std::end(RecollectionKindField::kAll)}},
    };
}

TEST(UnitRecordFields, FitAndNeverOverlap) {
    for (const Family& fam : Families()) {
        // One entry per 32-bit word of the record; a set bit is already claimed by an earlier
        // field or array element.
        std::vector<uint32_t> owner(fam.recordBytes / 4, 0);
        for (const FieldSpec* f : fam.fields) {
            EXPECT_LE(f->EndOffset(), fam.recordBytes) << fam.name << "." << f->name;
            for (int i = 0; i < f->count; ++i) {
                const std::size_t w = f->ByteOffset(i) / 4;
                // This stops the test instead of carrying on, because owner[w] is indexed next and
                // a field past the record would reach outside the vector.
                ASSERT_LT(w, owner.size()) << fam.name << "." << f->name;
                const uint32_t mask = f->Mask() << f->shift;
                EXPECT_EQ(owner[w] & mask, 0u) << fam.name << "." << f->name << " overlaps in word " << w;
                owner[w] |= mask;
            }
        }
    }
}

TEST(UnitRecordFields, SettersIsolateTheirBits) {
    for (const Family& fam : Families()) {
        for (const FieldSpec* f : fam.fields) {
            for (int i = 0; i < f->count; ++i) {
                std::vector<uint8_t> rec(fam.recordBytes);
                // 31 is odd, so the bytes of a record this short all differ (0x5A, 0x45, ...), and
                // a stray write rarely matches what was there.
                for (std::size_t b = 0; b < rec.size(); ++b) rec[b] = static_cast<uint8_t>(0x5A ^ (b * 31));
                const std::vector<uint8_t> before = rec;
                WriteField(rec.data(), *f, f->maxValue, i);
                // The second write must replace the first completely: a bit left over from the
                // maximum would spoil the read-back of the minimum below.
                WriteField(rec.data(), *f, f->minValue, i);
                const uint32_t mask = f->Mask() << f->shift;
                for (std::size_t w = 0; w < rec.size() / 4; ++w) {
                    // Only the word holding element i may change, and there only under the mask,
                    // so the other elements of an array field are held to their old values too.
                    const uint32_t keep = w == f->ByteOffset(i) / 4 ? ~mask : 0xFFFFFFFFu;
                    EXPECT_EQ(LoadWordLE(rec.data() + w * 4) & keep, LoadWordLE(before.data() + w * 4) & keep)
                        << fam.name << "." << f->name << "[" << i << "] word " << w;
                }
                EXPECT_EQ(ReadField(rec.data(), *f, i), f->minValue) << fam.name << "." << f->name;
            }
        }
    }
}

// A written -1 must not be clamped to the field's minimum: its low bits are stored as ones, which
// a 7-bit unsigned field reads as 127 and a 3-bit one as 7.
TEST(UnitRecordFields, NoneValuesReadBack) {
    struct Case {
        const FieldSpec* field;
        int32_t none;
    };
    // Signed ids read -1; unsigned ones read their all-ones value.
    for (const Case& c : {Case{&GunzeiField::leaderId, -1}, Case{&GunzeiField::targetCityId, -1},
                          Case{&GunzeiField::requestCityId, 127}, Case{&GunzeiField::routeStepA, 7},
                          Case{&HouseField::designId, 255}, Case{&RecollectionField::force, 127},
                          Case{&RecollectionField::officer, 4095}, Case{&KaisouDataField::kaisouKind, -1}}) {
        std::vector<uint8_t> rec(232);
        WriteField(rec.data(), *c.field, -1);
        EXPECT_EQ(ReadField(rec.data(), *c.field), c.none) << c.field->name;
    }
}

}  // namespace
