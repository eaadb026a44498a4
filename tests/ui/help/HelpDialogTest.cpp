// The help dialog through the headless input queue: the contents, going down and up the
// index, a link click, the history buttons, the "no help" page, the touch registration, and
// every term of the index opening on a text of the project's own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/HelpCompiler.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "engine/MemoryAllocator.h"
#include "ui/help/HelpDialog.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/LinkTextMgr.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

std::string DialogLink(int id, const std::string& words) {
    char head[16];
    std::snprintf(head, sizeof head, "\x1C[\x1CI%08d", id);
    return head + words + "\x1C]";
}

class HelpDialogTest : public WidgetHarness {
protected:
    void SetUp() override {
        static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
        ASSERT_TRUE(folder.Start(resources));
        // Topic 409's text links to link id 1 (topic 271); topic 5 has none.
        ASSERT_TRUE(InitMessageStore());
        std::map<uint32_t, std::string> messages{{static_cast<uint32_t>(FindHelpTopic(409)->message),
                                                  "abc " + DialogLink(1, "save") + " def\nline two"}};
        // A topic with many links: two side by side, one over two lines, one far down.
        for (int32_t t = 1; t < kHelpTopicCount && linksTopic < 0; ++t) {
            const HelpTopic* h = FindHelpTopic(t);
            if (t != 409 && h && h->message >= 0 && h->message != FindHelpTopic(409)->message) linksTopic = t;
        }
        ASSERT_GE(linksTopic, 0);
        std::string many = "a " + DialogLink(1, "one") + DialogLink(1, "two") + " b " + DialogLink(1, "three") + "\n";
        many += "wrap " + DialogLink(1, std::string(60, 'w')) + " end\n";
        for (int i = 0; i < 24; ++i) many += "line " + std::to_string(i) + (i % 6 == 5 ? " " + DialogLink(1, "far") : "") + "\n";
        messages[static_cast<uint32_t>(FindHelpTopic(linksTopic)->message)] = many;
        for (auto& [number, bytes] : restools::BuildMessageFiles(messages))
            ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    }
    void TearDown() override {
        if (dialog) {
            if (dialog->IsOpen()) dialog->Close();
            dialog->ReleaseWidgets();
            dialog->Destroy();
            dialog.reset();
        }
        ShutdownMessageStore();
    }
    CHelpDlg& Open(int32_t topic) {
        dialog = std::make_unique<CHelpDlg>(topic);
        dialog->Setup(HelpCreateRecord(nullptr));
        ResetModalState();
        dialog->Open();
        Step(2);
        return *dialog;
    }
    // A click on index row i (as shown from the top row).
    void ClickRow(int32_t i) {
        const VxRect l = dialog->IndexList()->GetAbsoluteRect();
        ClickIn(0, l.x + 40, l.y + 16 + 32 * (i - dialog->IndexTopRow()));
        Step(2);
    }
    void ClickButton(int i) {
        const VxRect r = dialog->Button(i)->GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        Step(2);
    }
    bool Enabled(int i) const { return dialog->Button(i)->IsEnabled(); }

