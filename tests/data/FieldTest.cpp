#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "data/records/Person.h"

namespace {

struct Family {
    const char* name;
    std::size_t recordBytes;
    std::span<const FieldSpec* const> fields;
};

const Family kFamilies[] = {
    {"person", 292, PersonField::kAll},    {"city", 248, CityField::kAll},
    {"district", 84, DistrictField::kAll}, {"force", 800, ForceField::kAll},
    {"forceState", 192, ForceStateField::kAll}, {"item", 76, ItemField::kAll},
    {"actionUnit", 80, ActionUnitField::kAll},
    {"eventSave", 1016, EventSaveField::kAll},
};

// Every field fits its record, and no two fields of a record share a bit.
TEST(FieldTable, FieldsFitTheirRecordAndNeverOverlap) {
    for (const Family& fam : kFamilies) {
        std::vector<uint32_t> owner(fam.recordBytes / 4, 0);
        for (const FieldSpec* f : fam.fields) {
            EXPECT_LE(f->EndOffset(), fam.recordBytes) << fam.name << "." << f->name;
            EXPECT_GE(f->width, 1) << f->name;
            EXPECT_LE(f->shift + f->width, 32) << fam.name << "." << f->name;
            for (int i = 0; i < f->count; ++i) {
                const std::size_t w = f->ByteOffset(i) / 4;
                if (w >= owner.size()) continue;
                const uint32_t mask = f->Mask() << f->shift;
                EXPECT_EQ(owner[w] & mask, 0u) << fam.name << "." << f->name << " overlaps in word " << w;
                owner[w] |= mask;
            }
        }
    }
}

// Setting any field changes only its own bits: every other bit of the record
// keeps the pattern it had.
TEST(FieldTable, SettersIsolateTheirBits) {
    for (const Family& fam : kFamilies) {
        for (const FieldSpec* f : fam.fields) {
            for (int i = 0; i < f->count; ++i) {
                std::vector<uint8_t> rec(fam.recordBytes);
                for (std::size_t b = 0; b < rec.size(); ++b) rec[b] = static_cast<uint8_t>(0xA5 ^ (b * 29));
                const std::vector<uint8_t> before = rec;
                const int32_t value = f->mode == FieldMode::Bool ? 1 : (f->minValue + f->maxValue / 2 > 0 ? 1 : 0);
                WriteField(rec.data(), *f, f->maxValue, i);
                EXPECT_EQ(ReadField(rec.data(), *f, i), f->mode == FieldMode::Bool ? 1 : f->maxValue)
                    << fam.name << "." << f->name << "[" << i << "]";
                WriteField(rec.data(), *f, value, i);
                const std::size_t at = f->ByteOffset(i);
                const uint32_t mask = f->Mask() << f->shift;
                for (std::size_t b = 0; b < rec.size(); ++b) {
                    uint8_t fieldBits = 0;
                    if (b >= at && b < at + 4) fieldBits = static_cast<uint8_t>(mask >> (8 * (b - at)));
                    EXPECT_EQ(rec[b] & ~fieldBits & 0xFF, before[b] & ~fieldBits & 0xFF)
                        << fam.name << "." << f->name << "[" << i << "] touched byte " << b;
                }
            }
        }
    }
}

struct ClampCase {
    const char* what;
    const FieldSpec* field;
    int32_t input;
    int32_t readBack;
    uint32_t storedBits;
};

// The clamping setter by field family: -1 stores the none value, at or below
// the minimum stores the minimum, above the maximum stores the maximum.
TEST(FieldTable, ClampTable) {
    const ClampCase cases[] = {
        // 13-bit place code with none 8191
        {"location -1", &PersonField::location, -1, 8191, 8191},
        {"location -5", &PersonField::location, -5, 0, 0},
        {"location 5000", &PersonField::location, 5000, 2304, 2304},
        {"location 1555", &PersonField::location, 1555, 1555, 1555},
        // 7-bit id, signed read (city district): none reads back -1
        {"city district -1", &CityField::district, -1, -1, 127},
        {"city district 100", &CityField::district, 100, 39, 39},
        {"city district -5", &CityField::district, -5, 0, 0},
        // 7-bit id, unsigned read (officer district)
        {"person district -1", &PersonField::district, -1, 127, 127},
        {"person district 40", &PersonField::district, 40, 39, 39},
        // 12-bit officer id
        {"father -1", &PersonField::father, -1, 4095, 4095},
        {"father 1500", &PersonField::father, 1500, 1499, 1499},
        // 8-bit with none 255
        {"courtRank -1", &PersonField::courtRank, -1, 255, 255},
        {"courtRank 99", &PersonField::courtRank, 99, 81, 81},
        // whole-word ids with -1
        {"spouse -1", &PersonField::spouses, -1, -1, 0xFFFFFFFFu},
        {"spouse 2000", &PersonField::spouses, 2000, 1499, 1499},
        {"spouse -9", &PersonField::spouses, -9, 0, 0},
        // signed years with their own minimum
        {"birthYear -301", &PersonField::birthYear, -301, -300, 0x3FFu & static_cast<uint32_t>(-300)},
        {"birthYear 400", &PersonField::birthYear, 400, 353, 353},
        {"birthYear -1", &PersonField::birthYear, -1, -1, 0x3FF},
        {"serviceStartYear -1000", &PersonField::serviceStartYear, -1000, -350, 0x3FFu & static_cast<uint32_t>(-350)},
        // abilities: minimum 1
        {"leadership 0", &PersonField::leadership, 0, 1, 1},
        {"leadership 150", &PersonField::leadership, 150, 100, 100},
        // counters below the field width
        {"stipend 6000", &PersonField::stipend, 6000, 5000, 5000},
        {"troops 2000000", &CityField::troops, 2000000, 999999, 999999},
        {"rams 600", &CityField::rams, 600, 500, 500},
        {"statusMonth 40000", &PersonField::statusMonth, 40000, 32767, 32767},
        {"gold 2^31-1", &DistrictField::gold, 2147483647, 10000000, 10000000},
        {"publicOrder 5000", &CityField::publicOrder, 5000, 1000, 1000},
        // flags
        {"hasActed -7", &PersonField::hasActed, -7, 1, 1},
        {"hasActed 0", &PersonField::hasActed, 0, 0, 0},
        {"sex 5", &PersonField::sex, 5, 1, 1},
        {"sex -1", &PersonField::sex, -1, 0, 0},
        // raw words
        {"skill -7", &PersonField::skills, -7, -7, 0xFFFFFFF9u},
        // progress record
        {"monthCounter -3", &ProgressField::monthCounter, -3, 0, 0},
        {"forceOrder -1", &ProgressField::forceOrder, -1, -1, 0xFFFFFFFFu},
        {"coalitionTarget -1", &ProgressField::coalitionTarget, -1, 127, 127},
    };
    for (const ClampCase& c : cases) {
        std::array<uint8_t, 800> rec{};
        EXPECT_EQ(WriteField(rec.data(), *c.field, c.input), c.readBack) << c.what;
        EXPECT_EQ(ReadField(rec.data(), *c.field), c.readBack) << c.what;
        const uint32_t word = LoadWordLE(rec.data() + c.field->ByteOffset());
        EXPECT_EQ((word >> c.field->shift) & c.field->Mask(), c.storedBits) << c.what;
    }
}

TEST(FieldTable, AddersClampTheSum) {
    std::array<uint8_t, 248> city{};
    WriteField(city.data(), CityField::troops, 999990);
    EXPECT_EQ(AddField(city.data(), CityField::troops, 100), 999999);
    EXPECT_EQ(AddField(city.data(), CityField::troops, -2000000), 0);
    std::array<uint8_t, 84> district{};
    WriteField(district.data(), DistrictField::gold, 9999999);
    EXPECT_EQ(AddField(district.data(), DistrictField::gold, 2147483647), 10000000);  // no overflow
    EXPECT_EQ(AddField(district.data(), DistrictField::gold, INT32_MIN), 0);
}

TEST(FieldTable, EntriesOutsideAnArrayAreIgnored) {
    std::array<uint8_t, 292> rec{};
    rec.fill(0x11);
    const auto before = rec;
    WriteField(rec.data(), PersonField::spouses, 5, 3);   // only 3 spouses
    WriteField(rec.data(), PersonField::spouses, 5, -1);
    EXPECT_EQ(rec, before);
    EXPECT_EQ(ReadField(rec.data(), PersonField::spouses, 3), 0);
}

TEST(FieldTable, TextIsCutAndTerminatedInsideItsField) {
    std::array<uint8_t, 292> rec{};
    rec.fill(0x77);
    WriteText(rec.data(), PersonField::familyName, "ABCDE");  // five bytes into a 5-byte field
    EXPECT_EQ(ReadText(rec.data(), PersonField::familyName), "ABCD");
    EXPECT_EQ(rec[13], 0);
    EXPECT_EQ(rec[14], 0x77);  // the reading that follows is not touched
    EXPECT_EQ(rec[8], 0x77);   // nor the given name before it
    WriteText(rec.data(), PersonField::familyName, std::string_view("X\0YZ", 4));
    EXPECT_EQ(ReadText(rec.data(), PersonField::familyName), "X");
    // A field without a terminator reads as its whole length.
    std::array<uint8_t, 292> raw{};
    std::memcpy(raw.data() + 9, "PQRST", 5);
    EXPECT_EQ(ReadText(raw.data(), PersonField::familyName), "PQRST");
}

// Names longer than their field are cut on a character boundary: the first half of a
// double-byte character never stays in front of the terminator. The family name field
// holds four bytes of text.
TEST(FieldTable, OverlongNamesAreCutOnCharacterBoundaries) {
    struct Case {
        const char* what;
        std::string_view text;
        std::string_view kept;
    };
    const Case cases[] = {
        {"cut inside the second kanji", "A\x93\x63\x92\x86", "A\x93\x63"},
        {"cut inside a kanji whose second byte is a backslash", "A\x95\x5C\x95\x5C", "A\x95\x5C"},
        {"cut inside the third of three kanji", "\x93\x63\x92\x86\x8A\x4F", "\x93\x63\x92\x86"},
        {"cut inside a kanji after three ASCII letters", "ABC\x93\x63", "ABC"},
        {"two kanji that fill the field exactly", "\x93\x63\x92\x86", "\x93\x63\x92\x86"},
        {"half-width katakana are single bytes", "\xB1\xB2\xB3\xB4\xB5", "\xB1\xB2\xB3\xB4"},
        {"kanji then katakana cut at a single byte", "\x93\x63\xB1\xB2\xB3", "\x93\x63\xB1\xB2"},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 292> rec{};
        rec.fill(0x77);
        WriteText(rec.data(), PersonField::familyName, c.text);
        EXPECT_EQ(ReadText(rec.data(), PersonField::familyName), c.kept) << c.what;
        EXPECT_EQ(rec[9 + c.kept.size()], 0) << c.what;
        EXPECT_EQ(rec[14], 0x77) << c.what;  // the field after is untouched
        EXPECT_EQ(rec[8], 0x77) << c.what;   // and the one before
    }
}

// A text read from a file that fills its field without a terminator is ended before its
// last byte, dropping a double-byte character cut by that end; the field's tail is zero.
TEST(FieldTable, UnterminatedTextsEndOnCharacterBoundaries) {
    struct Case {
        const char* what;
        std::string_view bytes;  // exactly five, no terminator
        std::string_view kept;
    };
    const Case cases[] = {
        {"a kanji across the last byte", "ABC\x93\x63", "ABC"},
        {"a kanji with a backslash second byte across the last byte", "\x93\x63" "A\x95\x5C", "\x93\x63" "A"},
        {"a whole kanji before the last byte", "AB\x93\x63" "D", "AB\x93\x63"},
        {"single bytes", "PQRST", "PQRS"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.bytes.size(), 5u) << c.what;
        std::array<uint8_t, 292> rec{};
        rec.fill(0x66);
        std::memcpy(rec.data() + 9, c.bytes.data(), 5);
        TerminateTexts(rec.data(), PersonField::kTexts);
        EXPECT_EQ(ReadText(rec.data(), PersonField::familyName), c.kept) << c.what;
        for (std::size_t i = c.kept.size(); i < 5; ++i) EXPECT_EQ(rec[9 + i], 0) << c.what << " byte " << i;
        EXPECT_EQ(rec[14], 0x66) << c.what;
    }
    // A terminated text stays byte for byte, the bytes after its terminator included.
    std::array<uint8_t, 292> rec{};
    rec.fill(0x66);
    std::memcpy(rec.data() + 9, "A\0\x93\x63\x92", 5);
    const auto before = rec;
    TerminateTextField(rec.data() + 9, 5);
    EXPECT_EQ(rec, before);
}

TEST(FieldTable, NullRecordsReadZeroAndWriteNothing) {
    EXPECT_EQ(ReadField(nullptr, PersonField::location), 0);
    EXPECT_EQ(WriteField(nullptr, PersonField::location, 5), 0);
    EXPECT_EQ(ReadText(nullptr, PersonField::givenName), "");
}

}  // namespace
