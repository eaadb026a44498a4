// The content tables behind SoundTable.h, generated at build time from data-src/sound/
// by vexor-mksoundtables (tools/sound/SoundTableSource.*).
#pragma once

#include <cstdint>

#include "sound/game/SoundTable.h"

namespace soundgame::data {

extern const SoundEntry kEntries[kSoundCount];
extern const char* const kVoicePaths[kSoundCount - kFirstVoiceId];
extern const int16_t kSituation[kSituationSets][kSituationColumns];
extern const int16_t kBattle[kVoiceTypes][kBattleColumns];
extern const int16_t kDuel[kVoiceTypes][kBattleColumns];
extern const int16_t kTactic[kTacticCategories][kVoiceTypes][kTacticEntries];

}  // namespace soundgame::data
