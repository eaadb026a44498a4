// The list selection's context and the holder's selection state: the reset's values,
// the code stack's limits, the readers' defaults, the level code at level 0, the kept
// rows, the marked ids and the screen codes of the list codes.
#include <gtest/gtest.h>

#include <array>

#include "lists/selection/ListSelectionContext.h"
#include "tests/ui/MessageStoreScope.h"

namespace {

// The holder is one object shared by the whole program, so codes, marked ids or a context pointer
// from one test would reach the next. The destructor also runs when a failed ASSERT leaves the
// test early.
struct HolderReset {
    HolderReset() { GetListContextHolder().Reset(); }
    ~HolderReset() { GetListContextHolder().Reset(); }
};

// Fills the fields with values that differ from the expected ones first, so a field the reset
// forgets is noticed. Options go to -1, amounts and flags to 0, and the frame image to 300.
TEST(SelectionContext, ResetSetsEveryOptionToItsNoneValue) {
    ListSelectionContext ctx;
    // Dirty every field the reset owns, and some it leaves.
    ctx.lastListView = 3;
    ctx.relatedCity = ctx.resultListOption = ctx.activationOption = ctx.extraAcceptKind = ctx.cardListOption = 7;
    ctx.frameImageId = 301;
    ctx.mapViewAllowed = ctx.embedded = ctx.encyclopediaMode = ctx.writeBackByPosition = ctx.fixedFirstView = true;
    ctx.spent = ctx.budget = 9;
    ctx.titleText[0] = 'x';
    ctx.buttonTest[1] = [] { return false; };
    ctx.buttonNarration[0] = 10636;
    ctx.mapCallback = [](intptr_t) {};
    // From here to levelCode the fields belong to a running selection and not to the caller's
    // options. The reset must leave them as they are, and the second half of the table checks
    // that.
    ctx.level = 4;
    ctx.viewMode = 5;
    ctx.pendingAction = 8;
    ctx.nextCode = 61;
    ctx.mapCallbackArg = 12;
    ctx.levelCode[2] = 78;
    ResetListContext(ctx);
    // The table is filled after the reset, so it holds the values the reset left. Each has a name
    // because all rows share one comparison.
    const struct {
        const char* name;
        int32_t value, expected;
    } fields[] = {
        {"lastListView", ctx.lastListView, 0},       {"relatedCity", ctx.relatedCity, -1},
        {"resultListOption", ctx.resultListOption, -1}, {"activationOption", ctx.activationOption, -1},
        {"extraAcceptKind", ctx.extraAcceptKind, -1}, {"cardListOption", ctx.cardListOption, -1},
        {"frameImageId", ctx.frameImageId, 300},      {"spent", ctx.spent, 0},
        {"budget", ctx.budget, 0},                    {"mapViewAllowed", ctx.mapViewAllowed, 0},
        {"embedded", ctx.embedded, 0},                {"encyclopediaMode", ctx.encyclopediaMode, 0},
        {"writeBackByPosition", ctx.writeBackByPosition, 0}, {"fixedFirstView", ctx.fixedFirstView, 0},
        {"title", ctx.titleText[0], 0},               {"button test", ctx.buttonTest[1] ? 1 : 0, 0},
        {"map callback", ctx.mapCallback ? 1 : 0, 0}, {"decide narration", ctx.buttonNarration[0], 0},
        // What the reset leaves alone.
        {"level", ctx.level, 4},                      {"viewMode", ctx.viewMode, 5},
        {"pendingAction", ctx.pendingAction, 8},      {"nextCode", ctx.nextCode, 61},
        {"mapCallbackArg", static_cast<int32_t>(ctx.mapCallbackArg), 12}, {"levelCode[2]", ctx.levelCode[2], 78},
    };
    for (const auto& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
}

// Levels count from 1. At level 0, before a list has opened, reading the code and saving the row
// both use slot 1, so a caller can prepare the first list in advance.
TEST(SelectionContext, BeginClearsTheLevelsAndTheCodeAtLevelZeroIsTheFirstLevels) {
    ListSelectionContext ctx;
    ctx.level = 3;
    ctx.levelRow[2] = 5;
    ctx.levelPage[1] = 2;
    ctx.levelCode[3] = 61;
    ctx.keepSavedRows = true;
    // Starting clears the level data that ResetListContext leaves alone: codes become -1, rows and
    // pages 0.
    BeginListContext(ctx);
    EXPECT_EQ(ctx.level, 0);
    EXPECT_EQ(ctx.levelRow[2], 0);
    EXPECT_EQ(ctx.levelPage[1], 0);
    EXPECT_EQ(ctx.levelCode[3], -1);
    EXPECT_FALSE(ctx.keepSavedRows);
    ctx.levelCode[1] = 78;
    ctx.levelCode[2] = 61;
    EXPECT_EQ(GetListContextCode(ctx), 78) << "level 0 answers the first level's code";
    ctx.level = 2;
    EXPECT_EQ(GetListContextCode(ctx), 61);
    EXPECT_EQ(ctx.ListKind(), 61);
    SetListContextSavedRow(ctx, 9);
    EXPECT_EQ(ctx.levelSavedRow[2], 9);
    ctx.level = 0;
    SetListContextSavedRow(ctx, 4);
    EXPECT_EQ(ctx.levelSavedRow[1], 4);
}

// Remembers the row of a given record for the first level, so that a list can open on it again.
// When a record occurs more than once, the first row wins.
TEST(SelectionContext, KeepRowsFindsTheRecordsRow) {
    int a = 0, b = 0, c = 0;
    std::array<ListItem, 3> items{{{&a, 1, 0}, {&b, 1, 0}, {&b, 1, 0}}};
    ListSelectionContext ctx;
    // A leftover from a deeper level. It must be cleared, because keepSavedRows would otherwise
    // let an old row 7 be used when that level opens.
    ctx.levelSavedRow[3] = 7;
    KeepListContextRows(ctx, items, &b);
    EXPECT_TRUE(ctx.keepSavedRows);
    EXPECT_EQ(ctx.levelSavedRow[1], 1) << "the first row of the record";
    EXPECT_EQ(ctx.levelSavedRow[3], 0);
    KeepListContextRows(ctx, items, &c);
    // A record that is not in the rows gives row 0, not -1, so the saved row can still be used as
    // a cursor position.
    EXPECT_EQ(ctx.levelSavedRow[1], 0) << "no row has it";
}

// The kept 126 bytes are 63 whole characters. The next one would take bytes 126 and 127 and is
// dropped as a whole, since a title ending in the lone lead byte 0x82 would not be valid text.
TEST(SelectionContext, TitleIsCutOnACharacterBoundary) {
    ListSelectionContext ctx;
    std::string text(200, '\x82');  // double-byte characters: one lies across bytes 126 and 127
    for (std::size_t i = 1; i < text.size(); i += 2) text[i] = '\xA0';
    SetListContextTitle(ctx, text.c_str());
    const std::string title(ctx.titleText.data());
    EXPECT_EQ(title.size(), 126u);
    EXPECT_EQ(title.back(), '\xA0');
    // A null title clears the old one, so a caller can pass null to mean no title.
    SetListContextTitle(ctx, nullptr);
    EXPECT_STREQ(ctx.TitleText(), "");
}

// The readers can be called at any time: without a context they answer the same none values that a
// reset context holds, so callers need no check of their own.
TEST(SelectionContext, HolderReadersAnswerTheContextOrTheirDefaults) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    EXPECT_EQ(h.BackgroundPicture(), 300) << "without a context";
    EXPECT_EQ(h.GetRelatedCity(), -1);
    EXPECT_EQ(h.GetExtraAcceptKind(), -1);
    EXPECT_EQ(h.GetCardListOption(), -1);
    EXPECT_EQ(h.GetResultListOption(), -1);
    EXPECT_EQ(h.GetActivationOption(), -1);
    EXPECT_EQ(h.GetBudget(), 0);
    EXPECT_EQ(h.GetSavedRow(), 0);
    EXPECT_EQ(h.GetMapCallback(), nullptr);
    EXPECT_STREQ(h.GetTitleText(), "");
    EXPECT_EQ(h.MapSubject(), 0);
    EXPECT_EQ(h.MapKind(), -1);

    ListSelectionContext ctx;
    h.SetCurrentContext(&ctx);
    EXPECT_EQ(h.BackgroundPicture(), 300) << "after a reset";
    ctx.frameImageId = 301;
    ctx.relatedCity = 12;
    ctx.budget = 900;
    // The flags are set together, so the checks below show that the readers answer true but not
    // which flag each of them reads.
    ctx.encyclopediaMode = ctx.allPlansKnown = ctx.systemPlanValues = true;
    ctx.hideSelectAllButtons = true;
    ctx.buttonTest[0] = [] { return false; };
    SetListContextTitle(ctx, "title");
    EXPECT_EQ(h.BackgroundPicture(), 301);
    EXPECT_EQ(h.GetRelatedCity(), 12);
    EXPECT_EQ(h.GetBudget(), 900);
    EXPECT_TRUE(h.HidesUnrevealedOfficers());
    EXPECT_TRUE(h.IsMadeOfficerList());
    EXPECT_TRUE(h.UsesSystemRecordCounts());
    EXPECT_TRUE(h.ForbidsSelectAll());
    // Three answers are possible: an empty optional when the button has no test, otherwise the
    // test's true or false. A plain bool would mix up a refused button and one without a test.
    EXPECT_EQ(h.TestButton(ListButtonTest::kDecide), std::optional<bool>(false));
    EXPECT_FALSE(h.TestButton(ListButtonTest::kCancel).has_value());
    EXPECT_STREQ(h.GetTitleText(), "title");
    // The request is written into the current context, where the selection picks it up after the
    // view returns.
    EXPECT_TRUE(h.RequestAction(7));
    EXPECT_EQ(ctx.pendingAction, 7);
}

TEST(SelectionContext, MapViewSwitchOnlyForTheMapCodes) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    ListSelectionContext ctx;
    ctx.mapViewAllowed = true;
    h.SetCurrentContext(&ctx);
    // Only the code changes from round to round, in a context the holder already points to. The
    // holder must therefore look at the context on each call and not keep a copy of the code.
    for (int32_t code : {78, 28, 35, 43, 120, 186, 188, 190, 61}) {
        ctx.levelCode[1] = code;
        const bool map = code != 78 && code != 61;
        EXPECT_EQ(h.ShowsCloseButton(), map) << code;
    }
}

