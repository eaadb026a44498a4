// The list context holder's queries: the defaults with no context, a scripted context's
// answers, the list kinds that show button 0x10005 and the title of kind 82.
#include <gtest/gtest.h>

#include "ui/ListContextHolder.h"

namespace {

// The tests drive the shared holder behind GetListContextHolder by pointing it at a ListContext on
// the stack whose fields script the answers. Queries go through the holder to that context, while
// RequestAction and TellChosenLine write back into it. Because the holder outlives a test, a
// HolderReset at the top of each test that uses it takes the context out again on the way out. The
// code stack test works on a holder of its own instead.
struct HolderReset {
    ~HolderReset() { GetListContextHolder().SetCurrentContext(nullptr); }
};

TEST(ListContextTest, EveryQueryHasItsDefaultWithoutAContext) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    // The holder is shared between tests, so the starting state is set here rather than assumed.
    h.SetCurrentContext(nullptr);
    EXPECT_EQ(h.GetCurrentDepth(), 0);
    EXPECT_FALSE(h.StretchesToScreenBottom());
    EXPECT_EQ(h.SavedTopLine(), 0u);
    EXPECT_EQ(h.BackgroundPicture(), 300);
    EXPECT_EQ(h.OptionalButtonPicture(0x10002), -1);
    EXPECT_EQ(h.OptionalButtonPicture(0x10009), -1);
    EXPECT_FALSE(h.ForbidsSelectAll());
    EXPECT_FALSE(h.ShowsCloseButton());
    EXPECT_EQ(h.ListKind(), -1);
    EXPECT_EQ(h.TitlePicture(), -1);
    EXPECT_EQ(h.LimitText(), "");
    for (ListButtonTest t : {ListButtonTest::kDecide, ListButtonTest::kCancel, ListButtonTest::kThird})
        EXPECT_FALSE(h.TestButton(t).has_value());
    EXPECT_FALSE(h.RequestAction(0)) << "no context takes an action";
    EXPECT_FALSE(h.HidesUnrevealedOfficers());
    EXPECT_FALSE(h.IsMadeOfficerList());
    EXPECT_FALSE(h.UsesSystemRecordCounts());
}

// The column flags the officer and secret-plan columns read come from the current context.
TEST(ListContextTest, TheColumnFlagsAreTheCurrentContexts) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    ListContext context;
    // The holder reads the context at each query: the flags below are switched on after this call
    // and show up without setting the context again.
    h.SetCurrentContext(&context);
    EXPECT_FALSE(h.HidesUnrevealedOfficers());
    context.hidesUnrevealed = true;
    EXPECT_TRUE(h.HidesUnrevealedOfficers());
    EXPECT_FALSE(h.IsMadeOfficerList());
    context.madeOfficers = true;
    EXPECT_TRUE(h.IsMadeOfficerList());
    EXPECT_FALSE(h.UsesSystemRecordCounts());
    context.systemRecordCounts = true;
    EXPECT_TRUE(h.UsesSystemRecordCounts());
    h.SetCurrentContext(nullptr);
    // The context's three flags are still true here, so these answers come from the holder's
    // defaults.
    EXPECT_FALSE(h.HidesUnrevealedOfficers() || h.IsMadeOfficerList() || h.UsesSystemRecordCounts());
}

