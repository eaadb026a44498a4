// Foreign tribes, their armies, cities and districts (their forces are in data/Force.h).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CForeigner : public TRecordObject<RecordKind::Foreigner, 364> {};
class CForeignerElement : public TRecordElement<CForeigner, 6, Section::Foreigner, true> {
public:
    const char* Name() const override { return "CForeignerElement"; }
    CForeigner* GetForeigner(uint32_t id) { return Get(id); }
};

class CForeignerGunzei : public TRecordObject<RecordKind::ForeignerGunzei, 80> {};
class CForeignerGunzeiElement : public TRecordElement<CForeignerGunzei, 6, Section::ForeignerGunzei> {
public:
    const char* Name() const override { return "CForeignerGunzeiElement"; }
    CForeignerGunzei* GetForeignerGunzei(uint32_t id) { return Get(id); }
};

class CForeignerCity : public TRecordObject<RecordKind::ForeignerCity, 272> {};
class CForeignerCityElement : public TRecordElement<CForeignerCity, 6, Section::ForeignerCity> {
public:
    const char* Name() const override { return "CForeignerCityElement"; }
    CForeignerCity* GetForeignerCity(uint32_t id) { return Get(id); }
};

class CForeignerDistrict : public TRecordObject<RecordKind::ForeignerDistrict, 64> {};
class CForeignerDistrictElement : public TRecordElement<CForeignerDistrict, 6, Section::ForeignerDistrict> {
public:
    const char* Name() const override { return "CForeignerDistrictElement"; }
    CForeignerDistrict* GetForeignerDistrict(uint32_t id) { return Get(id); }
};
