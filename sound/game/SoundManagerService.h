// The sound service over the game's sound manager, and the program's sound
// start-up: the output chosen by VEXOR_AUDIO (SDL in a window, null headless),
// the manager made at the SoundManager start-up step, the per-frame update with
// the library's diagnostics written to the log, the focus hook, the volumes of
// the system record, the music fade at shutdown and the teardown.
#pragma once

#include "sound/SoundService.h"

class CSoundManager;

class CSoundManagerService final : public ISoundService {
public:
    explicit CSoundManagerService(CSoundManager* manager) : m_(manager) {}

    int PlaySound(int id) override;
    bool PlaySoundOnChannel(int id, int channel) override;
    int StopSoundChannel(int channel, int fadeMs) override;
    bool IsSoundChannelPlaying(int channel) override;
    int StopAllSounds(int fadeMs) override;
    bool IsVoicePlaying() override;
    int PlayBgm(int tune) override;
    void StopBgm(int fadeMs) override;
    int GetBgm() override;
    int GetBgmVolume() override;
    bool SetBgmVolume(int volume) override;
    bool FadeBgmVolume(int volume, int fadeMs) override;
    bool PlayPositionalSound(int channel, int id, float x, float y, float z) override;
    bool SetSoundChannelPosition(int channel, float x, float y, float z) override;
    int StopVoices(int fadeMs) override;
    int StopEventSoundChannels() override;
    int StopPositionalSounds() override;
    bool SetSeVolume(int volume) override;
    bool SetVoiceVolume(int volume) override;
    bool SetSoundChannelVolume(int channel, int volume) override;
    int GetSoundChannelVolume(int channel) override;
    bool PreloadVoice(int id) override;
    void ClearVoiceCache() override;
    bool SetListenerPosition(float x, float y, float z) override;
    bool GetListenerPosition(float* x, float* y, float* z) override;
    bool SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override;
    void SetSoundCutoffDistance(float distance) override;
    void SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler) override;
    void StopBgmNow() override;
    bool SetBgmSection(int section) override;

private:
    CSoundManager* m_;
};

// Installs the sound start-up step, frame slot, focus hook, volume and music
// hooks of the program (headless: the null output unless VEXOR_AUDIO says otherwise).
void InstallSoundServices(bool headless);
// Destroys the manager and the output and removes the service (after the music fade).
void StopSoundServices();
// Writes the library's waiting diagnostics to the log; returns how many.
int WriteSoundDiagnostics();
