// The officer record's field table against the 292-byte layout.
#include <gtest/gtest.h>

#include "data/records/Person.h"
#include "tests/data/RecordFieldCheck.h"

namespace {

using namespace PersonField;

// Each row gives the field, its 32-bit word, first and last bit, whether the bits are signed, the
// lowest and highest value, the value for none and, for arrays, the entry count. An unsigned field
// stores none as all ones in its own width: father has 12 bits, so 4095; district has 7, so 127.
// An array takes one word per entry, so skills with 20 entries fills words 19 to 38 and bravery
// follows at 39. The 0 to 0 range of skills is no clamp: the query tests store 9 there and read it
// back.
const std::vector<FieldRow> kPersonRows = {
    {&id, 0, 0, 11, false, 0, 1499, kNoNone},
    {&sex, 15, 0, 1, false, 0, 1, kNoNone},
    {&face, 15, 2, 13, false, 0, 1999, kNoNone},
    {&birthYear, 16, 0, 9, true, -300, 353, kNoNone},
    {&appearanceYear, 16, 10, 19, true, -300, 353, kNoNone},
    {&deathYear, 16, 20, 29, true, -300, 353, kNoNone},
    {&deathCause, 16, 30, 31, false, 0, 3, kNoNone},
    {&leadership, 17, 0, 7, true, 1, 100, kNoNone},
    {&war, 17, 8, 15, true, 1, 100, kNoNone},
    {&intelligence, 17, 16, 23, true, 1, 100, kNoNone},
    {&politics, 17, 24, 31, true, 1, 100, kNoNone},
    {&troopType, 18, 0, 7, true, 0, 17, kNoNone},
    {&tactic, 18, 8, 16, false, 0, 254, kNoNone},
    {&skills, 19, 0, 31, true, 0, 0, kNoNone, 20},
    {&bravery, 39, 0, 2, false, 0, 3, kNoNone},
    {&courtRank, 39, 3, 10, false, 0, 81, 255},
    {&status, 39, 11, 14, false, 0, 6, kNoNone},
    {&compatibility, 39, 15, 23, false, 0, 149, kNoNone},
    {&bloodline, 40, 0, 11, false, 0, 1499, 4095},
    {&father, 40, 12, 23, false, 0, 1499, 4095},
    {&mother, 41, 0, 11, false, 0, 1499, 4095},
    {&spouses, 42, 0, 31, true, 0, 1499, -1, 3},
    {&swornGroup, 45, 0, 11, false, 0, 1499, 4095},
    {&liked, 46, 0, 31, true, 0, 1499, -1, 5},
    {&disliked, 51, 0, 31, true, 0, 1499, -1, 5},
    {&trait56, 56, 0, 5, false, 0, 16, kNoNone},
    {&voice, 56, 6, 12, false, 0, 44, kNoNone},
    {&honour, 56, 21, 24, false, 0, 4, kNoNone},
    {&loyalty, 57, 0, 8, false, 0, 255, kNoNone},
    {&stipend, 57, 9, 24, false, 0, 5000, kNoNone},
    {&serviceStartYear, 58, 0, 9, true, -350, 350, kNoNone},
    {&district, 58, 10, 16, false, 0, 39, 127},
    {&location, 58, 17, 29, false, 0, 2304, 8191},
    {&house, 59, 0, 9, false, 0, 479, 1023},
    {&hasActed, 59, 10, 10, false, 0, 1, kNoNone},
    {&refusedForce, 59, 11, 17, false, 0, 39, 127},
    {&injury, 59, 18, 20, false, 0, 2, kNoNone},
    {&grade, 59, 21, 23, false, 0, 3, kNoNone},
    {&statusMonth, 60, 0, 15, true, 0, 32767, kNoNone},
    {&growthLeadership, 61, 0, 7, true, -128, 127, kNoNone},
    {&growthWar, 61, 8, 15, true, -128, 127, kNoNone},
    {&growthIntelligence, 61, 16, 23, true, -128, 127, kNoNone},
    {&growthPolitics, 61, 24, 31, true, -128, 127, kNoNone},
    {&savedFlag, 62, 0, 0, false, 0, 1, kNoNone},
    {&initValue, 62, 1, 8, false, 0, 255, kNoNone},
    {&hisaku, 63, 0, 31, true, 0, 59, -1, 5},
    {&tribeFlags, 68, 0, 5, false, 0, 63, kNoNone},
    {&foreignDistrict, 68, 6, 13, false, 0, 254, 255},
};

// These are byte offsets and byte lengths, unlike the word numbers above. The texts lie back to
// back: 4 + 5 = 9, 9 + 5 = 14, 14 + 25 = 39, 39 + 5 = 44, and the last ends before byte 57, ahead
// of word 15 at byte 60.
const std::vector<TextRow> kPersonTexts = {
    {&givenName, 4, 5}, {&familyName, 9, 5}, {&nameReading, 14, 25}, {&courtesyName, 39, 5},
    {&courtesyNameReading, 44, 13},
};

TEST(PersonFields, EveryFieldSitsWhereTheRecordPutsItAndClampsAsItsSetter) {
    for (const FieldRow& row : kPersonRows) {
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, CPerson::kRecordBytes);
    }
    // The loop sees only fields that have a row, so kAll is held against the table in a step of
    // its own.
    ExpectRowsCover(kAll, kPersonRows);
}

