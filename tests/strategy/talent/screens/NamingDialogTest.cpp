// The naming of a promoted talent on the headless display: which names the decide button
// takes (and the hint of what holds it back), typed names reaching the officer's record
// only through the decision, over-long names cut by the fields, an emptied name keeping
// the drawn default, and the program closing the dialog leaving the record as it was.
#include "tests/strategy/talent/screens/TalentScreensWorld.h"

#include <string>

#include "platform/TextCodec.h"
#include "platform/KeyCodes.h"
#include "editor/screens/officerpages/VoiceSelectDialog.h"
#include "graphics/text/EnumNames.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "ui/widgets/controls/TextEntry.h"

namespace {

constexpr int32_t kOfficer = 760;

// Sample names, given here in UTF-8.
std::string S(const char* utf8) { return platform::Utf8ToSjisDroppingUnmappable(utf8); }

struct NameCase {
    const char* what;
    TalentNames names;
    int32_t hint;
};

class NamingDialog : public TalentScreensWorld {
protected:
    void SetUp() override {
        TalentScreensWorld::SetUp();
        InstallTextInputManager();
        MakeCandidate(0, kOfficer);
        for (const TextSpec* t : kTexts) before.push_back(std::string(Person(kOfficer).GetText(*t)));
    }
    void TearDown() override {
        GetImeManager().EndEdit();
        RemoveTextInputManager();
        TalentScreensWorld::TearDown();
    }
    // The record's names in the page's order.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const TextSpec* t : kTexts) out.push_back(std::string(Person(kOfficer).GetText(*t)));
        return out;
    }
    static platform::Event CharEvent(const char* utf8) {
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        return e;
    }
    // Clicks a field, empties it with Back and types the text, `ms` from now; returns
    // the time after it.
    uint32_t Retype(uint32_t ms, const VxRect& field, const char* utf8) {
        ClickIn(ms, Centre(field).x, Centre(field).y);
        for (int i = 0; i < 26; ++i) KeyIn(ms + 20 + static_cast<uint32_t>(i), platform::vk::Back);
        if (*utf8) InjectIn(ms + 60, CharEvent(utf8));
        return ms + 100;
    }
    void TypeNow(VxRect field, const char* utf8) {
        Retype(0, field, utf8);
        Step(10);
    }
    // The field and decide places of the dialog as its run shows them.
    void Probe() {
        CBattekiPersonEditDialog d(*db, kOfficer);
        OpenDialog(d, kPersonEditDialogSize, kPersonEditScreen, kPersonEditHelp, kDialogDecide);
        for (int32_t i = 0; i < kTalentNameCount; ++i) fields[static_cast<std::size_t>(i)] = d.Page()->NameField(i).GetAbsoluteRect();
        decide = d.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        if (d.Page()->VoiceButton()) voiceButton = d.Page()->VoiceButton()->GetAbsoluteRect();
        d.Destroy();
    }
    // The places of the voice choice over the officer.
    void ProbeVoices(int32_t type) {
        CBattekiVoiceSelectDlg v(*db, kOfficer);
        v.Setup(VoiceSelectDialogRecord(nullptr));
        v.SetStyle(0);
        v.Open();
        Step(2);
        voiceMark = v.Choices().Mark(type).Rect();
        voiceDecide = v.DecideButton()->GetAbsoluteRect();
        v.Destroy();
    }
    // The record's texts in the page's order.
    static constexpr std::array<const TextSpec*, kTalentNameCount> kTexts{
        &PersonField::familyName, &PersonField::givenName, &PersonField::nameReading, &PersonField::courtesyName,
        &PersonField::courtesyNameReading};
    std::vector<std::string> before;
    std::array<VxRect, kTalentNameCount> fields{};
    VxRect decide{};
    VxRect voiceButton{}, voiceMark{}, voiceDecide{};
};

