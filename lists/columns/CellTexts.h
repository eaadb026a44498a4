// The cell texts and helpers every column set shares: record names read within their
// field, the empty text and the empty key, the names of forces, armies, corps and units,
// the hidden-officer test, the officer columns of the abilities, the officer mark table
// and the row style of injured officers.
//
// Texts are Shift-JIS. A text inside a record is returned in place when its field holds
// a terminator; a field that a damaged file leaves without one is copied into the ring
// of temporary strings, cut at the field's end on a character boundary. Composed texts
// (names of two parts, "%s軍団" and the like) come from the ring too: a caller draws or
// copies them at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/Field.h"
#include "data/Object.h"

class CDistrict;
class CForce;
class CPerson;
class CCityTech;

namespace columns {

// The record behind a row pointer when it is a database record of kind R; null for
// null and for a record of another kind.
template <class R>
const R* RecordOf(const void* row) {
    const auto* o = static_cast<const CObject*>(row);
    return o && o->GetKind() == R::kKind ? static_cast<const R*>(o) : nullptr;
}

// A record's text, bounded by its field and cut on a character boundary.
std::string_view FieldText(const CObject& record, const TextSpec& field);
// The same as a terminated text (in place, or copied into the ring).
const char* FieldTextC(const CObject& record, const TextSpec& field);
// A full name (family name, then given name) into the ring; the empty text for null.
const char* FullName(const CPerson* officer);
// An officer's reading, bounded by its field (empty for null).
std::string_view Reading(const CPerson* officer);

}  // namespace columns

// The name at byte 4 of a record's packed data, read within its field; the empty text
// for a record kind without a name there.
const char* GetRecordName(const CObject& record);
// The same; the empty text for a null record.
const char* GetRecordNameOrEmpty(const void* record);
// A city technology's name, the empty text for null.
const char* GetCityTechNameText(const CCityTech* tech);
// The key of a column without a value.
constexpr int32_t NoColumnKey() { return -1; }
// The text of the columns that show nothing: the empty text for every record.
const char* GetEmptyText(const void* record);

// The full name of the force's ruler; the empty text without a force or a ruler.
const char* GetForceNameText(const CForce* force);
// "%s軍" with the name of the force's kingdom title, or with the ruler's full name when
// the force has no title; the empty text without a force or a ruler.
const char* GetForceArmyName(const CForce* force);
// "%s軍団" with the viceroy's full name; the empty text without a viceroy.
const char* GetCorpsNameText(const CDistrict* district);
// "%s隊" with the leader's full name; "隊" when the leader is missing.
const char* GetUnitNameText(const CPerson* leader);

// 1 when the officer's status is 6 (no officer) or his id lies in 1300..1349; 0
// otherwise and for null.
int32_t IsPersonHiddenInLists(const CPerson* officer);
// The officer column of an ability index: 0 "統率" 15, 1 "武力" 16, 2 "知力" 17,
// 3 "政治" 18, 4 "忠誠" 56; -1 for any other index.
int32_t OfficerColumnOfAbility(int32_t index);

// The officer mark table (1500 entries by officer id), rewritten by the officer
// assignment dialog and read by the officer columns that show the marks.
void ClearOfficerMarks();
// Ids outside 0..1499 are ignored.
void MarkOfficer(int32_t officer);
// 0 for ids outside 0..1499.
int32_t IsOfficerMarked(int32_t officer);

// Row style of the officer lists: text style 3 for an injured (1) or ill (2) officer,
// unless the current list context hides the values of officers not yet revealed; the
// style is left as it is otherwise.
void GetInjuredOfficerRowStyle(const void* record, int32_t& style);