TEST(PersonFields, TextsHoldTheirLengthLessTheTerminator) {
    for (const TextRow& row : kPersonTexts) CheckTextRow(row, CPerson::kRecordBytes);
}

// A script number is not the word number: sex is 6 but sits in word 15. Array fields take one
// number per entry, so skills starts at 19 and bravery comes 20 later at 39. The list is a
// selection; father, for one, has no row.
TEST(PersonFields, EventScriptNumbers) {
    struct Row {
        const FieldSpec* field;
        int script;
    };
    const Row rows[] = {{&id, 0},           {&sex, 6},          {&face, 7},         {&birthYear, 9},
                        {&deathCause, 12},  {&leadership, 13},  {&politics, 16},    {&troopType, 17},
                        {&tactic, 18},      {&skills, 19},      {&bravery, 39},     {&courtRank, 40},
                        {&status, 41},      {&compatibility, 42}, {&bloodline, 43}, {&mother, 45},
                        {&spouses, 46},     {&swornGroup, 49},  {&liked, 50},       {&disliked, 55},
                        {&trait56, 60},     {&voice, 61},       {&honour, 63},      {&stipend, 65},
                        {&district, 67},    {&location, 68},    {&house, 69},       {&hasActed, 70},
                        {&grade, 73},       {&statusMonth, 74}};
    for (const Row& r : rows) EXPECT_EQ(r.field->script, r.script) << r.field->name;
}

// The setter table of the officer record, value by value.
TEST(PersonFields, SetterCases) {
    struct Case {
        const FieldSpec* field;
        int32_t value;
        int32_t stored;
    };
    // In a field with a none value, -1 means none and is stored as such, while lower numbers clamp
    // to the minimum: courtRank turns -1 into 255 but -9 into 0. Without a none value -1 is just
    // too low, so statusMonth stores 0.
    const Case cases[] = {
        {&sex, -5, 0},          {&sex, 7, 1},           {&leadership, 0, 1},     {&leadership, -7, 1},
        {&war, 101, 100},       {&troopType, 18, 17},   {&bravery, 9, 3},        {&stipend, 6000, 5000},
        {&serviceStartYear, -351, -350}, {&serviceStartYear, 351, 350}, {&face, 2000, 1999},
        {&birthYear, -301, -300}, {&deathYear, 354, 353}, {&tactic, 255, 254}, {&courtRank, -1, 255},
        {&courtRank, 82, 81},   {&courtRank, -9, 0},    {&compatibility, 150, 149}, {&father, -1, 4095},
        {&father, 1500, 1499},  {&father, -3, 0},       {&trait56, 17, 16},      {&voice, 45, 44},
        {&honour, 5, 4},        {&loyalty, 300, 255},   {&district, -1, 127},    {&district, 40, 39},
        {&refusedForce, -1, 127}, {&location, 5000, 2304}, {&location, -1, 8191}, {&injury, 3, 2},
        {&grade, 4, 3},         {&statusMonth, -1, 0},  {&hasActed, 7, 1},       {&hisaku, 60, 59},
        {&hisaku, -1, -1},      {&hisaku, -2, 0},       {&spouses, 2000, 1499},
    };
    for (const Case& c : cases) {
        // A new zeroed record for each case keeps one write from affecting the next.
        std::vector<uint8_t> r(CPerson::kRecordBytes, 0);
        // The value compared is the one WriteField returns, which has to be the stored value and
        // not the argument.
        EXPECT_EQ(WriteField(r.data(), *c.field, c.value), c.stored) << c.field->name << " " << c.value;
    }
}

}  // namespace
