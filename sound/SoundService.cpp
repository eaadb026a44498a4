/*
 * Forwards the program's free sound functions to one installed service object, held in a
 * file-local pointer. With no service installed, a call does nothing and returns a fixed fallback,
 * so callers need no check of their own. The service class's own members defined here hold the
 * choice of officer voices, cues and battle music, and pass the chosen line or tune on to the
 * playing code. SetSoundService has to run before any of the free functions can reach a service.
 */
#include "sound/SoundService.h"

#include "sound/game/GameSound.h"

namespace {
// Null until SetSoundService is called. The pointer doesn't own the service: nothing here deletes
// it, so the object must outlive its installation.
ISoundService* g_sound = nullptr;
}  // namespace

ISoundService* GetSoundService() { return g_sound; }
// Returns the service that was installed before, so that a caller can put it back later. Passing
// null uninstalls the current one and brings the fallbacks into force.
ISoundService* SetSoundService(ISoundService* service) {
    ISoundService* old = g_sound;
    g_sound = service;
    return old;
}

// The pointer is tested on every call, so a service may be installed or removed between two calls.
int PlaySound(int id) { return g_sound ? g_sound->PlaySound(id) : 0; }
int PlayOfficerVoice(const VoiceSpeaker& speaker, int situation) {
    return g_sound ? g_sound->PlayOfficerVoice(speaker, situation) : 0;
}
int PlayOfficerVoiceTo(const VoiceSpeaker& speaker, int listener, int situation) {
    return g_sound ? g_sound->PlayOfficerVoiceTo(speaker, listener, situation) : 0;
}
int PlaySoundCue(int cue) { return g_sound ? g_sound->PlaySoundCue(cue) : 0; }

// --- the voice choice every manager shares ---------------------------------------------

namespace {
constexpr int kFirstCue = 47;
constexpr int kLastCue = 53;
// Cue 47 is the first common line of situation 19.
constexpr int kCueSituationOffset = 28;
constexpr int kBattleLineKind = 8;
constexpr int kSituationTo = 13;
}  // namespace

// Situations run from 0 to 25; anything else gives -1 and plays nothing.
int ISoundService::PlayOfficerVoice(const VoiceSpeaker& speaker, int situation) {
    if (situation < 0 || situation > 25) return -1;
    return soundgame::SelectSituationVoice(speaker.close, speaker.ruler, situation, speaker.voiceType);
}

// A speaker who is not a ruler gets a battle line for situation 13; every other case goes through
// the common situation choice. The listener has no influence on the line chosen here.
int ISoundService::PlayOfficerVoiceTo(const VoiceSpeaker& speaker, int /*listener*/, int situation) {
    if (!speaker.ruler && situation == kSituationTo) {
        const int column = soundgame::BattleKindColumn(kBattleLineKind, false);
        // Both the column and the voice type (0-44) must be valid before the battle line is
        // played.
        if (column < 0 || speaker.voiceType < 0 || speaker.voiceType > 44) return -1;
        return soundgame::PlayBattleKindVoice(speaker.voiceType, column);
    }
    return soundgame::SelectSituationVoice(speaker.close, speaker.ruler, situation, speaker.voiceType);
}

