// The picture button: its state images, redrawing only for a new record, the disabled
// look, the frame-only look while the strip flies, and the balloon's keep-out rule.
#include "tests/ui/pictures/PictureListFixture.h"

namespace {

using namespace pictest;

class PictureButtonTest : public PictureListFixture {};

TEST_F(PictureButtonTest, DisabledPictureAtHalfBrightness) {
    MakeItems(6);
    records[1].colour = 0xFF80C040u;
    items[1].enabled = 0;
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root);
    Step(2);
    // Item 1 stands in the second visible slot.
    const CImageListBtn* shown = nullptr;
    for (int32_t i = 0; i < strip.ButtonCount(); ++i)
        if (strip.Button(i)->IsShown() && strip.Button(i)->Item() == &items[1]) shown = strip.Button(i);
    ASSERT_NE(shown, nullptr);
    const VxPoint c = CentreOf(*shown);
    EXPECT_TRUE(PixelIs(c.x, c.y, 0xFF406020u)) << std::hex << Pixel(c.x, c.y);
    EXPECT_FALSE(shown->IsEnabled());
    EXPECT_EQ(shown->LastState(), 4);
}

}  // namespace
