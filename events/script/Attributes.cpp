/*
 * Lets event scripts read and write fields of officers, cities, districts, forces, items, ranks
 * and kingdoms by kind, id and code number. Each kind has a table of rows, filled during static
 * initialisation and constant afterwards, that ties a code to a field and a way of handling it.
 * Reads and writes both resolve the id to a live record and the code to a row, then switch on the
 * row's special handling. The global counts at the end use no table.
 */
#include "events/script/Attributes.h"

#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "events/script/ScriptPlayer.h"

namespace {

using S = AttrSpecial;

// Fields the database does not name yet (read-only item and rank codes).
namespace ItemExtra {
inline constexpr FieldSpec word14Tail = Bits(14, 22, 31);
}
namespace RankExtra {
inline constexpr FieldSpec flag = Bits(8, 21, 21);
}

// Officers: the script numbers carried by the officer fields, arrays entry by
// entry. Codes that scripts may not write are listed here.
bool OfficerWritable(int code) {
    // This is a list of refusals, so a code added to the officer fields is writable unless it is
    // entered here.
    switch (code) {
        case 6: case 9: case 10: case 11: case 12: case 41: case 42: case 43: case 44: case 45:
        case 67: case 69: case 74:
            return false;
        default:
            return true;
    }
}

std::vector<AttributeRow> BuildOfficerTable() {
    std::vector<AttributeRow> rows;
    for (const FieldSpec* f : PersonField::kAll) {
        if (f->script < 1) continue;
        // A field with count n takes n consecutive codes: with script 20 and count 3, codes 20, 21
        // and 22 map to entries 0, 1 and 2. Codes are stored in 8 bits, so script plus count must
        // stay within 256.
        for (int i = 0; i < f->count; ++i) {
            const int code = f->script + i;
            AttrSpecial special = S::None;
            if (f == &PersonField::skills) special = S::Skill;
            if (f == &PersonField::location) special = S::LocationDead;
            if (f == &PersonField::hasActed) special = S::SignedBit;
            rows.push_back({static_cast<uint8_t>(code), f, static_cast<uint8_t>(i), OfficerWritable(code), special, nullptr});
        }
    }
    // Codes 75 and 76 have no field behind them: the reader asks the officer object for the
    // answer, and the writer turns away rows with a null field.
    rows.push_back({75, nullptr, 0, false, S::ForceId, nullptr});
    rows.push_back({76, nullptr, 0, false, S::CityId, nullptr});
    return rows;
}

// Unlike the officer list, this one names what is allowed, so a new plain city code is read-only
// until its range is added.
bool CityWritable(int code) { return (code >= 37 && code <= 53) || (code >= 64 && code <= 67); }

std::vector<AttributeRow> BuildCityTable() {
    std::vector<AttributeRow> rows;
    for (const FieldSpec* f : CityField::kAll) {
        if (f->script < 1) continue;
        for (int i = 0; i < f->count; ++i) {
            const int code = f->script + i;
            AttributeRow r{static_cast<uint8_t>(code), f, static_cast<uint8_t>(i), CityWritable(code), S::None, nullptr};
            // The defence rows are writable whatever CityWritable says, and each carries the
            // battlefield field whose none value makes it read as -1. Pass defence rows use entry
            // 0, matching the writer, which passes no entry for them.
            if (f == &CityField::gateDefenceA) r = {r.code, f, r.entry, true, S::Battlefield, &CityField::battlefieldA};
            if (f == &CityField::gateDefenceB) r = {r.code, f, r.entry, true, S::Battlefield, &CityField::battlefieldB};
            if (f == &CityField::passDefenceA) r = {r.code, f, 0, true, S::PassDefence, &CityField::battlefieldA};
            if (f == &CityField::passDefenceB) r = {r.code, f, 0, true, S::PassDefence, &CityField::battlefieldB};
            if (f == &CityField::plague) r.special = S::BoolByte;
            rows.push_back(r);
        }
    }
    rows.push_back({55, nullptr, 0, false, S::ForceId, nullptr});
    return rows;
}

std::vector<AttributeRow> BuildForceTable() {
    std::vector<AttributeRow> rows = {
        {1, &ForceField::ruler, 0, false, S::None, nullptr},
        {2, &ForceField::isPlayer, 0, false, S::SignedBit, nullptr},
        {3, &ForceField::colour, 0, false, S::None, nullptr},
        {4, &ForceField::kingdom, 0, true, S::None, nullptr},
        {5, &ForceField::credit, 0, true, S::None, nullptr},
    };
    // Tech levels 0 to 34 take codes 6 to 40, right after the five fixed rows.
    for (int i = 0; i < 35; ++i)
        rows.push_back({static_cast<uint8_t>(6 + i), &ForceField::techLevels, static_cast<uint8_t>(i), true, S::None, nullptr});
    return rows;
}

const std::vector<AttributeRow> kOfficerRows = BuildOfficerTable();
const std::vector<AttributeRow> kCityRows = BuildCityTable();
const std::vector<AttributeRow> kForceRows = BuildForceTable();
const AttributeRow kDistrictRows[] = {
    {1, &DistrictField::force, 0, false, S::None, nullptr},
    {2, &DistrictField::viceroy, 0, false, S::None, nullptr},
    {3, &DistrictField::gold, 0, true, S::None, nullptr},
    {4, &DistrictField::food, 0, true, S::None, nullptr},
};
const AttributeRow kItemRows[] = {
    {3, &ItemField::itemKind, 0, false, S::None, nullptr},
    {4, &ItemField::effectKind, 0, false, S::None, nullptr},
    {5, &ItemField::effectValue, 0, false, S::None, nullptr},
    {6, &ItemField::grantedSkill, 0, false, S::None, nullptr},
    {7, &ItemField::value, 0, false, S::None, nullptr},
    {9, &ItemField::ownerForceId, 0, false, S::None, nullptr},
    {10, nullptr, 0, false, S::OwnerId, nullptr},
    {11, &ItemField::cityId, 0, false, S::None, nullptr},
    {12, &ItemField::state, 0, false, S::None, nullptr},
    {13, &ItemExtra::word14Tail, 0, false, S::None, nullptr},
};
const AttributeRow kRankRows[] = {
    {3, &RankField::commandTroops, 0, false, S::None, nullptr},
    {4, &RankField::abilityBonusKind, 0, false, S::None, nullptr},
    {5, &RankField::abilityBonus, 0, false, S::None, nullptr},
    {6, &RankField::requiredFame, 0, false, S::None, nullptr},
    {7, &RankField::grade, 0, false, S::None, nullptr},
    {8, &RankExtra::flag, 0, false, S::None, nullptr},
};
const AttributeRow kKingdomRows[] = {
    {4, &KingdomField::bloodlineNumber, 0, false, S::None, nullptr},
};

// The first row with the code wins. The pointer stays good after the call because the rows live in
// static storage; an unknown kind gives an empty table and so null.
const AttributeRow* FindRow(uint32_t kind, uint32_t code) {
    for (const AttributeRow& r : AttributeTable(kind))
        if (r.code == code) return &r;
    return nullptr;
}

// The live record of an object operand, null when the id names none.
CObject* Record(CGameData& db, uint32_t kind, int32_t id) {
    // Script ids are signed, so negatives must be turned away before the cast, which would make
    // 4294967295 of -1.
    if (id < 0) return nullptr;
    const uint32_t u = static_cast<uint32_t>(id);
    CObject* o = nullptr;
    switch (kind) {
        case kOperandOfficer: o = u < 1500 ? db.GetPersonElement().Get(u) : nullptr; break;
        case kOperandCity: o = db.GetCityElement().Get(u); break;
        case kOperandDistrict: o = db.GetDistrictElement().Get(u); break;
        case kOperandForce: o = db.GetForceElement().Get(u); break;
        case kOperandItem: o = db.GetItemElement().Get(u); break;
        case kOperandRank: o = db.GetRankElement().Get(u); break;
        case kOperandKingdom: o = db.GetKingdomElement().Get(u); break;
        default: break;
    }
    return o && o->IsValid() ? o : nullptr;
}

}  // namespace

