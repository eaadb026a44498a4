// Table checks of a record's field list: each row names a field with the
// position, width, sign, setter range and none value the record layout gives
// it; CheckFieldRow writes through the real reader and setter into a scratch
// record and verifies where the bits land, that no other bit moves, how the
// setter clamps and what -1 stores.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/Field.h"

inline constexpr int32_t kNoNone = INT32_MIN;

struct FieldRow {
    const FieldSpec* field;
    int word;        // word of entry 0
    int lo, hi;      // bits inside the word
    bool isSigned;   // read with sign extension
    int32_t min;     // setter range
    int32_t max;
    int32_t none;    // what -1 stores as it reads back, kNoNone when -1 clamps
    int count = 1;   // array entries
    int stride = 1;  // words between entries
};

struct TextRow {
    const TextSpec* text;
    int offset;
    int length;  // bytes, terminator included
};

namespace record_check_detail {

inline uint32_t Word(const std::vector<uint8_t>& r, int w) { return LoadWordLE(r.data() + 4 * w); }

// Every word except w equals fill.
inline void ExpectOtherWords(const std::vector<uint8_t>& r, int w, uint32_t fill, const std::string& where) {
    for (int k = 0; k < static_cast<int>(r.size() / 4); ++k) {
        if (k == w) continue;
        ASSERT_EQ(Word(r, k), fill) << where << ": word " << k << " changed";
    }
}

}  // namespace record_check_detail

inline void CheckFieldRow(const FieldRow& row, std::size_t recordBytes) {
    using namespace record_check_detail;
    const FieldSpec& f = *row.field;
    const std::string name = f.name;
    ASSERT_EQ(f.count, row.count) << name;
    if (row.count > 1) {
        ASSERT_EQ(f.stride, row.stride) << name;
    }
    ASSERT_LE(f.EndOffset(), recordBytes) << name;
    const int width = row.hi - row.lo + 1;
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    for (int i = 0; i < row.count; ++i) {
        const int w = row.word + i * row.stride;
        const std::string where = name + "[" + std::to_string(i) + "]";
        // Position: all ones into a zero record sets exactly bits lo..hi of word w.
        std::vector<uint8_t> r(recordBytes, 0);
        WriteFieldRaw(r.data(), f, 0xFFFFFFFFu, i);
        ASSERT_EQ(Word(r, w), mask << row.lo) << where;
        ExpectOtherWords(r, w, 0, where);
        // Isolation: writing 0 into a record of ones clears only those bits.
        std::vector<uint8_t> ones(recordBytes, 0xFF);
        WriteField(ones.data(), f, row.min <= 0 && row.max >= 0 ? 0 : row.min, i);
        ASSERT_EQ(Word(ones, w) | (mask << row.lo), 0xFFFFFFFFu) << where;
        ExpectOtherWords(ones, w, 0xFFFFFFFFu, where);
        // Sign: the top stored bit reads negative only for signed fields.
        std::memset(r.data(), 0, r.size());
        WriteFieldRaw(r.data(), f, 1u << (width - 1), i);
        if (row.isSigned && width < 32) {
            ASSERT_LT(ReadField(r.data(), f, i), 0) << where;
        } else if (width < 32) {
            ASSERT_GT(ReadField(r.data(), f, i), 0) << where;
        }
        if (f.mode == FieldMode::Bool) {
            // Flags: any non-zero value stores 1.
            for (int32_t v : {1, 2, 5, -1, INT32_MIN}) ASSERT_EQ(WriteField(r.data(), f, v, i), 1) << where << " " << v;
            ASSERT_EQ(WriteField(r.data(), f, 0, i), 0) << where;
            continue;
        }
        if (f.mode == FieldMode::Raw) {
            // Raw fields store the value's low bits without a clamp.
            const int32_t big = static_cast<int32_t>(mask >> 1);
            ASSERT_EQ(WriteField(r.data(), f, big, i), big) << where;
            ASSERT_EQ(WriteField(r.data(), f, 0, i), 0) << where;
            if (width == 32) {
                ASSERT_EQ(WriteField(r.data(), f, -12345, i), -12345) << where;
            }
            continue;
        }
        // Clamps: the ends round-trip, values beyond them store the end.
        ASSERT_EQ(WriteField(r.data(), f, row.min, i), row.min) << where;
        ASSERT_EQ(WriteField(r.data(), f, row.max, i), row.max) << where;
        if (row.max < INT32_MAX) {
            ASSERT_EQ(WriteField(r.data(), f, row.max + 1, i), row.max) << where;
        }
        if (row.max < INT32_MAX - 1000) {
            ASSERT_EQ(WriteField(r.data(), f, row.max + 1000, i), row.max) << where;
        }
        if (row.min > INT32_MIN + 1 && row.min - 1 != -1) {
            ASSERT_EQ(WriteField(r.data(), f, row.min - 1, i), row.min) << where;
        }
        if (row.min > INT32_MIN + 1000) {
            ASSERT_EQ(WriteField(r.data(), f, row.min - 1000, i), row.min) << where;
        }
        // None: -1 stores the all-ones value, or is clamped like any other value.
        const int32_t expectNone = row.none != kNoNone ? row.none : (row.min > -1 ? row.min : -1);
        ASSERT_EQ(WriteField(r.data(), f, -1, i), expectNone) << where;
        if (row.none != kNoNone) {
            ASSERT_EQ(FieldNoneValue(f), row.none) << where;
        }
    }
    // Entries outside the array read 0 and write nothing.
    std::vector<uint8_t> r(recordBytes, 0x5A);
    const std::vector<uint8_t> before = r;
    WriteField(r.data(), f, 1, row.count);
    WriteField(r.data(), f, 1, -1);
    ASSERT_EQ(r, before) << name;
    ASSERT_EQ(ReadField(r.data(), f, row.count), 0) << name;
}

inline void CheckTextRow(const TextRow& row, std::size_t recordBytes) {
    const TextSpec& t = *row.text;
    ASSERT_EQ(t.offset, row.offset) << t.name;
    ASSERT_EQ(t.length, row.length) << t.name;
    ASSERT_LE(t.EndOffset(), recordBytes) << t.name;
    std::vector<uint8_t> r(recordBytes, 0x7E);
    const std::string longText(static_cast<std::size_t>(row.length) + 10, 'x');
    WriteText(r.data(), t, longText);
    // At most length - 1 bytes, then the terminator; nothing outside the field moves.
    EXPECT_EQ(ReadText(r.data(), t), std::string(static_cast<std::size_t>(row.length) - 1, 'x')) << t.name;
    EXPECT_EQ(r[static_cast<std::size_t>(row.offset + row.length - 1)], 0) << t.name;
    if (row.offset > 0) {
        EXPECT_EQ(r[static_cast<std::size_t>(row.offset - 1)], 0x7E) << t.name;
    }
    if (static_cast<std::size_t>(row.offset + row.length) < recordBytes) {
        EXPECT_EQ(r[static_cast<std::size_t>(row.offset + row.length)], 0x7E) << t.name;
    }
}

// Every field of a record kind's kAll list appears in the rows (so a field
// added to the record is also added to its table).
template <std::size_t N>
void ExpectRowsCover(const FieldSpec* const (&all)[N], const std::vector<FieldRow>& rows) {
    for (const FieldSpec* f : all) {
        bool found = false;
        for (const FieldRow& r : rows) found = found || r.field == f;
        EXPECT_TRUE(found) << f->name << " has no row";
    }
}
