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
#include "lists/ListReferences.h"
#include "lists/windows/ListLaunchers.h"
#include "tests/ui/ListViewTestFixture.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/lists/pictures/ImageListBtn.h"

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

}  // namespace
}  // namespace stacktest