    // The explanation surface is the whole drawing of the text as it stands now (the scroll
    // offset and the hovered link).
    ::testing::AssertionResult ExplanationIsWhole() const {
        const CVexorSurface* shown = dialog->FrameSprite(CHelpDlg::kTextSurface).OwnSurface();
        if (!shown) return ::testing::AssertionFailure() << "no explanation surface";
        CLinkTextMgr text = dialog->LinkText();
        CVexorSurface whole;
        if (!whole.Create(shown->width, shown->height, &zngl::GetDefaultAllocator()))
            return ::testing::AssertionFailure() << "no surface";
        text.Draw(&whole);
        for (int32_t y = 0; y < shown->height; ++y)
            for (int32_t x = 0; x < shown->width; ++x)
                if (*shown->PixelAt(x, y) != *whole.PixelAt(x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex
                                                         << *shown->PixelAt(x, y) << " against " << *whole.PixelAt(x, y);
        return ::testing::AssertionSuccess();
    }
    // The pointer over the middle of segment i (as scrolled now).
    void HoverSegment(int32_t i) {
        const VxRect e = dialog->ExplanationList()->GetAbsoluteRect();
        const LinkSegment& s = dialog->LinkText().Segment(i);
        MoveIn(0, e.x + s.rect.x + s.rect.w / 2, e.y + s.rect.y - dialog->LinkText().ScrollOffset() + s.rect.h / 2);
        Step(2);
    }

    ResourceFolder folder;
    std::unique_ptr<CHelpDlg> dialog;
    int32_t linksTopic = -1;
};

// The dialog over the project's own help texts (data-src/messages/help.txt) in place of the
// fixture's two.
class ProjectHelpTextsTest : public HelpDialogTest {
protected:
    void SetUp() override {
        static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
        ASSERT_TRUE(folder.Start(resources));
        std::ifstream in(VX_HELP_SOURCE);
        ASSERT_TRUE(in) << VX_HELP_SOURCE;
        std::stringstream source;
        source << in.rdbuf();
        std::map<uint32_t, std::string> messages;
        std::vector<restools::SourceError> errors;
        ASSERT_TRUE(restools::CompileHelpSource(source.str(), messages, errors));
        ASSERT_TRUE(InitMessageStore());
        for (auto& [number, bytes] : restools::BuildMessageFiles(messages))
            ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    }
    // Closes the open dialog, the texts staying in the store.
    void CloseDialog() {
        if (dialog->IsOpen()) dialog->Close();
        dialog->ReleaseWidgets();
        dialog->Destroy();
        dialog.reset();
    }
};

TEST_F(HelpDialogTest, TheContentsShowTheTenRowsWithEveryButtonOff) {
    for (int32_t topic : {0, 581, -4}) {
        SCOPED_TRACE(topic);
        CHelpDlg& d = Open(topic);
        EXPECT_EQ(d.Topic(), 0);
        ASSERT_EQ(d.IndexRowCount(), 10);
        EXPECT_EQ(d.IndexRowTopic(0), 1) << "no up row";
        EXPECT_EQ(d.IndexRowTopic(9), 578) << "the last row, わ行";
        EXPECT_FALSE(Enabled(0));
        EXPECT_FALSE(Enabled(1));
        EXPECT_FALSE(Enabled(2));
        EXPECT_EQ(d.ExplanationText(), "") << "a heading shows no text";
        TearDown();
        ASSERT_TRUE(InitMessageStore());
    }
}

TEST_F(HelpDialogTest, AKanaHeadingListsItsTermsUnderTheUpRowAndTheUpRowGoesBack) {
    CHelpDlg& d = Open(0);
    ClickRow(0);  // あ行
    ASSERT_EQ(d.ParentTopic(), 1);
    EXPECT_EQ(d.IndexRowTopic(0), kHelpUpRow);
    EXPECT_EQ(d.IndexRowCount(), 1 + 5) << "the up row and the five kana";
    ClickRow(2);  // い
    EXPECT_EQ(d.ParentTopic(), 4);
    EXPECT_EQ(d.IndexRowTopic(0), kHelpUpRow);
    EXPECT_EQ(d.IndexRowTopic(1), 5) << "市場";
    EXPECT_EQ(d.IndexRowCount(), 1 + 15);
    EXPECT_TRUE(Enabled(0));
    EXPECT_TRUE(Enabled(1));
    ClickRow(0);  // up
    EXPECT_EQ(d.ParentTopic(), 1);
    EXPECT_EQ(d.Topic(), 1);
    EXPECT_EQ(d.IndexRowCount(), 6);
    // Back twice reaches the kana list of あ行 again, then "→" returns.
    ClickButton(1);
    EXPECT_EQ(d.ParentTopic(), 4);
    ClickButton(2);
    EXPECT_EQ(d.ParentTopic(), 1);
    EXPECT_FALSE(Enabled(2));
    ClickButton(0);
    EXPECT_EQ(d.Topic(), 0);
    EXPECT_EQ(d.IndexRowCount(), 10);
}

TEST_F(HelpDialogTest, ALinkUnderThePointerOpensItsTopicOnceAndKeepsTheIndex) {
    CHelpDlg& d = Open(409);
    EXPECT_EQ(d.ParentTopic(), FindHelpTopic(409)->parent);
    ASSERT_EQ(d.LinkText().SegmentCount(), 4);
    EXPECT_EQ(d.ExplanationRowCount(), 2);
    const VxRect e = d.ExplanationList()->GetAbsoluteRect();
    const LinkSegment& link = d.LinkText().Segment(1);
    const VxPoint at{e.x + link.rect.x + 5, e.y + link.rect.y + 5};
    MoveIn(0, at.x, at.y);
    Step(2);
    ASSERT_NE(d.HoveredSegment(), nullptr);
    EXPECT_EQ(d.LinkText().HoveredLink(), 1);
    const int32_t parent = d.ParentTopic();
    // A double click opens the link once: the second click finds no link.
    ClickIn(0, at.x, at.y);
    ClickIn(1, at.x, at.y);
    Step(4);
    EXPECT_EQ(d.Topic(), 271);
    EXPECT_EQ(d.ParentTopic(), parent) << "the index stays";
    EXPECT_EQ(d.History().Count(), 2);
    // Topic 271 has no text: the plain "no help" page.
    EXPECT_EQ(d.ExplanationText(), std::string(HelpNoTextFallback()));
}

// Moving over the links redraws the rows of the link left and of the link reached only, and the
// text comes out as a whole drawing would leave it: links side by side, a link over two lines,
// plain text between, nothing under the pointer, and after a scroll.
TEST_F(HelpDialogTest, AHoverRedrawsTheTwoLinksRowsAsTheWholeTextWouldDraw) {
    CHelpDlg& d = Open(linksTopic);
    ASSERT_TRUE(ExplanationIsWhole());
    std::vector<int32_t> links, plain;
    for (int32_t i = 0; i < d.LinkText().SegmentCount(); ++i)
        (d.LinkText().Segment(i).kind == LinkSegment::kLink ? links : plain).push_back(i);
    ASSERT_GE(links.size(), 6u);
    ASSERT_FALSE(plain.empty());
    // Every link, then back over them, with plain text (no link) between some.
    std::vector<int32_t> path = links;
    path.insert(path.end(), links.rbegin(), links.rend());
    path.insert(path.begin() + 3, plain.front());
    path.push_back(plain.back());
    int32_t changes = 0;
    for (const int32_t i : path) {
        const LinkSegment& s = d.LinkText().Segment(i);
        if (s.rect.y - d.LinkText().ScrollOffset() + s.rect.h > d.FrameSprite(CHelpDlg::kTextSurface).OwnSurface()->height)
            continue;  // below the shown rows
        const int32_t before = d.LinkText().HoveredLink(), draws = d.TextDraws();
        HoverSegment(i);
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(d.LinkText().HoveredLink(), s.kind == LinkSegment::kLink ? s.linkNumber : -1);
        if (d.LinkText().HoveredLink() != before) {
            EXPECT_GT(d.TextDraws(), draws);
            ++changes;
        }
        ASSERT_TRUE(ExplanationIsWhole());
    }
    EXPECT_GE(changes, 8);
    // Scrolled: the whole text is drawn at the new offset, and hovers go on from it.
    d.ExplanationList()->SetScrollPos(static_cast<uint32_t>(d.ExplanationRowCount()), 4, true);
    Step(2);
    ASSERT_GT(d.LinkText().ScrollOffset(), 0);
    ASSERT_TRUE(ExplanationIsWhole());
    for (const int32_t i : links) {
        const LinkSegment& s = d.LinkText().Segment(i);
        const int32_t top = s.rect.y - d.LinkText().ScrollOffset();
        if (top < 0 || top + s.rect.h > d.FrameSprite(CHelpDlg::kTextSurface).OwnSurface()->height) continue;
        HoverSegment(i);
        SCOPED_TRACE("scrolled, segment " + std::to_string(i));
        EXPECT_EQ(d.LinkText().HoveredLink(), s.linkNumber);
        ASSERT_TRUE(ExplanationIsWhole());
    }
}

TEST_F(HelpDialogTest, ExplanationRowsBreakAtLinesButNotAtAClosingCrLf) {
    struct Case {
        const char* text;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {{"ab", {0}},          {"ab\ncd", {0, 3}},     {"ab\r\n", {0, 4}},
                          {"ab\n", {0, 3}},     {"a\n\nb", {0, 2, 3}},  {"", {0}}};
    for (const Case& c : cases) EXPECT_EQ(HelpExplanationRows(c.text), c.rows) << c.text;
    std::string many;
    for (int i = 0; i < 150; ++i) many += "x\n";
    EXPECT_EQ(HelpExplanationRows(many.c_str()).size(), 100u);
}

TEST_F(HelpDialogTest, TheTouchRegistrationIsOffWhileOpenAndBackAfterwards) {
    display_.SetFlags(kDisplayTouch, true);
    Open(5);
    EXPECT_FALSE(display_.HasFlag(kDisplayTouch));
    EXPECT_EQ(dialog->ExplanationText(), std::string(HelpNoTextFallback()));
    dialog->Close();
    EXPECT_TRUE(display_.HasFlag(kDisplayTouch));
    // Through the runner, closed by a right click.
    ClickIn(60, 500, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    OpenHelpDialog(nullptr, 409, nullptr, 0);
    EXPECT_TRUE(display_.HasFlag(kDisplayTouch));
    EXPECT_EQ(display_.ModalView(), nullptr);
}

// Escape closes help as its close button does: the open dialog gives up, and help run over
// its caller returns at the key.
TEST_F(HelpDialogTest, EscapeClosesHelp) {
    Open(409);
    ASSERT_TRUE(dialog->StandardButton(CVexorDialog::kCancel));
    KeyNow(platform::vk::Escape);
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(ModalResult, -1);
    TearDown();
    ASSERT_TRUE(InitMessageStore());
    const uint32_t start = Now();
    KeyIn(200, platform::vk::Escape);
    ResetModalState();
    OpenHelpDialog(nullptr, 409, nullptr, 0);
    EXPECT_LT(Now() - start, 600u) << "help waited past the key";
    EXPECT_EQ(display_.ModalView(), nullptr);
}

// Every term a player reaches through the index, from the contents down a kana row and its
// initial kana, opens on a text of its own, never on the empty "no help" page.
TEST_F(ProjectHelpTextsTest, EveryTermTheIndexListsOpensOnItsOwnText) {
    std::vector<int32_t> terms;
    for (int32_t row = 0; row < 10; ++row) {
        CHelpDlg& d = Open(0);
        ASSERT_EQ(d.IndexRowCount(), 10);
        ClickRow(row);
        const int32_t kanaRows = d.IndexRowCount();
        ASSERT_GT(kanaRows, 1) << "row " << row;
        ASSERT_LE(kanaRows, 10) << "every kana of a row is shown";
        for (int32_t k = 1; k < kanaRows; ++k) {
            ClickRow(k);
            ASSERT_EQ(d.IndexRowTopic(0), kHelpUpRow);
            for (int32_t i = 1; i < d.IndexRowCount(); ++i) terms.push_back(d.IndexRowTopic(i));
            ClickRow(0);  // back up to the row's kana
            ASSERT_EQ(d.IndexRowCount(), kanaRows);
        }
        CloseDialog();
    }
    EXPECT_EQ(std::set<int32_t>(terms.begin(), terms.end()).size(), 530u) << "the index lists every term once";
    std::vector<int32_t> without;
    for (const int32_t t : terms) {
        ASSERT_FALSE(IsHelpHeading(t)) << t;
        CHelpDlg& d = Open(t);
        ASSERT_EQ(d.Topic(), t);
        if (d.ExplanationText().empty() || d.ExplanationText() == HelpNoTextFallback() || d.LinkText().SegmentCount() == 0)
            without.push_back(t);
        CloseDialog();
    }
    std::string list;
    for (const int32_t t : without) list += " " + std::to_string(t);
    EXPECT_TRUE(without.empty()) << without.size() << " terms without a text:" << list;
}

}  // namespace
