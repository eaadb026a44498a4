/*
 * Walks the records of the game's tables and reports field values that are out of range or link to
 * a record that cannot exist. kTables pairs each table's field list with a way to find its block
 * in a given database and, for some, a rule for which records are live. ListDatabaseRecordFaults
 * drives the walk, Misfit judges one value, and LinkTargetCount gives the limit for links.
 * CheckDatabaseRecords is the same walk stopped at its first fault. The walk reads the records and
 * hands each fault to the caller's callback without correcting the value.
 */
#include "data/files/RecordCheck.h"

#include <span>

#include "data/GameData.h"
#include "frame/text/FormatText.h"

namespace {

// The records of one table: the live block they sit in, their size and how
// many are in use.
struct Records {
    // Points into the database's own storage and owns nothing, so it is good only as long as that
    // block stays where it is.
    const uint8_t* block = nullptr;
    uint32_t recordBytes = 0;
    uint32_t count = 0;
};

// One row of kTables. The accessor and the live rule are plain function pointers, which the
// lambdas in the table can convert to because they capture nothing.
struct RecordTable {
    const char* name;
    std::span<const FieldSpec* const> fields;
    // Called anew on each check, so block and count belong to the database passed in and follow a
    // change of the loaded count.
    Records (*records)(CGameData&);
    // Whether a record is live by the collection's own rule (null: every
    // record is). The ranges are checked in live records only; ids, links and
    // places in every record.
    bool (*live)(const uint8_t* record) = nullptr;
    // A field the check leaves alone (null: none), with the reason where it is named.
    const FieldSpec* notChecked = nullptr;
};

// Looks at raw byte 4 instead of going through a field spec, so a change of the record layout has
// to be carried over here by hand.
bool Named(const uint8_t* r) { return r[4] != 0; }
// Either byte is enough: an officer with byte 4 zero and byte 9 set still counts as live.
bool NamedOfficer(const uint8_t* r) { return r[4] != 0 || r[9] != 0; }
bool RulerSet(const uint8_t* r) { return ReadField(r, ForceField::ruler) != 4095; }
bool DistrictHeld(const uint8_t* r) { return ReadField(r, DistrictField::force) != 127; }
bool TribeDistrictHeld(const uint8_t* r) { return ReadField(r, ForeignerDistrictField::force) != 127; }
bool UnitInUse(const uint8_t* r) { return ReadField(r, ActionUnitField::command) != kActionUnitFree; }
// Any leader value but -1 makes the army live, while the rule for tribe armies below turns down
// every negative value.
bool ArmyLed(const uint8_t* r) { return ReadField(r, GunzeiField::leaderId) != -1; }
bool TribeArmyInField(const uint8_t* r) { return ReadField(r, ForeignerGunzeiField::leaderId) >= 0; }

// The length is deduced from the kAll array, so a field added there is checked without any change
// here.
template <std::size_t N>
constexpr std::span<const FieldSpec* const> Fields(const FieldSpec* const (&all)[N]) {
    return {all, N};
}

// Takes the count in use, not the capacity, so slots past the loaded count are not checked.
// LinkTargetCount uses the capacity instead.
template <class E>
Records Of(E& e) {
    return {e.Block().data(), E::kRecordBytes, e.GetCount()};
}

// Every record kind with a field table, in the order the save body holds
// them (the two own blocks first); the petitions, which a save does not carry, last.
const RecordTable kTables[] = {
    {"scenario header", Fields(ScenarioHeaderField::kAll),
     [](CGameData& d) { return Records{d.ScenarioHeader().data(), kScenarioHeaderBytes, 1}; }},
    {"progress", Fields(ProgressField::kAll),
     [](CGameData& d) { return Records{d.ProgressBlock().data(), kProgressRecordBytes, 1}; }},
    {"action unit", Fields(ActionUnitField::kAll), [](CGameData& d) { return Of(d.GetActionUnitElement()); },
     UnitInUse},
    {"troop unit", Fields(ButaiField::kAll), [](CGameData& d) { return Of(d.GetButaiElement()); }},
    {"city", Fields(CityField::kAll), [](CGameData& d) { return Of(d.GetCityElement()); }},
    {"city type", Fields(CityTypeField::kAll), [](CGameData& d) { return Of(d.GetCityTypeElement()); }},
    {"district", Fields(DistrictField::kAll), [](CGameData& d) { return Of(d.GetDistrictElement()); }, DistrictHeld},
    {"force", Fields(ForceField::kAll), [](CGameData& d) { return Of(d.GetForceElement()); }, RulerSet},
    {"force state", Fields(ForceStateField::kAll),
     [](CGameData& d) {
         // The force states sit in a block of their own with their own record size, so Of cannot
         // describe them. Every slot up to the capacity is looked at, whatever the number of
         // forces in use.
         return Records{d.GetForceElement().StateBlock().data(), static_cast<uint32_t>(kForceStateRecordBytes),
                        CForceElement::kCapacity};
     }},
    // The bits of the asked city hold the route value in an army made from a
    // tribe's army (and keep it once the army is free): its readers look the
    // city up within the cities.
    {"army", Fields(GunzeiField::kAll), [](CGameData& d) { return Of(d.GetGunzeiElement()); }, ArmyLed,
     &GunzeiField::requestCityId},
    {"facility", Fields(HouseField::kAll), [](CGameData& d) { return Of(d.GetHouseElement()); }},
    {"facility design", Fields(HouseDesignField::kAll), [](CGameData& d) { return Of(d.GetHouseDesignElement()); }},
    {"secret plan", Fields(HisakuField::kAll), [](CGameData& d) { return Of(d.GetHisakuElement()); }},
    {"troop type", Fields(HeikaField::kAll), [](CGameData& d) { return Of(d.GetHeikaElement()); }},
    {"treasure", Fields(ItemField::kAll), [](CGameData& d) { return Of(d.GetItemElement()); }, Named},
    {"kingdom", Fields(KingdomField::kAll), [](CGameData& d) { return Of(d.GetKingdomElement()); }},
    {"officer", Fields(PersonField::kAll), [](CGameData& d) { return Of(d.GetPersonElement()); }, NamedOfficer},
    {"court rank", Fields(RankField::kAll), [](CGameData& d) { return Of(d.GetRankElement()); }},
    {"result", Fields(ResultField::kAll), [](CGameData& d) { return Of(d.GetResultElement()); }},
    {"single-combat card", Fields(SingleCombatCardField::kAll),
     [](CGameData& d) { return Of(d.GetSingleCombatCardElement()); }},
    {"skill", Fields(SkillField::kAll), [](CGameData& d) { return Of(d.GetSkillElement()); }},
    {"tactic", Fields(TacticsField::kAll), [](CGameData& d) { return Of(d.GetTacticsElement()); }},
    {"technology", Fields(TechnologyField::kAll), [](CGameData& d) { return Of(d.GetTechnologyElement()); }},
    {"recollection", Fields(KaisouDataField::kAll), [](CGameData& d) { return Of(d.GetKaisouDataElement()); }},
    {"event save data", Fields(EventSaveField::kAll), [](CGameData& d) { return Of(d.GetEventSaveDataElement()); }},
    {"expedition", Fields(BattekiExpeditionField::kAll),
     [](CGameData& d) { return Of(d.GetBattekiExpeditionElement()); }},
    {"promotion candidate", Fields(BattekiPersonField::kAll),
     [](CGameData& d) { return Of(d.GetBattekiPersonElement()); }},
    {"training", Fields(BattekiTrainingField::kAll), [](CGameData& d) { return Of(d.GetBattekiTrainingElement()); }},
    {"city technology", Fields(CityTechField::kAll), [](CGameData& d) { return Of(d.GetCityTechElement()); }},
    {"tribe", Fields(ForeignerField::kAll), [](CGameData& d) { return Of(d.GetForeignerElement()); }},
    {"tribe army", Fields(ForeignerGunzeiField::kAll), [](CGameData& d) { return Of(d.GetForeignerGunzeiElement()); },
     TribeArmyInField},
    {"combo", Fields(ComboField::kAll), [](CGameData& d) { return Of(d.GetComboElement()); }},
    {"tribe city", Fields(ForeignerCityField::kAll), [](CGameData& d) { return Of(d.GetForeignerCityElement()); }},
    {"tribe district", Fields(ForeignerDistrictField::kAll),
     [](CGameData& d) { return Of(d.GetForeignerDistrictElement()); }, TribeDistrictHeld},
    {"tribe force", Fields(ForceField::kAll), [](CGameData& d) { return Of(d.GetForeignerForceElement()); }, RulerSet},
    {"tribe force state", Fields(ForceStateField::kAll),
     [](CGameData& d) {
         return Records{d.GetForeignerForceElement().StateBlock().data(),
                        static_cast<uint32_t>(kForceStateRecordBytes), CForeignerForceElement::kCapacity};
     }},
    {"city-technology entity", Fields(CityTechEntityField::kAll),
     [](CGameData& d) { return Of(d.GetCityTechEntityElement()); }},
    {"petition", Fields(PetitionField::kAll), [](CGameData& d) { return Of(d.GetPetitionElement()); }},
};

// Supplies the noun for Misfit's message. The switch has no default, and the "?" is reached only
// by a value that matches none of the cases.
const char* LinkName(FieldLink link) {
    switch (link) {
        case FieldLink::None: return "nothing";
        case FieldLink::Own: return "the record itself";
        case FieldLink::Place: return "place";
        case FieldLink::Officer: return "officer";
        case FieldLink::City: return "city";
        case FieldLink::CityType: return "city type";
        case FieldLink::District: return "district";
        case FieldLink::Force: return "force";
        case FieldLink::ActionUnit: return "action unit";
        case FieldLink::Army: return "army";
        case FieldLink::Facility: return "facility";
        case FieldLink::FacilityDesign: return "facility design";
        case FieldLink::Item: return "treasure";
        case FieldLink::Kingdom: return "kingdom";
        case FieldLink::Rank: return "court rank";
        case FieldLink::Hisaku: return "secret plan";
        case FieldLink::TroopType: return "troop type";
        case FieldLink::Tactic: return "tactic";
        case FieldLink::Skill: return "skill";
        case FieldLink::CityTech: return "city technology";
        case FieldLink::Tribe: return "tribe";
        case FieldLink::TribeCity: return "tribe city";
        case FieldLink::TribeDistrict: return "tribe district";
        case FieldLink::TribeArmy: return "tribe army";
        case FieldLink::TribeForce: return "tribe force";
        case FieldLink::Training: return "training";
        case FieldLink::Expedition: return "expedition";
        case FieldLink::RecollectionKind: return "recollection kind";
    }
    return "?";
}

// Why the value does not fit the field of the record at `index`; empty when it fits.
std::string Misfit(CGameData& db, const FieldSpec& f, int32_t value, uint32_t index, bool live) {
    // Only fields in Clamp mode are judged; a field of another mode passes with any value, even
    // when it is a link.
    if (f.mode != FieldMode::Clamp) return {};
    // Comes ahead of the range test, so a none value that lies outside minValue..maxValue is
    // accepted.
    if (IsFieldNone(f, value)) return {};
    // A plain number left over in a record that is not live does no harm to the check, but a link
    // there still goes through the tests below.
    if (f.link == FieldLink::None && !live) return {};
    // Holds for links too, so a link has to pass both its field's range and the limit of its
    // target collection.
    if (value < f.minValue || value > f.maxValue) return FormatToString("outside %d..%d", f.minValue, f.maxValue);
    switch (f.link) {
        case FieldLink::None: return {};
        case FieldLink::Own:
            // In record 7 the value 7 passes, and 8 gives "not its own index 7".
            return value == static_cast<int32_t>(index) ? std::string() : FormatToString("not its own index %u", index);
        case FieldLink::Place:
            return ClassifyPlaceCode(value) == PlaceKind::Other ? std::string("names no place") : std::string();
        default: break;
    }
    // The remaining links are slot numbers counted from 0. With 50 slots, 49 passes and 50 is
    // refused; a negative value that is not the field's none is refused as well.
    const uint32_t count = LinkTargetCount(db, f.link);
    if (value >= 0 && static_cast<uint32_t>(value) < count) return {};
    return FormatToString("names no %s (%u slots)", LinkName(f.link), count);
}

// A record of zero bytes only is an empty slot, as the database holds it
// before anything is loaded into it: every link of it names record 0 or nothing.
bool IsEmptyRecord(const uint8_t* record, uint32_t bytes) {
    // Looks at every byte, padding and unlisted bits included, so a single set bit anywhere makes
    // the record one to check.
    for (uint32_t i = 0; i < bytes; ++i)
        if (record[i] != 0) return false;
    return true;
}

}  // namespace

