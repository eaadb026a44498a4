/*
 * Builds two constexpr column tables, 25 columns over tribe forces and 8 over their corps, and
 * hands out the descriptors made from them. A table entry ties a caption to small functions that
 * take a record and give its text, its value or its sort key. These functions join records by id
 * through the one list database, and a failed lookup ends as -1, a null or an empty text. Some
 * columns also read the list references (the asking force and the target city), so those must be
 * set before such cells are read or sorted. No result is kept here: a cell is worked out again at
 * each call.
 */
#include "lists/columns/ForeignerColumns.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"

namespace columns {
// An explicit specialisation must stand in the template's own namespace and ahead of the first use
// that would instantiate it, so these two come before the tables.
template <>
struct RowRecord<CForeignerForce> {
    static const CForeignerForce* From(const void* row) { return RecordOf<CForeignerForce>(row); }
};
template <>
struct RowRecord<CForeignerDistrict> {
    static const CForeignerDistrict* From(const void* row) { return RecordOf<CForeignerDistrict>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CForeignerForce>;

// Byte limit for names composed with a suffix, passed to FormatTextN.
constexpr std::size_t kComposedLimit = 128;
// Counts the terminator too. NameList checks its writes against this limit alone, so it must not
// be larger than a ring buffer.
constexpr std::size_t kListTextLimit = 256;
// Saturates instead of wrapping: a total of 3,000,000,000 becomes 2,147,483,647, where a plain
// cast would give a negative number and sort the richest force last.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Turns a view, which need not end in a zero byte, into a C string. The result lies in a shared
// ring buffer that later calls take again, so callers should use it at once and not store it.
const char* Copy(std::string_view t) {
    char* out = CRingStringBuffer::NextBuffer();
    CopySjisStringN(out, CRingStringBuffer::kBufferSize, t.data(), t.size());
    return out;
}

// Tribe records carry no database link: the lists' database.
CGameData& Db() { return ListDatabase(); }
int32_t Id(const CForeignerForce& f) { return f.Get(ForceField::id); }
const CPerson* Ruler(const CForeignerForce& f) { return FindPerson(Db(), f.Get(ForceField::ruler)); }
const CForeigner* Tribe(const CForeignerForce& f) { return GetForeignTribeOfForce(Db(), Id(f)); }
// The range test comes before the cast because a kingdom of -1 would turn into 4294967295 as an
// unsigned index.
const CKingdom* Title(const CForeignerForce& f) {
    const int32_t k = f.Get(ForceField::kingdom);
    return k >= 0 && k < static_cast<int32_t>(CKingdomElement::kCapacity)
               ? Db().GetKingdomElement().GetKingdom(static_cast<uint32_t>(k))
               : nullptr;
}
// The second member says whether there is a record behind the reading. A force is at hand here, so
// it is simply true; RulerReading has to test for the ruler.
OrderText KingdomReading(const CForeignerForce& f) { return {f.GetKingdomReading(Db()), true}; }
OrderText RulerReading(const CForeignerForce& f) { return {Reading(Ruler(f)), Ruler(f) != nullptr}; }

// The reference force asking the tribes (null when it names no force).
const CForce* Asking() { return FindForce(Db(), GetListReferences().foreignerListReferenceForce); }
// Used for the required points alone. Affinity and RequestState call Asking directly, so with no
// reference force set the points are those of the player's force, while the affinity is -1 and the
// state is 3 unless the tribe is raiding.
const CForce* AskingOrPlayer() {
    if (const CForce* f = Asking()) return f;
    return GetPlayerForce(Db());
}

// The tribe force's army in the field.
const CForeignerGunzei* ActiveArmy(const CForeignerForce& f) {
    // A negative number means no army in the field. The test must precede the unsigned cast, and
    // callers must still expect null.
    const int32_t a = GetFieldForeignArmy(Db(), Id(f));
    return a >= 0 ? Db().GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a)) : nullptr;
}
const CCity* ArmyCity(const CForeignerForce& f) {
    const CForeignerGunzei* a = ActiveArmy(f);
    return a ? FindCity(Db(), a->Get(ForeignerGunzeiField::cityId)) : nullptr;
}
// The army's index serves as the key, with -1 for none, which the KeyNoneLast order of the army
// column relies on.
int32_t ArmyKey(const CForeignerForce& f) { return ActiveArmy(f) ? ActiveArmy(f)->GetIndex() : -1; }

const CForce* RequestForce(const CForeignerForce& f) { return FindForce(Db(), f.GetState(ForceStateField::requestForce)); }
const CCity* RequestTarget(const CForeignerForce& f) { return FindCity(Db(), f.GetState(ForceStateField::requestTargetCity)); }

// Items hold their owner, not the force, so the count walks item indexes 0 to 299 and looks up
// each owner. That is a full walk for one cell, which makes this one of the dearer columns to
// sort.
int32_t Treasures(const CForeignerForce& f) {
    int32_t n = 0;
    for (uint32_t i = 0; i < 300; ++i) {
        const CItem* item = Db().GetItemElement().GetItem(i);
        const CPerson* owner = item ? FindPerson(Db(), item->GetOwnerId()) : nullptr;
        // An item counts only while its owner is serving, and serving this very tribe force.
        if (owner && owner->IsServing() && owner->GetForeignForceId() == Id(f)) ++n;
    }
    return n;
}

// The tribe keeps one standing value for each asking force, indexed by that force's id. Force 39
// reads entry 39, while force 40 and above get 0 without touching the array. -1 stands for no
// asking force or no tribe record, and the column's KeyNoneLast order depends on it.
int32_t RequiredPoints(const CForeignerForce& f) {
    const CForce* ref = AskingOrPlayer();
    const CForeigner* tribe = Tribe(f);
    if (!ref || !tribe) return -1;
    return ref->GetId() > 39 ? 0 : tribe->Get(ForeignerField::standing, ref->GetId());
}

// Passes on the result of the reach query as the number shown; -1 means that no target city is
// set.
int32_t RaidTurns(const CForeignerForce& f) {
    const CCity* city = FindCity(Db(), GetListReferences().foreignerListReferenceCity);
    return city ? ForeignerCanReachCity(Db(), f, city->GetId()) : -1;
}

// Compares the tribe's ruler with the asking force's ruler, so both must exist. A band outside 0
// to 4 is folded into -1, leaving five grades and one "none" value for the name lookup.
int32_t Affinity(const CForeignerForce& f) {
    const CForce* ref = Asking();
    const CPerson* a = Ruler(f);
    const CPerson* b = ref ? FindPerson(Db(), ref->Get(ForceField::ruler)) : nullptr;
    if (!a || !b) return -1;
    const int32_t band = GetOfficerAffinityBand(Db(), a->GetId(), b->GetId());
    return band >= 0 && band <= 4 ? band : -1;
}

// Names appended with a blank each to a 256-byte text; the last blank cut.
class NameList {
public:
    // Takes one ring buffer for the object's whole life and empties it at once, so a list without
    // names reads as an empty text.
    NameList() : out_(CRingStringBuffer::NextBuffer()) { out_[0] = '\0'; }
    void Add(const char* name) {
        const std::size_t n = std::strlen(name);
        // Room is needed for the name, its blank and the terminator. With 250 bytes used, a 4-byte
        // name gives 255 and fits, its terminator landing on index 255; a 5-byte name gives 256
        // and is left out. Names are dropped whole, so no two-byte character is split, and a
        // shorter name added later may still get in.
        if (length_ + n + 1 >= kListTextLimit) return;
        std::memcpy(out_ + length_, name, n);
        length_ += n;
        out_[length_++] = ' ';
        out_[length_] = '\0';
        added_ = true;
    }
    // Call it once, after the last Add: each call moves the end back by one byte. The added_ test
    // matters because with no names length_ is 0 and would wrap below zero.
    const char* Text() {
        if (added_) out_[--length_] = '\0';
        return out_;
    }

private:
    char* out_;
    std::size_t length_ = 0;
    bool added_ = false;
};

// Sort key of the territory column. A missing tribe stops the loop at its first test and gives 0.
int32_t HeldCities(const CForeignerForce& f) {
    const CForeigner* tribe = Tribe(f);
    int32_t n = 0;
    // The conditional binds more loosely than &&, so this adds 1 only when the city is found and
    // the tribe holds it.
    for (int32_t c = 0; tribe && c < kCityCount; ++c) n += FindCity(Db(), c) && tribe->HoldsCity(c) ? 1 : 0;
    return n;
}
const char* HeldCityNames(const CForeignerForce& f) {
    // Force 0 gets this fixed text before its tribe record is looked at; HeldCities, the key of
    // the same column, has no such case and counts cities as usual.
    if (Id(f) == 0) return SJ("全都市");
    const CForeigner* tribe = Tribe(f);
    if (!tribe) return "";
    NameList list;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (const CCity* city = FindCity(Db(), c); city && tribe->HoldsCity(c)) list.Add(GetRecordName(*city));
    return list.Text();
}
// Counts slots whose id is in the person range. The names beside it come from RecruitNames, which
// needs a successful lookup and stops adding at the text limit, so the number may exceed the names
// shown.
int32_t RecruitCount(const CForeignerForce& f) {
    const CForeigner* tribe = Tribe(f);
    int32_t n = 0;
    for (int i = 0; tribe && i < ForeignerField::localOfficers.count; ++i) {
        const int32_t id = tribe->Get(ForeignerField::localOfficers, i);
        n += id >= 0 && id < kPersonCount ? 1 : 0;
    }
    return n;
}
const char* RecruitNames(const CForeignerForce& f) {
    const CForeigner* tribe = Tribe(f);
    if (!tribe) return "";
    NameList list;
    for (int i = 0; i < ForeignerField::localOfficers.count; ++i)
        if (const CPerson* p = FindPerson(Db(), tribe->Get(ForeignerField::localOfficers, i))) list.Add(FullName(p));
    return list.Text();
}

// 2 raiding, 0 may be asked, 1 preparing, 3 may not be asked.
int32_t RequestState(const CForeignerForce& f) {
    // The order of tests decides the state: an army in the field wins even when no force is
    // asking. After that, a tribe absent from the asking force's callable list gives 3, and one on
    // the list gives 0 or 1 by CanBeCalled. With a list of 2 and 5, tribe 5 gets 0 or 1 and tribe
    // 4 gets 3.
    if (ActiveArmy(f)) return 2;
    const CForce* ref = Asking();
    if (!ref) return 3;
    std::array<int32_t, 6> ids{};
    // Keeps the loop inside the six slots of ids, whatever count comes back.
    const int32_t n = std::clamp(ListCallableTribes(Db(), ref->GetId(), ids), 0, 6);
    for (int32_t i = 0; i < n; ++i)
        if (ids[static_cast<std::size_t>(i)] == Id(f)) return f.CanBeCalled(Db()) ? 0 : 1;
    return 3;
}

// Shorthand for a left-aligned text column that carries both a numeric key and a reading to order
// by. Readings are used since the byte order of kanji does not follow their pronunciation.
template <class Record>
constexpr Column<Record> NameRow(const char* caption, int32_t width, const char* (*text)(const Record&),
                                 int32_t (*key)(const Record&), OrderText (*order)(const Record&),
                                 ColumnOrderKind kind = TextEmptyLast, bool ascendingFirst = true) {
    return TextColumn<Record>(caption, width, L, L, ascendingFirst, text, key, kind, order);
}
// Right-aligned number column; unless told otherwise, its first sort is descending.
constexpr Row NumberRow(const char* caption, int32_t width, int32_t (*value)(const CForeignerForce&),
                     ColumnOrderKind order = Key, bool ascendingFirst = false) {
    return ValueColumn<CForeignerForce>(caption, width, Cell::Number, value, order, R, ascendingFirst);
}

// An entry's position is its column number, used by the page lists below and by
// GetForeignerColumn. Moving or inserting an entry means renumbering those lists; the assertion
// after the table catches a changed count but not a changed order.
constexpr Row kForeignerTable[] = {
    NameRow<CForeignerForce>(SJ("異民族"), 80, [](const CForeignerForce& f) { return GetForeignerNameText(&f); }, &Id,
                             &KingdomReading),
    NameRow<CForeignerForce>(SJ("読み"), 50, [](const CForeignerForce& f) { return GetForeignerReadingText(&f); }, &Id,
                             &KingdomReading),
    NameRow<CForeignerForce>(SJ("君主"), 80, [](const CForeignerForce& f) { return FullName(Ruler(f)); },
                             [](const CForeignerForce& f) { return Ruler(f) ? Ruler(f)->GetId() : -1; }, &RulerReading),
    NumberRow(SJ("軍団"), 40, [](const CForeignerForce& f) { return f.GetDistrictCount(); }, Key, true),
    NumberRow(SJ("金"), 80, [](const CForeignerForce& f) { return Clamp32(f.SumGold()); }),
    NumberRow(SJ("兵糧"), 80, [](const CForeignerForce& f) { return Clamp32(f.SumFood()); }),
    NumberRow(SJ("現役"), 40, [](const CForeignerForce& f) { return f.SumDistrictValue(); }),
    NumberRow(SJ("名品"), 40, &Treasures),
    NameRow<CForeignerForce>(SJ("要請勢力"), 80, [](const CForeignerForce& f) { return GetForceNameText(RequestForce(f)); },
                             [](const CForeignerForce& f) { return RequestForce(f) ? RequestForce(f)->GetId() : -1; },
                             [](const CForeignerForce& f) {
                                 // The cell shows the force's name, but the order follows its
                                 // ruler's reading, so a force whose ruler is not found counts as
                                 // having no text.
                                 const CForce* r = RequestForce(f);
                                 const CPerson* p = r ? FindPerson(Db(), r->Get(ForceField::ruler)) : nullptr;
                                 return OrderText{Reading(p), p != nullptr};
                             },
                             TextEmptyLastBothWays),
    NameRow<CForeignerForce>(SJ("要請目標"), 80,
                             [](const CForeignerForce& f) { return RequestTarget(f) ? Copy(GetRecordName(*RequestTarget(f))) : ""; },
                             [](const CForeignerForce& f) { return RequestTarget(f) ? RequestTarget(f)->GetId() : -1; },
                             [](const CForeignerForce& f) {
                                 const CCity* c = RequestTarget(f);
                                 return c ? OrderText{FieldText(*c, CityField::reading), true} : OrderText{};
                             },
                             TextEmptyLastBothWays),
    NumberRow(SJ("登場解禁"), 80, [](const CForeignerForce& f) { return Tribe(f) ? Tribe(f)->Get(ForeignerField::requiredValue) : -1; }),
    {.caption = SJ("要求Ｐ"), .width = 60, .cell = R, .head = R, .form = Cell::Number, .value = &RequiredPoints,
     .order = KeyNoneLast},
    {.caption = SJ("国号"), .width = 40, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CForeignerForce& f) { return Title(f) ? Title(f)->Get(KingdomField::id) : -1; },
     .text = [](const CForeignerForce& f) { return GetForeignerArmyName(&f); }, .order = KeyNoneLast},
    NumberRow(SJ("実行期間"), 80, &RaidTurns),
    {.caption = SJ("相性"), .width = 40, .ascendingFirst = true, .form = Cell::Name, .noKey = NoKey::Empty,
     .value = &Affinity, .names = &GetGradeName},
    {.caption = SJ("軍勢"), .width = 100, .form = Cell::Text, .key = &ArmyKey,
     .text = [](const CForeignerForce& f) {
         // An army whose leader cannot be found shows an empty cell, yet still sorts by its index
         // as an army.
         const CForeignerGunzei* a = ActiveArmy(f);
         const CPerson* l = a ? FindPerson(Db(), a->Get(ForeignerGunzeiField::leaderId)) : nullptr;
         return l ? FullName(l) : "";
     },
     .order = KeyNoneLast},
    NameRow<CForeignerForce>(SJ("軍勢所在"), 80,
                             [](const CForeignerForce& f) { return ArmyCity(f) ? GetRecordName(*ArmyCity(f)) : ""; },
                             [](const CForeignerForce& f) { return ArmyCity(f) ? ArmyCity(f)->GetId() : -1; },
                             [](const CForeignerForce& f) {
                                 const CCity* c = ArmyCity(f);
                                 return c ? OrderText{FieldText(*c, CityField::reading), true} : OrderText{};
                             },
                             TextEmptyLastBothWays, false),
    {.caption = SJ("軍勢兵力"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CForeignerForce& f) { return ActiveArmy(f) ? ActiveArmy(f)->SumButaiTroops(Db()) : -1; },
     .order = KeyNoneLast},
    {.caption = SJ("軍勢武将"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CForeignerForce& f) {
         // -1 for no army is kept apart from 0, an army with no unit slot filled. A slot counts as
         // filled when its id is not negative.
         const CForeignerGunzei* a = ActiveArmy(f);
         if (!a) return -1;
         int32_t n = 0;
         for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s) n += a->Get(ForeignerGunzeiField::unitIds, s) >= 0 ? 1 : 0;
         return n;
     },
     .order = KeyNoneLast},
    {.caption = SJ("勢力圏"), .width = 520, .form = Cell::Text, .key = &HeldCities, .text = &HeldCityNames},
    NumberRow(SJ("勢力色"), 60, [](const CForeignerForce& f) { return f.Get(ForceField::colour); }, Value),
    {.caption = SJ("現地登用"), .width = 380, .form = Cell::Text, .key = &RecruitCount, .text = &RecruitNames},
    {.caption = SJ("状態"), .width = 100, .cell = C, .head = C, .form = Cell::Name, .value = &RequestState,
     .names = &GetForeignerStateName},
    ValueColumn<CForeignerForce>(SJ("VALID"), 50, Cell::MarkCross, [](const CForeignerForce& f) { return f.IsValid() ? 1 : 0; },
                                 Mark, C),
    NumberRow(SJ("番号"), 80, &Id, Value),
};
static_assert(std::size(kForeignerTable) == kForeignerColumnCount, "the foreign tribe set has 25 columns");
// Built at compile time with static lifetime, so the spans and pointers handed out below stay
// valid for the whole run.
constexpr auto kForeignerDescriptors = DescribeTable<CForeignerForce, kForeignerTable>();

