/*
 * Prepares, checks and numbers the flat record that describes one battle. A cleared record gets
 * its unit entries from a troop unit or from a single officer; both ways copy the person's data
 * through one shared helper and then add the troop figures. Validation walks a table of field
 * offsets and ranges, so the checks and the published limits come from the same rows. The
 * numbering afterwards turns used entries into unit slots and relies on the same split between a
 * side's main army and its other army slots that validation counts by.
 */
#include "battle/setup/BattleSetup.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "data/records/Army.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "graphics/text/RingStringBuffer.h"

void InitBattleSetup(BattleSetup& setup) {
    for (BattleUnitEntry& e : setup.entries) {
        std::memset(&e, 0, sizeof e);
        // Written after the memset, which would otherwise leave 0, an id the officer range
        // accepts.
        e.officer = -1;
    }
    for (int s = 0; s < 2; ++s) {
        setup.secretPlan[s] = -1;
        setup.leader[s] = -1;
        setup.reserveTroops[s] = 0;
        setup.strategist[s] = -1;
        setup.sideFlags[s] = 0;
    }
    std::memset(setup.forceValues, 0, sizeof setup.forceValues);
    std::memset(setup.slotName, 0, sizeof setup.slotName);
    setup.practiceType = -1;
    setup.foreignAttacker = 0;
}

namespace {

// Collection limits of the ids an entry may name.
constexpr int32_t kOfficerLimit = 1500;
// This limit and the two id limits beside it are exclusive: the highest id accepted is one less,
// so troop classes run from 0 to 17.
constexpr int32_t kTroopClassLimit = 18;
constexpr int32_t kTacticLimit = 255;
constexpr int32_t kPlanLimit = 60;
constexpr int32_t kTroopMaximum = 32767;  // the troop unit's 16-bit counts
// The army's reserve word is a signed 21-bit field; a pool is never negative.
constexpr int32_t kReserveMaximum = (1 << 20) - 1;
// Far above any technology level, ability (base, growth, rank and treasure
// bonuses) or structure durability (capped by the city's capacities) a game
// gives, and far enough below the int32 limit for every sum the battle forms.
constexpr int32_t kTechLevelMaximum = 255;
constexpr int32_t kAbilityMaximum = 4095;
constexpr int32_t kDurabilityMaximum = 1000000;

// The count comes from the field's whole size divided by four, so an array of any shape becomes
// one flat run: forceValues[2][22] gives 44 values. Only fields made of int32 values fit these
// macros, since the reader steps four bytes at a time.
#define VX_RECORD(field, lo, hi) \
    BattleSetupFieldLimit { #field, false, offsetof(BattleSetup, field), \
            static_cast<int32_t>(sizeof(BattleSetup::field) / sizeof(int32_t)), lo, hi }
#define VX_ENTRY(field, lo, hi) \
    BattleSetupFieldLimit { #field, true, offsetof(BattleUnitEntry, field), \
            static_cast<int32_t>(sizeof(BattleUnitEntry::field) / sizeof(int32_t)), lo, hi }

// A row's offset counts from the setup for VX_RECORD and from a single unit entry for VX_ENTRY, so
// a reader must pick the base by inEntry. Ranges that start at -1 let "none" pass; an entry's
// officer starts at 0, so a used entry must name one.
const BattleSetupFieldLimit kLimits[] = {
    VX_RECORD(secretPlan, -1, kPlanLimit - 1),
    VX_RECORD(leader, -1, kOfficerLimit - 1),
    VX_RECORD(strategist, -1, kOfficerLimit - 1),
    VX_RECORD(forceValues, 0, kTechLevelMaximum),
    VX_RECORD(reserveTroops, 0, kReserveMaximum),
    VX_RECORD(mapCode, 0, 49),
    VX_RECORD(practiceType, -1, 2),
    VX_RECORD(fieldValue, -1, kDurabilityMaximum),
    VX_RECORD(entryPlacement, 0, 7),  // 0 none, 1 the default area, 2 + a stronghold 0-5
    VX_ENTRY(officer, 0, kOfficerLimit - 1),
    VX_ENTRY(linkedId12, 0, 4095),
    VX_ENTRY(secondTroopClass, -1, kTroopClassLimit - 1),
    VX_ENTRY(troopClass, -1, kTroopClassLimit - 1),
    VX_ENTRY(troops, 0, kTroopMaximum),
    VX_ENTRY(troopsAux, 0, kTroopMaximum),
    VX_ENTRY(morale, 0, 100),
    VX_ENTRY(leadership, 0, kAbilityMaximum),
    VX_ENTRY(war, 0, kAbilityMaximum),
    VX_ENTRY(intelligence, 0, kAbilityMaximum),
    VX_ENTRY(personCode, 0, 7),
    VX_ENTRY(injury, 0, 7),
    VX_ENTRY(skills, 0, 1),
};

#undef VX_RECORD
#undef VX_ENTRY

// Reads by byte offset with memcpy, so one routine serves all the table's fields without casting
// the record to an int32 array.
int32_t ValueAt(const void* base, std::size_t offset, int32_t k) {
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + offset + static_cast<std::size_t>(k) * sizeof v, sizeof v);
    return v;
}