// Cues 47-53 map to situations 19-25: cue 50 plays the common line of 50 - 28 = 22. Other cues
// give -1.
int ISoundService::PlaySoundCue(int cue) {
    if (cue < kFirstCue || cue > kLastCue) return -1;
    return soundgame::PlayCommonVoiceBk(cue - kCueSituationOffset);
}
bool PlaySoundOnChannel(int id, int channel) { return g_sound ? g_sound->PlaySoundOnChannel(id, channel) : false; }
int StopSoundChannel(int channel, int fadeMs) { return g_sound ? g_sound->StopSoundChannel(channel, fadeMs) : 0; }
bool IsSoundChannelPlaying(int channel) { return g_sound ? g_sound->IsSoundChannelPlaying(channel) : false; }
int StopAllSounds(int fadeMs) { return g_sound ? g_sound->StopAllSounds(fadeMs) : 0; }
bool IsVoicePlaying() { return g_sound ? g_sound->IsVoicePlaying() : false; }
int PlayBgm(int tune) { return g_sound ? g_sound->PlayBgm(tune) : -1; }
// Battle tunes 0-6 become 14-20 in order, so 3 gives 17. Tunes 7 and 9 map to 39 and 38; 8 and all
// other values give -1.
int BattleTuneToBgm(int battleTune) {
    if (battleTune >= 0 && battleTune <= 6) return 14 + battleTune;
    return battleTune == 7 ? 39 : battleTune == 9 ? 38 : -1;
}
// PlayBgm here is the member of this same object, not the free function, so the tune doesn't pass
// through the installed pointer again.
int ISoundService::PlayBattleBgm(int battleTune) {
    const int tune = BattleTuneToBgm(battleTune);
    return tune < 0 ? -1 : PlayBgm(tune);
}
int PlayBattleBgm(int battleTune) { return g_sound ? g_sound->PlayBattleBgm(battleTune) : -1; }
void StopBgm(int fadeMs) {
    if (g_sound) g_sound->StopBgm(fadeMs);
}
int GetBgm() { return g_sound ? g_sound->GetBgm() : -1; }
int GetBgmVolume() { return g_sound ? g_sound->GetBgmVolume() : kNoSoundBgmVolume; }
bool SetBgmVolume(int volume) { return g_sound ? g_sound->SetBgmVolume(volume) : false; }
bool FadeBgmVolume(int volume, int fadeMs) { return g_sound ? g_sound->FadeBgmVolume(volume, fadeMs) : false; }
bool PlayPositionalSound(int channel, int id, float x, float y, float z) {
    return g_sound ? g_sound->PlayPositionalSound(channel, id, x, y, z) : false;
}
bool SetSoundChannelPosition(int channel, float x, float y, float z) {
    return g_sound ? g_sound->SetSoundChannelPosition(channel, x, y, z) : false;
}
int StopVoices(int fadeMs) { return g_sound ? g_sound->StopVoices(fadeMs) : 0; }
int StopEventSoundChannels() { return g_sound ? g_sound->StopEventSoundChannels() : 0; }
int StopPositionalSounds() { return g_sound ? g_sound->StopPositionalSounds() : 0; }
bool SetSeVolume(int volume) { return g_sound ? g_sound->SetSeVolume(volume) : false; }
bool SetVoiceVolume(int volume) { return g_sound ? g_sound->SetVoiceVolume(volume) : false; }
bool SetSoundChannelVolume(int channel, int volume) {
    return g_sound ? g_sound->SetSoundChannelVolume(channel, volume) : false;
}
int GetSoundChannelVolume(int channel) { return g_sound ? g_sound->GetSoundChannelVolume(channel) : 0; }
bool PreloadVoice(int id) { return g_sound ? g_sound->PreloadVoice(id) : false; }
void ClearVoiceCache() {
    if (g_sound) g_sound->ClearVoiceCache();
}
bool SetListenerPosition(float x, float y, float z) { return g_sound ? g_sound->SetListenerPosition(x, y, z) : false; }
// Without a service the three outputs are left unwritten, so read them only when the result is
// true.
bool GetListenerPosition(float* x, float* y, float* z) {
    return g_sound ? g_sound->GetListenerPosition(x, y, z) : false;
}
bool SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    return g_sound ? g_sound->SetListenerOrientation(fx, fy, fz, tx, ty, tz) : false;
}
void SetSoundCutoffDistance(float distance) {
    if (g_sound) g_sound->SetSoundCutoffDistance(distance);
}
void SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler) {
    if (g_sound) g_sound->SetSound3DDistances(minDistance, maxDistance, rolloff, doppler);
}
void StopBgmNow() {
    if (g_sound) g_sound->StopBgmNow();
}
bool SetBgmSection(int section) { return g_sound ? g_sound->SetBgmSection(section) : false; }
