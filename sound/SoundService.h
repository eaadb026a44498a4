// The sound calls as the rest of the game makes them. The sound manager plugs
// in behind ISoundService; without one every call returns the fixed value of
// a missing manager (PlaySound and the voices 0, PlayBgm -1, GetBgm -1,
// GetBgmVolume -10000, the rest 0 / false) and nothing sounds.
#pragma once

#include <string>
#include <vector>

inline constexpr int kNoSoundBgmVolume = -10000;

// Who says a voice line: what the choice of the line needs of an officer.
struct VoiceSpeaker {
    int officer = -1;    // his id, for the record
    int voiceType = 0;   // his voice type (after the fold of face 1126)
    bool ruler = false;  // he rules his force
    bool close = false;  // he is close to his ruler (or to the officer he speaks to)
};

class ISoundService {
public:
    virtual ~ISoundService() = default;
    // Effect or voice id 0..3308; the channel used, or -1 when none started.
    virtual int PlaySound(int id) = 0;
    virtual bool PlaySoundOnChannel(int id, int channel) = 0;
    virtual int StopSoundChannel(int channel, int fadeMs) = 0;
    virtual bool IsSoundChannelPlaying(int channel) = 0;
    virtual int StopAllSounds(int fadeMs) = 0;
    virtual bool IsVoicePlaying() = 0;
    // Tune 0..41; the tune that was current before.
    virtual int PlayBgm(int tune) = 0;
    virtual void StopBgm(int fadeMs) = 0;
    virtual int GetBgm() = 0;
    // A battle's tune: 0-6 the situation tunes (program tunes 14-20), 7 the
    // enemy's secret plan (39), 9 the player's (38); any other plays nothing
    // and answers -1. The default plays it through PlayBgm and answers the
    // tune that was current before.
    virtual int PlayBattleBgm(int battleTune);
    virtual int GetBgmVolume() = 0;
    virtual bool SetBgmVolume(int volume) = 0;
    virtual bool FadeBgmVolume(int volume, int fadeMs) = 0;

    // Voices and cues. The defaults choose the line from the voice tables and
    // play it through the installed service's PlaySound: a situation line
    // 0..25 (-1 for others), a line to a listener (-1 none; a non-ruler's
    // situation 13 is his battle line kind 8), a cue 47..53 (one of the
    // common lines 1532 + 2 x (cue - 47) and its variants; -1 for others).
    virtual int PlayOfficerVoice(const VoiceSpeaker& speaker, int situation);
    virtual int PlayOfficerVoiceTo(const VoiceSpeaker& speaker, int listener, int situation);
    virtual int PlaySoundCue(int cue);

    // The further calls; the defaults are the values without a manager.
    virtual bool PlayPositionalSound(int, int, float, float, float) { return false; }
    virtual bool SetSoundChannelPosition(int, float, float, float) { return false; }
    virtual int StopVoices(int) { return 0; }
    virtual int StopEventSoundChannels() { return 0; }
    virtual int StopPositionalSounds() { return 0; }
    virtual bool SetSeVolume(int) { return false; }
    virtual bool SetVoiceVolume(int) { return false; }
    virtual bool SetSoundChannelVolume(int, int) { return false; }
    virtual int GetSoundChannelVolume(int) { return 0; }
    virtual bool PreloadVoice(int) { return false; }
    virtual void ClearVoiceCache() {}
    virtual bool SetListenerPosition(float, float, float) { return false; }
    virtual bool GetListenerPosition(float*, float*, float*) { return false; }
    virtual bool SetListenerOrientation(float, float, float, float, float, float) { return false; }
    virtual void SetSoundCutoffDistance(float) {}
    // The 3D sounds' distances (game units) and the listener's roll-off and doppler factors.
    virtual void SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler) {
        (void)minDistance, (void)maxDistance, (void)rolloff, (void)doppler;
    }
    virtual void StopBgmNow() { StopBgm(0); }
    virtual bool SetBgmSection(int) { return false; }
};

// Records every call and plays nothing; results are configurable.
class CRecordingSoundService final : public ISoundService {
public:
    struct Call {
        std::string name;
        int a = 0;
        int b = 0;
    };
    std::vector<Call> calls;
    int playResult = 0;
    int bgm = -1;
    int bgmVolume = 100;
    bool voicePlaying = false;

    // The ids of the effects played, in order.
    std::vector<int> SoundsPlayed() const {
        std::vector<int> out;
        for (const Call& c : calls)
            if (c.name == "PlaySound") out.push_back(c.a);
        return out;
    }

