/*
 * Checks which view the display treats as modal while views are pushed, set directly and removed
 * out of order. A push records the view and makes it current; removing the current view hands the
 * role to the most recently recorded one still left. A pushed view's sprite joins the current
 * screen until the view is removed. A new sprite layer starts without a modal view, and popping it
 * brings the earlier one back.
 */
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/graphics/test_view_support.h"

namespace {

class ModalTest : public DisplayTest {};

TEST_F(ModalTest, PushAndRemoveRestoreTheMostRecentRemaining) {
    CView v[9];
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(display_.PushModalView(&v[i]));
    EXPECT_EQ(display_.ModalView(), &v[2]);
    EXPECT_EQ(display_.ModalStack().Depth(), 3);
    display_.RemoveModalView(&v[1]);  // not current: the current stays
    EXPECT_EQ(display_.ModalView(), &v[2]);
    EXPECT_EQ(display_.ModalStack().Depth(), 2);
    display_.RemoveModalView(&v[2]);
    EXPECT_EQ(display_.ModalView(), &v[0]);
    // Only v[0] is recorded at this point, so the depth stays 1 and removing v[5] falls back to
    // v[0].
    display_.SetModalView(&v[5]);  // current without recording
    EXPECT_EQ(display_.ModalStack().Depth(), 1);
    display_.RemoveModalView(&v[5]);
    EXPECT_EQ(display_.ModalView(), &v[0]);
    display_.RemoveModalView(&v[0]);
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(ModalTest, FullStackStillMakesTheViewCurrent) {
    CView v[9];
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(display_.PushModalView(&v[i]));
    // The ninth push finds all eight records taken and returns false, yet v[8] becomes current.
    // Removing it later leaves the eight records alone, so v[7] takes over.
    EXPECT_FALSE(display_.PushModalView(&v[8]));
    EXPECT_EQ(display_.ModalView(), &v[8]);
    EXPECT_EQ(display_.ModalStack().Depth(), 8);
    display_.RemoveModalView(&v[8]);
    EXPECT_EQ(display_.ModalView(), &v[7]);
}

TEST_F(ModalTest, PushAttachesAndRemoveDetachesTheSprites) {
    CView w({0, 0, 20, 20}, 3, nullptr, &zngl::GetDefaultAllocator());
    ASSERT_NE(w.CreateSprite({0, 0, 20, 20}), nullptr);
    display_.PushModalView(&w);
    EXPECT_EQ(w.Sprite()->Screen(), display_.CurrentScreen());
    display_.RemoveModalView(&w);
    EXPECT_EQ(w.Sprite()->Screen(), nullptr);
}

TEST_F(ModalTest, SpriteScreenLayersClearAndRestoreTheModalView) {
    CView dialog;
    display_.PushModalView(&dialog);
    CVexorSpriteScreen* base = display_.CurrentScreen();
    EXPECT_TRUE(display_.PushSpriteScreen());
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_NE(display_.CurrentScreen(), base);
    EXPECT_TRUE(display_.PushSpriteScreen());
    EXPECT_FALSE(display_.PushSpriteScreen());  // two extra layers at most
    EXPECT_EQ(display_.ScreenCount(), 3);
    // A sprite on the top layer leaves it when the layer goes.
    CVexorSprite s;
    s.Bind(1, {0, 0, 5, 5}, nullptr, 0);
    ASSERT_TRUE(s.AddToCurrentScreen());
    EXPECT_TRUE(display_.PopSpriteScreen());
    EXPECT_EQ(s.Screen(), nullptr);
    EXPECT_EQ(display_.ModalView(), &dialog);
    EXPECT_TRUE(display_.PopSpriteScreen());
    EXPECT_FALSE(display_.PopSpriteScreen());  // the base screen stays
    EXPECT_EQ(display_.CurrentScreen(), base);
}

}  // namespace