// The screen code stack holds 32 codes: a full stack ignores the next one, removal takes
// the most recent entry of a code and keeps the order of the rest.
TEST(ListContextTest, TheCodeStackHoldsThirtyTwoCodes) {
    ListContextHolder h;
    EXPECT_EQ(h.CurrentCode(), -1);
    // This pushes 100 to 132, which is 33 codes; 132 finds the stack full.
    for (int32_t code = 100; code < 133; ++code) h.PushCode(code);
    EXPECT_EQ(h.CodeCount(), 32);
    EXPECT_EQ(h.CurrentCode(), 131) << "the 33rd code is ignored";
    h.RemoveCode(132);  // never pushed: nothing changes
    EXPECT_EQ(h.CodeCount(), 32);
    h.RemoveCode(131);
    EXPECT_EQ(h.CurrentCode(), 130);
    // Removing 131 left 31 codes, so 7 takes the last place.
    h.PushCode(7);
    h.PushCode(8);  // full again: ignored
    EXPECT_EQ(h.CodeCount(), 32);
    EXPECT_EQ(h.CurrentCode(), 7);
    h.RemoveCode(130);  // from the middle: ... 128, 129, 7
    h.RemoveCode(129);
    // The two removals left 100 to 128 and 7, 30 codes, so 9 and a second 7 just fit. With a 7 on
    // each side of the 9, the next removal shows which one goes: taking the older would leave 7 on
    // top.
    h.PushCode(9);
    h.PushCode(7);  // ... 128, 7, 9, 7
    h.RemoveCode(7);
    EXPECT_EQ(h.CurrentCode(), 9) << "the most recent 7 goes";
    h.RemoveCode(9);
    EXPECT_EQ(h.CurrentCode(), 7);
    h.RemoveCode(7);
    EXPECT_EQ(h.CurrentCode(), 128);
    // What remains is 100 to 128.
    EXPECT_EQ(h.CodeCount(), 29);
    h.Reset();
    EXPECT_EQ(h.CodeCount(), 0);
    EXPECT_EQ(h.CurrentCode(), -1);
}

TEST(ListContextTest, AScriptedContextAnswersAndHearsTheAction) {
    HolderReset reset;
    ListContext c(2);
    c.background = 301;
    c.thirdButtonPicture = 839;
    c.limitText = "limit";
    c.tests[1] = false;
    c.topLine = 7;
    ListContextHolder& h = GetListContextHolder();
    h.SetCurrentContext(&c);
    EXPECT_EQ(h.GetCurrentDepth(), 2);
    EXPECT_EQ(h.BackgroundPicture(), 301);
    EXPECT_EQ(h.OptionalButtonPicture(0x10002), 839);
    EXPECT_EQ(h.OptionalButtonPicture(0x10009), -1);
    EXPECT_EQ(h.SavedTopLine(), 7u);
    EXPECT_EQ(h.LimitText(), "limit");
    // The comparison needs an answer that is present and false; an empty optional, as kDecide
    // gives below, would not equal it.
    EXPECT_EQ(h.TestButton(ListButtonTest::kCancel), std::optional<bool>(false));
    EXPECT_FALSE(h.TestButton(ListButtonTest::kDecide).has_value());
    EXPECT_TRUE(h.RequestAction(3));
    EXPECT_EQ(c.action, 3);
    h.TellChosenLine(5);
    EXPECT_EQ(c.chosenLine, 5);
}

TEST(ListContextTest, CloseButtonOnlyForItsListKindsAndTitleOfKind82) {
    HolderReset reset;
    struct Case {
        int32_t kind;
        bool wants;
        bool shown;
    };
    // A button shows when the context wants it and the kind is one of the seven first listed.
    // Kinds 29 and 187 lie right beside listed ones, so a range test in place of the list would
    // fail here.
    const Case cases[] = {{28, true, true},   {35, true, true},    {43, true, true},  {120, true, true},
                          {186, true, true},  {188, true, true},   {190, true, true}, {29, true, false},
                          {187, true, false}, {28, false, false},  {-1, true, false}};
    for (const Case& k : cases) {
        ListContext c;
        c.kind = k.kind;
        c.closeButton = k.wants;
        GetListContextHolder().SetCurrentContext(&c);
        EXPECT_EQ(GetListContextHolder().ShowsCloseButton(), k.shown) << "kind " << k.kind;
    }
    ListContext titled;
    titled.title = 1200;
    GetListContextHolder().SetCurrentContext(&titled);
    EXPECT_EQ(GetListContextHolder().TitlePicture(), 1200);
    // The title field still holds 1200, so kind 82 overrides a title the context supplies.
    titled.kind = 82;
    EXPECT_EQ(GetListContextHolder().TitlePicture(), 84);
}

}  // namespace
