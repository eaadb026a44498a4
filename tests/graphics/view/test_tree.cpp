/*
 * Checks the view tree directly, calling views rather than routing events: the order of children,
 * absolute positions, hit tests, the climb of notifications, activation, and sprites that follow
 * their views. Each test builds its own tree by passing the parent to the constructor, parents
 * first, so children are destroyed and unlinked before the parent they point to. The sprite tests
 * also need an allocator, and the last one uses the display's current screen.
 */
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "tests/graphics/test_view_support.h"

namespace {

// Walks the sibling chain from the first child, so the ids come out in the tree's own order,
// lowest priority first. An empty view gives an empty list.
std::vector<int32_t> ChildIds(const CView& v) {
    std::vector<int32_t> ids;
    for (CView* c = v.FirstChild(); c; c = c->NextSibling()) ids.push_back(c->Id());
    return ids;
}

class ViewTreeTest : public DisplayTest {};

TEST_F(ViewTreeTest, ChildrenOrderedByPriorityKeepingInsertionOrder) {
    CView root({0, 0, kW, kH}, 0, nullptr, nullptr);
    struct ViewCase { int32_t id, prio; };
    const ViewCase cases[] = {{1, 5}, {2, 1}, {3, 5}, {4, 3}, {5, 1}, {6, 9}};
    std::vector<std::unique_ptr<CView>> kids;
    for (const ViewCase& s : cases) {
        kids.push_back(std::make_unique<CView>(VxRect{0, 0, 10, 10}, s.prio, &root, nullptr));
        kids.back()->SetId(s.id);
    }
    // By priority this is 1: ids 2 and 5; 3: id 4; 5: ids 1 and 3; 9: id 6. Equal priorities keep
    // the order in which they were added.
    EXPECT_EQ(ChildIds(root), (std::vector<int32_t>{2, 5, 4, 1, 3, 6}));
    // A priority change re-sorts after the equal ones.
    kids[1]->SetPriority(5);  // id 2
    // Priority 5 now holds 1, 3 and then 2: a view whose priority changes goes behind its new
    // equals, as if just added.
    EXPECT_EQ(ChildIds(root), (std::vector<int32_t>{5, 4, 1, 3, 2, 6}));
    // Removing only unlinks the view; the unique_ptr in kids still owns it, which is why its
    // parent can be read afterwards.
    root.RemoveChild(kids[2].get());  // id 3
    EXPECT_EQ(ChildIds(root), (std::vector<int32_t>{5, 4, 1, 2, 6}));
    EXPECT_EQ(kids[2]->Parent(), nullptr);
    // Destroying a child unlinks it.
    kids[0].reset();  // id 1
    EXPECT_EQ(ChildIds(root), (std::vector<int32_t>{5, 4, 2, 6}));
}

TEST_F(ViewTreeTest, AbsolutePositionSumsTheParentChain) {
    CView root({10, 20, 300, 180}, 0, nullptr, nullptr);
    CView mid({5, 6, 100, 100}, 0, &root, nullptr);
    CView leaf({1, 2, 30, 40}, 0, &mid, nullptr);
    // 10 + 5 + 1 = 16 and 20 + 6 + 2 = 28.
    EXPECT_TRUE(SamePoint(leaf.GetAbsolutePosition(), {16, 28}));
    EXPECT_TRUE(SameRect(leaf.GetAbsoluteRect(), {16, 28, 30, 40}));
    mid.SetPosition(50, 60);
    // Moving the middle view shows in the leaf at once: 10 + 50 + 1 = 61 and 20 + 60 + 2 = 82.
    EXPECT_TRUE(SameRect(leaf.GetAbsoluteRect(), {61, 82, 30, 40}));
    // A cycle cannot be made.
    leaf.AddChild(&root);
    // The root is an ancestor of leaf, so the call must change nothing. With a cycle, a walk up
    // the parents would never end.
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(ViewTreeTest, HitTestFindsTopmostShownInputView) {
    CView root({0, 0, kW, kH}, 0, nullptr, nullptr);
    CView low({10, 10, 100, 100}, 1, &root, nullptr);
    CView high({50, 50, 100, 100}, 2, &root, nullptr);
    CView inner({5, 5, 20, 20}, 0, &low, nullptr);
    CView sameA({200, 10, 50, 50}, 7, &root, nullptr);
    CView sameB({200, 10, 50, 50}, 7, &root, nullptr);  // same priority, inserted later: on top

    struct Case { VxPoint p; const CView* want; };
    // Left and top edges belong to a view, right and bottom ones do not: (15, 15) is inner's first
    // pixel, (149, 149) the last of high, and (150, 150) is already past it. (40, 40) lies between
    // inner, which ends at 34, and high, which starts at 50.
    const Case cases[] = {
        {{15, 15}, &inner}, {{60, 60}, &high}, {{149, 149}, &high}, {{150, 150}, &root},
        {{40, 40}, &low},   {{210, 20}, &sameB}, {{-1, 0}, nullptr},  {{kW, 0}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root.FindViewAt(c.p), c.want) << c.p.x << "," << c.p.y;

    high.SetVisible(false);
    EXPECT_EQ(root.FindViewAt({60, 60}), &low);
    // A hidden view finds nothing even when asked directly, not just when reached through its
    // parent.
    EXPECT_EQ(high.FindViewAt({60, 60}), nullptr);
    high.SetVisible(true);
    high.SetFlags(kViewInput, false);  // input off: the view and its subtree are passed through
    EXPECT_EQ(root.FindViewAt({60, 60}), &low);
    sameB.SetVisible(false);
    // Hiding the upper of two equal views uncovers the one added before it.
    EXPECT_EQ(root.FindViewAt({210, 20}), &sameA);
}

TEST_F(ViewTreeTest, AlphaHitTestReadsTheSpritePixel) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    // Declared before the views, so the image outlives the sprite that refers to it.
    CVexorSurface img;
    ASSERT_TRUE(img.Create(8, 8, &a));
    // Left half opaque, right half transparent.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) *img.PixelAt(x, y) = 0xFF112233u;
    CView root({0, 0, kW, kH}, 0, nullptr, &a);
    CView v({20, 30, 16, 16}, 0, &root, &a);  // the sprite is scaled 2x over the image
    ASSERT_NE(v.CreateSprite({0, 0, 16, 16}), nullptr);
    v.Sprite()->SetSurface(&img);
    v.Sprite()->SetSourceRect({0, 0, 8, 8});
    EXPECT_TRUE(v.HitTestPoint({21, 31}));
    EXPECT_TRUE(v.HitTestPoint({35, 31}));  // outside the opaque half, but no alpha test yet
    v.SetFlags(kViewAlphaHitTest, true);
    // The view's offset is halved to get the image pixel: (27 - 20) / 2 gives column 3, the last
    // opaque one, and (45 - 30) / 2 gives row 7, the last row. One step right, (28 - 20) / 2 = 4
    // is transparent.
    EXPECT_TRUE(v.HitTestPoint({27, 45}));   // image x 3
    EXPECT_FALSE(v.HitTestPoint({28, 45}));  // image x 4: transparent
    // A transparent pixel lets the search go on to what lies below: (30 - 20) / 2 = 5 misses v and
    // the root is found.
    EXPECT_EQ(root.FindViewAt({30, 40}), &root);
    EXPECT_EQ(root.FindViewAt({22, 40}), &v);
    // Without a sprite an alpha-tested view is never hit.
    v.ReleaseSprite();
    EXPECT_FALSE(v.HitTestPoint({21, 31}));
}

TEST_F(ViewTreeTest, ForwardEventClimbsWhilePassUpIsSet) {
    RecordingView root({0, 0, kW, kH}, 0, nullptr, nullptr);
    RecordingView mid({0, 0, 100, 100}, 0, &root, nullptr);
    RecordingView leaf({0, 0, 10, 10}, 0, &mid, nullptr);
    leaf.SetId(42);
    leaf.OnLButtonUp({3, 4});
    ASSERT_EQ(leaf.events.size(), 1u);
    ASSERT_EQ(mid.events.size(), 1u);
    ASSERT_EQ(root.events.size(), 1u);
    EXPECT_TRUE(root.events[0].Is(ViewNotify::Click));
    // The id stays that of the view where the click began, so a parent can tell its children
    // apart.
    EXPECT_EQ(root.events[0].id, 42);
    EXPECT_TRUE(SamePoint(root.events[0].pos, {3, 4}));
    // mid stops the climb.
    mid.SetFlags(kViewPassUp, false);
    leaf.OnRButtonUp({1, 1});
    EXPECT_EQ(leaf.events.size(), 2u);
    // Clearing the flag stops the climb beyond mid, not into it: mid still gets the notification,
    // and only the root misses it.
    EXPECT_EQ(mid.events.size(), 2u);
    EXPECT_EQ(root.events.size(), 1u);
    EXPECT_TRUE(mid.events[1].Is(ViewNotify::RightClick));
}

TEST_F(ViewTreeTest, SetActiveHidesAndRestoresOnlyWhatItHid) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CView v({0, 0, 10, 10}, 0, nullptr, &a);
    CView child({0, 0, 5, 5}, 0, &v, &a);
    ASSERT_NE(v.CreateSprite({0, 0, 10, 10}), nullptr);
    v.SetActive(false);
    EXPECT_FALSE(v.HasFlag(kViewShown));
    // This flag remembers that the view was shown when it was deactivated, and SetActive(true)
    // needs it to know what to restore.
    EXPECT_TRUE(v.HasFlag(kViewHiddenInactive));
    EXPECT_FALSE(child.HasFlag(kViewShown));
    EXPECT_FALSE(v.Sprite()->IsVisible());
    v.SetActive(true);
    EXPECT_TRUE(v.HasFlag(kViewShown));
    EXPECT_FALSE(v.HasFlag(kViewHiddenInactive));
    EXPECT_TRUE(v.Sprite()->IsVisible());
    // A view hidden by its owner is not shown by SetActive(true).
    v.SetVisible(false);
    v.SetActive(false);
    // The view was already hidden when it was deactivated, so activation has nothing to restore.
    v.SetActive(true);
    EXPECT_FALSE(v.HasFlag(kViewShown));
}

TEST_F(ViewTreeTest, SpriteFollowsTheViewAndItsParent) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CView root({0, 0, kW, kH}, 0, nullptr, &a);
    CView v({10, 10, 40, 30}, 7, &root, &a);
    CVexorSprite* s = v.CreateSprite({2, 3, 40, 30});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Priority(), 7);
    // The sprite's rectangle is given relative to its view: 10 + 2 = 12 and 10 + 3 = 13.
    EXPECT_TRUE(SameRect(s->Rect(), {12, 13, 40, 30}));
    root.SetPosition(100, 50);
    // Moving an ancestor moves the sprite too: 100 + 10 + 2 = 112 and 50 + 10 + 3 = 63.
    EXPECT_TRUE(SameRect(s->Rect(), {112, 63, 40, 30}));
    v.SetSize(60, 20);
    // The size follows the view while the offset of (2, 3) stays.
    EXPECT_TRUE(SameRect(s->Rect(), {112, 63, 60, 20}));
    // Attach puts the sprites of the subtree into the current screen; detach takes them out.
    CView child({0, 0, 5, 5}, 0, &v, &a);
    ASSERT_NE(child.CreateSprite({0, 0, 5, 5}), nullptr);
    root.AttachSprites();
    // The root has no sprite of its own; the two are those of v and child.
    EXPECT_EQ(display_.CurrentScreen()->Count(), 2);
    EXPECT_TRUE(root.DetachSprites());
    EXPECT_EQ(display_.CurrentScreen()->Count(), 0);
}

}  // namespace
