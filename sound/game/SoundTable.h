// The game's sound content tables: the 3309-entry sound table (effects 0..203
// by bank and entry, voice lines 204..3308 by file and variant count), the
// seven wave banks, the 42 music tunes, and the officer voice tables
// (situation, battle, duel, tactic). The sound table and the voice tables are generated at
// build time from data-src/sound/ (see docs/formats/sound.md, "Table sources").
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace soundgame {

inline constexpr int kSoundCount = 3309;
inline constexpr int kFirstVoiceId = 204;
inline constexpr int kFirstPositionalEffect = 150;
inline constexpr int kBankCount = 7;
inline constexpr int kTuneCount = 42;

struct SoundEntry {
    bool nonPositional = true;
    int8_t bank = -1;      // effects: 0..6
    uint8_t entry = 0;     // effects: the entry in the bank; voices: the variant count 1..4
};

const SoundEntry& GetSoundEntry(int id);  // id 0..3308
// The voice line's file as a game path ("SND\VOICE\...\stem.g1l"); "" for an effect id.
std::string VoiceFilePath(int id);
// The bank's base game path (add ".whd" / ".wbd"); null outside 0..6.
const char* BankBasePath(int bank);

// Tune 0..41: its music file (game path) and start section; null / 0 outside.
const char* TuneFile(int tune);
bool IsSectionedTune(int tune);
int TuneStartSection(int tune);

// Officer voice tables (sound ids; -1 empty).
inline constexpr int kVoiceTypes = 45;
inline constexpr int kSituationSets = 24;
inline constexpr int kSituationColumns = 44;
inline constexpr int kBattleColumns = 12;
inline constexpr int kTacticCategories = 10;
inline constexpr int kTacticEntries = 5;

int SituationVoiceCell(int set, int column);
int BattleVoiceCell(int type, int column);
int DuelVoiceCell(int type, int column);
int TacticVoiceCell(int category, int type, int entry);
// Voice types 0..44 to situation sets (others fold to 0).
int FoldVoiceType(int type);

}  // namespace soundgame