    int PlaySound(int id) override { return Log("PlaySound", id), playResult; }
    bool PlaySoundOnChannel(int id, int channel) override { return Log("PlaySoundOnChannel", id, channel), true; }
    int StopSoundChannel(int channel, int fadeMs) override { return Log("StopSoundChannel", channel, fadeMs), 1; }
    bool IsSoundChannelPlaying(int channel) override { return Log("IsSoundChannelPlaying", channel), false; }
    int StopAllSounds(int fadeMs) override { return Log("StopAllSounds", fadeMs), 1; }
    bool IsVoicePlaying() override { return voicePlaying; }
    int PlayBgm(int tune) override {
        Log("PlayBgm", tune);
        const int old = bgm;
        bgm = tune;
        return old;
    }
    void StopBgm(int fadeMs) override {
        Log("StopBgm", fadeMs);
        bgm = -1;
    }
    int GetBgm() override { return bgm; }
    int PlayBattleBgm(int battleTune) override {
        Log("PlayBattleBgm", battleTune);
        return ISoundService::PlayBattleBgm(battleTune);
    }
    int GetBgmVolume() override { return bgmVolume; }
    bool SetBgmVolume(int volume) override {
        Log("SetBgmVolume", volume);
        bgmVolume = volume;
        return true;
    }
    bool FadeBgmVolume(int volume, int fadeMs) override {
        Log("FadeBgmVolume", volume, fadeMs);
        bgmVolume = volume;
        return true;
    }
    bool PlayPositionalSound(int channel, int id, float, float, float) override {
        return Log("PlayPositionalSound", channel, id), true;
    }
    int StopVoices(int fadeMs) override { return Log("StopVoices", fadeMs), 1; }
    bool SetSeVolume(int volume) override { return Log("SetSeVolume", volume), true; }
    bool SetVoiceVolume(int volume) override { return Log("SetVoiceVolume", volume), true; }
    bool PreloadVoice(int id) override { return Log("PreloadVoice", id), true; }
    void ClearVoiceCache() override { Log("ClearVoiceCache"); }
    void StopBgmNow() override { StopBgm(0); }
    bool SetBgmSection(int section) override { return Log("SetBgmSection", section), true; }
    // Voices and cues are recorded (officer and situation, the cue), then
    // chosen and played as by a manager, so their PlaySound follows.
    int PlayOfficerVoice(const VoiceSpeaker& speaker, int situation) override {
        Log("PlayOfficerVoice", speaker.officer, situation);
        return ISoundService::PlayOfficerVoice(speaker, situation);
    }
    int PlayOfficerVoiceTo(const VoiceSpeaker& speaker, int listener, int situation) override {
        Log("PlayOfficerVoiceTo", speaker.officer, situation);
        return ISoundService::PlayOfficerVoiceTo(speaker, listener, situation);
    }
    int PlaySoundCue(int cue) override {
        Log("PlaySoundCue", cue);
        return ISoundService::PlaySoundCue(cue);
    }

    // The distances are recorded as whole game units, the factors kept.
    void SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler) override {
        Log("SetSound3DDistances", static_cast<int>(minDistance), static_cast<int>(maxDistance));
        rolloffFactor = rolloff;
        dopplerFactor = doppler;
    }
    float rolloffFactor = -1, dopplerFactor = -1;

private:
    void Log(const char* name, int a = 0, int b = 0) { calls.push_back({name, a, b}); }
};

// The service in use, null without sound.
ISoundService* GetSoundService();
ISoundService* SetSoundService(ISoundService* service);

int PlaySound(int id);
// Without a sound manager these three return 0, like PlaySound.
int PlayOfficerVoice(const VoiceSpeaker& speaker, int situation);
int PlayOfficerVoiceTo(const VoiceSpeaker& speaker, int listener, int situation);
int PlaySoundCue(int cue);
bool PlaySoundOnChannel(int id, int channel);
int StopSoundChannel(int channel, int fadeMs);
bool IsSoundChannelPlaying(int channel);
int StopAllSounds(int fadeMs);
bool IsVoicePlaying();
int PlayBgm(int tune);
// The program tune of a battle tune (0-6: 14-20, 7: 39, 9: 38), -1 for others.
int BattleTuneToBgm(int battleTune);
// Without a sound manager: -1.
int PlayBattleBgm(int battleTune);
void StopBgm(int fadeMs);
int GetBgm();
int GetBgmVolume();
bool SetBgmVolume(int volume);
bool FadeBgmVolume(int volume, int fadeMs);
bool PlayPositionalSound(int channel, int id, float x, float y, float z);
bool SetSoundChannelPosition(int channel, float x, float y, float z);
int StopVoices(int fadeMs);
int StopEventSoundChannels();
int StopPositionalSounds();
bool SetSeVolume(int volume);
bool SetVoiceVolume(int volume);
bool SetSoundChannelVolume(int channel, int volume);
int GetSoundChannelVolume(int channel);
bool PreloadVoice(int id);
void ClearVoiceCache();
bool SetListenerPosition(float x, float y, float z);
bool GetListenerPosition(float* x, float* y, float* z);
bool SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
void SetSoundCutoffDistance(float distance);
void SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler);
void StopBgmNow();
bool SetBgmSection(int section);
