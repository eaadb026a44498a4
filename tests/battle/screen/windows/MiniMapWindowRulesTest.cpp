// The mini map window's button table, tooltips, shown buttons and action choice,
// as tables of situations against the window's rules.
#include <cstring>

#include <gtest/gtest.h>

#include "battle/screen/windows/MiniMapWindowRules.h"
#include "frame/text/SjisTexts.h"

using namespace battle::screen;

namespace {

// Builds the situation from a default battle state through the real MiniMapSituationOf, so each
// test starts from the values production code would derive and then overrides only the fields it
// is about.
MiniMapSituation Offline(bool ownArmy, bool popup, bool zoomedOut) {
    battle::BattleState s;
    return MiniMapSituationOf(s, ownArmy, popup, zoomedOut);
}

TEST(MiniMapWindowRules, SituationReadsTheBattle) {
    battle::BattleState s;
    // One nonzero kind is enough to make the situation online, and quick is what surfaces as
    // skipping. The kind itself is also carried over, since the action choice tells the online
    // kinds apart.
    s.kind = 1;
    s.quick = 1;
    const MiniMapSituation m = MiniMapSituationOf(s, true, false, true);
    EXPECT_TRUE(m.online);
    EXPECT_TRUE(m.skipping);
    EXPECT_TRUE(m.zoomedOut);
    EXPECT_EQ(m.kind, 1);
    // A fresh state keeps the kind and quick values set above from deciding the demonstration
    // result.
    battle::BattleState d;
    d.practice = 1;
    EXPECT_TRUE(MiniMapSituationOf(d, true, false, false).demonstration);
    d.kind = 2;  // the online kinds are never a demonstration
    EXPECT_FALSE(MiniMapSituationOf(d, true, false, false).demonstration);
}

TEST(MiniMapWindowRules, ButtonTableFollowsTheForm) {
    // The field first is the base picture number from which all six looks follow: 2805 expects
    // 2805, 2806, 2807, 2807, 2808, 2808.
    struct Case { int button; bool online; bool ownArmy; bool made; int32_t id; VxPoint at; int32_t first; };
    // Both zoom buttons sit at 42, 225 because only one of them is shown at a time. The popup pair
    // reuses their ids but takes the pictures of the online form, 2979 and 2975. Online, the
    // action button moves from x 110 to 146, the place Back has offline; Back is not made online,
    // so the two never compete for it.
    const Case cases[] = {
        {kMiniZoomIn, false, true, true, kMiniZoomInId, {42, 225}, 2805},
        {kMiniZoomIn, true, true, true, kMiniZoomInId, {42, 225}, 2979},
        {kMiniZoomOut, false, true, true, kMiniZoomOutId, {42, 225}, 2781},
        {kMiniZoomOut, true, true, true, kMiniZoomOutId, {42, 225}, 2975},
        {kMiniPopupZoomIn, false, true, true, kMiniZoomInId, {42, 225}, 2979},
        {kMiniPopupZoomOut, false, true, true, kMiniZoomOutId, {42, 225}, 2975},
        {kMiniAction, false, false, true, kMiniActionId, {110, 225}, 2797},
        {kMiniAction, false, true, true, kMiniActionId, {110, 225}, 2789},
        {kMiniAction, true, true, true, kMiniActionId, {146, 225}, 2793},
        {kMiniFunction, false, true, true, kMiniFunctionId, {178, 225}, 2730},
        {kMiniFunction, true, true, false, 0, {}, 0},
        {kMiniBack, false, true, true, kMiniBackId, {146, 225}, 2793},
        {kMiniBack, true, true, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // Popup and zoomedOut stay false even for the popup buttons: the row is picked by button
        // number, with online and ownArmy as the only flags varied here.
        MiniMapSituation m = Offline(c.ownArmy, false, false);
        m.online = c.online;
        MiniMapButtonRow row;
        SCOPED_TRACE(c.button);
        // A fatal assertion, so a wrong result ends the test before the checks below read a row
        // that may not have been filled.
        ASSERT_EQ(MiniMapButtonOf(c.button, m, &row), c.made);
        if (!c.made) continue;
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.at.x, c.at.x);
        EXPECT_EQ(row.at.y, c.at.y);
        // Normal, hover, pressed twice, disabled twice.
        const std::array<int32_t, 6> looks{c.first, c.first + 1, c.first + 2, c.first + 2, c.first + 3, c.first + 3};
        EXPECT_EQ(row.pictures, looks);
    }
    MiniMapButtonRow row;
    // kMiniButtons is the count, hence the first number past the table; with -1 this covers both
    // ends of the range.
    EXPECT_FALSE(MiniMapButtonOf(kMiniButtons, Offline(true, false, false), &row));
    EXPECT_FALSE(MiniMapButtonOf(-1, Offline(true, false, false), &row));
}

TEST(MiniMapWindowRules, TooltipsNameTheButtons) {
    MiniMapSituation m = Offline(false, false, false);
    EXPECT_STREQ(MiniMapTooltip(kMiniActionId, m), SJ("スキップ"));
    m.ownArmy = true;
    EXPECT_STREQ(MiniMapTooltip(kMiniActionId, m), SJ("総退却"));
    // ownArmy is still true here, so this shows that a demonstration takes precedence over the
    // retreat text.
    m.demonstration = true;
    EXPECT_STREQ(MiniMapTooltip(kMiniActionId, m), SJ("中断"));
    EXPECT_STREQ(MiniMapTooltip(kMiniZoomInId, m), SJ("ズームイン"));
    EXPECT_STREQ(MiniMapTooltip(kMiniZoomOutId, m), SJ("ズームアウト"));
    EXPECT_STREQ(MiniMapTooltip(kMiniFunctionId, m), SJ("機能"));
    EXPECT_STREQ(MiniMapTooltip(kMiniBackId, m), SJ("戻る"));
    // An unknown id gives a null pointer rather than an empty text, so callers have to check
    // before using it.
    EXPECT_EQ(MiniMapTooltip(0x20005, m), nullptr);
    // Entering a zoom button names the other zoom; other buttons their own.
    EXPECT_EQ(MiniMapEnterTooltipId(kMiniZoomInId), kMiniZoomOutId);
    EXPECT_EQ(MiniMapEnterTooltipId(kMiniZoomOutId), kMiniZoomInId);
    EXPECT_EQ(MiniMapEnterTooltipId(kMiniActionId), kMiniActionId);
}

TEST(MiniMapWindowRules, ShownButtonsByForm) {
    using Shown = std::array<bool, kMiniButtons>;
    //                     zoomIn zoomOut pIn    pOut   action func   back
    struct Case { MiniMapSituation m; bool window; Shown on; };
    MiniMapSituation online = Offline(true, false, false);
    online.online = true;
    online.kind = 1;
    MiniMapSituation skipping = Offline(true, false, true);
    skipping.skipping = true;
    // The zoom button on show is the one that leaves the current state: zoomedOut false shows zoom
    // out. An empty Shown means all false, as when the window is absent or the battle is skipping.
    const Case cases[] = {
        {Offline(true, false, false), true, {false, true, false, false, true, true, false}},
        {Offline(true, false, true), true, {true, false, false, false, true, true, false}},
        {Offline(true, true, false), true, {false, false, false, true, false, false, true}},
        {Offline(true, true, true), true, {false, false, true, false, false, false, true}},
        {Offline(false, false, false), true, {false, true, false, false, true, true, false}},
        {Offline(false, true, false), true, {false, false, false, true, false, false, true}},
        {online, true, {false, true, false, false, true, false, false}},
        {Offline(true, false, false), false, {}},
        {skipping, true, {}},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MiniMapButtonsShown(cases[n].m, cases[n].window), cases[n].on);
    }
    // Toggling the zoom twice brings back the button shown before.
    MiniMapSituation m = Offline(true, false, false);
    const Shown before = MiniMapButtonsShown(m, true);
    m.zoomedOut = !m.zoomedOut;
    // Without this check the round trip would also pass if zoomedOut were ignored altogether.
    EXPECT_NE(MiniMapButtonsShown(m, true), before);
    m.zoomedOut = !m.zoomedOut;
    EXPECT_EQ(MiniMapButtonsShown(m, true), before);
}

