// City technologies, city-technology entities, combos and the event save data.
#pragma once

#include <span>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

inline constexpr int kCityTechCount = 37;

// Fields of the 224-byte city technology record. The reading ends where the
// requirement words begin (byte 48), so a long reading never overwrites them.
namespace CityTechField {
inline constexpr FieldSpec id = Byte(0).Signed().Max(36).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 21, "name");
inline constexpr TextSpec reading = Text(25, 23, "reading");
// Facility kinds 0-7 the city needs (-1 none; above 7 can never be met) and,
// per kind, the sum of finished facility levels of that kind it needs.
inline constexpr FieldSpec requiredKinds = Word(12).Range(0, INT32_MAX).None().Array(3).Name("requiredKinds");
inline constexpr FieldSpec requiredLevels = Word(15).Range(INT32_MIN, INT32_MAX).Array(3).Name("requiredLevels");
// The technology's line: 0 special skills, 1 development, 2 troops, 3 defence, 4 hindrance.
inline constexpr FieldSpec category = Byte(72).Signed().Range(-128, 127).Name("category");
inline constexpr TextSpec description = Text(76, 128, "description");
// Where the technology stands in the lists' priority order.
inline constexpr FieldSpec priority = Byte(204).Signed().Range(-128, 127).Name("priority");
inline constexpr FieldSpec announce = Bits(51, 8, 8).Bool().Name("announce");

inline constexpr const FieldSpec* kAll[] = {&id, &requiredKinds, &requiredLevels, &category, &priority, &announce};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
}  // namespace CityTechField

class CCityTech : public TRecordObject<RecordKind::CityTech, 224> {
public:
    int32_t GetFirstByte() const { return Get(CityTechField::id); }
    std::string_view GetName() const { return GetText(CityTechField::name); }
    std::string_view GetReading() const { return GetText(CityTechField::reading); }
    std::string_view GetDescription() const { return GetText(CityTechField::description); }
    // Valid when both its name and its reading are not the empty text.
    bool IsValid() const override;
    // Whether kind is one of the three required kinds; *index receives where.
    bool RequiresKind(int32_t kind, int32_t* index = nullptr) const;
    // The level paired with a required kind, -1 when the kind is not required.
    int32_t GetRequiredLevel(int32_t kind) const;
};
class CCityTechElement : public TRecordElement<CCityTech, kCityTechCount, Section::CityTech, true> {
public:
    const char* Name() const override { return "CCityTechElement"; }
    CCityTech* GetCityTech(uint32_t id) { return Get(id); }
    const CCityTech* GetCityTech(uint32_t id) const { return Get(id); }
};

// Fields of the 20-byte city-technology entity: facility slot city x 12 + slot
// and the technology there.
namespace CityTechEntityField {
inline constexpr FieldSpec slotIndex = Bits(0, 0, 11).Max(4095).Name("slotIndex");
inline constexpr FieldSpec techId = Bits(0, 12, 19).Max(255).Name("techId");

inline constexpr const FieldSpec* kAll[] = {&slotIndex, &techId};
}  // namespace CityTechEntityField

// One technology of one city. changeKind and changed live on the wrapper, not
// in the record, and are cleared every month.
class CCityTechEntity : public TRecordObject<RecordKind::CityTechEntity, 20>, public CDatabaseLink {
public:
    // Valid while its technology id is below 37; walks skip the others.
    bool IsValid() const override { return record_ && Get(CityTechEntityField::techId) < kCityTechCount; }
    // slotIndex / 12 when that is a city (0-39), else -1.
    int32_t GetCityId() const;
    // Its technology, null when missing.
    const CCityTech* GetCityTech() const;
    // The technology's texts (empty when it is missing) and announce bit.
    std::string_view GetTechName() const;
    std::string_view GetTechReading() const;
    std::string_view GetTechDescription() const;
    bool IsAnnounced() const;

