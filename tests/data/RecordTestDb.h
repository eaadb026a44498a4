// A small hand-built database for the record tests: every record starts in
// its empty state (no owners, no links), and the helpers put officers,
// districts, forces, cities and armies in place one by one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "tests/data/DatabaseFixture.h"

// A link field that reads 0 would name record 0, so SetUp writes -1 to the links it resets, and
// the helpers below then fill in just what a test asks for. A derived fixture that overrides SetUp
// has to call this one first, as googletest runs only the most derived override.
class RecordTestDb : public DatabaseFixture {
protected:
    void SetUp() override {
        db->Clear();
        for (uint32_t i = 0; i < CPersonElement::kCapacity; ++i) {
            CPerson& p = *db->GetPersonElement().Slot(i);
            p.Set(PersonField::id, static_cast<int32_t>(i));
            SetUnplacedOfficer(p);
        }
        for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
            CCity& city = *db->GetCityElement().Slot(c);
            // The id must equal the record's own index: the record check reports city 13 holding
            // id 12 as a fault.
            city.Set(CityField::id, static_cast<int32_t>(c));
            // These are the same six entries that Link searches for a -1; without this loop it
            // would find no free one unless Clear had left -1 there.
            for (int k = 0; k < 6; ++k) city.Set(CityField::neighbours, -1, k);
            for (const FieldSpec* f : {&CityField::district, &CityField::governor, &CityField::battlefieldA,
                                       &CityField::battlefieldB})
                city.Set(*f, -1);
        }
        for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
            CDistrict& district = *db->GetDistrictElement().Slot(d);
            district.Set(DistrictField::id, static_cast<int32_t>(d));
            district.Set(DistrictField::force, -1);
            district.Set(DistrictField::viceroy, -1);
        }
        for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
            CForce& force = *db->GetForceElement().Slot(f);
            force.Set(ForceField::id, static_cast<int32_t>(f));
            force.Clear();
            // Written after Clear, so that whatever Clear does to the force's state cannot replace
            // this -1.
            force.SetState(ForceStateField::hisakuTargetForce, -1);
        }
        // Foreign forces are written through ForceField, the same field list as the forces above,
        // while foreign districts and armies have lists of their own.
        for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f) {
            CForeignerForce& force = *db->GetForeignerForceElement().Slot(f);
            force.Set(ForceField::id, static_cast<int32_t>(f));
            force.Set(ForceField::ruler, -1);
        }
        for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d) {
            CForeignerDistrict& fd = *db->GetForeignerDistrictElement().Slot(d);
            fd.Set(ForeignerDistrictField::id, static_cast<int32_t>(d));
            fd.Set(ForeignerDistrictField::force, -1);
            fd.Set(ForeignerDistrictField::viceroy, -1);
        }
        for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
            CGunzei& army = *db->GetGunzeiElement().Slot(g);
            for (const FieldSpec* f : {&GunzeiField::leaderId, &GunzeiField::districtId, &GunzeiField::cityId,
                                       &GunzeiField::foreignDistrictId})
                army.Set(*f, -1);
        }
        for (uint32_t g = 0; g < CForeignerGunzeiElement::kCapacity; ++g) {
            CForeignerGunzei& army = *db->GetForeignerGunzeiElement().Slot(g);
            army.Set(ForeignerGunzeiField::leaderId, -1);
            army.Set(ForeignerGunzeiField::foreignDistrictId, -1);
        }
        // An owner of 0 would give the item to officer 0.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
            db->GetItemElement().Slot(i)->Set(ItemField::ownerPersonId, -1);
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            CActionUnit& unit = *db->GetActionUnitElement().Slot(u);
            unit.Set(ActionUnitField::homeCity, -1);
            unit.Set(ActionUnitField::target, -1);
        }
        db->GetHisakuElement().SetCount(60);
        for (uint32_t h = 0; h < 60; ++h) {
            uint8_t* r = db->GetHisakuElement().RecordBytes(h);
            // The index runs 0..59, so it fits the single byte without loss.
            r[0] = static_cast<uint8_t>(h);
            r[4] = 'H';
        }
    }

    // Writes the officer's side only: no district, city or force record learns of the officer. A
    // second call for the same id replaces the name too, so calling it for a ruler without a name
    // turns "R" into "A".
    CPerson& Officer(int id, int status, int district, int location, const char* name = "A") {
        CPerson& p = Person(id);
        p.SetText(PersonField::givenName, name);
        p.Set(PersonField::status, status);
        p.Set(PersonField::district, district);
        p.Set(PersonField::location, location);
        return p;
    }
    // A force with its ruler (an officer serving in the ruler's district).
    CForce& MakeForce(int force, int ruler, int district, int city) {
        // MakeForce(0, 5, 2, 13) makes officer 5 the ruler of force 0 and the viceroy of district
        // 2, gives him status 3 and location 13, and puts city 13 in district 2. The city's
        // governor stays as it was.
        CForce& f = Force(force);
        f.Set(ForceField::ruler, ruler);
        District(district).Set(DistrictField::force, force);
        District(district).Set(DistrictField::viceroy, ruler);
        Officer(ruler, 3, district, city, "R");
        // The same number serves as the officer's location, which may be a place other than a
        // city. Outside 0..39 there is no city record to write, so only the officer's location
        // takes it.
        if (city >= 0 && city < 40) City(city).Set(CityField::district, district);
        return f;
    }
    // Neighbours are stored on both sides, each in the first entry that holds -1. After Link(3, 7)
    // and Link(3, 9), city 3 holds 7 and 9 in entries 0 and 1, and cities 7 and 9 each hold 3 in
    // entry 0. A city whose six entries are taken is left unchanged without a report, and linking
    // the same pair twice stores it twice.
    void Link(int a, int b) {
        auto add = [&](int from, int to) {
            for (int k = 0; k < 6; ++k)
                if (City(from).Get(CityField::neighbours, k) == -1) {
                    City(from).Set(CityField::neighbours, to, k);
                    return;
                }
        };
        add(a, b);
        add(b, a);
    }
};