// The first value of the row outside its range, described; empty when all hold.
std::string OutOfRange(const BattleSetupFieldLimit& f, const void* base) {
    for (int32_t k = 0; k < f.count; ++k) {
        const int32_t v = ValueAt(base, f.offset, k);
        if (v >= f.min && v <= f.max) continue;
        std::string text = f.name;
        // The index is the flat one: a bad forceValues[1][3] is reported as forceValues[25], since
        // 1 x 22 + 3 = 25.
        if (f.count > 1) text += "[" + std::to_string(k) + "]";
        return text + " " + std::to_string(v) + " outside " + std::to_string(f.min) + ".." + std::to_string(f.max);
    }
    return {};
}

// Returns false so that a check can report and leave in one statement; a null reason drops the
// text.
bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

}  // namespace

std::span<const BattleSetupFieldLimit> BattleSetupLimits() { return kLimits; }

bool ValidateBattleSetup(const BattleSetup& s, std::string* reason) {
    if (s.kind != 0 && s.kind != 1 && s.kind != 2 && s.kind != 4 && s.kind != 5)
        return Fail(reason, "kind " + std::to_string(s.kind));
    for (const BattleSetupFieldLimit& f : kLimits)
        if (!f.inEntry)
            if (std::string bad = OutOfRange(f, &s); !bad.empty()) return Fail(reason, bad);
    // A zero must lie within the 20 bytes of each name, so that reading it as a C string cannot
    // run on into the next field.
    for (int p = 0; p < kBattleArmySlots; ++p)
        if (std::memchr(s.slotName[p], 0, kSlotNameBytes) == nullptr)
            return Fail(reason, "slot name " + std::to_string(p) + " not terminated");
    int othersOfSide[2] = {0, 0};
    for (int i = 0; i < kBattleEntries; ++i) {
        const BattleUnitEntry& e = s.entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        // An unused entry is skipped before its other fields are looked at, so leftovers in it do
        // not fail the record.
        if (e.used == 0) continue;
        if (e.used != 1) return Fail(reason, where + "used flag");
        for (const BattleSetupFieldLimit& f : kLimits)
            if (f.inEntry)
                if (std::string bad = OutOfRange(f, &e); !bad.empty()) return Fail(reason, where + bad);
        // A tactic id: none (-1, or the officer field's 511) or a tactic.
        if (e.tacticId != -1 && e.tacticId != 511 && (e.tacticId < 0 || e.tacticId >= kTacticLimit))
            return Fail(reason, where + "tactic " + std::to_string(e.tacticId));
        const int slot = i / kEntriesPerArmySlot;
        // Slots 0 and 10 are the main armies of sides 0 and 1 and are not counted. Entry 65 is in
        // slot 10 (65 / 6), entry 66 in slot 11 and so adds one to side 1.
        if (slot % 10 != 0) ++othersOfSide[slot / 10];
    }
    for (int side = 0; side < 2; ++side)
        if (othersOfSide[side] > 8)
            return Fail(reason, "side " + std::to_string(side) + " brings more than 8 units outside its main army");
    // Success empties the text, so a message from an earlier call does not linger.
    if (reason) reason->clear();
    return true;
}

// --- unit entries ---------------------------------------------------------------------------

void InitBattleUnitEntry(BattleUnitEntry& e) {
    e.used = 0;
    e.officer = -1;
    // The 35 name bytes (given, family and the first 25 of the reading).
    std::memset(e.givenName, 0, 35);
    e.linkedId12 = 0;
    e.troopClass = e.troops = e.troopsAux = e.morale = e.leadership = e.war = e.intelligence = e.personCode = 0;
    std::memset(e.skills, 0, sizeof e.skills);
}