// Builds, for instance, "city 3 field x[2] holds 300: outside 0..255". With entry -1, as for a
// field of one value, the bracket is left out.
std::string RecordFault::Text() const {
    return FormatToString("%s %d field %s", collection, record, field) +
           (entry >= 0 ? FormatToString("[%d]", entry) : std::string()) +
           FormatToString(" holds %d: %s", value, why.c_str());
}

// Because capacity is the limit, a link to slot 40 of a 50-slot collection passes even when only
// 30 records are loaded.
uint32_t LinkTargetCount(CGameData& db, FieldLink link) {
    // The slots of the collection: a variable collection's look-ups give
    // nothing at or above its loaded count, which a scenario may lower.
    switch (link) {
        case FieldLink::None:
        case FieldLink::Own:
        // These three have no target collection. Misfit settles them before it asks for a count,
        // so the 0 never serves as a limit there.
        case FieldLink::Place: return 0;
        case FieldLink::Officer: return db.GetPersonElement().GetCapacity();
        case FieldLink::City: return db.GetCityElement().GetCapacity();
        case FieldLink::CityType: return db.GetCityTypeElement().GetCapacity();
        case FieldLink::District: return db.GetDistrictElement().GetCapacity();
        case FieldLink::Force: return db.GetForceElement().GetCapacity();
        case FieldLink::ActionUnit: return db.GetActionUnitElement().GetCapacity();
        case FieldLink::Army: return db.GetGunzeiElement().GetCapacity();
        case FieldLink::Facility: return db.GetHouseElement().GetCapacity();
        case FieldLink::FacilityDesign: return db.GetHouseDesignElement().GetCapacity();
        case FieldLink::Item: return db.GetItemElement().GetCapacity();
        case FieldLink::Kingdom: return db.GetKingdomElement().GetCapacity();
        case FieldLink::Rank: return db.GetRankElement().GetCapacity();
        case FieldLink::Hisaku: return db.GetHisakuElement().GetCapacity();
        case FieldLink::TroopType: return db.GetHeikaElement().GetCapacity();
        case FieldLink::Tactic: return db.GetTacticsElement().GetCapacity();
        case FieldLink::Skill: return db.GetSkillElement().GetCapacity();
        case FieldLink::CityTech: return db.GetCityTechElement().GetCapacity();
        case FieldLink::Tribe: return db.GetForeignerElement().GetCapacity();
        case FieldLink::TribeCity: return db.GetForeignerCityElement().GetCapacity();
        case FieldLink::TribeDistrict: return db.GetForeignerDistrictElement().GetCapacity();
        case FieldLink::TribeArmy: return db.GetForeignerGunzeiElement().GetCapacity();
        case FieldLink::TribeForce: return db.GetForeignerForceElement().GetCapacity();
        case FieldLink::Training: return db.GetBattekiTrainingElement().GetCapacity();
        case FieldLink::Expedition: return db.GetBattekiExpeditionElement().GetCapacity();
        case FieldLink::RecollectionKind: return db.GetKaisouDataKindElement().GetCapacity();
    }
    return 0;
}

