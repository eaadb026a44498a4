#include "sound/SoundService.h"

namespace {
ISoundService* g_sound = nullptr;
}  // namespace

ISoundService* GetSoundService() { return g_sound; }
ISoundService* SetSoundService(ISoundService* service) {
    ISoundService* old = g_sound;
    g_sound = service;
    return old;
}

int PlaySound(int id) { return g_sound ? g_sound->PlaySound(id) : 0; }
bool PlaySoundOnChannel(int id, int channel) { return g_sound ? g_sound->PlaySoundOnChannel(id, channel) : false; }
int StopSoundChannel(int channel, int fadeMs) { return g_sound ? g_sound->StopSoundChannel(channel, fadeMs) : 0; }
bool IsSoundChannelPlaying(int channel) { return g_sound ? g_sound->IsSoundChannelPlaying(channel) : false; }
int StopAllSounds(int fadeMs) { return g_sound ? g_sound->StopAllSounds(fadeMs) : 0; }
bool IsVoicePlaying() { return g_sound ? g_sound->IsVoicePlaying() : false; }
int PlayBgm(int tune) { return g_sound ? g_sound->PlayBgm(tune) : -1; }
void StopBgm(int fadeMs) {
    if (g_sound) g_sound->StopBgm(fadeMs);
}
int GetBgm() { return g_sound ? g_sound->GetBgm() : -1; }
int GetBgmVolume() { return g_sound ? g_sound->GetBgmVolume() : kNoSoundBgmVolume; }
bool SetBgmVolume(int volume) { return g_sound ? g_sound->SetBgmVolume(volume) : false; }
bool FadeBgmVolume(int volume, int fadeMs) { return g_sound ? g_sound->FadeBgmVolume(volume, fadeMs) : false; }
