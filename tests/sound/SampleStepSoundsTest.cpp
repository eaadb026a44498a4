// The sample data carries every sound the battle presentation steps play: the battle
// sounds and unit sounds are effects of the wave banks (the sample banks hold every entry
// up to the largest the sound table names), and the battle voice kinds 0-7 of every voice
// type are among the voice lines the sample writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sound/game/GameSound.h"
#include "sound/game/SoundTable.h"
#include "tools/sound/SampleSound.h"

namespace {

TEST(SampleStepSounds, EveryBattleAndUnitSoundOfTheStepsIsABankEffect) {
    std::vector<int> ids{27, 120, 121, 150};
    for (int id = 128; id <= 138; ++id) ids.push_back(id);
    for (int id = 180; id <= 189; ++id) ids.push_back(id);
    for (int id : ids) {
        SCOPED_TRACE(id);
        ASSERT_LT(id, soundgame::kFirstVoiceId);
        const soundgame::SoundEntry& e = soundgame::GetSoundEntry(id);
        EXPECT_GE(e.bank, 0);
        EXPECT_LT(e.bank, soundgame::kBankCount);
        EXPECT_TRUE(soundgame::VoiceFilePath(id).empty()) << "an effect, not a voice line";
    }
    // The unit sounds are placed on the field; the steps' screen-wide sounds are not.
    EXPECT_FALSE(soundgame::GetSoundEntry(150).nonPositional);
    EXPECT_FALSE(soundgame::GetSoundEntry(185).nonPositional);
    EXPECT_TRUE(soundgame::GetSoundEntry(130).nonPositional);
}

TEST(SampleStepSounds, TheBattleVoiceKindsOfEveryVoiceTypeAreWritten) {
    const std::vector<int> written = soundtools::SampleVoiceIds();
    ASSERT_TRUE(std::is_sorted(written.begin(), written.end()));
    int lines = 0;
    for (int type = 0; type < soundgame::kVoiceTypes; ++type)
        for (int kind = 0; kind <= 7; ++kind)
            for (bool ruler : {false, true}) {
                const int id = soundgame::BattleVoiceCell(type, soundgame::BattleKindColumn(kind, ruler));
                if (id < soundgame::kFirstVoiceId) continue;
                ++lines;
                EXPECT_TRUE(std::binary_search(written.begin(), written.end(), id))
                    << "type " << type << " kind " << kind << " ruler " << ruler << ": voice " << id;
                EXPECT_FALSE(soundgame::VoiceFilePath(id).empty()) << id;
            }
    EXPECT_GT(lines, 300) << "the voice table names the kinds of most types";
    // The sample writes the columns up to kind 7's, the last kind the steps play.
    EXPECT_EQ(soundgame::BattleKindColumn(7, false), 8);
}

}  // namespace
