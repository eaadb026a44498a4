// Forces (CForce: an 800-byte main record and a 192-byte state record per
// force) and the foreign forces that share both layouts.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CScenarioFile;

namespace ForceField {
// Seven bits can hold 127, but the setter stops at 39, the last index of a 40-force collection.
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(39).Name("id");
// Setting -1 stores twelve one bits, which read back as 4095 because the field is unsigned.
// IsValid relies on that value.
inline constexpr FieldSpec ruler = Bits(0, 7, 18).Max(1499).None().Name("ruler");
inline constexpr FieldSpec isPlayer = Bits(0, 19, 19).Bool().Name("isPlayer");
// Signed lowers the 8-bit maximum from 255 to 127 and leaves the minimum at 0. A stored byte of
// 0xFF therefore reads as -1, while setting -1 stores 0.
inline constexpr FieldSpec colour = Bits(0, 20, 27).Signed().Name("colour");
inline constexpr FieldSpec kingdom = Bits(1, 0, 7).Max(42).None().Name("kingdom");
inline constexpr FieldSpec credit = Word(2).Max(9999).Name("credit");
// Raw mode stores each word without a clamp, so a negative value survives SetState-style writes
// here. The 35 entries fill words 3 to 37, right up to researchActionUnit in word 38.
inline constexpr FieldSpec techLevels = Word(3).RawBits().Array(35).Name("techLevels");
inline constexpr FieldSpec researchActionUnit = Bits(38, 0, 11).Max(1299).None().Name("researchActionUnit");
inline constexpr FieldSpec techLimits = Word(39).RawBits().Array(35).Name("techLimits");
inline constexpr FieldSpec hisakuDevActionUnit = Bits(74, 0, 11).Max(1299).None().Name("hisakuDevActionUnit");
inline constexpr FieldSpec secretPlans = Word(75).Range(0, 59).None().Array(3).Name("secretPlans");
// None reads 127 in this unsigned 7-bit field but -1 in the whole words of secretPlans, so test
// each with IsFieldNone and its own spec.
inline constexpr FieldSpec activeHisaku = Bits(78, 0, 6).Max(59).None().Name("activeHisaku");
inline constexpr FieldSpec hisakuTurns = Bits(78, 7, 14).Max(12).Name("hisakuTurns");
inline constexpr FieldSpec hisakuProposed = Bits(78, 15, 15).Bool().Name("hisakuProposed");
inline constexpr FieldSpec hisakuBoosted = Bits(78, 16, 16).Bool().Name("hisakuBoosted");
// One word per force index, 0 to 39, in words 79 to 118. A stored -1 is none and differs from a
// relation of 0.
inline constexpr FieldSpec relation = Word(79).Range(0, 100).None().Array(40).Name("relation");
inline constexpr FieldSpec allianceMonths = Word(119).Max(60).Array(40).Name("allianceMonths");
// The last entry is word 198, so the fields end at byte 796, inside the 800-byte record.
inline constexpr FieldSpec ceasefireMonths = Word(159).Max(60).Array(40).Name("ceasefireMonths");

// A walk over this table sees only the fields listed, so a new spec must be added here as well.
inline constexpr const FieldSpec* kAll[] = {&id, &ruler, &isPlayer, &colour, &kingdom, &credit, &techLevels,
                                            &researchActionUnit, &techLimits, &hisakuDevActionUnit,
                                            &secretPlans, &activeHisaku, &hisakuTurns, &hisakuProposed,
                                            &hisakuBoosted, &relation, &allianceMonths, &ceasefireMonths};
}  // namespace ForceField

