// Forces (CForce: an 800-byte main record and a 192-byte state record per
// force) and the foreign forces that share both layouts.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

class CScenarioFile;

namespace ForceField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(39).Links(FieldLink::Own).Name("id");
inline constexpr FieldSpec ruler = Bits(0, 7, 18).Max(1499).None().Links(FieldLink::Officer).Name("ruler");
inline constexpr FieldSpec isPlayer = Bits(0, 19, 19).Bool().Name("isPlayer");
inline constexpr FieldSpec colour = Bits(0, 20, 27).Signed().Name("colour");
inline constexpr FieldSpec kingdom = Bits(1, 0, 7).Max(42).None().Links(FieldLink::Kingdom).Name("kingdom");
inline constexpr FieldSpec credit = Word(2).Max(9999).Name("credit");
inline constexpr FieldSpec techLevels = Word(3).RawBits().Array(35).Name("techLevels");
inline constexpr FieldSpec researchActionUnit = Bits(38, 0, 11).Max(1299).None().Links(FieldLink::ActionUnit).Name("researchActionUnit");
inline constexpr FieldSpec techLimits = Word(39).RawBits().Array(35).Name("techLimits");
inline constexpr FieldSpec hisakuDevActionUnit = Bits(74, 0, 11).Max(1299).None().Links(FieldLink::ActionUnit).Name("hisakuDevActionUnit");
inline constexpr FieldSpec secretPlans = Word(75).Range(0, 59).None().Array(3).Links(FieldLink::Hisaku).Name("secretPlans");
inline constexpr FieldSpec activeHisaku = Bits(78, 0, 6).Max(59).None().Links(FieldLink::Hisaku).Name("activeHisaku");
inline constexpr FieldSpec hisakuTurns = Bits(78, 7, 14).Max(12).Name("hisakuTurns");
inline constexpr FieldSpec hisakuProposed = Bits(78, 15, 15).Bool().Name("hisakuProposed");
inline constexpr FieldSpec hisakuBoosted = Bits(78, 16, 16).Bool().Name("hisakuBoosted");
inline constexpr FieldSpec relation = Word(79).Range(0, 100).None().Array(40).Name("relation");
inline constexpr FieldSpec allianceMonths = Word(119).Max(60).Array(40).Name("allianceMonths");
inline constexpr FieldSpec ceasefireMonths = Word(159).Max(60).Array(40).Name("ceasefireMonths");

inline constexpr const FieldSpec* kAll[] = {&id, &ruler, &isPlayer, &colour, &kingdom, &credit, &techLevels,
                                            &researchActionUnit, &techLimits, &hisakuDevActionUnit,
                                            &secretPlans, &activeHisaku, &hisakuTurns, &hisakuProposed,
                                            &hisakuBoosted, &relation, &allianceMonths, &ceasefireMonths};
}  // namespace ForceField

// Fields of the 192-byte force state record.
namespace ForceStateField {
inline constexpr FieldSpec requestForce = Bits(0, 0, 6).Max(39).None().Links(FieldLink::Force).Name("requestForce");
inline constexpr FieldSpec requestTargetCity = Bits(0, 7, 13).Max(39).None().Links(FieldLink::City).Name("requestTargetCity");
inline constexpr FieldSpec requestMonths = Bits(0, 14, 20).Name("requestMonths");
inline constexpr FieldSpec inCoalition = Bits(0, 21, 21).Bool().Name("inCoalition");
inline constexpr FieldSpec infamyMonths = Bits(0, 22, 28).Name("infamyMonths");
inline constexpr FieldSpec diplomacyLockMonths = Bits(1, 0, 6).Name("diplomacyLockMonths");
inline constexpr FieldSpec goal = Bits(1, 7, 9).Max(2).Name("goal");
inline constexpr FieldSpec goalForce = Bits(1, 10, 16).Max(39).None().Links(FieldLink::Force).Name("goalForce");
inline constexpr FieldSpec cityPerForce = Word(2).Range(0, 39).None().Array(40).Links(FieldLink::City).Name("cityPerForce");
inline constexpr FieldSpec hisakuUses = Half(168).Signed().Max(32767).Name("hisakuUses");
inline constexpr FieldSpec techResearch = Half(170).Signed().Max(32767).Name("techResearch");
inline constexpr FieldSpec hisakuPoints = Half(172).Signed().Max(32767).Name("hisakuPoints");
inline constexpr FieldSpec hisakuTargetForce = Bits(43, 16, 22).Max(39).None().Links(FieldLink::Force).Name("hisakuTargetForce");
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
    void SetStateRecord(uint8_t* state) { state_ = state; }
    uint8_t* StateRecord() { return state_; }
    const uint8_t* StateRecord() const { return state_; }
    int32_t GetState(const FieldSpec& f, int i = 0) const { return ReadField(state_, f, i); }
    int32_t SetState(const FieldSpec& f, int32_t value, int i = 0) { return WriteField(state_, f, value, i); }

private:
    uint8_t* state_ = nullptr;
};

