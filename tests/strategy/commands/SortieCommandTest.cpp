// The sortie command's availability: the refusal's message and number by the
// refusal, and no text for a city that cannot be asked.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CommandWorld.h"
#include "data/records/Army.h"
#include "data/records/District.h"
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
    const std::string food = "10643 " + std::to_string(ScaleByForceRate(*db, 1000, district.GetForceId(), 0, 0));
    // Each step takes away one more thing the sortie needs; the check names the first it misses.
    struct Step { void (*take)(CCity&, CDistrict&); std::string want; };
    const Step steps[] = {
        {[](CCity& c, CDistrict&) { c.Set(CityField::troops, 499); }, "10644 1000"},
        {[](CCity&, CDistrict& d) { d.Set(DistrictField::food, 0); }, food},
        {[](CCity& c, CDistrict&) { c.ClearOfficerLists(); }, "10642 0"},
    };
    for (const Step& step : steps) {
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

}  // namespace
