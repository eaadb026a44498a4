// The list context holder's queries: the defaults with no context, a scripted context's
// answers, the list kinds that show button 0x10005 and the title of kind 82.
#include <gtest/gtest.h>

#include "ui/ListContextHolder.h"

namespace {

struct HolderReset {
    ~HolderReset() { GetListContextHolder().SetCurrentContext(nullptr); }
};

TEST(ListContextTest, EveryQueryHasItsDefaultWithoutAContext) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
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
    titled.kind = 82;
    EXPECT_EQ(GetListContextHolder().TitlePicture(), 84);
}

}  // namespace