// The 33rd push is ignored and does not push out an older code, so 32 stays on top. With 5, 7, 5
// on the stack, removing 5 takes the last one and leaves 5, 7, the right order for nested screens
// that share a code.
TEST(SelectionContext, CodeStackKeepsThirtyTwoAndRemovesTheTopmost) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    for (int32_t i = 1; i <= 33; ++i) h.PushCode(i);
    EXPECT_EQ(h.CodeCount(), 32);
    EXPECT_EQ(h.CurrentCode(), 32);
    h.Reset();
    for (int32_t c : {5, 7, 5}) h.PushCode(c);
    h.RemoveCode(5);
    EXPECT_EQ(h.CodeCount(), 2);
    EXPECT_EQ(h.CodeAt(0), 5);
    EXPECT_EQ(h.CodeAt(1), 7);
    EXPECT_EQ(h.CodeAt(2), -1);
    h.RemoveCode(9);
    EXPECT_EQ(h.CodeCount(), 2) << "an absent code changes nothing";
}

// Ids 10 to 15 fill the six slots in order and 16 is dropped. Slots that are not filled answer -1,
// so -1 cannot be used as an id.
TEST(SelectionContext, SevenMarkedIdsKeepSix) {
    HolderReset reset;
    ListContextHolder& h = GetListContextHolder();
    h.ClearMarkedIds();
    for (int32_t id = 10; id < 17; ++id) h.AddMarkedId(id);
    EXPECT_EQ(h.MarkedCount(), 6);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(h.MarkedId(slot), 10 + slot);
    EXPECT_EQ(h.MarkedId(6), -1);
    h.ClearMarkedIds();
    EXPECT_EQ(h.MarkedCount(), 0);
    EXPECT_EQ(h.MarkedId(0), -1);
}

