// The ring world of the AI tests set up for war: cities handed to districts
// with chosen troops and officers, every force's treaties cleared, the
// balance parameters the war decisions read held at plain values, and the
// armies the AI launched listed as (source, target) pairs.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "data/records/Army.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "strategy/ai/war/WarAlgos.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

class WarAiWorld : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        NoTreaties();
        db->SetProgress(ProgressField::monthCounter, 40);
        db->SetProgress(ProgressField::aiOption, 1);
        // Every officer other than the rulers leaves service.
        for (int32_t id = 3; id < 1500; ++id) {
            CPerson& p = Person(id);
            if (!p.IsValid() || p.Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Serving)) continue;
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Free));
            p.Set(PersonField::district, -1);
        }
        for (int32_t c = 0; c < 8; ++c) {
            City(c).Set(CityField::troops, 1000);
            City(c).Set(CityField::aiUnlockMonth, 0);
            City(c).Set(CityField::ownerChangeMonth, 0);
        }
        for (int32_t d = 0; d < 3; ++d) District(d).Set(DistrictField::food, 1000000);
        // Plain figures: rates and limits that never bind unless a test says so.
        Params({111, 93, 84, 85, 97, 1172, 1173, 89, 88}, 0);
        Params({94, 31, 96}, 1000);
        Param(53, 6);
        // A force rate of 100 percent.
        Param(314, 0);
        Param(290, 1);
        Param(431, 100);
        Param(636, 2);
        Param(772, 100);
        Param(87, 100);
        Param(86, 0);
        Params({643, 644, 645, 637, 898, 899, 900, 901}, 500000);
        Params({802, 1180}, 100);
        Relink();
    }

    // Serving officers of the city's district, taken from the free officers
    // 3 and above; returns their ids.
    std::vector<int32_t> Staff(int32_t city, int count, int32_t leadership = 90) {
        std::vector<int32_t> out;
        const int32_t district = City(city).Get(CityField::district);
        for (int32_t id = 3; id < 1500 && static_cast<int>(out.size()) < count; ++id) {
            CPerson& p = Person(id);
            if (!p.IsValid() || p.Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Free)) continue;
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Serving));
            p.Set(PersonField::district, district);
            p.Set(PersonField::location, city);
            p.Set(PersonField::leadership, leadership);
            p.Set(PersonField::hasActed, 0);
            out.push_back(id);
        }
        Relink();
        return out;
    }
    // The officers serving in the city other than the rulers leave service.
    void Unstaff(int32_t city) {
        for (int32_t id = 3; id < 1500; ++id) {
            CPerson& p = Person(id);
            if (!p.IsValid() || p.Get(PersonField::location) != city ||
                p.Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Serving))
                continue;
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Free));
            p.Set(PersonField::district, -1);
        }
        Relink();
    }
    // A fresh world for the next case of a table.
    void Reset() {
        TearDown();
        SetUp();
    }

    // The armies in use as (source, target).
    std::vector<std::pair<int32_t, int32_t>> Armies() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t a = 0; a < 42; ++a) {
            const CGunzei& g = *db->GetGunzeiElement().GetGunzei(a);
            if (!g.IsFree()) out.emplace_back(g.Get(GunzeiField::cityId), g.Get(GunzeiField::targetCityId));
        }
        return out;
    }

    // A foreign army of `troops` with the given officers marching on the city.
    CForeignerGunzei& ForeignArmy(int32_t index, int32_t city, int32_t troops, std::vector<int32_t> officers = {}) {
        CForeignerGunzei& g = *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(index));
        g.SetLeader(officers.empty() ? 1400 : officers[0]);
        g.Set(ForeignerGunzeiField::cityId, city);
        g.Set(ForeignerGunzeiField::amount14, troops);
        for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s)
            g.Set(ForeignerGunzeiField::unitIds, s < static_cast<int>(officers.size()) ? officers[static_cast<std::size_t>(s)] : -1, s);
        return g;
    }
};
