// The content buttons as drawn and enabled, and the pictures the negotiation's views
// and pickers load: the frames 3403-3405 and plates 3406-3414 of set 187 resolve, a
// button's disabled picture is darker than its normal one, its favour line follows
// the requirement, and a page's buttons take the rules' narrations.
#include "strategy/dialogs/negotiation/ContentButtons.h"

#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "tests/strategy/negotiation/PickerWorld.h"

namespace {

class ContentButtonsTest : public PickerWorld {
protected:
    void Make(CNegotiationContentButton& b, int32_t index) {
        InitViewInParent(&b, 5000 + index, 10, &root, {20, 20, kContentButtonSize.x, kContentButtonSize.y});
    }
    static uint32_t Brightness(uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); }
};

TEST_F(ContentButtonsTest, TheButtonAndPickerPicturesResolveWhileTheirSetsAreHeld) {
    struct Run {
        int32_t set, first, last, w, h;
    };
    const Run runs[] = {{187, 3403, 3405, 150, 64}, {187, 3406, 3414, 0, 0}, {50, 636, 638, 0, 0},
                        {22, 410, 418, 0, 0},       {69, 726, 734, 0, 0},    {53, 651, 659, 0, 0}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.set);
        CImageSetHold hold;
        ASSERT_TRUE(hold.Hold({r.set}));
        for (int32_t id = r.first; id <= r.last; ++id) {
            VxRect rect{};
            ASSERT_NE(GetImageSurface(id, &rect), nullptr) << id;
            if (r.w > 0) {
                EXPECT_EQ(rect.w, r.w) << id;
                EXPECT_EQ(rect.h, r.h) << id;
            }
        }
    }
}

TEST_F(ContentButtonsTest, TheFivePicturesShowTheFavourLineAndTheDisabledLook) {
    CNegotiationContentButton b;
    Make(b, kButtonRequestGold);
    ASSERT_TRUE(DrawContentButton(b, kButtonRequestGold, {kFavourShort, 60}));
    EXPECT_EQ(b.FavourLine(), std::string(SJ("必要心証")) + "  60");
    for (int i = 0; i < CNegotiationContentButton::kPictures; ++i) ASSERT_NE(b.Picture(i), nullptr) << i;
    // The sixth state shows the fifth picture.
    EXPECT_EQ(b.GetStateSurface(5), b.Picture(4));
    EXPECT_EQ(b.GetStateSurface(0), b.Picture(0));
    // The disabled picture is the normal one darkened; the hovered one differs from both.
    const uint32_t normal = *b.Picture(0)->PixelAt(4, 32);
    const uint32_t disabled = *b.Picture(4)->PixelAt(4, 32);
    const uint32_t hovered = *b.Picture(1)->PixelAt(4, 32);
    EXPECT_LT(Brightness(disabled), Brightness(normal));
    EXPECT_NE(hovered, normal);
    ASSERT_TRUE(DrawContentButton(b, kButtonRequestGold, {kFavourNoProspect, 40}));
    EXPECT_EQ(b.FavourLine(), SJ("見込無"));
    ASSERT_TRUE(DrawContentButton(b, kButtonTribute, {kFavourNone, -1}));
    EXPECT_EQ(b.FavourLine(), "");
    EXPECT_FALSE(DrawContentButton(b, 20, {kFavourNone, 0}));
    b.Release();
}

TEST_F(ContentButtonsTest, APageTakesTheRulesNarrations) {
    std::array<CNegotiationContentButton, kContentButtonCount> buttons;
    for (int i = 0; i < kContentButtonCount; ++i) Make(buttons[static_cast<std::size_t>(i)], i);
    TargetDistrict().Set(DistrictField::gold, 0);
    OwnDistrict().Set(DistrictField::food, 10000000);
    ASSERT_TRUE(UpdateContentButtons(*db, buttons, parties, proposal, kContentsPage, {}));
    EXPECT_FALSE(buttons[kButtonRequestGold].IsEnabled());
    EXPECT_EQ(std::string(buttons[kButtonRequestGold].Narration(false)), "m10886");
    EXPECT_FALSE(buttons[kButtonRequestFood].IsEnabled());
    EXPECT_EQ(std::string(buttons[kButtonRequestFood].Narration(false)), "m10889");
    EXPECT_TRUE(buttons[kButtonTribute].IsEnabled());
    // The gold comes back: the button is enabled again without a narration.
    TargetDistrict().Set(DistrictField::gold, 5000);
    ASSERT_TRUE(UpdateContentButtons(*db, buttons, parties, proposal, kContentsPage, {}));
    EXPECT_TRUE(buttons[kButtonRequestGold].IsEnabled());
    EXPECT_EQ(std::string(buttons[kButtonRequestGold].Narration(false)), "");
    // A missing party leaves every button as it was.
    NegotiationParties broken = parties;
    broken.targetRulerCity = -1;
    TargetDistrict().Set(DistrictField::gold, 0);
    EXPECT_FALSE(UpdateContentButtons(*db, buttons, broken, proposal, kContentsPage, {}));
    EXPECT_TRUE(buttons[kButtonRequestGold].IsEnabled());
    // Disabling by hand needs a text and an index below 20.
    DisableContentButton(buttons, "", kButtonAlliance);
    EXPECT_TRUE(buttons[kButtonAlliance].IsEnabled());
    DisableContentButton(buttons, "why", 20);
    DisableContentButton(buttons, "why", kButtonAlliance);
    EXPECT_FALSE(buttons[kButtonAlliance].IsEnabled());
    for (CNegotiationContentButton& b : buttons) b.Release();
}

}  // namespace
