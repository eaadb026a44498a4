// The ring world of the AI tests with helpers for the economy algorithms:
// facilities put straight into slots, an algorithm bound to the manager and
// a district, and balance parameters held for a test.
#pragma once

#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "tests/strategy/ai/AiWorld.h"

class EconomyWorld : public AiWorld {
protected:
    // A facility of the type (-1 empty) in the city's slot, built or not.
    void PutFacility(int32_t city, int32_t slot, int32_t type, bool built = true) {
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot));
        SetFacilityDesign(type, h);
        h.Set(HouseField::buildState, type >= 0 && built ? 1 : 0);
        h.Set(HouseField::upgradeTurns, 0);
    }
    int32_t Design(int32_t city, int32_t slot) {
        const CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot));
        return h.IsEmpty() ? -1 : h.Get(HouseField::designId);
    }
    // The algorithm linked to the manager and deciding for the district.
    template <class Algo>
    Algo& Bind(Algo& algo, int32_t district) {
        BindStrategyAlgo(&manager, &algo);
        algo.SetDistrict(&District(district));
        return algo;
    }
    // Holds balance parameters for the test.
    void Param(int index, int32_t value) { params_.Set(index, value); }
    void Params(std::initializer_list<int> indexes, int32_t value) {
        for (const int i : indexes) Param(i, value);
    }
    void NoCityTechs(int32_t city) {
        for (int i = 0; i < 12; ++i) City(city).Set(CityField::cityTechs, FieldNoneValue(CityField::cityTechs), i);
    }

private:
    ParamScopes params_;
};