    int32_t ChangeKind() const { return changeKind_; }
    int32_t Changed() const { return changed_; }
    void SetChange(int32_t kind, int32_t changed) {
        changeKind_ = kind;
        changed_ = changed;
    }
    void ClearChange() { SetChange(-1, 0); }

private:
    int32_t changeKind_ = -1;
    int32_t changed_ = 0;
};

class CCityTechEntityElement : public TRecordElement<CCityTechEntity, 480, Section::CityTechEntity, true> {
public:
    const char* Name() const override { return "CCityTechEntityElement"; }
    CCityTechEntity* GetCityTechEntity(uint32_t id) { return Get(id); }
    void Reset() override {
        TRecordElement::Reset();
        for (auto& e : objects_) e.ClearChange();
    }
    void MonthTick() override {
        for (auto& e : objects_) e.ClearChange();
    }
};

// Fields of the 24-byte combo record. The id, the two officers and the four
// values are signed.
namespace ComboField {
inline constexpr FieldSpec comboId = Bits(0, 0, 7).Signed().Range(-128, 127).Name("comboId");
inline constexpr FieldSpec partA = Bits(0, 8, 19).Signed().Range(-2048, 2047).Name("partA");
inline constexpr FieldSpec partB = Bits(0, 20, 31).Signed().Range(-2048, 2047).Name("partB");
inline constexpr FieldSpec flagA = Bits(1, 0, 0).Bool().Name("flagA");
inline constexpr FieldSpec valueA = Bits(1, 1, 4).Signed().Range(-8, 7).Name("valueA");
inline constexpr FieldSpec valueB = Bits(1, 5, 8).Signed().Range(-8, 7).Name("valueB");
inline constexpr FieldSpec valueC = Bits(1, 9, 12).Signed().Range(-8, 7).Name("valueC");
inline constexpr FieldSpec valueD = Bits(1, 13, 16).Signed().Range(-8, 7).Name("valueD");
inline constexpr FieldSpec flagB = Bits(1, 17, 17).Bool().Name("flagB");

inline constexpr const FieldSpec* kAll[] = {&comboId, &partA, &partB, &flagA, &valueA,
                                            &valueB,  &valueC, &valueD, &flagB};
}  // namespace ComboField

class CCombo : public TRecordObject<RecordKind::Combo, 24> {};
class CComboElement : public TRecordElement<CCombo, 256, Section::Combo, true> {
public:
    static constexpr uint32_t kLookupLimit = 104;  // the look-up serves ids 0-103
    const char* Name() const override { return "CComboElement"; }
    CCombo* GetCombo(uint32_t id) { return id < kLookupLimit ? Get(id) : nullptr; }
    // Fills records 0..count-1 from 14-byte online entries (byte 0 id, bytes
    // 4-5 and 6-7 two 16-bit parts, bytes 8-13 six values) and sets the loaded
    // count; nothing when count exceeds 256 or the entries are too short.
    bool SetFromOnline(std::span<const uint8_t> entries, uint32_t count);
};

// The event save-data record (1016 bytes, saved with the game): the event
// flags (flag i is set once event i has played; scripts may set or clear it)
// and the event counters. Bytes 1000-1015 are carried unchanged.
namespace EventSaveField {
inline constexpr int32_t kFlagCount = 200;
inline constexpr int32_t kCounterCount = 50;
inline constexpr FieldSpec flags = Word(0).Bool().Array(kFlagCount).Name("flags");
inline constexpr FieldSpec counters = Word(200).Array(kCounterCount).Name("counters");
inline constexpr const FieldSpec* kAll[] = {&flags, &counters};
}  // namespace EventSaveField

class CEventSaveData : public TRecordObject<RecordKind::EventSaveData, 1016> {};
class CEventSaveDataElement : public TRecordElement<CEventSaveData, 1, Section::EventSaveData> {
public:
    const char* Name() const override { return "CEventSaveDataElement"; }
    CEventSaveData* GetEventSaveData() { return Get(0); }
};
