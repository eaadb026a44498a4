#include <gtest/gtest.h>

#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "sound/game/GameSound.h"
#include "sound/game/SoundTable.h"
#include "tests/data/SmallWorld.h"

namespace {

// Officers' voices through the recording sound service: the ids asked for.
class OfficerVoice : public SmallWorld {
public:
    void SetUp() override {
        SmallWorld::SetUp();
        previous = SetSoundService(&sound);
        soundgame::ResetVoiceVariantGenerator();
    }
    void TearDown() override {
        SetSoundService(previous);
        SmallWorld::TearDown();
    }
    CPerson& Speaker(int id, int voice, int face) {
        CPerson& p = Officer(id, 0, 0, 0);
        p.Set(PersonField::voice, voice);
        p.Set(PersonField::face, face);
        return p;
    }
    std::vector<int> Played() const { return sound.SoundsPlayed(); }

    CRecordingSoundService sound;
    ISoundService* previous = nullptr;
};

TEST_F(OfficerVoice, VoiceTypeAndRefusals) {
    CPerson& a = Speaker(120, 23, 1126);
    EXPECT_EQ(GetOfficerVoiceType(&a, 1126), 3);
    EXPECT_EQ(GetOfficerVoiceType(&a, 5), 23);
    EXPECT_EQ(GetOfficerVoiceType(nullptr, 1126), 0);
    EXPECT_EQ(PlayOfficerVoice(*db, nullptr, 0), -1);
    EXPECT_EQ(PlayOfficerVoice(*db, &a, 26), -1);
    EXPECT_EQ(PlayOfficerVoiceByKind(&a, 11, 1126), -1);
    EXPECT_EQ(PlayOfficerDuelVoice(nullptr, 0, 0), -1);
    EXPECT_TRUE(Played().empty());
}

TEST_F(OfficerVoice, SituationsBattleKindsAndDuels) {
    CPerson& a = Speaker(121, 0, 7);
    // Situation 15 (one column): row 0, column 43, through the variant pick.
    soundgame::ResetVoiceVariantGenerator();
    const int cell = soundgame::SituationVoiceCell(0, 43);
    PlayOfficerVoice(*db, &a, 15);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_GE(Played()[0], cell);
    EXPECT_LT(Played()[0], cell + soundgame::GetVoiceVariantCount(cell));
    // A shared line: situation 19 plays the line at 1532.
    PlayOfficerVoice(*db, &a, 19);
    EXPECT_GE(Played()[1], 1532);
    EXPECT_LE(Played()[1], 1533);
    // A non-ruler in situation 13 says battle kind 8 (column 9): 1999 in row 0.
    PlayOfficerVoiceTo(*db, &a, nullptr, 13);
    EXPECT_EQ(Played()[2], 1999);
    // Battle kind 1 of a non-ruler: column 2.
    PlayOfficerVoiceByKind(&a, 1, 7);
    EXPECT_EQ(Played()[3], 885);
    // Duel kind 2: column 4 or 5 by the draw's low bit.
    soundgame::ResetVoiceVariantGenerator();
    uint32_t state = 1812433253u + 12345u;
    const int coin = static_cast<int>((state >> 16) & 1);
    PlayOfficerDuelVoice(&a, 2, 7);
    EXPECT_EQ(Played()[4], 1364 + 4 + coin);
}

TEST_F(OfficerVoice, TacticLineFollowsTheOfficerId) {
    CPerson& a = Speaker(7, 0, 7);
    db->GetTacticsElement().SetCount(100);
    CTactics& tactic = *db->GetTacticsElement().GetTactics(5);
    tactic.Set(TacticsField::id, 5);
    tactic.Set(TacticsField::tacticValue34, 2);  // voice category 2: three lines for type 0
    ASSERT_EQ(soundgame::CountTacticVoices(2, 0), 3);
    PlayTacticVoice(*db, &a, &tactic, 7);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0], soundgame::TacticVoiceCell(2, 0, 1));  // 7 modulo 3
    // Type 21 with tactic 61 says line 999.
    CPerson& b = Speaker(8, 21, 7);
    CTactics& t61 = *db->GetTacticsElement().GetTactics(61);
    t61.Set(TacticsField::id, 61);
    PlayTacticVoice(*db, &b, &t61, 7);
    EXPECT_EQ(Played()[1], 999);
    // The preload clears the cache first and loads the same line.
    sound.calls.clear();
    EXPECT_TRUE(PreloadTacticVoice(*db, &a, &tactic, 7));
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls[0].name, "ClearVoiceCache");
    EXPECT_EQ(sound.calls[1].name, "PreloadVoice");
    EXPECT_EQ(sound.calls[1].a, soundgame::TacticVoiceCell(2, 0, 1));
    // A missing tactic: nothing is played or loaded.
    a.Set(PersonField::tactic, 200);
    EXPECT_EQ(PlayTacticVoice(*db, &a, nullptr, 7), -1);
    EXPECT_FALSE(PreloadTacticVoice(*db, &a, nullptr, 7));
    EXPECT_EQ(sound.calls.size(), 2u);
}

TEST_F(OfficerVoice, WithoutASoundServiceTheNoSoundValues) {
    SetSoundService(nullptr);
    CPerson& a = Speaker(122, 0, 7);
    EXPECT_EQ(PlayOfficerVoice(*db, &a, 3), 0);
    EXPECT_EQ(PlayOfficerDuelVoice(&a, 0, 7), 0);
    EXPECT_EQ(PlayOfficerDuelVoice(nullptr, 0, 7), 0);
}

}  // namespace