TEST_F(NamingDialog, TheHintSaysWhatHoldsTheDecisionBack) {
    const std::string sur = S("蒼井"), given = S("瑞穂"), reading = S("ｱｵｲﾐｽﾞﾎ"), courtesy = S("子遠"), courtesyReading = S("ｼｴﾝ");
    const std::string blank = S("蒼　"), halfLetter = std::string(S("蒼")) + "A", kanaInName = S("ｱｵ");
    const std::string badTrail = "\x88\x20", loneLead = "\x88";
    const NameCase cases[] = {
        {"all filled", {sur, given, reading, courtesy, courtesyReading}, 0},
        {"courtesy names empty", {sur, given, reading, "", ""}, 0},
        {"reading empty", {sur, given, "", "", ""}, kTalentNamesMissingHint},
        {"surname empty", {"", given, reading, "", ""}, kTalentNamesMissingHint},
        {"given name empty", {sur, "", reading, "", ""}, kTalentNamesMissingHint},
        {"half-width letter in the surname", {halfLetter, given, reading, "", ""}, kTalentNamesBadCharacterHint},
        {"full-width blank", {blank, given, reading, "", ""}, kTalentNamesBadCharacterHint},
        {"kana in the given name", {sur, kanaInName, reading, "", ""}, kTalentNamesBadCharacterHint},
        {"double-byte reading", {sur, given, sur, "", ""}, kTalentNamesBadCharacterHint},
        {"courtesy name with a letter", {sur, given, reading, "A", ""}, kTalentNamesBadCharacterHint},
        {"invalid trail byte", {badTrail, given, reading, "", ""}, kTalentNamesBadCharacterHint},
        {"lone lead byte", {sur, loneLead, reading, "", ""}, kTalentNamesBadCharacterHint},
        {"bad character beats a missing name", {halfLetter, given, "", "", ""}, kTalentNamesBadCharacterHint},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(TalentNamesHint(c.names), c.hint) << c.what;
        // The record takes exactly the names the hint lets through.
        const bool written = WriteTalentNames(Person(kOfficer), c.names);
        EXPECT_EQ(written, c.hint == 0) << c.what;
        EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::familyName)), written ? std::string(c.names[0]) : before[0])
            << c.what;
        ASSERT_TRUE(WriteTalentNames(Person(kOfficer), {before[0], before[1], before[2], before[3], before[4]}));
    }
    // Over-long names are cut on whole characters to their fields.
    const std::string longSurname = S("蒼井山川"), longReading = S("ｱｵｲﾔﾏｶﾜﾐｽﾞﾎｱｵｲﾔﾏｶﾜﾐｽﾞﾎｱｵｲ");
    ASSERT_TRUE(WriteTalentNames(Person(kOfficer), {longSurname, given, longReading, "", ""}));
    EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::familyName)), S("蒼井"));
    EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::nameReading)), longReading.substr(0, 24));
}

TEST_F(NamingDialog, DecideFollowsTheTypedNamesAndOnlyItWritesThem) {
    CBattekiPersonEditDialog d(*db, kOfficer);
    OpenDialog(d, kPersonEditDialogSize, kPersonEditScreen, kPersonEditHelp, kDialogDecide);
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    ASSERT_NE(decide, nullptr);
    // Decide is the only standard button; the drawn default may be decided at once.
    EXPECT_EQ(d.StandardButton(CVexorDialog::kCancel), nullptr);
    EXPECT_TRUE(decide->IsEnabled());
    for (int32_t i = 0; i < kTalentNameCount; ++i) EXPECT_EQ(std::string(d.Page()->Names()[static_cast<std::size_t>(i)]), before[static_cast<std::size_t>(i)]);

    // Clearing the reading holds decide back with 5238, the record unchanged.
    TypeNow(d.Page()->NameField(kTalentReading).GetAbsoluteRect(), "");
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), TalentMessage(*db, kTalentNamesMissingHint));
    EXPECT_EQ(Names(), before);
    // A half-width letter in the surname: 5239 takes its place.
    TypeNow(d.Page()->NameField(kTalentSurname).GetAbsoluteRect(), "A");
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), TalentMessage(*db, kTalentNamesBadCharacterHint));
    // Escape does nothing (there is no cancel), and a decision while decide is off
    // (as Return asks for) writes nothing.
    KeyIn(0, platform::vk::Escape);
    Step(4);
    EXPECT_TRUE(d.IsOpen());
    d.OnDecide();
    EXPECT_FALSE(d.NamesWritten());
    EXPECT_EQ(Names(), before);
    // Proper names, the reading typed in hiragana, the courtesy name left empty.
    TypeNow(d.Page()->NameField(kTalentSurname).GetAbsoluteRect(), "蒼井");
    TypeNow(d.Page()->NameField(kTalentReading).GetAbsoluteRect(), "あおいみずほ");
    EXPECT_TRUE(decide->IsEnabled());
    EXPECT_EQ(Names(), before);
    Click(decide->GetAbsoluteRect());
    EXPECT_TRUE(d.NamesWritten());
    EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::familyName)), S("蒼井"));
    EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::givenName)), before[1]);
    EXPECT_EQ(std::string(Person(kOfficer).GetText(PersonField::nameReading)), S("ｱｵｲﾐｽﾞﾎ"));
    d.Destroy();
}