// The callback returns false, which ends the walk at the first fault in table, record and field
// order. Without a fault the result is true and *fault is left as it was.
bool CheckDatabaseRecords(CGameData& db, const StagedBlockFn& staged, RecordFault* fault) {
    return ListDatabaseRecordFaults(db, staged, [&](RecordFault&& f) {
        // A null fault is allowed for a caller who wants only the yes or no.
        if (fault) *fault = std::move(f);
        return false;
    });
}

// The callback decides whether to go on: true continues with the next value, false stops at once.
// The result is false in both cases once a fault has been found, so it does not tell whether the
// walk was complete.
bool ListDatabaseRecordFaults(CGameData& db, const StagedBlockFn& staged,
                              const std::function<bool(RecordFault&&)>& each) {
    bool clean = true;
    for (const RecordTable& t : kTables) {
        const Records r = t.records(db);
        // The live block's address serves as the key: staged may answer with other bytes to check
        // in its place, or with null to keep the live ones. Record size and count still come from
        // the live database, so a staged block must hold at least count times recordBytes bytes.
        const uint8_t* block = staged ? staged(r.block) : nullptr;
        if (!block) block = r.block;
        for (uint32_t index = 0; index < r.count; ++index) {
            // Widened before the multiplication, so the offset is computed in size_t and not in 32
            // bits.
            const uint8_t* record = block + static_cast<std::size_t>(index) * r.recordBytes;
            // Without this, an unused record 5 with an own-index field would be reported, since
            // its 0 is not 5.
            if (IsEmptyRecord(record, r.recordBytes)) continue;
            // Judged on the bytes being checked, so a staged record is live by its own content and
            // not by that of the live record in the same slot. A table without a rule has live
            // records only.
            const bool live = !t.live || t.live(record);
            for (const FieldSpec* f : t.fields) {
                // Compares addresses, not names. It works because the field list and notChecked
                // point to the same FieldSpec object.
                if (f == t.notChecked) continue;
                // A field may hold several entries; each is read and judged on its own, so one
                // field can give several faults.
                for (int i = 0; i < f->count; ++i) {
                    const int32_t v = ReadField(record, *f, i);
                    std::string why = Misfit(db, *f, v, index, live);
                    if (why.empty()) continue;
                    clean = false;
                    // -1 tells RecordFault::Text that there is no entry number to print; a field
                    // with several entries gets its number, counted from 0.
                    const int32_t entry = f->count > 1 ? i : -1;
                    if (!each(RecordFault{t.name, static_cast<int32_t>(index), f->name, entry, v, std::move(why)}))
                        return false;
                }
            }
        }
    }
    return clean;
}

// The nullptr gives a staged function that tests as unset, so every table is read from its live
// block.
bool CheckDatabaseRecords(CGameData& db, RecordFault* fault) { return CheckDatabaseRecords(db, nullptr, fault); }
