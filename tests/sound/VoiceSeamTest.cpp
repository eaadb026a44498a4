// Officer voices and sound cues through the sound service: what a missing
// manager returns, what the recording service records, and the lines the
// default choice plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/SoundService.h"
#include "sound/game/GameSound.h"

namespace {

// Puts a recording sound service in place of the global one for each test. The generator that
// picks voice variants is global too, so it is reset here; two calls that start from a reset
// generator choose the same variant and can be compared by id.
class VoiceSeam : public ::testing::Test {
protected:
    void SetUp() override {
        old = SetSoundService(&sound);
        soundgame::ResetVoiceVariantGenerator();
    }
    // Also puts the former service back after a test that has installed a null one.
    void TearDown() override { SetSoundService(old); }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& c : sound.calls) out.push_back(c.name + ":" + std::to_string(c.a) + ":" + std::to_string(c.b));
        return out;
    }
    // The PlaySound ids a call makes with the variant generator reset.
    template <typename F>
    std::vector<int> Played(F call) {
        // The call runs against a recorder of its own, so its sounds do not show up in the
        // fixture's record. The generator is left advanced afterwards, and a caller who wants the
        // same variant again must reset it.
        CRecordingSoundService plain;
        ISoundService* mine = SetSoundService(&plain);
        soundgame::ResetVoiceVariantGenerator();
        call();
        SetSoundService(mine);
        return plain.SoundsPlayed();
    }

    CRecordingSoundService sound;
    ISoundService* old = nullptr;
};

TEST_F(VoiceSeam, WithoutAManagerVoicesAndCuesReturnZero) {
    // With no service the result is 0, which differs from the -1 an installed service gives for a
    // number out of range.
    SetSoundService(nullptr);
    const VoiceSpeaker speaker{7, 3, false, true};
    EXPECT_EQ(PlayOfficerVoice(speaker, 3), 0);
    EXPECT_EQ(PlayOfficerVoiceTo(speaker, 9, 11), 0);
    EXPECT_EQ(PlaySoundCue(47), 0);
    EXPECT_EQ(PlaySoundCue(3), 0);
}

TEST_F(VoiceSeam, TheRecordNamesTheOfficerAndSituationBeforeTheLine) {
    const VoiceSpeaker speaker{7, 3, false, true};
    const std::vector<int> line = Played([&] { soundgame::SelectSituationVoice(true, false, 3, 3); });
    ASSERT_EQ(line.size(), 1u);
    // Played has used up the first choice. Without this reset the real call could pick another
    // variant than the one in line.
    soundgame::ResetVoiceVariantGenerator();
    PlayOfficerVoice(speaker, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PlayOfficerVoice:7:3", "PlaySound:" + std::to_string(line[0]) + ":0"}));
    // Situations outside 0..25 are recorded and play nothing.
    sound.calls.clear();
    EXPECT_EQ(PlayOfficerVoice(speaker, 26), -1);
    EXPECT_EQ(PlayOfficerVoice(speaker, -1), -1);
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{});
    // Both refused calls are still in the record, though neither led to a PlaySound.
    EXPECT_EQ(sound.calls.size(), 2u);
}

TEST_F(VoiceSeam, ANonRulerSpeakingToAnOfficerInSituation13SaysHisBattleLine) {
    const VoiceSpeaker officer{7, 3, false, false};
    // The reference line, chosen straight from the battle voices with the speaker's own voice
    // number 3.
    const std::vector<int> battle = Played([] {
        soundgame::PlayBattleKindVoice(3, soundgame::BattleKindColumn(8, false));
    });
    const std::vector<int> spoken = Played([&] { PlayOfficerVoiceTo(officer, 9, 13); });
    EXPECT_EQ(spoken, battle);
    // A ruler says the situation line (close to the listener or not).
    for (bool close : {false, true}) {
        // The third field makes the speaker a ruler, and the fourth is the closeness handed to
        // SelectSituationVoice.
        const VoiceSpeaker ruler{0, 3, true, close};
        const std::vector<int> line = Played([&] { soundgame::SelectSituationVoice(close, true, 13, 3); });
        EXPECT_EQ(Played([&] { PlayOfficerVoiceTo(ruler, 9, 13); }), line) << close;
    }
    PlayOfficerVoiceTo(officer, 9, 22);
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(Calls().front(), "PlayOfficerVoiceTo:7:22");
}

TEST_F(VoiceSeam, CuesPlayOneVariantOfTheirCommonLine) {
    for (int cue = 47; cue <= 53; ++cue) {
        sound.calls.clear();
        PlaySoundCue(cue);
        // Common lines lie two ids apart: cue 47 starts at 1532, cue 48 at 1534 and cue 53 at
        // 1544.
        const int first = 1532 + 2 * (cue - 47);
        // A count below 1 is raised to 1, so the range checked below always holds at least the
        // first id.
        const int variants = std::max(1, soundgame::GetVoiceVariantCount(first));
        ASSERT_EQ(sound.SoundsPlayed().size(), 1u) << cue;
        EXPECT_GE(sound.SoundsPlayed()[0], first) << cue;
        EXPECT_LT(sound.SoundsPlayed()[0], first + variants) << cue;
        EXPECT_EQ(Calls().front(), "PlaySoundCue:" + std::to_string(cue) + ":0");
    }
    // 46 and 54 are the neighbours just outside the valid range 47 to 53.
    for (int cue : {46, 54, 0, -1}) {
        sound.calls.clear();
        EXPECT_EQ(PlaySoundCue(cue), -1) << cue;
        EXPECT_TRUE(sound.SoundsPlayed().empty()) << cue;
    }
}

}  // namespace
