// The minimap's pulsing form: the pulse weight over the blink phase, the colour mixing, and
// which marks pulse for each kind of target; an unheld city keeps the neutral colour.
#include "data/records/District.h"
#include "details/MinimapView.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/details/DetailsViewsWorld.h"

namespace {

using detailstest::DetailsViewsWorld;
using detailstest::ImageColour;
using detailstest::Shows;

// Follows the minimap's pulse from the weight at a given phase, through the mixing of one colour,
// to the marks of a whole view. OnFrame adds milliseconds to a phase that wraps each second, and
// the weight made from it moves a target's mark from its holder's tint towards the neutral colour.
// The view tests work out each mark's colour from the city records and compare it with the view's.
// After a change of target they call OnFrame or Recolour before reading the marks.
TEST(MinimapPulse, TheWeightRisesToOneAtHalfASecondAndFallsBack) {
    struct Case {
        float phase, weight;
    };
    // The weight is twice the distance to the nearer whole second: 0.25 gives 0.5, and 0.9 is 0.1
    // short of 1, so it gives 0.2.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{0.75f, 0.5f}, Case{0.9f, 0.2f}})
        EXPECT_FLOAT_EQ(MinimapPulseWeight(c.phase), c.weight) << c.phase;
}

TEST(MinimapPulse, EachColourChannelMovesTowardsTheNeutralAndAlphaStays) {
    struct Case {
        uint32_t colour;
        float w;
        uint32_t want;
    };
    // The neutral level is 64 in each colour channel. In the first row 0x10 is 16, and (64 - 16) /
    // 2 + 16 = 40, or 0x28. The last row starts at black, where a quarter of 64 is 16, or 0x10.
    const Case cases[] = {
        {0x40102030u, 0.5f, 0x40283038u},   // (64 - c) / 2 + c per channel
        {0x40102030u, 1.0f, 0x40404040u},   // the picture's own colours
        {0x40102030u, 0.0f, 0x40102030u},   // the force colour
        {0x3F0A0B0Cu, 0.5f, 0x3F252526u},   // 27 + 10 = 37; 26.5 + 11 = 37.5 truncates to 37; 26 + 12 = 38
        {0x40000000u, 0.25f, 0x40101010u},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimapPulseColour(c.colour, c.w), c.want) << std::hex << c.colour;
}

class MinimapPulseTest : public DetailsViewsWorld {
protected:
    // The colour a mark must have: the holder's tint, pulsing with weight w when it is a target.
    uint32_t Expected(int city, bool target, float w) {
        const CCity* c = City(city);
        const CForce* f = FindForce(*db, c->GetForceId());
        // Without a holder there is no tint to mix, so target and w play no part.
        if (!f) return kMinimapNeutral;
        const uint32_t tint = GetForceColorTint(f->Get(ForceField::colour), kShadeMain);
        return target ? MinimapPulseColour(tint, w) : tint;
    }
    void Open() {
        map.SetDatabase(db.get());
        // The final false asks for the form that follows the records; the static form is made with
        // true.
        ASSERT_TRUE(map.Create({100, 100, 206, 172}, &heap, 29, 10, &root, false));
    }
    CDIMinimapView map;
};

TEST_F(MinimapPulseTest, OnlyTheTargetForcesCitiesPulseAndAnUnheldCityStaysNeutral) {
    // City 5 is nobody's.
    City(5)->Set(CityField::district, -1);
    // A city's force is reached through its district, so taking the district away leaves it
    // without a holder.
    ASSERT_EQ(City(5)->GetForceId(), -1);
    Open();
    const int32_t force = City(0)->GetForceId();
    ASSERT_GE(force, 0);
    map.SetHighlightForce(Force(force));
    map.OnFrame(250);  // phase 0.25: weight 0.5
    EXPECT_FLOAT_EQ(map.Phase(), 0.25f);
    int pulsing = 0, steady = 0;
    for (int c = 0; c < kMinimapCities; ++c) {
        const bool target = City(c)->GetForceId() == force;
        EXPECT_EQ(map.MarkColour(c), Expected(c, target, 0.5f)) << "city " << c;
        (target ? pulsing : steady) += 1;
    }
    EXPECT_GT(pulsing, 0);
    // City 5 alone would account for one steady mark; more than one shows that held cities outside
    // the target stay steady too.
    EXPECT_GT(steady, 1);
    EXPECT_EQ(map.MarkColour(5), kMinimapNeutral);
    // Weight 0 gives the plain tint, so this proves that the pulse is visible at phase 0.25.
    EXPECT_NE(map.MarkColour(0), Expected(0, false, 0.0f)) << "the target's mark differs from its steady colour";
    // Half a second later the phase is 0.75: the same weight, falling.
    map.OnFrame(500);
    EXPECT_FLOAT_EQ(map.Phase(), 0.75f);
    EXPECT_EQ(map.MarkColour(0), Expected(0, true, 0.5f));
    // 750 + 1250 = 2000 ms, two whole seconds. At weight 0 the target wears its plain tint.
    map.OnFrame(1250);  // whole seconds drop out: phase 0.0
    EXPECT_EQ(map.MarkColour(0), Expected(0, true, 0.0f));
}

TEST_F(MinimapPulseTest, ACityOrDistrictTargetPulsesOnlyItsOwnMarks) {
    Open();
    map.SetHighlightCity(City(3));
    map.OnFrame(500);  // weight 1
    for (int c = 0; c < kMinimapCities; ++c) EXPECT_EQ(map.MarkColour(c), Expected(c, c == 3, 1.0f)) << "city " << c;
    const int32_t district = City(7)->Get(CityField::district);
    map.SetHighlightDistrict(FindDistrict(*db, district));
    // Recolour works the marks out again without moving the phase, so the weight is still 1 from
    // the 500 ms above.
    map.Recolour();
    for (int c = 0; c < kMinimapCities; ++c)
        EXPECT_EQ(map.MarkColour(c), Expected(c, City(c)->Get(CityField::district) == district, 1.0f)) << "city " << c;
    // A new target clears the old one: no target, no pulse.
    map.SetHighlightForce(nullptr);
    map.Recolour();
    for (int c = 0; c < kMinimapCities; ++c) EXPECT_EQ(map.MarkColour(c), Expected(c, false, 1.0f)) << "city " << c;
}

TEST_F(MinimapPulseTest, TheMarksReachTheScreenTinted) {
    Open();
    map.AttachSprites();
    map.Show(true);
    map.SetHighlightForce(nullptr);
    map.Recolour();
    Step();
    // The mark's place is relative to the map's corner, hence the 100 added to each axis; 4 more
    // pixels reach inside the mark.
    const VxPoint p = MinimapMarkPlace({100, 100, 206, 172}, 0);
    const uint32_t pixel = Pixel(100 + p.x + 4, 100 + p.y + 4);
    EXPECT_NE(pixel, ImageColour(kMinimapMark)) << "a held city's mark is tinted";
    // A corner of the map shows the picture.
    EXPECT_TRUE(Shows(Pixel(101, 101), ImageColour(kMinimapPicture)));
    map.Show(false);
    map.DetachSprites();
    root.RemoveChild(&map);
    map.Release();
}

TEST_F(MinimapPulseTest, TheForeignFormTakesTheForeignOwnersColours) {
    Open();
    map.SetForeignMode(true);
    map.OnFrame(500);
    int owned = 0;
    for (int c = 0; c < kMinimapCities; ++c) {
        const int32_t owner = CityForeignerOwner(*db, *City(c));
        if (owner < 0) {
            EXPECT_EQ(map.MarkColour(c), Expected(c, false, 0.0f)) << "city " << c << " without a foreign owner keeps its colour";
            continue;
        }
        ++owned;
        const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(owner));
        // No target is set yet, so the foreign owner's tint is steady even at phase 0.5.
        EXPECT_EQ(map.MarkColour(c), GetForceColorTint(f->Get(ForceField::colour), kShadeMain)) << "city " << c;
    }
    ASSERT_GT(owned, 0) << "the world has foreign-held cities";
    // With a foreign target its cities pulse.
    for (int c = 0; c < kMinimapCities && owned > 0; ++c) {
        const int32_t owner = CityForeignerOwner(*db, *City(c));
        if (owner < 0) continue;
        const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(owner));
        map.SetHighlightForeigner(f);
        map.Recolour();
        // The phase has stayed at 0.5 since OnFrame, so the new target shows at full weight.
        EXPECT_EQ(map.MarkColour(c), MinimapPulseColour(GetForceColorTint(f->Get(ForceField::colour), kShadeMain), 1.0f));
        break;
    }
}

TEST_F(MinimapPulseTest, TheStaticFormIgnoresTheRecords) {
    map.SetDatabase(db.get());
    ASSERT_TRUE(map.Create({100, 100, 206, 172}, &heap, 29, 10, &root, true));
    map.SetHighlightForce(Force(City(0)->GetForceId()));
    map.OnFrame(250);
    // The database, target and phase are all set, yet none of them reaches the marks in this form.
    for (int c = 0; c < kMinimapCities; ++c) EXPECT_EQ(map.MarkColour(c), kMinimapNeutral) << "city " << c;
}

}  // namespace