inline constexpr int kForceCount = 40;
inline constexpr int kHisakuCount = 60;
inline constexpr int kForceDistrictCapacity = 4;

class CDistrict;

// Which forces apply one secret plan against a force (run-time, rebuilt after
// loads and after every change of an executed plan).
struct HisakuEffect {
    std::array<int32_t, kForceCount> sources{};  // ids of the forces applying the plan
    int32_t boosted = 0;                          // non-zero when any of them runs it boosted
    int32_t sourceCount = 0;
    int32_t longestTurns = 0;                     // the greatest hisakuTurns among them
};

// A force (and a foreign force) is alive while its ruler field is not 4095.
class CForce : public TForceObject<RecordKind::Force>, public CDatabaseLink {
public:
    CForce() { InitRunTimeState(); runTime_[0] = 0; }
    bool IsValid() const override { return record_ && Get(ForceField::ruler) != 4095; }
    int32_t GetId() const { return Get(ForceField::id); }

    // --- setters with their own rules -----------------------------------------
    void SetKingdom(int32_t k) { Set(ForceField::kingdom, k); }
    void DecrementHisakuTurns() { Add(ForceField::hisakuTurns, -1); }
    // The running plan's turns left, held within 0..12.
    void SetPlanTurnsLeft(int32_t turns) { Set(ForceField::hisakuTurns, turns < 0 ? 0 : (turns > 12 ? 12 : turns)); }
    // The month the force last started a plan, held within 0..32767.
    void SetLastPlanMonth(int32_t month) {
        SetState(ForceStateField::hisakuUses, month < 0 ? 0 : (month > 32767 ? 32767 : month));
    }
    // i 0-39 only: below 0 stores -1 (no attitude), 100 or more stores 100.
    void SetRelationValue(int32_t value, int32_t i);
    void SetAllianceMonths(int32_t value, int32_t i) { Set(ForceField::allianceMonths, value, i); }
    void SetCeasefireMonths(int32_t value, int32_t i) { Set(ForceField::ceasefireMonths, value, i); }
    void SetRequestForce(int32_t f) { SetState(ForceStateField::requestForce, f); }
    void SetGoalForce(int32_t f) { SetState(ForceStateField::goalForce, f); }
    // The reset a force gets when it ends.
    void Clear();
    // Run-time entries 1 and 2 to -1, 5 and 6 to 0.
    void InitRunTimeState();
    int32_t GetRunTime(int i) const { return i >= 0 && i < 7 ? runTime_[static_cast<std::size_t>(i)] : 0; }
    void SetRunTime(int i, int32_t v) {
        if (i >= 0 && i < 7) runTime_[static_cast<std::size_t>(i)] = v;
    }

    // --- developed secret plans (three slots, -1 empty, kept sorted) --------------
    bool AddSecretPlan(int32_t plan);
    bool RemoveSecretPlan(int32_t plan);
    void SortSecretPlans();
    int32_t CountSecretPlans() const;
    bool HasSecretPlan(int32_t plan) const;

