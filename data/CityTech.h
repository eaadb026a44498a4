// City technologies, city-technology entities, combos and the event save data.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CCityTech : public TRecordObject<RecordKind::CityTech, 224> {};
// Variable collection: the count comes from the section length, so 8288 bytes / 224 give 37. While
// the count is 0, GetCityTech returns null for every id.
class CCityTechElement : public TRecordElement<CCityTech, 37, Section::CityTech, true> {
public:
    const char* Name() const override { return "CCityTechElement"; }
    CCityTech* GetCityTech(uint32_t id) { return Get(id); }
};

// One technology of one city. changeKind and changed live on the wrapper, not
// in the record, and are cleared every month.
class CCityTechEntity : public TRecordObject<RecordKind::CityTechEntity, 20> {
public:
    int32_t ChangeKind() const { return changeKind_; }
    int32_t Changed() const { return changed_; }
    void SetChange(int32_t kind, int32_t changed) {
        changeKind_ = kind;
        changed_ = changed;
    }
    // Puts back the values a new wrapper starts with.
    void ClearChange() { SetChange(-1, 0); }

private:
    int32_t changeKind_ = -1;
    int32_t changed_ = 0;
};

// The capacity equals 40 cities times the 12 entries of a city's cityTechs field.
class CCityTechEntityElement : public TRecordElement<CCityTechEntity, 480, Section::CityTechEntity, true> {
public:
    const char* Name() const override { return "CCityTechEntityElement"; }
    CCityTechEntity* GetCityTechEntity(uint32_t id) { return Get(id); }
    void Reset() override {
        // The base call binds the wrappers to their records; without it this override would only
        // clear the change marks.
        TRecordElement::Reset();
        // Runs over all 480 wrappers, not just the loaded count, so a slot that comes into use
        // later carries no old change.
        for (auto& e : objects_) e.ClearChange();
    }
    void MonthTick() override {
        for (auto& e : objects_) e.ClearChange();
    }
};

class CCombo : public TRecordObject<RecordKind::Combo, 24> {};
class CComboElement : public TRecordElement<CCombo, 256, Section::Combo, true> {
public:
    const char* Name() const override { return "CComboElement"; }
    CCombo* GetCombo(uint32_t id) { return Get(id); }
};

class CEventSaveData : public TRecordObject<RecordKind::EventSaveData, 1016> {};
class CEventSaveDataElement : public TRecordElement<CEventSaveData, 1, Section::EventSaveData> {
public:
    const char* Name() const override { return "CEventSaveDataElement"; }
    // The collection is fixed with one record, so slot 0 exists even before a load and the result
    // is never null.
    CEventSaveData* GetEventSaveData() { return Get(0); }
};
