#include "tools/world/WorldFacilities.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/GameData.h"
#include "data/records/House.h"
#include "platform/TextCodec.h"
#include "tools/world/World.h"
#include "tools/world/SampleText.h"

namespace {

struct KindRow {
    const char* name;     // two characters; the level digit follows
    const char* reading;
    int32_t product;      // 0 gold, 1 food, 2 troops, 3 goods; 4-7 yield nothing
    int32_t cost;         // level 1; each level adds costStep
    int32_t costStep;
    int32_t output;       // per level
    int32_t ability;      // 0 leadership, 1 war, 2 intelligence, 3 politics
    int32_t skills[2];
};

// A barracks' output is kept low: the computer forces keep an officer at every barracks
// month after month, and at 1,000 a level their garrisons grew faster than wars and
// disasters thinned them (hundreds of thousands of troops a city after twenty years).
constexpr KindRow kKinds[kWorldFacilityKinds] = {
    {"市場", "いちば", 0, 500, 400, 300, 3, {0, 2}},   {"農園", "のうえん", 1, 500, 400, 600, 3, {1, 3}},
    {"兵舎", "へいしゃ", 2, 800, 500, 150, 0, {4, 5}}, {"工房", "こうぼう", 3, 1000, 600, 1, 2, {8, 7}},
    {"計府", "けいふ", 4, 900, 500, 10, 2, {18, 9}},   {"技所", "ぎしょ", 5, 1200, 600, 10, 2, {19, 2}},
    {"求人", "きゅうじん", 6, 700, 400, 10, 3, {6, 7}}, {"巡察", "じゅんさつ", 7, 600, 300, 10, 1, {7, 19}},
};

constexpr int32_t kResearchKind = 5;

void SjisText(CObject& o, const TextSpec& t, const std::string& utf8) { o.SetText(t, world::SampleSjis(utf8)); }

void Build(CHouse& house, int32_t kind, int32_t level, bool finished) {
    SetFacilityDesign(WorldFacilityDesign(kind, level), house);
    house.Set(HouseField::buildState, finished ? 1 : 0);
}

}  // namespace

void FillWorldFacilityDesigns(CGameData& data) {
    for (int32_t kind = 0; kind < kWorldFacilityKinds; ++kind) {
        const KindRow& row = kKinds[kind];
        for (int32_t level = 1; level <= kHouseTopLevel; ++level) {
            const int32_t id = WorldFacilityDesign(kind, level);
            CHouseDesign& d = *data.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id));
            using namespace HouseDesignField;
            d.Set(HouseDesignField::id, id);
            SjisText(d, name, std::string(row.name) + std::to_string(level));
            SjisText(d, reading, row.reading);
            SjisText(d, description, "都市の施設");
            d.Set(houseKind, kind);
            d.Set(HouseDesignField::level, level);
            d.Set(cost, row.cost + (level - 1) * row.costStep);
            d.Set(productKind, row.product);
            d.Set(baseOutput, row.output * level);
            d.Set(relatedAbility, row.ability);
            d.Set(relatedSkills, row.skills[0], 0);
            d.Set(relatedSkills, row.skills[1], 1);
        }
    }
}

void FillWorldFacilities(CGameData& data, const WorldOptions& options) {
    if (options.cityCount <= 10) return;
    CHouseElement& houses = data.GetHouseElement();
    for (int32_t c = 0; c < options.cityCount; ++c) {
        const CCity& city = *data.GetCityElement().GetCity(static_cast<uint32_t>(c));
        const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
        // 3..6 built slots of consecutive kinds (so at most one research
        // facility elsewhere), every kind in some city.
        // A research city has its two research facilities in slots 0 and 1
        // and no third one.
        const int32_t built = std::min(slots, 3 + c % 4);
        const bool researchCity = c % kWorldResearchCityStep == 0 && built >= 2;
        for (int32_t s = 0; s < built; ++s) {
            CHouse& house = *houses.GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
            int32_t kind = (c + s) % kWorldFacilityKinds;
            if (researchCity && kind == kResearchKind) kind = kResearchKind + 1;
            Build(house, kind, 1 + (c + 2 * s) % kHouseTopLevel, true);
        }
        if (researchCity) {
            Build(*houses.GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity)), kResearchKind, 2 + c % 3, true);
            Build(*houses.GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + 1)), kResearchKind, 1 + c % 4, true);
        }
    }
    Build(*houses.GetHouse(static_cast<uint32_t>(kWorldUnbuiltFacility)), 0, 1, false);
    CHouse& upgrading = *houses.GetHouse(static_cast<uint32_t>(kWorldUpgradingFacility));
    upgrading.Set(HouseField::upgradeTurns, kWorldUpgradeTurns);
}