    // --- districts ---------------------------------------------------------------
    // The null-ended list of the force's districts (the ruler's first).
    CDistrict* const* GetDistricts(int32_t* count = nullptr) const {
        SettleDistricts();
        if (count) *count = districtCount_;
        return districts_.data();
    }
    int32_t GetDistrictCount() const {
        SettleDistricts();
        return districtCount_;
    }
    void ClearDistricts();
    void AddDistrict(int32_t districtId);
    void RemoveDistrict(int32_t districtId);
    int32_t PutRulerDistrictFirst();
    void RebuildDistricts();
    // The rebuild waits until the list is next read or changed: many officers
    // changing at once ask for it once each, and it gives the same list as
    // long as no district's force, validity or viceroy and no ruler changes
    // before the list is read (whoever changes those settles first).
    void DeferRebuildDistricts() { districtsStale_ = true; }
    bool DistrictsStale() const { return districtsStale_; }
    void RefreshRouteDistances();

    // --- secret plans in force against this force -----------------------------------
    void ClearHisakuEffects();
    void AddHisakuSource(int32_t sourceForceId);
    const HisakuEffect* GetHisakuEffect(int32_t plan) const {
        return plan >= 0 && plan < kHisakuCount ? &hisakuEffects_[static_cast<std::size_t>(plan)] : nullptr;
    }
    // Whether the plan is in force against this force (false for a plan that does not exist).
    bool IsUnderHisaku(int32_t plan, HisakuEffect* out = nullptr) const;
    // The executed plan, -1 for none or while plan 8 is in force against the force.
    int32_t GetActiveHisaku() const;

    // --- treaties and borders ------------------------------------------------------
    // False for its own id and for a force it has an alliance or a ceasefire with.
    bool CanTargetForce(int32_t other) const;
    // Some city of the force borders a city held by the other force.
    bool BordersForce(int32_t other) const;

private:
    // A deferred rebuild, made by the first reader. Forces live in their
    // element's (non-const) storage, so a const reader may complete the list.
    void SettleDistricts() const {
        if (districtsStale_) const_cast<CForce*>(this)->RebuildDistricts();
    }

    std::array<CDistrict*, kForceDistrictCapacity + 1> districts_{};
    int32_t districtCount_ = 0;
    bool districtsStale_ = false;
    std::array<int32_t, 7> runTime_{};
    std::array<HisakuEffect, kHisakuCount> hisakuEffects_{};
};
class CForeignerDistrict;
class CGameData;

// A tribe's force. Its district list (the ruler's first) is run-time state;
// the operations that reach other collections take the database.
class CForeignerForce : public TForceObject<RecordKind::ForeignerForce> {
public:
    bool IsValid() const override { return record_ && Get(ForceField::ruler) != 4095; }
    int32_t GetId() const { return Get(ForceField::id); }

    CForeignerDistrict* const* GetDistricts(int32_t* count = nullptr) const {
        if (count) *count = districtCount_;
        return districts_.data();
    }
    int32_t GetDistrictCount() const { return districtCount_; }
    void ClearDistricts();
    // Appends the foreign district while fewer than four are listed, then puts
    // the ruler's district first.
    void AddDistrict(CGameData& db, int32_t districtId);
    // The listed district whose viceroy is the ruler, -1 when none.
    int32_t GetRulerDistrictId() const;
    // Officers in the cities of the listed districts.
    int32_t SumDistrictValue() const;
    // Gold and food of the listed districts.
    int64_t SumGold() const;
    int64_t SumFood() const;
    // The kingdom's name and reading (empty when none).
    std::string_view GetKingdomName(CGameData& db) const;
    std::string_view GetKingdomReading(CGameData& db) const;
    // The tribe may be called in: its entry exists, the entry's required value
    // is at most parameter 1020, no army of this force is in the field and the
    // entry does not block calls.
    bool CanBeCalled(CGameData& db) const;

private:
    std::array<CForeignerDistrict*, kForceDistrictCapacity + 1> districts_{};
    int32_t districtCount_ = 0;
};

