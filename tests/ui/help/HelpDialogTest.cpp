// The help dialog through the headless input queue: the contents, going down and up the
// index, a link click, the history buttons, the "no help" page and the touch registration.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "ui/help/HelpDialog.h"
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

    ResourceFolder folder;
    std::unique_ptr<CHelpDlg> dialog;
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

}  // namespace
