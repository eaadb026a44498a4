// Armies (CGunzei, 42 records of 100 bytes) and troop units (CButai, one
// 32-byte record per officer).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CGunzei : public TRecordObject<RecordKind::Gunzei, 100> {};

class CGunzeiElement : public TRecordElement<CGunzei, 42, Section::Gunzei> {
public:
    const char* Name() const override { return "CGunzeiElement"; }
    CGunzei* GetGunzei(uint32_t id) { return Get(id); }
};

class CButai : public TRecordObject<RecordKind::Butai, 32> {};

class CButaiElement : public TRecordElement<CButai, 1500, Section::Butai> {
public:
    const char* Name() const override { return "CButaiElement"; }
    // Looked up by officer id.
    CButai* GetButai(uint32_t officerId) { return Get(officerId); }
};