// A force collection: the main records from one section, the state records
// from the next, saved as two blocks one after the other.
template <class TObject, uint32_t Capacity, uint16_t MainSection, uint16_t StateSection>
class TForceElement : public TRecordElement<TObject, Capacity, MainSection> {
    using Base = TRecordElement<TObject, Capacity, MainSection>;

public:
    static constexpr uint32_t kStateBlockBytes = Capacity * static_cast<uint32_t>(kForceStateRecordBytes);
    static constexpr uint16_t kStateSection = StateSection;

    TForceElement() { BindStates(); }

    std::span<uint8_t> StateBlock() { return {states_.data(), states_.size()}; }
    uint8_t* StateBytes(uint32_t id) {
        return id < Capacity ? states_.data() + id * kForceStateRecordBytes : nullptr;
    }

    void Reset() override {
        Base::Reset();
        BindStates();
    }
    bool CheckScenario(const CScenarioFile& file) const override {
        const bool a = CheckSectionSize(file, MainSection, Base::kRecordBytes, Capacity, this->Name());
        const bool b = CheckSectionSize(file, StateSection, kForceStateRecordBytes, Capacity, this->Name());
        return a && b;
    }
    // Reads the main section; only when that was read, the state section too.
    bool LoadScenario(CScenarioFile& file) override {
        bool present = false;
        if (!ReadCheckedSection(file, MainSection, Base::Block(), Base::kRecordBytes, this->Name(), nullptr,
                                &present))
            return false;
        if (!present) return true;
        return ReadCheckedSection(file, StateSection, StateBlock(), kForceStateRecordBytes, this->Name(), nullptr,
                                  &present);
    }
    void AppendScenarioSections(SaveBlockList& sections) override {
        Base::AppendScenarioSections(sections);
        sections.Add(states_.data(), kStateBlockBytes, StateSection);
    }
    void AppendSaveBlocks(SaveBlockList& blocks) override {
        Base::AppendSaveBlocks(blocks);
        blocks.Add(states_.data(), kStateBlockBytes);
    }
    void Clear() override {
        Base::Clear();
        states_.fill(0);
    }
    void CopyRecordsFrom(const CElement& other) override {
        Base::CopyRecordsFrom(other);
        if (const auto* o = dynamic_cast<const TForceElement*>(&other); o && o != this) states_ = o->states_;
    }

private:
    void BindStates() {
        for (uint32_t i = 0; i < Capacity; ++i) this->objects_[i].SetStateRecord(StateBytes(i));
    }
    alignas(8) std::array<uint8_t, kStateBlockBytes> states_{};
};

class CForceElement : public TForceElement<CForce, 40, Section::Force, Section::ForceState> {
public:
    const char* Name() const override { return "CForceElement"; }
    CForce* GetForce(uint32_t id) { return Get(id); }
    const CForce* GetForce(uint32_t id) const { return Get(id); }
    // Rebuilds every force's secret-plan effect blocks from the executed plans.
    void RebuildHisakuEffects();
    // Copies both record blocks out of / into a caller's buffer: the main
    // block first, the state block kBlockBytes further (nothing for null).
    static constexpr uint32_t kCopyBytes = kBlockBytes + kStateBlockBytes;
    using TForceElement::CopyRecordsFrom;  // the element-to-element copy stays visible
    void CopyRecordsTo(uint8_t* buffer) {
        if (!buffer) return;
        CopyRecordsOut(buffer);
        std::memcpy(buffer + kBlockBytes, StateBlock().data(), kStateBlockBytes);
    }
    void CopyRecordsFrom(const uint8_t* buffer) {
        if (!buffer) return;
        CopyRecordsIn(buffer);
        std::memcpy(StateBlock().data(), buffer + kBlockBytes, kStateBlockBytes);
    }
};

class CForeignerForceElement
    : public TForceElement<CForeignerForce, 6, Section::ForeignerForce, Section::ForeignerForceState> {
public:
    const char* Name() const override { return "CForeignerForceElement"; }
    CForeignerForce* GetForeignerForce(uint32_t id) { return Get(id); }
};
