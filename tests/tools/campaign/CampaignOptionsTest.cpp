// The runner's command line: accepted forms and every refusal with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/campaign/CampaignOptions.h"

namespace {

TEST(CampaignOptionsTest, AcceptedLines) {
    CampaignOptions o;
    std::string error;
    // The highest month count with the lowest seed; the second line below takes the opposite ends,
    // 1 and 32767, so both limits of each range are accepted.
    ASSERT_TRUE(ParseCampaignOptions({"--months", "12000", "--seed", "0"}, o, &error)) << error;
    EXPECT_EQ(o.months, 12000);
    EXPECT_EQ(o.seed, 0);
    // Options that are not on the line keep their defaults.
    EXPECT_TRUE(o.dataFolder.empty());
    EXPECT_EQ(o.saveAfter, 0);
    EXPECT_FALSE(o.check);
    EXPECT_FALSE(o.blocks);

    // The same options in another order, with the two flags that take no value placed between
    // pairs.
    ASSERT_TRUE(ParseCampaignOptions(
        {"--seed", "32767", "--check", "--months", "1", "--data", "/d", "--save-after", "3", "--blocks"}, o, &error))
        << error;
    EXPECT_EQ(o.months, 1);
    EXPECT_EQ(o.seed, 32767);
    EXPECT_EQ(o.dataFolder, "/d");
    EXPECT_EQ(o.saveAfter, 3);
    EXPECT_TRUE(o.check);
    EXPECT_TRUE(o.blocks);
}

TEST(CampaignOptionsTest, RefusedLinesLeaveTheOptionsAsTheyWere) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // part of the error text
    };
    // 12001 and 32768 lie one past their ranges. A minus sign, a trailing letter or a number too
    // large for 32 bits is refused earlier, as no decimal number, so -1 never reaches the seed's
    // range message.
    const Case cases[] = {
        {{"--months", "0", "--seed", "1"}, "--months must be 1-12000"},
        {{"--months", "12001", "--seed", "1"}, "--months must be 1-12000"},
        {{"--months", "5", "--seed", "32768"}, "--seed must be 0-32767"},
        {{"--months", "5", "--seed", "-1"}, "decimal number"},
        {{"--months", "5x", "--seed", "1"}, "decimal number"},
        {{"--months", "9999999999", "--seed", "1"}, "decimal number"},
        {{"--months", "5"}, "--seed S is required"},
        {{"--seed", "5"}, "--months N is required"},
        {{"--months", "5", "--seed"}, "--seed needs a value"},
        {{"--months", "5", "--seed", "1", "--save-after", "0"}, "--save-after must be 1 or more"},
        {{"--months", "5", "--seed", "1", "--data", ""}, "--data needs a folder"},
        {{"--months", "5", "--seed", "1", "--fast"}, "unknown argument \"--fast\""},
    };
    for (const Case& c : cases) {
        CampaignOptions o;
        // A value that no case passes. Most lines hold a valid "--months 5" ahead of the faulty
        // argument, so a parser writing straight into the caller's options would leave 5 here.
        o.months = 77;
        std::string error;
        EXPECT_FALSE(ParseCampaignOptions(c.args, o, &error)) << c.reason;
        // Looks for the reason anywhere in the text, leaving the rest of the message free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(o.months, 77) << c.reason;
    }
}

}  // namespace
