// The officer list window with its face stack over a sample world, on the headless
// display: the stack follows the hovered row, and a click on its middle picture chooses
// that officer in a click-to-choose list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/FrameStep.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "lists/ListReferences.h"
#include "lists/windows/ListLaunchers.h"
#include "tests/ui/ListViewTestFixture.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace stacktest {
namespace {

class ListStackTest : public listtest::ListViewFixture {
protected:
    ListStackTest() {
        rules.emplace();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world);
        world.ResetGameData();
        ListReferences r = GetListReferences();
        r.database = &world;
        words = std::make_unique<ListReferenceScope>(r);
        for (uint32_t id = 0; id < 20; ++id)
            if (const CPerson* p = world.GetPersonElement().GetPerson(id); p && p->IsValid()) rows.push_back({p});
        SetFrameSlot(FrameSlot::PeerToPeer, &ListStackTest::Frame, this);
    }
    ~ListStackTest() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        words.reset();
        rules.reset();
    }
    static CListBase* Window() { return dynamic_cast<CListBase*>(GetListContextHolder().ActiveListWindow()); }
    // The stack's button in its middle slot.
    static CImageListBtn* MiddleButton(const CImageListBase& stack) {
        for (int32_t i = 0; i < stack.ButtonCount(); ++i)
            if (stack.SlotOfButton(i) == stack.ButtonCount() / 2) return stack.Button(i);
        return nullptr;
    }

    std::optional<CWorldRulesScope> rules;
    CGameData world;
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> rows;
    std::function<bool()> action;

private:
    static void Frame(void* self, uint32_t) {
        auto* t = static_cast<ListStackTest*>(self);
        if (t->action && t->action()) t->action = nullptr;
    }
};

TEST_F(ListStackTest, TheStackFollowsTheHoveredRowAndItsMiddlePictureChoosesThatOfficer) {
    ASSERT_GE(rows.size(), 8u);
    const ListWindowLayout l = CListBase::ComputeLayout(kW, kH, ListPictureKind::Officers);
    const VxPoint row4{l.frame.x + l.list.x + 60, l.frame.y + l.list.y + 4 * CListBase::kRowHeight + 16};
    MoveIn(200, row4.x, row4.y);
    int32_t restedOn = -1;
    bool clicked = false;
    action = [&, frames = 0]() mutable {
        CListBase* w = Window();
        if (!w || !w->PicturePanel() || ++frames < 40) return false;  // the stack glides to its row
        CImageListBase& stack = *w->PicturePanel();
        restedOn = stack.TopItem();
        CImageListBtn* middle = MiddleButton(stack);
        if (!middle) return true;
        const VxRect r = middle->GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        clicked = true;
        return true;
    };
    ListLaunchArgs a;
    a.items = rows.data();
    a.count = static_cast<uint32_t>(rows.size());
    a.displayKind = 0;  // a click chooses
    EXPECT_EQ(SelectFromOfficerList(a), 4);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(restedOn, 4);
    EXPECT_EQ(rows[4].selected, 1);
}

// At the smallest display the stack stands over the small buttons below the rows; they
// take their clicks all the same.
TEST_F(ListStackTest, TheSelectAllButtonUnderTheStackSelectsEveryOfficer) {
    ASSERT_GE(rows.size(), 8u);
    bool underStack = false;
    int32_t selectedBeforeDecide = -1;
    action = [&, frames = 0, step = 0]() mutable {
        CListBase* w = Window();
        if (!w || !w->PicturePanel() || ++frames < 40) return false;  // the window slides in
        const VxRect panel = w->PicturePanel()->GetAbsoluteRect();
        CVexorNarButton* button = w->Button(step == 0 ? CListBox::kSelectAllButton : CListBox::kDecideButton);
        if (!button) return true;
        const VxRect r = button->GetAbsoluteRect();
        if (step == 0) {
            underStack = RectHoldsPixel(panel, {r.x + r.w / 2, r.y + r.h / 2});
        } else {
            selectedBeforeDecide = 0;
            for (const ListItem& row : rows) selectedBeforeDecide += row.selected;
        }
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        frames = 0;
        return ++step == 2;
    };
    ListLaunchArgs a;
    a.items = rows.data();
    a.count = static_cast<uint32_t>(rows.size());
    a.selectionMode = 1;
    a.selectionLimit = static_cast<int32_t>(rows.size());
    a.displayKind = 1;  // several rows, then the decide button
    SelectFromOfficerList(a);
    EXPECT_TRUE(underStack) << "the button lies under the stack's panel";
    EXPECT_EQ(selectedBeforeDecide, static_cast<int32_t>(rows.size()));
}

