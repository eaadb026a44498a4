// The voice-choice rules of the game's sound calls that need no officer
// record: the voice-variant generator, situation columns, the fold of voice
// types, the battle, duel and tactic tables and the tune table. They play
// through the installed sound service (sound/SoundService.h), so without a
// manager they return its no-sound values.
#pragma once

#include <cstdint>

#include "sound/SoundService.h"

namespace soundgame {

// The 32-bit variant generator (starts at 1, never reseeded): one draw 0..65535.
uint32_t DrawVoiceVariant();
void ResetVoiceVariantGenerator(uint32_t state = 1);

int GetVoiceVariantCount(int id);
int PickVoiceVariant(int id);

// The officer's own voice type, except face 1126 with type 23 speaks as type 3.
int EffectiveVoiceType(int voiceType, int face);

// Column of a situation 0..15 for the close / ruler flags; -1 for 16 and above.
int SituationColumn(bool close, bool ruler, int situation);
int PlaySituationVoice(int set, int column);
int PlaySituationVoiceByType(int voiceType, int column);
int SelectSituationVoice(bool close, bool ruler, int situation, int voiceType);
int PlayCommonVoiceDn(int situation);
int PlayCommonVoiceBk(int situation);
int PlayBattleKindVoice(int voiceType, int column);
int PlayDuelKindVoice(int voiceType, int column);
// Battle voice kind 0..10 to its column (kind 1: 1 for a ruler, else 2); -1 outside.
int BattleKindColumn(int kind, bool ruler);
// Duel kind 0..6 with a coin 0/1 to its column; -1 outside.
int DuelKindColumn(int kind, int coin);
int CountTacticVoices(int category, int voiceType);
// The entry a selector (the officer id) picks in a row with `count` entries.
int TacticVoiceEntry(int selector, int count);
int PlayTacticVoiceByCategory(int voiceType, int category, int selector);
// The tactic voice's sound id (999 for type 21 with tactic 61); -1 when none.
int ChooseTacticVoice(int voiceType, int tacticId, int category, int selector);

}  // namespace soundgame