// Fields of the 192-byte force state record.
namespace ForceStateField {
inline constexpr FieldSpec requestForce = Bits(0, 0, 6).Max(39).None().Name("requestForce");
inline constexpr FieldSpec requestTargetCity = Bits(0, 7, 13).Max(39).None().Name("requestTargetCity");
inline constexpr FieldSpec requestMonths = Bits(0, 14, 20).Name("requestMonths");
inline constexpr FieldSpec inCoalition = Bits(0, 21, 21).Bool().Name("inCoalition");
inline constexpr FieldSpec infamyMonths = Bits(0, 22, 28).Name("infamyMonths");
inline constexpr FieldSpec diplomacyLockMonths = Bits(1, 0, 6).Name("diplomacyLockMonths");
// Three signed bits read as -4 to 3, but the setter keeps 0 to 2. There is no none value, so
// setting -1 stores 0.
inline constexpr FieldSpec goal = Bits(1, 7, 9).Signed().Max(2).Name("goal");
inline constexpr FieldSpec goalForce = Bits(1, 10, 16).Max(39).None().Name("goalForce");
inline constexpr FieldSpec cityPerForce = Word(2).Range(0, 39).None().Array(40).Name("cityPerForce");
// Byte 168 is the low half of word 42, right after cityPerForce in words 2 to 41; techResearch
// takes the high half.
inline constexpr FieldSpec hisakuUses = Half(168).Signed().Max(32767).Name("hisakuUses");
inline constexpr FieldSpec techResearch = Half(170).Signed().Max(32767).Name("techResearch");
// Byte 172 starts word 43. This field fills bits 0 to 15 and shares the word with the three bit
// fields from bit 16 up, so widening it would overlap them.
inline constexpr FieldSpec hisakuPoints = Half(172).Signed().Max(32767).Name("hisakuPoints");
inline constexpr FieldSpec hisakuTargetForce = Bits(43, 16, 22).Max(39).None().Name("hisakuTargetForce");
inline constexpr FieldSpec forceType = Bits(43, 23, 26).Name("forceType");
inline constexpr FieldSpec tribeEntry = Bits(43, 27, 30).Name("tribeEntry");
inline constexpr FieldSpec hisakuUnlock = Half(176).Signed().Max(32767).Name("hisakuUnlock");

inline constexpr const FieldSpec* kAll[] = {&requestForce, &requestTargetCity, &requestMonths, &inCoalition,
                                            &infamyMonths, &diplomacyLockMonths, &goal, &goalForce,
                                            &cityPerForce, &hisakuUses, &techResearch, &hisakuPoints,
                                            &hisakuTargetForce, &forceType, &tribeEntry, &hisakuUnlock};
}  // namespace ForceStateField

inline constexpr std::size_t kForceRecordBytes = 800;
inline constexpr std::size_t kForceStateRecordBytes = 192;

// A wrapper over a force's two records. The district list and the secret-plan
// effect blocks are run-time state added by the force rules.
template <RecordKind Kind>
class TForceObject : public TRecordObject<Kind, kForceRecordBytes> {
public:
    static constexpr std::size_t kStateRecordBytes = kForceStateRecordBytes;
    // Only the pointer is kept: the caller owns the 192 bytes and must keep them alive while this
    // object uses them.
    void SetStateRecord(uint8_t* state) { state_ = state; }
    uint8_t* StateRecord() { return state_; }
    const uint8_t* StateRecord() const { return state_; }
    // Without a bound state record this returns 0, which looks the same as a stored 0.
    int32_t GetState(const FieldSpec& f, int i = 0) const { return ReadField(state_, f, i); }
    // Returns what the field reads back, not the argument: setting goalForce to -1 returns 127,
    // and setting it to 50 returns 39.
    int32_t SetState(const FieldSpec& f, int32_t value, int i = 0) { return WriteField(state_, f, value, i); }

private:
    uint8_t* state_ = nullptr;
};

// A force (and a foreign force) is alive while its ruler field is not 4095.
class CForce : public TForceObject<RecordKind::Force> {
public:
    // Only the ruler decides this, so a zeroed record counts as alive with ruler 0. An empty slot
    // needs the ruler set to none.
    bool IsValid() const override { return record_ && Get(ForceField::ruler) != 4095; }
};
class CForeignerForce : public TForceObject<RecordKind::ForeignerForce> {
public:
    bool IsValid() const override { return record_ && Get(ForceField::ruler) != 4095; }
};