TEST(SelectionContext, ListScreenCodes) {
    HolderReset reset;
    const struct {
        int32_t list, screen;
    } cases[] = {{28, 30}, {35, 29}, {43, 28}, {52, 34}, {58, 36}, {61, 32}, {78, 31},
                 {81, 33}, {92, 35}, {193, 149}, {24, -1}, {120, -1}, {186, -1}, {54, -1}};
    ListContextHolder& h = GetListContextHolder();
    for (const auto& c : cases) {
        // Marking pushes the screen code and unmarking removes it. Lists with the screen code -1
        // push nothing, so the count stays 0 and the unmarking call must not disturb the stack
        // either.
        MarkListScreenCode(true, c.list);
        EXPECT_EQ(h.CurrentCode(), c.screen) << c.list;
        EXPECT_EQ(h.CodeCount(), c.screen >= 0 ? 1 : 0) << c.list;
        MarkListScreenCode(false, c.list);
        EXPECT_EQ(h.CodeCount(), 0) << c.list;
    }
}

// Returns a pointer into the caller's own rows, so it is valid only as long as they are. No
// selected row and an empty list both give null.
TEST(SelectionContext, FirstSelectedItem) {
    int a = 0;
    std::array<ListItem, 3> items{{{&a, 1, 0}, {&a, 1, 1}, {&a, 1, 1}}};
    EXPECT_EQ(FindFirstSelectedItem(items), &items[1]);
    items[1].selected = items[2].selected = 0;
    EXPECT_EQ(FindFirstSelectedItem(items), nullptr);
    EXPECT_EQ(FindFirstSelectedItem({}), nullptr);
}

