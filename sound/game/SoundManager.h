// CSoundManager: the game's one sound object. It owns the sound device, the
// effect manager with the seven wave banks, the in-memory stream player for
// officer voices, the music player, and a plan of 66 channels:
//   0-5 effect ring, 6-9 event channels, 10-11 and 12-13 the two voice pairs
//   (12-13 for the report lines 956..961), 14-65 positional battle channels.
// Everything runs on the main thread; the library and music threads work behind it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sound/znsl/Znsl.h"

namespace platform {
class IAudioOutput;
}

namespace zngl {
class CSoundDevice;
class CSoundEffectManager;
class CSoundInMemoryStreamPlayer;
class CSoundStreamset;
class CSoundATStreamPlayer;
}  // namespace zngl

inline constexpr int kSoundChannelCount = 66;
inline constexpr int kVoiceCacheEntries = 24;

struct SoundManagerConfig {
    void* window = nullptr;                     // null: the manager stays unready
    platform::IAudioOutput* output = nullptr;   // null: no device (silent)
    bool manualStep = false;                    // no library or music threads (tests; always under the virtual clock)
};

class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    bool Initialize(const SoundManagerConfig& config);
    void Shutdown();

    bool IsMusicReady() const { return musicReady_; }
    bool AreEffectsReady() const { return effectsReady_; }

    // Channels.
    int PlaySound(int id);
    bool LoadChannel(uint32_t channel, int id);
    bool StartChannel(uint32_t channel);
    bool StartChannelAt(uint32_t channel, float x, float y, float z);
    bool StopChannel(uint32_t channel, uint32_t fadeMs);
    bool IsChannelPlaying(uint32_t channel);
    bool SetChannelVolume(uint32_t channel, int volume);
    int GetChannelVolume(uint32_t channel) const;
    int GetChannelSoundId(uint32_t channel) const;
    bool SetChannelPosition(uint32_t channel, float x, float y, float z);
    bool StopAll(uint32_t fadeMs);
    bool StopVoices(uint32_t fadeMs);
    bool StopChannels(uint32_t first, uint32_t end, uint32_t fadeMs);
    bool IsVoicePlaying();
    int SetEffectVolume(int volume);
    int SetVoiceVolume(int volume);
    void MuteAll(bool mute);
    void SetFocus(bool active);
    bool HasFocus() const { return focus_; }

    bool PreloadVoice(int id);
    void ClearVoiceCache();
    bool LoadBank(int bank);
    bool IsBankLoaded(int bank) const { return bank >= 0 && bank < 7 && bankLoaded_[bank]; }
    bool GetEffectBankEntry(int id, int* bank, int* entry);

    // Listener (game units).
    bool SetListenerPosition(float x, float y, float z);
    bool GetListenerPosition(float* x, float* y, float* z);
    bool SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
    bool SetListenerDistanceFactor(float f);
    bool SetListenerRolloffFactor(float f);
    bool SetListenerDopplerFactor(float f);
    void SetMinDistance(float d) { minDistance_ = d; }
    void SetMaxDistance(float d) { maxDistance_ = d; }
    float cutoffDistance;  // positional sounds farther from the listener do not start
    float distanceScale;   // game units x scale = library units

    // Music.
    int PlayBgm(int tune);
    void StopBgm(uint32_t fadeMs);
    bool SetBgmVolume(int volume, uint32_t fadeMs);
    int GetBgm() const { return currentTune_; }
    int GetBgmVolume() const { return musicVolume_; }
    bool IsBgmRequested() const { return tuneRequested_; }
    bool SetBgmSection(int section);
    bool IsBgmPlaying();
    const std::string& CurrentBgmFile() const { return bgm_.current; }
    void UpdateBgm();

    // Once per frame.
    void Update();

    zngl::CSoundDevice* Device() const { return device_; }
    zngl::CSoundATStreamPlayer* MusicPlayer() const { return bgm_.player; }
    bool IsManualStep() const { return manualStep_; }

private:
    struct BgmPlayerState {
        zngl::CSoundATStreamPlayer* player = nullptr;
        zngl::CSoundStreamset* stream = nullptr;
        std::string current;
        std::string pending;
        bool stopRequested = false;
        int loopSetting = 10000;
        float volume = 1.0f;
        float pitch = 0.0f;
    };
    struct CacheEntry {
        uint8_t* buffer = nullptr;
        size_t size = 0;
        int id = -1;
    };

    bool CreateDevice();
    void InitMusic();
    void InitEffects();
    bool InitBgmPlayer();
    void CloseBgmStream();
    void RequestBgmFile(const char* name, uint32_t fadeMs);
    void StartPendingBgm();
    void FadeOutBgmPlayer(uint32_t fadeMs);
    bool IsBgmPlayerPlaying();
    void UpdateBgmPlayer();
    bool SetBgmPlayerVolume(uint32_t fadeMs, float volume);
    bool ApplyListener();
    void ApplyChannelVolume(uint32_t channel, int volume);
    void ReleaseChannelHandle(uint32_t channel);
    void DropVoice(uint32_t channel);
    void LogOnce(int key, const std::string& text);

    int ringPosition_ = 0;
    int nextVoiceChannel_[2] = {10, 12};
    std::array<int, kSoundChannelCount> soundId_;
    std::array<int, kSoundChannelCount> volume_;
    std::array<uint32_t, kSoundChannelCount> handle_{};
    std::array<int, kSoundChannelCount> kind_;  // 1 bank effect, 0 voice
    std::array<zngl::CSoundStreamset*, kSoundChannelCount> voice_{};
    std::array<CacheEntry, kVoiceCacheEntries> cache_{};
    void* window_ = nullptr;
    bool focus_ = true;
    bool musicReady_ = false;
    bool effectsReady_ = false;
    bool manualStep_ = false;
    int currentTune_ = -1;
    bool tuneRequested_ = false;
    int musicVolume_ = 100;
    bool bankLoaded_[7] = {};
    bool bankLogged_[7] = {};
    zngl::CSoundDevice* device_ = nullptr;
    zngl::CSoundInMemoryStreamPlayer* voices_ = nullptr;
    zngl::CSoundEffectManager* effects_ = nullptr;
    platform::IAudioOutput* output_ = nullptr;
    BgmPlayerState bgm_;
    float minDistance_ = 1.0f;
    float maxDistance_ = 1.0e9f;
    znsl::ZnslListener listener_;
    uint32_t listenerMask_ = 61;
    std::string lastMusicFailure_;
    int musicFailures_ = 0;
};

// The one manager: made by InitSoundManager (null when the allocation failed).
CSoundManager* InitSoundManager(const SoundManagerConfig& config);
CSoundManager* GetSoundManager();
// Tears the manager down: music, voices, effects, then the device; every thread joined.
void DestroySoundManager();
// Once per frame: the library update, then the music player's step.
void UpdateSound();
bool IsBgmPlaying(CSoundManager* manager);

// The per-id helpers of the channel plan.
inline bool IsEffectSoundId(int id) { return id >= 0 && id < 204; }
inline bool IsReportVoiceId(int id) { return id >= 956 && id <= 961; }
// First and one past the last channel of a voice pair.
inline void GetVoiceChannelRange(int pair, uint32_t* first, uint32_t* end) {
    *first = pair == 1 ? 12 : 10;
    *end = *first + 2;
}