namespace {

// Copies up to max bytes (stopping at a zero) to dst + 0, then writes a zero
// after them: a full-length part is followed directly by the next field,
// whose copy then overwrites that zero.
void CopyNamePart(uint8_t* dst, std::string_view src, std::size_t max) {
    std::size_t n = 0;
    for (; n < max && n < src.size() && src[n] != 0; ++n) dst[n] = static_cast<uint8_t>(src[n]);
    dst[n] = 0;
}

// The three copies must run in ascending field order. A 5-byte given name puts its zero on the
// first byte of familyName, which the next copy replaces; in reverse order that zero would blank
// the family name. The reading stops at 25 bytes, so its zero still fits in the 26. Officer, troop
// class, troop counts, leadership and the used flag are left to the callers.
void FillFromPerson(BattleUnitEntry& e, const CPerson& person) {
    auto* bytes = reinterpret_cast<uint8_t*>(&e);
    CopyNamePart(bytes + offsetof(BattleUnitEntry, givenName), person.GetText(PersonField::givenName), 5);
    CopyNamePart(bytes + offsetof(BattleUnitEntry, familyName), person.GetText(PersonField::familyName), 5);
    CopyNamePart(bytes + offsetof(BattleUnitEntry, reading), person.GetText(PersonField::nameReading), 25);
    e.linkedId12 = person.Get(PersonField::face);
    e.tacticId = person.Get(PersonField::tactic);
    e.secondTroopClass = person.Get(PersonField::troopType);
    e.morale = 100;
    e.war = person.GetWar();
    e.intelligence = person.GetIntelligence();
    e.personCode = person.Get(PersonField::bravery);
    e.injury = person.Get(PersonField::injury);
    for (int k = 0; k < 20; ++k) e.skills[k] = person.HasSkill(k) ? 1 : 0;
}

}  // namespace

// The lookups all come before the first write, so a return of 0 leaves the entry as it was.
int32_t FillUnitEntryFromArmy(CGameData& db, BattleUnitEntry& e, int32_t unitId, int32_t bonus) {
    if (unitId < 0) return 0;
    CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(unitId));
    if (!unit) return 0;
    const int32_t officer = unit->Get(ButaiField::leaderId);
    const CPerson* person = officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    if (!person) return 0;
    e.officer = officer;
    FillFromPerson(e, *person);
    e.troopClass = unit->Get(ButaiField::heikaId);
    e.troops = unit->Get(ButaiField::troops);
    e.troopsAux = unit->Get(ButaiField::wounded);
    e.leadership = person->GetLeadership() + bonus;
    e.used = 1;
    return 1;
}

int32_t FillUnitEntryFromOfficer(CGameData& db, int32_t officerId, BattleUnitEntry& e, int32_t troopClass,
                                 int32_t troops) {
    const CPerson* person =
        officerId >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId)) : nullptr;
    if (!person) return 0;
    e.officer = officerId;
    FillFromPerson(e, *person);
    e.troopClass = troopClass;
    e.troops = troops;
    // There is no troop unit to take a second count from, so it is zeroed rather than left at its
    // old value.
    e.troopsAux = 0;
    e.leadership = person->GetLeadership();
    e.used = 1;
    return 1;
}

// Writes at most 11 bytes: two parts of up to 5 and the zero. The text sits in a shared ring
// buffer, so a caller that wants to keep it should copy it.
const char* FormatBattleUnitName(const BattleUnitEntry& e) {
    char* out = CRingStringBuffer::NextBuffer();
    std::size_t n = 0;
    auto append = [&](const char* part) {
        for (std::size_t i = 0; i < 5 && part[i] != 0; ++i) out[n++] = part[i];
    };
    append(e.familyName);
    append(e.givenName);
    out[n] = 0;
    return out;
}

std::array<int32_t, kBattleEntries> NumberBattleUnitSlots(const BattleSetup& setup) {
    std::array<int32_t, kBattleEntries> slots;
    slots.fill(-1);
    std::array<int32_t, 4> inPair{};
    for (int32_t army = 0; army < kBattleArmySlots; ++army) {
        // Pairs 0 and 1 belong to side 0, pairs 2 and 3 to side 1. Army slot 12 gives 2 x 1 + 1 =
        // 3, so its first used entry gets slot 24 if slot 11 has none.
        const int32_t pair = 2 * (army / 10) + (army % 10 != 0 ? 1 : 0);
        for (int32_t k = 0; k < kEntriesPerArmySlot; ++k) {
            const int32_t e = army * kEntriesPerArmySlot + k;
            if (setup.entries[e].used != 1) continue;
            int32_t& n = inPair[static_cast<std::size_t>(pair)];
            if (n < kUnitsPerSlotPair) slots[static_cast<std::size_t>(e)] = kUnitsPerSlotPair * pair + n;
            // Counts on past eight, so later entries of a full pair keep -1 and do not spill into
            // the next pair's slots. In a validated setup this does not happen: a main army has
            // six entries and the other slots of a side hold at most eight used ones.
            ++n;
        }
    }
    return slots;
}