// ---- the buttons' narrations ----
// A button's narration is its message's text on the caller's own list, none on a drilled
// level, for an id of 0 or without a context.
TEST(SelectionContext, AButtonsNarrationIsItsMessageOnTheFirstLevel) {
    HolderReset reset;
    // Message 0 exists here on purpose. A button with the id 0 must still answer an empty text,
    // which shows that 0 means no narration and is not looked up.
    MessageStoreScope store({{0, "none"}, {10636, "Nothing changed yet"}});
    ASSERT_TRUE(store.Ok());
    ListContextHolder& h = GetListContextHolder();
    EXPECT_EQ(h.ButtonNarration(ListButtonTest::kDecide), "") << "without a context";
    ListSelectionContext ctx;
    h.SetCurrentContext(&ctx);
    ctx.buttonNarration[static_cast<std::size_t>(ListButtonTest::kDecide)] = 10636;
    const struct {
        int32_t level;
        ListButtonTest which;
        const char* text;
    } cases[] = {
        {0, ListButtonTest::kDecide, "Nothing changed yet"}, {1, ListButtonTest::kDecide, "Nothing changed yet"},
        {2, ListButtonTest::kDecide, ""},                    {1, ListButtonTest::kCancel, ""},
        {1, ListButtonTest::kThird, ""},
    };
    for (const auto& c : cases) {
        ctx.level = c.level;
        EXPECT_EQ(h.ButtonNarration(c.which), c.text) << c.level << " " << static_cast<int>(c.which);
    }
    ctx.level = 1;
    ctx.buttonNarration[static_cast<std::size_t>(ListButtonTest::kCancel)] = 10636;
    EXPECT_EQ(h.ButtonNarration(ListButtonTest::kCancel), "Nothing changed yet");
    ResetListContext(ctx);
    // The level is still 1, since the reset does not touch it. The empty text therefore comes from
    // the cleared message id and not from the level.
    EXPECT_EQ(h.ButtonNarration(ListButtonTest::kDecide), "") << "a reset clears it";
}
// ---- end of the buttons' narrations ----

}  // namespace