TEST(MiniMapWindowRules, ActionByCase) {
    EXPECT_EQ(MiniMapActionOf(Offline(false, false, false), false), MiniMapAction::AskSkip);
    EXPECT_EQ(MiniMapActionOf(Offline(false, true, false), false), MiniMapAction::None);
    EXPECT_EQ(MiniMapActionOf(Offline(true, false, false), false), MiniMapAction::Withdraw);
    MiniMapSituation m = Offline(true, false, false);
    m.online = true;
    // For these kinds the second argument decides: true asks for the online skip, false does
    // nothing, even though the army is the player's own.
    for (int32_t kind : {1, 2}) {
        m.kind = kind;
        EXPECT_EQ(MiniMapActionOf(m, true), MiniMapAction::AskOnlineSkip);
        EXPECT_EQ(MiniMapActionOf(m, false), MiniMapAction::None);
    }
    for (int32_t kind : {3, 4, 5}) {
        m.kind = kind;
        EXPECT_EQ(MiniMapActionOf(m, false), MiniMapAction::Withdraw);
    }
    // Kind 6 lies outside both groups and yields no action, even with the flag that lets kinds 1
    // and 2 ask.
    m.kind = 6;
    EXPECT_EQ(MiniMapActionOf(m, true), MiniMapAction::None);
    MiniMapSituation skipping = Offline(true, false, false);
    // The same situation without skipping gives Withdraw above, so skipping alone suppresses the
    // action.
    skipping.skipping = true;
    EXPECT_EQ(MiniMapActionOf(skipping, false), MiniMapAction::None);
}

}  // namespace