// A force collection: the main records from one section, the state records
// from the next, saved as two blocks one after the other.
template <class TObject, uint32_t Capacity, uint16_t MainSection, uint16_t StateSection>
class TForceElement : public TRecordElement<TObject, Capacity, MainSection> {
    using Base = TRecordElement<TObject, Capacity, MainSection>;

public:
    // 40 forces take 7680 bytes and 6 foreign forces take 1152.
    static constexpr uint32_t kStateBlockBytes = Capacity * static_cast<uint32_t>(kForceStateRecordBytes);
    static constexpr uint16_t kStateSection = StateSection;

    TForceElement() { BindStates(); }

    std::span<uint8_t> StateBlock() { return {states_.data(), states_.size()}; }
    uint8_t* StateBytes(uint32_t id) {
        // The check comes before the pointer arithmetic, so an id past the end gives null and
        // never an address outside the block.
        return id < Capacity ? states_.data() + id * kForceStateRecordBytes : nullptr;
    }

    void Reset() override {
        Base::Reset();
        // Binding comes after the base reset, so the objects hold their state pointers whatever
        // that reset did to them. It sets pointers only and leaves the state bytes alone.
        BindStates();
    }
    bool CheckScenario(const CScenarioFile& file) const override {
        const bool a = CheckSectionSize(file, MainSection, Base::kRecordBytes, Capacity, this->Name());
        // Both results are taken before they are combined; a direct && would skip the state
        // section's check once the main one failed.
        const bool b = CheckSectionSize(file, StateSection, kForceStateRecordBytes, Capacity, this->Name());
        return a && b;
    }
    // Reads the main section; only when that was read, the state section too.
    bool LoadScenario(CScenarioFile& file) override {
        bool present = false;
        if (!ReadCheckedSection(file, MainSection, Base::Block(), Base::kRecordBytes, this->Name(), nullptr,
                                &present))
            return false;
        // An absent main section is no failure: the load succeeds and the state block keeps its
        // bytes.
        if (!present) return true;
        return ReadCheckedSection(file, StateSection, StateBlock(), kForceStateRecordBytes, this->Name(), nullptr,
                                  &present);
    }
    void AppendScenarioSections(SaveBlockList& sections) override {
        // The base adds the main records first, which keeps the state block behind them.
        // AppendSaveBlocks keeps the same order.
        Base::AppendScenarioSections(sections);
        sections.Add(states_.data(), kStateBlockBytes, StateSection);
    }
    void AppendSaveBlocks(SaveBlockList& blocks) override {
        Base::AppendSaveBlocks(blocks);
        blocks.Add(states_.data(), kStateBlockBytes);
    }
    void Clear() override {
        Base::Clear();
        // Only the bytes change; the objects stay bound, since the array does not move.
        states_.fill(0);
    }

private:
    void BindStates() {
        // Object i gets the slot at i * 192, so force 2 uses bytes 384 to 575. Main and state
        // records thus share one index.
        for (uint32_t i = 0; i < Capacity; ++i) this->objects_[i].SetStateRecord(StateBytes(i));
    }
    // The storage lies inside the collection, so the objects' state pointers hold only while the
    // collection stays at its address.
    alignas(8) std::array<uint8_t, kStateBlockBytes> states_{};
};

// The capacity of 40 goes with the 40-entry arrays and the maximum index of 39 in the field
// tables; change them together.
class CForceElement : public TForceElement<CForce, 40, Section::Force, Section::ForceState> {
public:
    const char* Name() const override { return "CForceElement"; }
    CForce* GetForce(uint32_t id) { return Get(id); }
};

// Six records with the same layouts as CForce, so the per-force arrays still have 40 entries each.
class CForeignerForceElement
    : public TForceElement<CForeignerForce, 6, Section::ForeignerForce, Section::ForeignerForceState> {
public:
    const char* Name() const override { return "CForeignerForceElement"; }
    CForeignerForce* GetForeignerForce(uint32_t id) { return Get(id); }
};
