// Every order dialog, cancelled by Escape, by a right click or by the program closing in
// its wait, leaves the modal depth, the screen's dimming, the list codes and depth, the
// focus object and the game data as they were.
#include <functional>
#include <utility>

#include "data/records/City.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "tests/strategy/orders/OrderDialogWorld.h"

namespace {

class OrderModalStateTest : public OrderDialogWorld {
protected:
    explicit OrderModalStateTest(int32_t w = kW, int32_t h = kH) : OrderDialogWorld(w, h), width(w), height(h) {}
    // Every order dialog, with its frame, lies inside the display.
    void ExpectEveryDialogInside();
    int32_t width, height;
};

TEST_F(OrderModalStateTest, EveryWayOutLeavesTheModalStateAsItWas) {
    db->SetFlagBit(kTribeRemarkFlag);
    const int32_t district = City(city)->Get(CityField::district);
    using Runner = int32_t (*)(CGameData&, zngl::IMemoryAllocator*, zngl::IMemoryAllocator*, int32_t);
    struct Case {
        const char* name;
        Runner run;
        int32_t key;
    };
    const Case cases[] = {{"move", &RunIdouCmdDialog, city},
                          {"diplomacy", &RunGaikouCmdDialog, city},
                          {"tribes", &RunIminzokuCmdDialog, city},
                          {"reward", &RunHoubiCmdDialog, city},
                          {"ranks", &RunKanshakuCmdDialog, district}};
    const std::vector<uint8_t> body = SaveBody();
    ListContextHolder& holder = GetListContextHolder();
    const int32_t depth = ModalWaitDepth(), code = holder.CurrentCode(), listDepth = holder.GetCurrentDepth();
    // The screen's dimming: how often it is held and the level it goes to.
    const auto dimming = [&] {
        const CVexorSpriteScreen* s = display_.CurrentScreen();
        return s ? std::pair<int32_t, int32_t>{s->Effect(0).NestCount(), s->Effect(0).TargetLevel()} : std::pair<int32_t, int32_t>{-1, -1};
    };
    const std::pair<int32_t, int32_t> dimmed = dimming();
    for (const Case& c : cases)
        for (int way = 0; way < 3; ++way) {
            if (way == 0) KeyIn(300, platform::vk::Escape);
            else if (way == 1) ClickIn(300, 600, 300, 0, platform::MouseButton::Right);
            else ModalAbort = 1;  // the program closing: the wait returns at once
            EXPECT_EQ(c.run(*db, nullptr, nullptr, c.key), 0) << c.name << " " << way;
            ModalAbort = 0;
            EXPECT_EQ(ModalWaitDepth(), depth) << c.name << " " << way;
            EXPECT_EQ(holder.CurrentCode(), code) << c.name << " " << way;
            EXPECT_EQ(holder.GetCurrentDepth(), listDepth) << c.name << " " << way;
            EXPECT_EQ(holder.FocusKind(), -1) << c.name << " " << way;
            EXPECT_EQ(dimming(), dimmed) << c.name << " " << way;
            EXPECT_EQ(SaveBody(), body) << c.name << " " << way;
            Step(40);  // the fade back (500 ms) ends before the next dialog dims the screen
        }
}

}  // namespace

namespace {

void OrderModalStateTest::ExpectEveryDialogInside() {
    db->SetFlagBit(kTribeRemarkFlag);
    const int32_t district = City(city)->Get(CityField::district);
    const auto inside = [&](CMainCmdDialog& d, const CommandDialogShape& shape, int32_t key, int32_t clientId,
                            const std::function<void(int32_t)>& init) {
        SetUpCommandDialog(d, shape, nullptr, nullptr, clientId);
        init(key);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
        const VxRect r = d.GetAbsoluteRect();
        EXPECT_GE(r.x, 0) << shape.screenId;
        EXPECT_GE(r.y, 0) << shape.screenId;
        EXPECT_LE(r.x + r.w, width) << shape.screenId;
        EXPECT_LE(r.y + r.h, height) << shape.screenId;
        EXPECT_GE(r.w, shape.width) << shape.screenId;
        d.Destroy();
    };
    {
        CIdouCmdDialog d(*db);
        inside(d, {kMoveDialogWidth, kMoveDialogHeight, kMoveDialogScreen, -1}, city, kCommandDialogControlBase,
               [&](int32_t k) { d.Init(k); });
    }
    {
        CGaikouCmdDialog d(*db);
        inside(d, {kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, -1}, city, kCommandDialogControlBase,
               [&](int32_t k) { d.Init(k); });
    }
    {
        CIminzokuCmdDialog d(*db);
        inside(d, {kTribeDialogWidth, kTribeDialogHeight, kTribeDialogScreen, -1}, city, kCommandDialogControlBase,
               [&](int32_t k) { d.Init(k); });
    }
    {
        CHoubiCmdDialog d(*db);
        inside(d, {kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, -1}, city, kCommandDialogControlBase,
               [&](int32_t k) { d.Init(k); });
    }
    {
        CKanshakuCmdDialog d(*db);
        inside(d, {kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, -1}, district, kRankControlBase,
               [&](int32_t k) { d.Init(k); });
    }
}

// At the smallest display every order dialog, with its frame, lies inside the display.
TEST_F(OrderModalStateTest, EveryDialogLiesInsideTheSmallestDisplay) { ExpectEveryDialogInside(); }

// ---- the largest display ----
class OrderDialogsOnTheLargestDisplay : public OrderModalStateTest {
protected:
    OrderDialogsOnTheLargestDisplay() : OrderModalStateTest(1920, 1200) {}
};

// At the largest display too every order dialog lies inside it.
TEST_F(OrderDialogsOnTheLargestDisplay, EveryDialogLiesInsideTheLargestDisplay) {
    ASSERT_EQ(GetDisplayManager()->Width(), 1920);
    ASSERT_EQ(GetDisplayManager()->Height(), 1200);
    ExpectEveryDialogInside();
}
// ---- end of the largest display ----

}  // namespace