TEST_F(NamingDialog, TheRunWritesTheDecidedNamesCutToTheirFields) {
    Probe();
    // Four characters into the surname's two, a given name, a reading, a courtesy name.
    uint32_t t = Retype(200, fields[kTalentSurname], "蒼井山川");
    t = Retype(t, fields[kTalentGivenName], "瑞穂");
    t = Retype(t, fields[kTalentReading], "あおいみずほ");
    t = Retype(t, fields[kTalentCourtesyName], "子遠");
    t = Retype(t, fields[kTalentCourtesyReading], "しえん");
    ClickIn(t + 100, Centre(decide).x, Centre(decide).y);
    EXPECT_TRUE(RunBattekiPersonEditDialog(*db, kOfficer));
    EXPECT_EQ(Names(), (std::vector<std::string>{S("蒼井"), S("瑞穂"), S("ｱｵｲﾐｽﾞﾎ"), S("子遠"), S("ｼｴﾝ")}));
    EXPECT_TRUE(NoModalLeft());
    EXPECT_EQ(GetImeManager().ActiveEntry(), nullptr);
}

TEST_F(NamingDialog, AnEmptiedNameOrAClosedRunKeepsTheDrawnDefault) {
    Probe();
    // The surname emptied: decide stays off, so the click decides nothing; the program
    // then closes the dialog.
    const uint32_t t = Retype(200, fields[kTalentSurname], "");
    ClickIn(t + 100, Centre(decide).x, Centre(decide).y);
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(t + 400, close);
    EXPECT_FALSE(RunBattekiPersonEditDialog(*db, kOfficer));
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(NoModalLeft());
}

TEST_F(NamingDialog, ThePromotionOffersTheDrawnNameInTheDialog) {
    Probe();
    // The window form draws the default and runs the dialog; decided at once it stays.
    for (const TextSpec* f : kTexts) Person(kOfficer).SetText(*f, "");
    ClickIn(300, Centre(decide).x, Centre(decide).y);
    window.NameOfficer(*db, kOfficer);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(NoModalLeft());
}

TEST_F(NamingDialog, TheVoiceButtonChoosesTheOfficersVoiceThroughTheVoiceChoice) {
    Person(kOfficer).Set(PersonField::voice, 2);
    Probe();
    ProbeVoices(12);
    ASSERT_GT(voiceButton.w, 0);
    // The voice button, a voice in the choice and its decide; then the names are decided.
    ClickIn(200, Centre(voiceButton).x, Centre(voiceButton).y);
    ClickIn(600, Centre(voiceMark).x, Centre(voiceMark).y);
    ClickIn(900, Centre(voiceDecide).x, Centre(voiceDecide).y);
    ClickIn(1400, Centre(decide).x, Centre(decide).y);
    EXPECT_TRUE(RunBattekiPersonEditDialog(*db, kOfficer));
    EXPECT_EQ(Person(kOfficer).Get(PersonField::voice), 12);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(NoModalLeft());
}

TEST_F(NamingDialog, TheVoiceShownFollowsTheChoice) {
    Person(kOfficer).Set(PersonField::voice, 2);
    ProbeVoices(7);
    CBattekiPersonEditDialog d(*db, kOfficer);
    OpenDialog(d, kPersonEditDialogSize, kPersonEditScreen, kPersonEditHelp, kDialogDecide);
    ASSERT_NE(d.Page()->VoiceButton(), nullptr);
    EXPECT_EQ(d.Page()->ValuePanel(1).ItemText(CParamView2::kValue), GetVoiceTypeName(2));
    ClickIn(300, Centre(voiceMark).x, Centre(voiceMark).y);
    ClickIn(600, Centre(voiceDecide).x, Centre(voiceDecide).y);
    const VxRect b = d.Page()->VoiceButton()->GetAbsoluteRect();
    ClickNow(Centre(b).x, Centre(b).y);
    Step(2);
    EXPECT_EQ(Person(kOfficer).Get(PersonField::voice), 7);
    EXPECT_EQ(d.Page()->ValuePanel(1).ItemText(CParamView2::kValue), GetVoiceTypeName(7));
    d.Destroy();
}

}  // namespace