// At the smallest display the faded pictures at the stack's lower end reach down over the
// select-all and clear-all buttons: the buttons are drawn in front of them.
TEST_F(ListStackTest, TheButtonsBelowTheRowsShowInFrontOfTheStack) {
    ASSERT_GE(rows.size(), 8u);
    // The pictures' frame (images 651-659).
    images.AddSet(53, 651, listtest::Solids(9, 6, 6, 0xFF806040u));
    // The officers' faces, from the face banks through the face cache.
    std::vector<int32_t> faces;
    for (const ListItem& row : rows) faces.push_back(static_cast<const CPerson*>(row.record)->Get(PersonField::face));
    for (const auto& [id, bytes] : SampleFaceBanksOf(faces)) images.AddResource(id, bytes);
    // The resources are opened again with them.
    ShutdownImageSetManager();
    CloseResourceArchiveManager();
    ASSERT_TRUE(images.Start());
    CVexorFrameBuffer cache;
    ASSERT_TRUE(cache.Initialise());
    SetFrameBuffer(&cache);
    int32_t covered = 0, shown = 0;
    action = [&, frames = 0]() mutable {
        CListBase* w = Window();
        if (!w || !w->PicturePanel() || ++frames < 40) return false;  // the window slides in
        const CImageListBase& stack = *w->PicturePanel();
        for (const auto& [slot, colour] : {std::pair{CListBox::kSelectAllButton, listtest::kSelectAllColour},
                                           std::pair{CListBox::kClearAllButton, listtest::kClearAllColour}}) {
            const CVexorNarButton* button = w->Button(slot);
            if (!button) continue;
            const VxRect r = button->GetAbsoluteRect();
            // Every pixel of the button on which a picture of the stack draws.
            for (int32_t i = 0; i < stack.ButtonCount(); ++i) {
                const CImageListBtn* b = stack.Button(i);
                const CVexorSprite* sprite = b ? b->Sprite() : nullptr;
                if (!sprite || !sprite->IsVisible() || !sprite->Surface()) continue;
                const VxRect p = b->GetAbsoluteRect();
                for (int32_t y = std::max(r.y, p.y); y < std::min(r.y + r.h, p.y + p.h); y += 3)
                    for (int32_t x = std::max(r.x, p.x); x < std::min(r.x + r.w, p.x + p.w); x += 3) {
                        // The sprite shows its source scaled to the picture's place.
                        const VxRect src = sprite->SourceRect();
                        const uint32_t* q =
                            sprite->Surface()->PixelAt(src.x + (x - p.x) * src.w / p.w, src.y + (y - p.y) * src.h / p.h);
                        if (!q || (*q >> 24) == 0) continue;
                        ++covered;
                        if (PixelIs(x, y, colour)) ++shown;
                    }
            }
        }
        KeyIn(0, platform::vk::Escape);
        return true;
    };
    ListLaunchArgs a;
    a.items = rows.data();
    a.count = static_cast<uint32_t>(rows.size());
    a.selectionMode = 1;
    a.selectionLimit = static_cast<int32_t>(rows.size());
    a.displayKind = 1;
    SelectFromOfficerList(a);
    SetFrameBuffer(nullptr);
    EXPECT_GT(covered, 20) << "pictures of the stack lie on the buttons";
    EXPECT_EQ(shown, covered);
}

// On every kind of stack the middle picture, the one that takes clicks, stays clear of the
// row of small buttons below the rows (select all, clear all and the two context buttons).
TEST_F(ListStackTest, AtTheSmallestDisplayTheMiddlePictureLeavesTheButtonsBelowTheRowsFree) {
    struct Case {
        const char* what;
        ListPictureKind kind;
    };
    const Case cases[] = {{"officers", ListPictureKind::Officers}, {"units", ListPictureKind::BattleUnits},
                          {"items", ListPictureKind::Items},       {"plans", ListPictureKind::Plans},
                          {"forces", ListPictureKind::Forces}};
    for (const Case& c : cases) {
        const ListWindowLayout l = CListBase::ComputeLayout(kW, kH, c.kind);
        CView frame(l.frame, 0, &root, nullptr);
        std::unique_ptr<CImageListBase> stack;
        switch (c.kind) {
            case ListPictureKind::Officers:
                stack = std::make_unique<CLappedImagePersonList>(10, l.panel, 0, nullptr, 1, &frame, nullptr);
                break;
            case ListPictureKind::BattleUnits:
                stack = std::make_unique<CLappedImageUnitList>(10, l.panel, 0, nullptr, 1, &frame, nullptr);
                break;
            case ListPictureKind::Items:
                stack = std::make_unique<CLappedImageItemList>(10, l.panel, 0, nullptr, 1, &frame, nullptr);
                break;
            case ListPictureKind::Plans:
                stack = std::make_unique<CLappedImageHisakuList>(10, l.panel, 0, nullptr, 1, &frame, nullptr);
                break;
            default:
                stack = std::make_unique<CLappedImageForceList>(10, l.panel, 0, nullptr, 1, &frame, nullptr);
                break;
        }
        VxRect middle{};
        stack->GetSlotRect(stack->Pitch() * stack->SlotSpan() / 2, &middle);
        const VxPoint at = stack->GetAbsolutePosition();
        middle.x += at.x;
        middle.y += at.y;
        const VxRect buttons{l.frame.x + 70, l.frame.y + l.list.y + l.list.h + 7, 4 * 64, 36};
        EXPECT_FALSE(RectsOverlap(middle, buttons)) << c.what;
        EXPECT_TRUE(RectsOverlap(stack->GetAbsoluteRect(), buttons)) << c.what << ": the panel reaches the buttons";
        EXPECT_GE(middle.y, 0) << c.what;
        EXPECT_LE(middle.y + middle.h, kH) << c.what;
        stack.reset();
    }
}

}  // namespace
}  // namespace stacktest
