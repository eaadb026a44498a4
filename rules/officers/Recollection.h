// The recollection list: memorable events of the campaign (new game,
// promotions, deaths, changes of force, conquests, the fall of a force,
// unification, event scripts), at most a set number per event kind, flagged
// entries preferred, the oldest entry of a kind dropped when it is full.
#pragma once

#include <cstdint>

#include "data/RuleTables.h"

// The parts of a 232-byte recollection entry that recording writes (the kind,
// the city words and the flag are KaisouDataField::kaisouKind,
// kaisouCounters and kaisouSeen).
namespace RecollectionField {
inline constexpr FieldSpec slot = Bits(0, 0, 8).Name("slot");
// Months before the scenario's start are negative.
inline constexpr FieldSpec month = Half(4).Signed().Range(-32768, 32767).Name("month");
inline constexpr FieldSpec force = Bits(1, 16, 22).Max(39).None().Name("force");
inline constexpr const FieldSpec& cityWords = KaisouDataField::kaisouCounters;
inline constexpr FieldSpec city = Bits(42, 0, 6).Max(39).None().Name("city");
inline constexpr FieldSpec officer = Bits(42, 7, 18).Max(1499).None().Name("officer");
inline constexpr const FieldSpec& flag = KaisouDataField::kaisouSeen;
inline constexpr FieldSpec number = Half(172).Signed().Max(32767).Name("number");
// Three names of 13 bytes each; a name of exactly 13 bytes has no terminator,
// so every reader is bounded by the field size.
inline constexpr uint16_t kNameOffset = 176;
inline constexpr uint16_t kNameBytes = 13;
inline constexpr int kNameCount = 3;
inline constexpr TextSpec name1 = Text(176, 13, "name1");
inline constexpr TextSpec name2 = Text(189, 13, "name2");
inline constexpr TextSpec name3 = Text(202, 13, "name3");

inline constexpr const FieldSpec* kAll[] = {&slot, &month, &force, &city, &officer, &number};
}  // namespace RecollectionField

// A recollection kind record: its code (byte 0; the recollection's tests and its
// texts, message 5082 + code, go by it) and word 8.
namespace RecollectionKindField {
inline constexpr FieldSpec code = Bits(0, 0, 7).Name("code").Max(255);
inline constexpr FieldSpec maxEntries = Bits(8, 0, 5).Signed().Range(-32, 31).Name("maxEntries");
inline constexpr FieldSpec strict = Bits(8, 6, 6).Bool().Name("strict");
inline constexpr FieldSpec flagOnly = Bits(8, 7, 7).Bool().Name("flagOnly");
// The recollection shows the entry's officer's portrait.
inline constexpr FieldSpec portrait = Bits(8, 8, 8).Bool().Name("portrait");
// The base importance of the kind's entries when the recollection picks them.
inline constexpr FieldSpec importance = Bits(8, 9, 18).Signed().Range(-512, 511).Name("importance");
// The kind picture shown with the kind's entries (all ones: none).
inline constexpr FieldSpec picture = Bits(8, 19, 27).Signed().Range(-1, 255).None().Name("picture");

inline constexpr const FieldSpec* kAll[] = {&code, &maxEntries, &strict, &flagOnly, &portrait, &importance, &picture};
}  // namespace RecollectionKindField

class CGameData;

inline constexpr int32_t kRecollectionSlots = 120;

// Adds an entry or decides not to (names may be null). Returns the slot
// written, -1 when nothing was recorded.
int32_t RecordRecollection(CGameData& db, int32_t kind, int32_t force, int32_t city, int32_t officer, int32_t flag,
                           int32_t number, const char* name1, const char* name2, const char* name3);
// The number of entries of a kind.
int32_t CountRecollections(CGameData& db, int32_t kind);
// Whether an entry of kind 0 exists.
bool FindRecollectionOfKind0(CGameData& db);
