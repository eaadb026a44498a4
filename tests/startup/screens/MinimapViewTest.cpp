// The static minimap of the save summaries: the map picture stretched over its rectangle, the
// 40 marks placed with it (inside the rectangle at any size) and tinted by colour index, the
// neutral tint for no force and for an index outside 0-15.
#include <array>

#include "details/MinimapView.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace {

using startup_test::ShowsImage;
using MinimapTest = startup_test::StartupScreenFixture<1024, 576>;

TEST(MinimapColours, TheMarkTintOfEachIndex) {
    EXPECT_EQ(MinimapMarkColour(-1), kMinimapNeutral);
    EXPECT_EQ(MinimapMarkColour(16), kMinimapNeutral) << "an index from data outside the table";
    EXPECT_EQ(MinimapMarkColour(0), 0x40000000u | (0x28u >> 2) << 16 | (0x28u >> 2) << 8 | 0xE8u >> 2);
    EXPECT_EQ(MinimapMarkColour(15), 0x40000000u | (0x89u >> 2) << 16 | (0xC7u >> 2) << 8 | 0x31u >> 2);
}

TEST_F(MinimapTest, TheMarksStayOnTheMapAtEverySize) {
    for (const VxRect layout : {VxRect{100, 100, 200, 145}, VxRect{100, 100, 100, 72}, VxRect{300, 50, 400, 290}}) {
        CDIMinimapView map;
        ASSERT_TRUE(map.Create(layout, nullptr, 10, 100, &root, true));
        std::array<int32_t, kMinimapCities> colours{};
        colours.fill(-1);
        colours[0] = 0;
        colours[2] = 16;
        colours[3] = 15;
        map.SetStaticColours(colours);
        map.AttachSprites();
        map.Show(true);
        Step();
        for (int c = 0; c < kMinimapCities; ++c) {
            const VxRect r = map.Mark(c).CoveredRect();
            EXPECT_GE(r.x, layout.x) << c;
            EXPECT_GE(r.y, layout.y) << c;
            EXPECT_LE(r.x + r.w, layout.x + layout.w) << c << " at width " << layout.w;
            EXPECT_LE(r.y + r.h, layout.y + layout.h) << c << " at height " << layout.h;
        }
        EXPECT_EQ(map.MarkColour(0), MinimapMarkColour(0));
        EXPECT_EQ(map.MarkColour(1), kMinimapNeutral);
        EXPECT_EQ(map.MarkColour(2), kMinimapNeutral);
        EXPECT_EQ(map.MarkColour(3), MinimapMarkColour(15));
        EXPECT_TRUE(ShowsImage(Pixel(layout.x + 1, layout.y + 1), kMinimapPicture)) << "the map picture at its corner";
        map.Show(false);
        map.DetachSprites();
        root.RemoveChild(&map);
        map.Release();
    }
}

}  // namespace
