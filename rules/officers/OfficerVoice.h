// Officer voices: which recorded line an officer says, by his voice type, his
// rule over his force and his closeness to his ruler (or to the officer he
// speaks to). They play through the game's sound calls (sound/SoundService.h),
// so without a sound manager they return its no-sound values.
#pragma once

#include <cstdint>

class CGameData;
class CPerson;
class CTactics;

// The officer's voice type (face 1126 with type 23 speaks as type 3); 0 for null.
int GetOfficerVoiceType(const CPerson* officer, int face);
// Situation 0..25: channel or -1.
int PlayOfficerVoice(CGameData& db, const CPerson* officer, int situation);
// To another officer (may be null); a non-ruler in situation 13 says battle line kind 8.
int PlayOfficerVoiceTo(CGameData& db, const CPerson* officer, const CPerson* other, int situation);
// Battle voice kind 0..10.
int PlayOfficerVoiceByKind(const CPerson* officer, int kind, int face);
// Duel kind 0..6 (one draw of the variant generator picks between two lines).
int PlayOfficerDuelVoice(const CPerson* officer, int kind, int face);
// The tactic's line (null tactic: the officer's own).
int PlayTacticVoice(CGameData& db, const CPerson* officer, const CTactics* tactic, int face);
// Clears the voice cache and preloads the tactic's line; true when it is cached now.
bool PreloadTacticVoice(CGameData& db, const CPerson* officer, const CTactics* tactic, int face);
