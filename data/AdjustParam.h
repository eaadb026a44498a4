// The balance parameter table: 1191 integer parameters addressed by index,
// read from section 127 of "QZ\AdjustParam\AdjustParam.dat". Not part of the
// game database and never saved.
#pragma once

#include "data/Element.h"

inline constexpr int kAdjustParamCount = 1191;
inline constexpr uint16_t kAdjustParamSection = 127;

// A number that changes whenever the table's values may have changed through
// the functions of this header or the table's own loaders; what is worked out
// from the values can be kept under it.
uint64_t AdjustParamGeneration();
void BumpAdjustParamGeneration();

// Record: bytes 0-3 unused, bytes 4-7 the signed value.
namespace AdjustParamField {
inline constexpr FieldSpec value = Word(1).RawBits().Name("value");
}

class CAdjustParam : public TRecordObject<RecordKind::AdjustParam, 8> {
public:
    int32_t GetValue() const { return Get(AdjustParamField::value); }
};

class CAdjustParamElement : public TRecordElement<CAdjustParam, kAdjustParamCount, kAdjustParamSection> {
public:
    const char* Name() const override { return "CAdjustParamElement"; }
    // The wrapper of an index, null above 1190 (and for negative indices).
    CAdjustParam* GetAdjustParam(uint32_t index) { return Get(index); }
    // Reloads the table from the balance file. A missing or refused file (or a
    // missing section) is logged and returns false; the table keeps its values.
    bool Reload();
    void Reset() override { Reload(); }
    // Reads section 127 of an open balance file. The table then holds the
    // section's bytes as stored; a section shorter than the table leaves the
    // rest of the table at 0.
    bool LoadScenario(CScenarioFile& file) override;
    // Installs a table received from the online service: the payload after its
    // first 24 bytes replaces the start of the table. Ignored (false) when the
    // length is below 24 or the payload is longer than the table.
    bool SetFromBuffer(uint32_t length, const uint8_t* data);
    // Number of records the online service last supplied (0 otherwise).
    uint32_t GetOnlineCount() const { return onlineCount_; }
    void Clear() override {
        TRecordElement::Clear();
        onlineCount_ = 0;
        BumpAdjustParamGeneration();
    }

private:
    uint32_t onlineCount_ = 0;
};

// The one balance table.
CAdjustParamElement& GetAdjustParamElement();
// The value of an index; 0 outside 0..1190.
int32_t GetAdjustParamValue(int index);
// The value taken as a divisor: values of 0 or below count as 1.
int32_t GetAdjustParamDivisor(int index);
// Stores a value as the table holds it (tests, tools and the sample world set values
// this way); nothing happens outside 0..1190.
void SetAdjustParamValue(int index, int32_t value);