std::span<const AttributeRow> AttributeTable(uint32_t kind) {
    switch (kind) {
        case kOperandOfficer: return kOfficerRows;
        case kOperandCity: return kCityRows;
        case kOperandForce: return kForceRows;
        case kOperandDistrict: return kDistrictRows;
        case kOperandItem: return kItemRows;
        case kOperandRank: return kRankRows;
        case kOperandKingdom: return kKingdomRows;
        default: return {};
    }
}

int32_t ReadObjectAttribute(ScriptEnv& env, uint32_t kind, int32_t id, uint32_t code) {
    // Code 0 stands for the object itself and is answered before any lookup, so an id that names
    // no record still comes back unchanged, -1 included.
    if (code == 0) return id;
    CObject* o = Record(env.db, kind, id);
    const AttributeRow* r = FindRow(kind, code);
    if (!o || !r) return 0;
    switch (r->special) {
        case S::SignedBit: return o->Get(*r->field, r->entry) ? -1 : 0;
        case S::Skill: return static_cast<CPerson*>(o)->HasSkill(r->entry) ? 1 : 0;
        case S::ForceId:
            // Only the officer and city tables hold ForceId rows, so whatever is not an officer is
            // cast to a city; a ForceId row in another table would need its own branch here.
            return kind == kOperandOfficer ? static_cast<CPerson*>(o)->GetForceId() : static_cast<CCity*>(o)->GetForceId();
        case S::CityId: return static_cast<CPerson*>(o)->GetCityId();
        case S::OwnerId: return static_cast<CItem*>(o)->GetOwnerId();
        case S::Battlefield:
        case S::PassDefence:
            // The map is checked first, so that a city without one reads -1 and can be told from a
            // stored value of 0.
            if (o->Get(*r->map) == FieldNoneValue(*r->map)) return -1;
            return o->Get(*r->field, r->entry);
        default: return o->Get(*r->field, r->entry);
    }
}

