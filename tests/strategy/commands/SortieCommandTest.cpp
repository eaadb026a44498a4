// The sortie command's availability: the refusal's message and number by the
// refusal, and no text for a city that cannot be asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CommandWorld.h"
#include "data/records/Army.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "rules/military/SortieChecks.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/SortieCommand.h"

namespace {

std::string FormatIdAndNumber(const RuleRequest& request) {
    return std::to_string(request.messageId) + " " + std::to_string(request.numbers[0]);
}

class SortieCommand : public CommandWorld {
protected:
    SortieCommand() : CommandWorld(&FormatIdAndNumber) {}
    // The steps that take away the troops, then the food, then the officers, each with
    // the refusal it gives.
    struct Step {
        void (*take)(CCity&, CDistrict&);
        std::string want;
    };
    std::vector<Step> Steps(const CDistrict& district) {
        const std::string food = "10643 " + std::to_string(ScaleByForceRate(*db, 1000, district.GetForceId(), 0, 0));
        return {
            {[](CCity& c, CDistrict&) { c.Set(CityField::troops, 499); }, "10644 1000"},
            {[](CCity&, CDistrict& d) { d.Set(DistrictField::food, 0); }, food},
            {[](CCity& c, CDistrict&) { c.ClearOfficerLists(); }, "10642 0"},
        };
    }
    std::string Reason() {
        CommandReason reason;
        reason.text.fill('x');
        reason.text.back() = '\0';
        last = CheckShutsujinCommand(*db, city, &reason);
        return reason.text.data();
    }
    int32_t last = -1;
};

TEST_F(SortieCommand, EachRefusalGivesItsMessage) {
    ParamScope troopsNeeded(31, 500);
    CDistrict& district = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(City(city).Get(CityField::district)));
    district.Set(DistrictField::food, 1000000);
    City(city).Set(CityField::troops, 20000);
    Reason();
    ASSERT_EQ(last, 1) << "the city can send a sortie";
    // Each step takes away one more thing the sortie needs; the check names the first it misses.
    for (const Step& step : Steps(district)) {
        step.take(City(city), district);
        EXPECT_EQ(Reason(), step.want);
        EXPECT_EQ(last, 0);
    }
}

TEST_F(SortieCommand, AnUnknownCityOrOneWithoutADistrictGivesNoText) {
    for (int32_t bad : {-1, 40}) {
        CommandReason reason;
        EXPECT_EQ(CheckShutsujinCommand(*db, bad, &reason), 0);
        EXPECT_STREQ(reason.text.data(), "");
    }
    City(city).Set(CityField::district, FieldNoneValue(CityField::district));
    CommandReason reason;
    EXPECT_EQ(CheckShutsujinCommand(*db, city, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "");
}

// The punitive expedition's check: each missing piece gives its own message; the
// foreign army must stand at this city, and an interception army already marching
// on it refuses a second expedition.
class PunitiveCommand : public SortieCommand {
protected:
    std::string Punitive() {
        CommandReason reason;
        reason.text.fill('x');
        reason.text.back() = '\0';
        last = CheckToubatsuCommand(*db, city, &reason);
        return reason.text.data();
    }
    CForeignerGunzei& Tribe(int32_t index) { return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(index)); }
};

TEST_F(PunitiveCommand, EachRefusalGivesItsMessage) {
    ParamScope troopsNeeded(31, 500);
    CDistrict& district = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(City(city).Get(CityField::district)));
    district.Set(DistrictField::food, 1000000);
    City(city).Set(CityField::troops, 20000);
    EXPECT_EQ(Punitive(), "11369 0") << "no foreign army anywhere";
    EXPECT_EQ(last, 0);
    const int32_t elsewhere = city == 0 ? 1 : 0;
    Tribe(2).SetLeader(1400);
    Tribe(2).Set(ForeignerGunzeiField::cityId, elsewhere);
    EXPECT_EQ(Punitive(), "11369 0") << "the army stands at another city";
    Tribe(2).Set(ForeignerGunzeiField::cityId, city);
    Punitive();
    ASSERT_EQ(last, 1) << "a foreign army at the city can be met";

    // An interception army already marching on the city: 11370.
    CGunzei& army = *db->GetGunzeiElement().GetGunzei(5);
    army.Set(GunzeiField::leaderId, 3);
    army.Set(GunzeiField::targetCityId, city);
    army.Set(GunzeiField::routeStepA, 2);
    Punitive();
    EXPECT_EQ(last, 1) << "an army in another mode does not count";
    army.Set(GunzeiField::routeStepA, 1);
    EXPECT_EQ(Punitive(), "11370 0");
    EXPECT_EQ(last, 0);
    army.Set(GunzeiField::leaderId, -1);

    for (const Step& step : Steps(district)) {
        step.take(City(city), district);
        EXPECT_EQ(Punitive(), step.want);
        EXPECT_EQ(last, 0);
    }
}

TEST_F(PunitiveCommand, AnUnknownCityOrOneWithoutADistrictGivesNoText) {
    for (int32_t bad : {-1, 40}) {
        CommandReason reason;
        EXPECT_EQ(CheckToubatsuCommand(*db, bad, &reason), 0);
        EXPECT_STREQ(reason.text.data(), "");
    }
    City(city).Set(CityField::district, FieldNoneValue(CityField::district));
    CommandReason reason;
    EXPECT_EQ(CheckToubatsuCommand(*db, city, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "");
}

}  // namespace
