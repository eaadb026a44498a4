/*
 * Turns an officer's record into what the sound layer needs (voice type, rule, closeness) and
 * leaves the playing to it. The situation voices go through a VoiceSpeaker built by Speaker, which
 * reads the face from the record; the battle, duel and tactic voices use the face the caller
 * gives. Playing and preloading a tactic's line share one lookup, TacticVoiceId. No state is kept
 * here: the voice cache and the variant generator are reached through sound calls.
 */
#include "rules/officers/OfficerVoice.h"

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "rules/officers/Familiarity.h"
#include "sound/SoundService.h"
#include "sound/game/GameSound.h"

namespace {

int Face(const CPerson& p) { return p.Get(PersonField::face); }

// A tactic given by the caller wins over the one in the officer's record. The result can still be
// null, so it is tested before use.
const CTactics* OwnTactic(CGameData& db, const CPerson& officer, const CTactics* tactic) {
    if (tactic != nullptr) return tactic;
    return db.GetTacticsElement().GetTactics(static_cast<uint32_t>(officer.Get(PersonField::tactic)));
}

// The line a tactic gives the officer; -1 when none.
int TacticVoiceId(CGameData& db, const CPerson* officer, const CTactics* tactic, int face, bool* known) {
    *known = false;
    // known separates a missing officer or tactic from whatever id the choice returns; once it is
    // true, both exist and may be dereferenced.
    if (officer == nullptr) return -1;
    tactic = OwnTactic(db, *officer, tactic);
    if (tactic == nullptr) return -1;
    *known = true;
    const int type = GetOfficerVoiceType(officer, face);
    return soundgame::ChooseTacticVoice(type, tactic->Get(TacticsField::id), tactic->Get(TacticsField::tacticValue34),
                                        officer->GetId());
}

// The speaker as the voice choice sees him; close: intimate with the other officer.
VoiceSpeaker Speaker(CGameData& db, const CPerson& officer, const CPerson* other) {
    VoiceSpeaker s;
    s.officer = officer.GetId();
    s.voiceType = soundgame::EffectiveVoiceType(officer.Get(PersonField::voice), Face(officer));
    s.ruler = officer.IsRuler();
    s.close = other != nullptr && AreOfficersIntimate(db, officer.GetId(), other->GetId()) != 0;
    return s;
}

}  // namespace

int GetOfficerVoiceType(const CPerson* officer, int face) {
    if (officer == nullptr) return 0;
    return soundgame::EffectiveVoiceType(officer->Get(PersonField::voice), face);
}

int PlayOfficerVoice(CGameData& db, const CPerson* officer, int situation) {
    if (officer == nullptr || situation < 0 || situation > 25) return -1;
    const int rulerId = officer->GetRulerId();
    const CPerson* ruler = rulerId >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(rulerId)) : nullptr;
    // The VoiceSpeaker argument selects the sound layer's overload of the same name, so this is no
    // recursion.
    return ::PlayOfficerVoice(Speaker(db, *officer, ruler), situation);
}

int PlayOfficerVoiceTo(CGameData& db, const CPerson* officer, const CPerson* other, int situation) {
    if (officer == nullptr) return -1;
    return ::PlayOfficerVoiceTo(Speaker(db, *officer, other), other ? other->GetId() : -1, situation);
}

int PlayOfficerVoiceByKind(const CPerson* officer, int kind, int face) {
    if (officer == nullptr) return -1;
    const int type = GetOfficerVoiceType(officer, face);
    const int column = soundgame::BattleKindColumn(kind, officer->IsRuler());
    // Voice types run from 0 to 44, and a negative column means the kind has no battle line for
    // this officer.
    if (column < 0 || type < 0 || type > 44) return -1;
    return soundgame::PlayBattleKindVoice(type, column);
}

int PlayOfficerDuelVoice(const CPerson* officer, int kind, int face) {
    // Tested before the officer: without a sound service the result is 0 even for a null officer,
    // and no variant is drawn.
    if (GetSoundService() == nullptr) return 0;
    if (officer == nullptr) return -1;
    const int type = GetOfficerVoiceType(officer, face);
    const int coin = static_cast<int>(soundgame::DrawVoiceVariant() & 1);  // drawn before the kind is tested
    const int column = soundgame::DuelKindColumn(kind, coin);
    return column < 0 ? -1 : soundgame::PlayDuelKindVoice(type, column);
}

int PlayTacticVoice(CGameData& db, const CPerson* officer, const CTactics* tactic, int face) {
    bool known = false;
    const int id = TacticVoiceId(db, officer, tactic, face, &known);
    if (!known) return -1;
    // Id 999 is played as a plain sound. Any other id is dropped here, and the line is picked from
    // the tactic's category value instead.
    if (id == 999) return PlaySound(999);
    const CTactics* t = OwnTactic(db, *officer, tactic);
    return soundgame::PlayTacticVoiceByCategory(GetOfficerVoiceType(officer, face), t->Get(TacticsField::tacticValue34),
                                                officer->GetId());
}

bool PreloadTacticVoice(CGameData& db, const CPerson* officer, const CTactics* tactic, int face) {
    bool known = false;
    const int id = TacticVoiceId(db, officer, tactic, face, &known);
    // Leaves before the cache is cleared, so a call that finds no line keeps the voices already
    // loaded.
    if (!known || id < 0) return false;
    ClearVoiceCache();
    return PreloadVoice(id);
}