void WriteObjectAttribute(ScriptEnv& env, uint32_t kind, int32_t id, uint32_t code, int32_t value) {
    CObject* o = Record(env.db, kind, id);
    const AttributeRow* r = FindRow(kind, code);
    if (!o || !r || !r->writable || !r->field) return;
    switch (r->special) {
        case S::Skill: static_cast<CPerson*>(o)->SetSkill(r->entry, value != 0 ? 1 : 0); return;
        case S::LocationDead: {
            const int32_t status = o->Get(PersonField::status);
            if (status == 5 || status == 6) o->Set(*r->field, value);
            return;
        }
        // A set flag reads as -1, and writing that -1 back stores 1, so the value survives a round
        // trip.
        case S::SignedBit: o->Set(*r->field, value != 0 ? 1 : 0); return;
        case S::BoolByte: o->Set(*r->field, value != 0 ? 1 : 0); return;
        // Values below 1 are raised, so 0 and -5 both become 1. The map is not consulted, so
        // without one the attribute still reads -1 after the write.
        case S::Battlefield: o->Set(*r->field, value < 1 ? 1 : value, r->entry); return;
        // Here -1 passes through as a value of its own, while the others below 1 become 0: -1
        // gives -1, -5 gives 0, 40 gives 40.
        case S::PassDefence: o->Set(*r->field, value == -1 ? -1 : (value < 1 ? 0 : value)); return;
        default: o->Set(*r->field, value, r->entry); return;
    }
}

int32_t ReadGlobalCount(ScriptEnv& env, int32_t selector) {
    CGameData& db = env.db;
    switch (selector) {
        case 0:
        case 2: {
            int32_t n = 0;
            for (uint32_t f = 0; f < 40; ++f) {
                CForce* force = db.GetForceElement().Get(f);
                if (!force || !force->IsValid()) continue;
                if (selector == 0) {
                    if (force->Get(ForceField::kingdom) != FieldNoneValue(ForceField::kingdom)) ++n;
                } else {
                    const int32_t ruler = force->Get(ForceField::ruler);
                    // The ruler's id is range-checked before the lookup, so a force without a
                    // usable ruler is left out of the count. With three forces whose rulers have
                    // court ranks 0, 2 and 0 the answer is 2.
                    CPerson* p = ruler >= 0 && ruler < 1500 ? db.GetPersonElement().Get(static_cast<uint32_t>(ruler)) : nullptr;
                    if (p && p->Get(PersonField::courtRank) == 0) ++n;
                }
            }
            return n;
        }
        case 1: return db.GetProgress(ProgressField::monthCounter);
        case 3: return GetAdjustParamValue(437);
        default: return 0;
    }
}
