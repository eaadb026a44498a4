/*
 * Turns one officer record of the older format into a present record, its created-officer word and
 * its biography block. The target is filled in place: names and readings first, then numbers from
 * fixed source offsets, with tactic and skill flag looked up in two tables by the same skill id.
 * The record is clamped before its abilities key the draw of the secret plans. The biography comes
 * last, with its carriage returns removed and its length capped.
 */
#include "editor/PreviousTitleOfficer.h"

#include <array>
#include <cstring>
#include <string>

#include "data/GameData.h"
#include "data/records/UserMade.h"
#include "frame/text/SjisString.h"
#include "rules/officers/OfficerRules.h"

namespace PF = PersonField;

namespace {

int32_t Value(const uint8_t* source, std::size_t offset) { return static_cast<int32_t>(LoadWordLE(source + offset)); }

// The tactic table: skill ids -1 to 99 to tactic ids; -2 leaves it to the character value.
struct TacticSkills {
    int32_t tactic;
    std::initializer_list<int32_t> skills;
};
// No skill id stands in two rows, so the row order does not matter; an id in no row leaves the
// tactic to the character value.
const TacticSkills kTacticTable[] = {
    {0, {11, 51}},  {1, {26}},     {4, {25}},      {5, {9, 13, 14, 18}}, {6, {27, 28, 31}},
    {7, {52}},      {8, {34, 35}}, {9, {36}},      {10, {37}},           {11, {10}},
    {12, {17}},     {13, {46}},    {14, {7, 77}},  {15, {3, 4, 5, 6, 33}}, {16, {1, 2}},
    {17, {49, 55, 70}}, {19, {50}}, {21, {30}},    {22, {22}},           {23, {59}},
    {24, {58, 69, 71}}, {26, {60}}, {27, {54}},    {28, {16}},           {29, {53, 56}},
    {30, {12, 15, 23}}, {31, {8, 61, 72, 73, 74, 75, 76}}, {35, {39}}, {37, {41}}, {38, {29}},
    {41, {42, 43}}, {42, {44}},    {43, {45}},     {45, {68}},           {46, {65}},
    {47, {63}},     {48, {64}},    {49, {67}},     {50, {57}},           {53, {48}},
    {54, {0, 40}},  {55, {62}},    {56, {66}},
};

// One id can give both a tactic and a flag: 46 gives tactic 13 and flag 16, while 11 gives tactic
// 0 and no flag.
const TacticSkills kSkillTable[] = {
    {0, {80, 87, 89}}, {1, {78, 88, 90, 97, 98}}, {2, {96}},     {3, {75, 76}},      {4, {79, 81, 84}},
    {5, {21}},         {6, {85}},                 {7, {10, 19}}, {8, {7, 77}},       {9, {86}},
    {10, {0, 39, 40, 48}}, {11, {41}},            {12, {1, 2}},  {13, {4, 5, 38, 47}}, {15, {17}},
    {16, {24, 46, 82, 83}}, {17, {60, 61, 72, 73, 74}}, {18, {63, 64}}, {19, {57, 65}},
};

int32_t Lookup(const TacticSkills* table, std::size_t n, int32_t skillId) {
    for (std::size_t i = 0; i < n; ++i)
        for (int32_t s : table[i].skills)
            if (s == skillId) return table[i].tactic;
    return -1;
}

// A text field of the older record, cut at its first zero or at its size.
std::string Field(const uint8_t* source, std::size_t offset, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(source + offset);
    const void* z = std::memchr(p, 0, size);
    return std::string(p, z ? static_cast<std::size_t>(static_cast<const char*>(z) - p) : size);
}

void PutName(uint8_t* record, const TextSpec& t, const std::string& text) {
    // Clearing the whole field first keeps the tail of a longer earlier name from following a
    // shorter one. The limit of length less one leaves a zero at the end, and the boundary call
    // keeps a two-byte character from being split.
    std::memset(record + t.offset, 0, t.length);
    const std::size_t n = SjisCharBoundary(text.c_str(), std::min<std::size_t>(text.size(), t.length - 1u));
    std::memcpy(record + t.offset, text.data(), n);
}

}  // namespace

int32_t MapPreviousTitleTactic(int32_t character, int32_t skillId) {
    const int32_t t = Lookup(kTacticTable, std::size(kTacticTable), skillId);
    // Tactic 0 is a real result, so only a negative value means not found. Skill 20 is in no row,
    // so character 1 then gives tactic 7.
    if (t >= 0) return t;
    switch (character) {
        case 0: return 6;
        case 1: return 7;
        case 2: return 1;
        default: return 0;
    }
}

int32_t MapPreviousTitleSkill(int32_t skillId) { return Lookup(kSkillTable, std::size(kSkillTable), skillId); }

std::size_t StripCarriageReturns(char* text, std::size_t size) {
    if (!text) return 0;
    std::size_t out = 0;
    // out never runs ahead of i, so the text can be rewritten in place. If all size bytes are
    // kept, no terminator is written and the caller must provide one.
    for (std::size_t i = 0; i < size && text[i] != 0; ++i)
        if (text[i] != '\r') text[out++] = text[i];
    if (out < size) text[out] = 0;
    return out;
}

