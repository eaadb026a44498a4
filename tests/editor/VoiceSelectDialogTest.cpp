// The voice choice on the headless display: it opens on the officer's voice, offers the fourteen
// generic voices at their places, "決定" gives the chosen voice to the officer and ends the
// dialog, "戻る" leaves his voice, and "再生" sounds the chosen voice without changing anything.
#include "tests/editor/OfficerPagesWorld.h"

#include "editor/screens/officerpages/VoiceSelectDialog.h"
#include "graphics/text/EnumNames.h"
#include "sound/game/GameSound.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kOfficer = 12;

// The tests work the dialog by clicks and read the voice back from the officer's record, so they
// see what was really stored and not just what the dialog shows.
class VoiceSelect : public OfficerPagesWorld {
protected:
    void SetUp() override {
        OfficerPagesWorld::SetUp();
        // Voice 3 differs from the voices the tests pick (12, 8 and 10), so an unwanted write
        // would show.
        Person(kOfficer).Set(PersonField::voice, 3);
    }
    void Open(CBattekiVoiceSelectDlg& d) {
        d.Setup(VoiceSelectDialogRecord(nullptr));
        d.SetStyle(0);
        d.Open();
        Step(2);
        // Reset after opening, so a value found later comes from the button a test clicked. A
        // finished dialog leaves 0 here, which -1 cannot be mistaken for.
        ModalResult = -1;
        ModalAbort = 0;
    }
    // Clicks the middle of the mark where it currently lies, so the dialog must be open. The steps
    // afterwards let it take in the click before a test reads Chosen().
    void Choose(CBattekiVoiceSelectDlg& d, int32_t type) {
        const VxPoint c = Centre(d.Choices().Mark(type).Rect());
        ClickNow(c.x, c.y);
        Step(2);
    }
    int32_t Voice() { return Person(kOfficer).Get(PersonField::voice); }
};

TEST_F(VoiceSelect, OpensOnTheOfficersVoiceWithTheFourteenGenericVoices) {
    CBattekiVoiceSelectDlg d(*db, kOfficer);
    Open(d);
    EXPECT_EQ(d.Chosen(), 3);
    EXPECT_EQ(d.Choices().Selected(), 3);
    // The marks report screen positions while the table's places are relative to the client area,
    // so the client's origin is subtracted.
    const VxPoint origin = d.Client()->GetAbsolutePosition();
    for (const VoiceChoicePlace& c : kVoiceChoicePlaces) {
        EXPECT_TRUE(d.Choices().IsUsed(c.type)) << c.type;
        const VxRect mark = d.Choices().Mark(c.type).Rect();
        EXPECT_EQ(mark.x - origin.x, c.at.x) << c.type;
        EXPECT_EQ(mark.y - origin.y, c.at.y) << c.type;
    }
    // The loop above would not notice a mark too many; this does.
    EXPECT_FALSE(d.Choices().IsUsed(14));
    d.Destroy();
}

TEST_F(VoiceSelect, DecideGivesTheChosenVoice) {
    CBattekiVoiceSelectDlg d(*db, kOfficer);
    Open(d);
    Choose(d, 12);
    EXPECT_EQ(d.Chosen(), 12);
    EXPECT_EQ(Voice(), 3) << "nothing before the decision";
    Click(*d.DecideButton());
    EXPECT_EQ(Voice(), 12);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(ModalResult, 0);
    d.Destroy();
}

TEST_F(VoiceSelect, BackLeavesTheVoice) {
    CBattekiVoiceSelectDlg d(*db, kOfficer);
    Open(d);
    // A different voice is chosen first, so that leaving has something to discard.
    Choose(d, 8);
    Click(*d.BackButton());
    EXPECT_EQ(Voice(), 3);
    EXPECT_EQ(d.Result(), 0);
    EXPECT_EQ(ModalAbort, 1);
    d.Destroy();
}

TEST_F(VoiceSelect, PlaySoundsTheChosenVoiceOnly) {
    CBattekiVoiceSelectDlg d(*db, kOfficer);
    Open(d);
    Choose(d, 10);
    ClearSounds();
    // The same seed is set before the button's playback and before the direct call below; without
    // it the two could pick different variants and the lists would not compare.
    soundgame::ResetVoiceVariantGenerator(1);
    Click(*d.PlayButton());
    std::vector<int> played;
    bool asked = false;
    for (const CRecordingSoundService::Call& c : sound_.calls) {
        // Sounds before the voice request, such as one for the button press, are not part of the
        // voice and are left out.
        if (c.name == "PlayOfficerVoice") asked = true;
        else if (asked && c.name == "PlaySound") played.push_back(c.a);
    }
    ClearSounds();
    soundgame::ResetVoiceVariantGenerator(1);
    VoiceSpeaker speaker;
    speaker.voiceType = 10;
    PlayOfficerVoice(speaker, 0);
    std::vector<int> direct;
    for (const CRecordingSoundService::Call& c : sound_.calls)
        if (c.name == "PlaySound") direct.push_back(c.a);
    EXPECT_TRUE(asked);
    // Two empty lists would also be equal, so the comparison needs this check.
    EXPECT_FALSE(played.empty());
    EXPECT_EQ(played, direct);
    EXPECT_EQ(Voice(), 3);
    EXPECT_EQ(ModalResult, -1) << "the dialog stays open";
    d.Destroy();
}

}  // namespace