// --- foreign corps ----------------------------------------------------------------------------

using CorpsRow = Column<CForeignerDistrict>;
int32_t CorpsId(const CForeignerDistrict& d) { return d.Get(ForeignerDistrictField::id); }
const CPerson* Viceroy(const CForeignerDistrict& d) { return FindPerson(Db(), d.Get(ForeignerDistrictField::viceroy)); }
int32_t ViceroyKey(const CForeignerDistrict& d) { return Viceroy(d) ? Viceroy(d)->GetId() : -1; }
OrderText ViceroyReading(const CForeignerDistrict& d) { return {Reading(Viceroy(d)), Viceroy(d) != nullptr}; }
// The index must be 0 to 5, and a slot that holds an invalid force is treated as no force, so the
// corps then shows an empty force name and has the key -1.
const CForeignerForce* CorpsForce(const CForeignerDistrict& d) {
    const int32_t f = d.Get(ForeignerDistrictField::force);
    const CForeignerForce* x = f >= 0 && f < 6 ? Db().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) : nullptr;
    return x && x->IsValid() ? x : nullptr;
}

// Position is again the column number. The first three columns all order by the viceroy's reading;
// column 0 has the corps id as its key and shows the name with the corps suffix, while columns 1
// and 2 use the viceroy's id. A corps without a viceroy has empty text in all three.
constexpr CorpsRow kForeignerCorpsTable[] = {
    NameRow<CForeignerDistrict>(SJ("軍団"), 120, [](const CForeignerDistrict& d) { return GetForeignCorpsNameText(&d); },
                                &CorpsId, &ViceroyReading, TextEmptyLast, false),
    NameRow<CForeignerDistrict>(SJ("軍団"), 80, [](const CForeignerDistrict& d) { return Viceroy(d) ? FullName(Viceroy(d)) : ""; },
                                &ViceroyKey, &ViceroyReading, TextEmptyLast, false),
    NameRow<CForeignerDistrict>(SJ("読み"), 120,
                                [](const CForeignerDistrict& d) { return Viceroy(d) ? FieldTextC(*Viceroy(d), PersonField::nameReading) : ""; },
                                &ViceroyKey, &ViceroyReading, TextEmptyLast, false),
    NameRow<CForeignerDistrict>(SJ("勢力"), 80, [](const CForeignerDistrict& d) { return GetForeignerNameText(CorpsForce(d)); },
                                [](const CForeignerDistrict& d) { return CorpsForce(d) ? CorpsForce(d)->GetId() : -1; },
                                [](const CForeignerDistrict& d) {
                                    const CForeignerForce* f = CorpsForce(d);
                                    return f ? OrderText{f->GetKingdomReading(Db()), true} : OrderText{};
                                },
                                TextEmptyLast, false),
    ValueColumn<CForeignerDistrict>(SJ("金"), 80, Cell::Number, [](const CForeignerDistrict& d) { return d.Get(ForeignerDistrictField::gold); }, Value),
    ValueColumn<CForeignerDistrict>(SJ("兵糧"), 80, Cell::Number, [](const CForeignerDistrict& d) { return d.Get(ForeignerDistrictField::food); }, Value),
    ValueColumn<CForeignerDistrict>(SJ("VALID"), 50, Cell::MarkCross, [](const CForeignerDistrict& d) { return d.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CForeignerDistrict>(SJ("番号"), 40, Cell::Number, &CorpsId, Value),
};
static_assert(std::size(kForeignerCorpsTable) == kForeignerCorpsColumnCount, "the foreign corps set has 8 columns");
constexpr auto kForeignerCorpsDescriptors = DescribeTable<CForeignerDistrict, kForeignerCorpsTable>();

// Page lists hold column numbers of kForeignerTable in display order and end with -1, which must
// stay last.
constexpr int32_t kState[] = {0, 1, 14, 7, 16, 17, 18, 8, 9, -1};
constexpr int32_t kArea[] = {0, 19, -1};
constexpr int32_t kRelatedOnly[] = {0, -1};
constexpr int32_t kRelated[] = {0, 13, 14, 22, 16, 17, 18, 8, 9, 7, -1};
// Compared with kState, this drops the reading and adds columns 13 and 22, which depend on the
// target city and the asking force.
constexpr ListPage kViewsA[] = {{kState, SJ("状態")}, {kArea, SJ("勢力圏")}};
// The related view here has column 0 alone; the full set of related columns is in kRelatedPage,
// fetched separately through ForeignerCommandRelatedPage.
constexpr ListPage kViewsB[] = {{kRelatedOnly, SJ("関連")}, {kArea, SJ("勢力圏")}};
constexpr ListPage kRelatedPage{kRelated, SJ("関連")};

}  // namespace

std::span<const ColumnDescriptor> ForeignerListColumns() { return kForeignerDescriptors; }
std::span<const ColumnDescriptor> ForeignerCorpsColumns() { return kForeignerCorpsDescriptors; }
// The range test runs on the signed value before the cast, so negative numbers give null too.
const ColumnDescriptor* GetForeignerColumn(int32_t c) {
    return c >= 0 && c < kForeignerColumnCount ? &kForeignerDescriptors[static_cast<std::size_t>(c)] : nullptr;
}
const ColumnDescriptor* GetForeignerCorpsColumn(int32_t c) {
    return c >= 0 && c < kForeignerCorpsColumnCount ? &kForeignerCorpsDescriptors[static_cast<std::size_t>(c)] : nullptr;
}
ListPageTable ForeignerViewsA() { return kViewsA; }
ListPageTable ForeignerViewsB() { return kViewsB; }
const ListPage& ForeignerCommandRelatedPage() { return kRelatedPage; }

// A null force gives a literal, otherwise a ring buffer is returned; callers must neither write to
// nor free the result.
const char* GetForeignerNameText(const CForeignerForce* f) { return f ? Copy(f->GetKingdomName(Db())) : ""; }
const char* GetForeignerReadingText(const CForeignerForce* f) { return f ? Copy(f->GetKingdomReading(Db())) : ""; }
const char* GetForeignerArmyName(const CForeignerForce* f) {
    if (!f) return "";
    const std::string_view name = f->GetKingdomName(Db());
    char* out = CRingStringBuffer::NextBuffer();
    // %s needs a terminated string, so the view is copied first. One call therefore uses up two
    // ring buffers, one for the name and one for the result.
    FormatTextN(out, kComposedLimit, SJ("%s軍"), Copy(name));
    return out;
}
const char* GetForeignCorpsNameText(const CForeignerDistrict* d) {
    // A corps has no name of its own here: it is composed from its viceroy's full name, and a null
    // corps or a missing viceroy gives an empty text.
    const CPerson* v = d ? Viceroy(*d) : nullptr;
    if (!v) return "";
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, kComposedLimit, SJ("%s軍団"), FullName(v));
    return out;
}