void ConvertPreviousTitleOfficer(CGameData& db, uint8_t* biography, uint8_t* r, uint8_t* word,
                                 const uint8_t* s) {
    if (!biography || !r || !word || !s) return;
    PutName(r, PF::familyName, Field(s, 0, 5));
    PutName(r, PF::givenName, Field(s, 5, 5));
    PutName(r, PF::courtesyName, Field(s, 10, 5));
    const std::string reading = Field(s, 15, 25), courtesyReading = Field(s, 40, 13);
    ToHalfWidthKana(reinterpret_cast<char*>(r + PF::nameReading.offset), PF::nameReading.length, reading.c_str());
    ToHalfWidthKana(reinterpret_cast<char*>(r + PF::courtesyNameReading.offset), PF::courtesyNameReading.length,
                    courtesyReading.c_str());
    const int32_t sex = Value(s, 60) & 3;
    WriteFieldRaw(r, PF::sex, static_cast<uint32_t>(sex));
    WriteFieldRaw(r, PF::face, sex != 0 ? 1250u : 1200u);
    const int32_t birth = Value(s, 76);
    WriteFieldRaw(r, PF::birthYear, static_cast<uint32_t>(birth));
    WriteFieldRaw(r, PF::appearanceYear, static_cast<uint32_t>(birth + 14));
    WriteFieldRaw(r, PF::deathYear, static_cast<uint32_t>(Value(s, 80)));
    // Written by offset, not through the field specs, so 68 must follow these four fields if the
    // record layout changes.
    std::memcpy(r + 68, s + 192, 4);  // leadership, war, intelligence, politics

    // Troop type from the four aptitudes: the greatest of the first three (ties
    // keep the earlier) unless the fourth beats it.
    const int32_t a0 = Value(s, 244), a1 = Value(s, 248), a2 = Value(s, 252), a3 = Value(s, 256);
    // Aptitudes 2, 4, 4, 4 leave k at 1 and give type 0; a fourth of 5 gives type 1. Starting from
    // 0 keeps negative aptitudes from winning.
    int32_t m = std::max(a0, 0), k = 0;
    if (a1 > m) m = a1, k = 1;
    if (a2 > m) m = a2, k = 2;
    WriteFieldRaw(r, PF::troopType, a3 > m ? 1u : (k == 2 ? 2u : 0u));

    const int32_t character = Value(s, 152), skillId = Value(s, 220);
    WriteFieldRaw(r, PF::tactic, static_cast<uint32_t>(MapPreviousTitleTactic(character, skillId)));
    // -1 has to be skipped because the result is the index of the flag to set.
    if (const int32_t skill = MapPreviousTitleSkill(skillId); skill >= 0) WriteFieldRaw(r, PF::skills, 1, skill);
    WriteField(r, PF::bravery, character & 7);
    // These links take fixed values, not source ones, so the target's earlier family ties are not
    // kept.
    WriteFieldRaw(r, PF::bloodline, 4095);
    WriteFieldRaw(r, PF::father, 4095);
    WriteFieldRaw(r, PF::compatibility, s[104]);
    WriteFieldRaw(r, PF::mother, 4095);
    WriteFieldRaw(r, PF::swornGroup, 4095);
    for (int i = 0; i < 3; ++i) WriteField(r, PF::spouses, -1, i);
    for (int i = 0; i < 5; ++i) {
        WriteField(r, PF::liked, -1, i);
        WriteField(r, PF::disliked, -1, i);
    }
    static constexpr uint32_t kVoices[] = {5, 8, 1, 2, 10};
    const int32_t voiceKind = Value(s, 156);
    WriteFieldRaw(r, PF::voice, voiceKind >= 0 && voiceKind <= 4 ? kVoices[voiceKind] : 12u);
    WriteFieldRaw(r, PF::honour, static_cast<uint32_t>(Value(s, 176)));
    WriteFieldRaw(word, MakeSlotField::link, 2047);
    // Comes after the raw writes, which may carry source values out of range, and before the
    // abilities are read for the draw.
    ClampPersonRecord(r);

    std::array<int32_t, 5> plans{};
    const int32_t lead = ReadField(r, PF::leadership), war = ReadField(r, PF::war);
    const int32_t intel = ReadField(r, PF::intelligence), pol = ReadField(r, PF::politics);
    DrawCreatedOfficerHisaku(db, plans, war + pol, lead, intel);
    for (int i = 0; i < 5; ++i) WriteField(r, PF::hisaku, plans[static_cast<std::size_t>(i)], i);

    // The biography: only the bytes inside the source record are read.
    char text[kPreviousTitlePersonBytes - kPreviousTitleTextOffset + 1] = {};
    std::memcpy(text, s + kPreviousTitleTextOffset, kPreviousTitlePersonBytes - kPreviousTitleTextOffset);
    // Stripping before the cut makes room: 592 bytes with 10 CRs shrink to 582 and fit whole under
    // 583. The spare last byte of the buffer stays zero, so the text ends even when nothing is
    // removed.
    std::size_t n = StripCarriageReturns(text, sizeof text - 1);
    n = SjisCharBoundary(text, std::min<std::size_t>(n, kPreviousTitleTextKept));
    // Bytes 0-3 of the block are left alone; the 584 cleared bytes take the text and its
    // terminator.
    std::memset(biography + 4, 0, kPreviousTitleTextKept + 1);
    std::memcpy(biography + 4, text, n);
}
