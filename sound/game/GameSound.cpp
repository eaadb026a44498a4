/*
 * Turns what is known of a speaker or an event into a sound id and plays it through the global
 * PlaySound. Situation lines go from the flags to a column, from voice type and column to a base
 * id, and then to one of its variants. Battle, duel and tactic lines come straight from their
 * tables without a variant draw. The only state is the variant generator, so the order of draws
 * decides which variants follow.
 */
#include "sound/game/GameSound.h"

#include "sound/game/SoundTable.h"

namespace soundgame {

namespace {
uint32_t g_variantState = 1;
}  // namespace

uint32_t DrawVoiceVariant() {
    // The product wraps modulo 2^32 and the upper half is the draw. From state 1 the state becomes
    // 1812445598 and the draw 27655.
    g_variantState = g_variantState * 1812433253u + 12345u;
    return (static_cast<uint32_t>(static_cast<int32_t>(g_variantState) >> 16)) & 0xFFFFu;
}

void ResetVoiceVariantGenerator(uint32_t state) { g_variantState = state; }

int GetVoiceVariantCount(int id) {
    if (id < kFirstVoiceId || id >= kSoundCount) return 1;
    // For a voice the entry field holds its number of variants; for an effect it is the place in
    // the bank, hence the 1 above.
    return GetSoundEntry(id).entry;
}

int PickVoiceVariant(int id) {
    // Variants have consecutive ids. The draw is made even for a single variant, so each call
    // moves the generator on.
    int count = GetVoiceVariantCount(id);
    if (count < 2) count = 1;
    return id + static_cast<int>(DrawVoiceVariant() % static_cast<uint32_t>(count));
}

int EffectiveVoiceType(int voiceType, int face) { return face == 1126 && voiceType == 23 ? 3 : voiceType; }

int SituationColumn(bool close, bool ruler, int situation) {
    // Three columns a situation: close, neither, ruler. Ruler wins over close, so situation 4
    // gives 14 for a ruler, 12 when close, else 13.
    if (situation >= 0 && situation <= 10) return ruler ? 3 * situation + 2 : close ? 3 * situation : 3 * situation + 1;
    switch (situation) {
        case 11: return close ? 33 : 34;
        case 12: return ruler ? 37 : close ? 35 : 36;
        case 13: return ruler ? 40 : close ? 38 : 39;
        case 14: return close ? 41 : 42;
        case 15: return 43;
        default: return -1;
    }
}

int PlaySituationVoice(int set, int column) {
    if (set < 0 || set >= kSituationSets || column < 0 || column >= kSituationColumns) return -1;
    return ::PlaySound(PickVoiceVariant(SituationVoiceCell(set, column)));
}

int PlaySituationVoiceByType(int voiceType, int column) {
    const int set = voiceType >= 0 && voiceType < kSituationSets ? voiceType : FoldVoiceType(voiceType);
    return PlaySituationVoice(set, column);
}

int PlayCommonVoiceDn(int situation) {
    // A table, as the ids are not evenly spaced: 18 gives 1551.
    static constexpr int kIds[] = {1546, 1548, 1551};
    if (situation < 16 || situation > 18) return -1;
    return ::PlaySound(PickVoiceVariant(kIds[situation - 16]));
}

int PlayCommonVoiceBk(int situation) {
    if (situation < 19 || situation > 25) return -1;
    return ::PlaySound(PickVoiceVariant(1532 + 2 * (situation - 19)));
}

int SelectSituationVoice(bool close, bool ruler, int situation, int voiceType) {
    if (situation >= 16 && situation <= 18) return PlayCommonVoiceDn(situation);
    if (situation >= 19 && situation <= 25) return PlayCommonVoiceBk(situation);
    const int column = SituationColumn(close, ruler, situation);
    return column < 0 ? -1 : PlaySituationVoiceByType(voiceType, column);
}

int PlayBattleKindVoice(int voiceType, int column) {
    const int id = BattleVoiceCell(voiceType, column);
    return id < 0 ? -1 : ::PlaySound(id);
}

int PlayDuelKindVoice(int voiceType, int column) {
    const int id = DuelVoiceCell(voiceType, column);
    return id < 0 ? -1 : ::PlaySound(id);
}

int BattleKindColumn(int kind, bool ruler) {
    if (kind == 0) return 0;
    if (kind == 1) return ruler ? 1 : 2;
    // Kind 1 takes two columns, so later kinds shift by one: 2 gives 3, 10 gives 11.
    return kind >= 2 && kind <= 10 ? kind + 1 : -1;
}

int DuelKindColumn(int kind, int coin) {
    // Two columns a kind, chosen by the coin's low bit: kind 3 with coin 1 gives 7.
    if (kind >= 0 && kind <= 4) return 2 * kind + (coin & 1);
    if (kind == 5) return 10;
    if (kind == 6) return 11;
    return -1;
}

int CountTacticVoices(int category, int voiceType) {
    if (category < 0 || category >= kTacticCategories || voiceType < 0 || voiceType >= kVoiceTypes) return 1;
    int n = 0;
    while (n < kTacticEntries && TacticVoiceCell(category, voiceType, n) != -1) ++n;
    return n;
}

int TacticVoiceEntry(int selector, int count) {
    if (count < 1) count = 1;
    // Selector 7 with count 3 picks entry 1; a negative remainder becomes 0.
    int v = selector % count;  // signed remainder
    if (v < 1) v = 0;
    if (v > 4) v = 4;
    return v;
}

int ChooseTacticVoice(int voiceType, int tacticId, int category, int selector) {
    // Tested before the ranges, so this pair answers 999 whatever the category.
    if (voiceType == 21 && tacticId == 61) return 999;
    if (voiceType < 0 || voiceType >= kVoiceTypes || category < 0 || category >= kTacticCategories) return -1;
    return TacticVoiceCell(category, voiceType, TacticVoiceEntry(selector, CountTacticVoices(category, voiceType)));
}

int PlayTacticVoiceByCategory(int voiceType, int category, int selector) {
    if (voiceType > 44) return -1;
    if (category < 0 || category >= kTacticCategories) return 1;
    const int id = TacticVoiceCell(category, voiceType,
                                   TacticVoiceEntry(selector, CountTacticVoices(category, voiceType)));
    return id < 0 ? -1 : ::PlaySound(id);
}

}  // namespace soundgame
