/*
 * Plays effects, voices and music on one sound device. Effects come from banks and voices from
 * whole files opened as streams, both on numbered channels whose id, volume, kind and handle sit
 * in parallel arrays. A channel is first loaded with an id and then started. Music has a single
 * player: PlayBgm only notes the wanted file, and a later Update starts it once the old tune has
 * faded. Initialize must come first, and Update must run regularly, or no tune begins. The flags
 * effectsReady_ and musicReady_ tell which half works, since either may be absent.
 */
#include "sound/game/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/InputStream.h"
#include "engine/SafeAllocators.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/game/SoundTable.h"
#include "sound/zngl/MusicEngine.h"
#include "sound/zngl/MusicPlayer.h"
#include "sound/zngl/SoundDevice.h"

using namespace soundgame;

namespace {

CSoundManager* g_manager = nullptr;

constexpr int kEffectTag = 60;
// Voice channels are 10..13, the end being exclusive. InitEffects starts the two alternating pairs
// at 10 and 12.
constexpr uint32_t kFirstVoiceChannel = 10, kVoiceChannelsEnd = 14;

bool IsVoiceChannel(uint32_t ch) { return ch >= kFirstVoiceChannel && ch < kVoiceChannelsEnd; }
// Volumes are 0..100 in this class and 0..1 in the library: 80 becomes 0.8.
float Level(int volume) { return static_cast<float>(volume) / 100.0f; }

zngl::IMemoryAllocator& ManagerAllocator() { return zngl::GetSafeAllocator(zngl::SafeAllocatorId::SoundManager); }

// Reads a whole file into a block of exactly its size from `allocator`.
// 0 when the file cannot be opened; -1 when it does not fit or the read is short.
int ReadWholeFile(const std::string& path, zngl::IMemoryAllocator& allocator, uint8_t** out, size_t* size) {
    zngl::CSimpleFileInputStream in;
    if (!in.Open(path.c_str(), 64, 2, 0)) return 0;
    const uint64_t bytes = in.GetSize();
    // An empty file counts as a failure too, and the size is checked before the allocation is
    // tried.
    if (bytes == 0 || bytes > allocator.GetLargestFreeSize()) return -1;
    auto* block = static_cast<uint8_t*>(allocator.Allocate(static_cast<size_t>(bytes), zngl::kGameTag));
    if (block == nullptr) return -1;
    // The block is given back on a short read, so the caller owns memory only when the result is
    // 1.
    if (in.Read(block, 0, static_cast<size_t>(bytes)) != bytes) {
        allocator.Free(block);
        return -1;
    }
    *out = block;
    *size = static_cast<size_t>(bytes);
    return 1;
}

// The bank fields of an effect play, plain or placed (the bank is loaded on the way).
template <class Params>
Params EffectParams(CSoundManager& manager, int id, int volume) {
    int bank = 0, entry = 0;
    // Ids that are not effects leave bank and entry at 0, so callers test IsEffectSoundId first.
    // The bank number serves as the slot because LoadBank installs each bank under its own number.
    manager.GetEffectBankEntry(id, &bank, &entry);
    Params p;
    p.category = 0;
    p.slot = static_cast<uint8_t>(bank);
    p.sound = static_cast<uint8_t>(entry);
    p.userTag = kEffectTag;
    p.volume = Level(volume);
    return p;
}

// The ducking flags of an effect play: effects 20 and 22 play ducking, effect 127 ducked.
uint32_t EffectPlayFlags(int id) { return id == 20 || id == 22 ? znsl::kPlayDucking : id == 127 ? znsl::kPlayDucked : 0u; }

}  // namespace

// Channels start empty (-1), at full volume and as effects (kind 1; voices are kind 0). The
// infinite cutoff lets placed effects play at any distance until one is set. With the scale of
// 0.01, 250 game units are 2.5 library units.
CSoundManager::CSoundManager() : cutoffDistance(INFINITY), distanceScale(0.01f) {
    soundId_.fill(-1);
    volume_.fill(100);
    kind_.fill(1);
    for (int b = 0; b < kBankCount; ++b) LoadBank(b);  // nothing yet: there is no effect manager
}

CSoundManager::~CSoundManager() { Shutdown(); }

// Only a missing window makes this fail, before anything is changed. If the device or a player
// cannot be made the answer is still true, and the ready flags stay false so that the later calls
// do nothing.
bool CSoundManager::Initialize(const SoundManagerConfig& config) {
    if (config.window == nullptr) {
        GetErrLog().Write("InitSoundManager Initialize error\n");
        return false;
    }
    window_ = config.window;
    output_ = config.output;
    // Under the virtual clock the library and the music make no threads of their
    // own: they would run in real time while the frames and the output follow
    // the virtual clock, so when a voice ends would change with the machine's
    // speed. The update runs their passes instead.
    manualStep_ = config.manualStep || platform::IsVirtualClock();
    musicReady_ = effectsReady_ = false;
    listener_ = znsl::ZnslListener{};
    // The library refuses a distance factor of 0; the record starts with a usable one.
    std::fill(std::begin(listener_.position), std::end(listener_.position), 0.0f);
    listener_.distanceFactor = 1.0f;
    listener_.rolloffFactor = 0.0f;
    listenerMask_ = 61;
    InitMusic();
    InitEffects();
    return true;
}

// Music and effects share the device: whichever asks first creates it and the other finds it.
// Without an output there is none, and both halves stay unready.
bool CSoundManager::CreateDevice() {
    if (device_ != nullptr) return true;
    if (output_ == nullptr) return false;
    zngl::SoundDeviceCreateRecord record;
    record.window = window_;
    record.flags = znsl::kZnslAcceptEmulated | (manualStep_ ? znsl::kZnslManualStep : 0u);
    record.output = output_;
    device_ = zngl::CreateSoundDevice(record, &ManagerAllocator());
    if (device_ == nullptr) return false;
    // Set once for the whole system. The play flags then choose the side: voices and effects 20
    // and 22 duck, music and effect 127 are ducked.
    znsl::ZnslSetDucking(device_->System(), 0.8f, 100, 500);
    return true;
}

void CSoundManager::InitMusic() {
    if (!CreateDevice()) return;
    if (!musicReady_ && InitBgmPlayer()) musicReady_ = true;
}

void CSoundManager::InitEffects() {
    ringPosition_ = 0;
    nextVoiceChannel_[0] = 10;
    nextVoiceChannel_[1] = 12;
    if (!CreateDevice() || effectsReady_) return;
    voices_ = zngl::CreateInMemoryStreamPlayer(device_);
    znsl::ZnslBankPlayerParams params;
    params.categories = 1;
    params.slotsPerCategory = kBankCount;
    params.voices = kSoundChannelCount;
    params.handles2D = 14;
    params.handles3D = 52;
    effects_ = zngl::CreateSoundEffectManager(device_, params);
    // Both players or neither: effectsReady_ promises that the two exist, so a half-made pair is
    // released.
    if (voices_ == nullptr || effects_ == nullptr) {
        zngl::SafeRelease(voices_);
        zngl::SafeRelease(effects_);
        return;
    }
    effectsReady_ = true;
    voice_.fill(nullptr);
    // The calls in the constructor loaded nothing; now that effects_ exists the banks are really
    // read. A bank that fails here is tried again when one of its effects is played.
    for (int b = 0; b < kBankCount; ++b) LoadBank(b);
}

bool CSoundManager::InitBgmPlayer() {
    bgm_.volume = 1.0f;
    bgm_.pitch = 0.0f;
    // Only the sign counts: above 0 StartPendingBgm loops the tune endlessly (-1), otherwise the
    // loop count is 0.
    bgm_.loopSetting = 10000;
    zngl::ATStreamPlayerCreateRecord record;
    record.device = device_;
    bgm_.player = zngl::CSoundATStreamPlayer::Create(&ManagerAllocator(), record);
    if (bgm_.player == nullptr) return false;
    // This level, 0.45 at the start, is separate from the one SetVolume changes. Later volume
    // changes and the muting on loss of focus go through SetVolume and leave it alone.
    bgm_.player->SetPlayerVolume(15000, bgm_.volume * 45.0f / 100.0f);
    bgm_.player->SetVolume(15000, 1.0f);
    bgm_.player->SetPitch(0, 0.0f);
    if (bgm_.player->Engine() != nullptr) bgm_.player->Engine()->SetLeadTime(5000);
    return true;
}

// Users go before what they use: the tune's stream before its player, the channels before the
// voice and effect players, and the device last, since all of them were made on it.
void CSoundManager::Shutdown() {
    if (bgm_.player != nullptr) {
        bgm_.player->Stop(0);
        CloseBgmStream();
        bgm_.player->Shutdown();
        zngl::SafeRelease(bgm_.player);
    }
    zngl::SafeRelease(bgm_.stream);
    musicReady_ = false;
    for (uint32_t ch = 0; ch < kSoundChannelCount; ++ch) {
        // StopChannel does nothing once effectsReady_ is false, so the flag is cleared only after
        // this loop.
        if (effectsReady_) StopChannel(ch, 0);
        DropVoice(ch);
    }
    zngl::SafeRelease(voices_);
    if (effects_ != nullptr) zngl::ClearAllEffectBanks(effects_);
    zngl::SafeRelease(effects_);
    effectsReady_ = false;
    for (CacheEntry& e : cache_) {
        // The test is on the buffer and not on the id, because ClearVoiceCache marks entries free
        // but leaves their memory allocated.
        if (e.buffer != nullptr) zngl::GetSafeAllocator(zngl::SafeAllocatorId::VoiceCache).Free(e.buffer);
        e = CacheEntry{};
    }
    zngl::SafeRelease(device_);
}

void CSoundManager::LogOnce(int key, const std::string& text) {
    // Keys that are bank numbers are written once each; a key outside that range is written every
    // time.
    if (key >= 0 && key < kBankCount) {
        if (bankLogged_[key]) return;
        bankLogged_[key] = true;
    }
    GetErrLog().Write(text.c_str());
}

// ---- banks ----

bool CSoundManager::LoadBank(int bank) {
    if (bank < 0 || bank >= kBankCount) return false;
    // Without an effect manager the answer is true but the bank is not marked as loaded, so a
    // later call still reads it. A failed bank is not marked either: each further effect from it
    // tries the files again, while LogOnce keeps the log to one line.
    if (bankLoaded_[bank] || effects_ == nullptr) return true;
    if (device_ == nullptr) return false;
    const std::string base = BankBasePath(bank);
    zngl::CSimpleFileInputStream headIn;
    zngl::CSoundBankHeaderData* header =
        headIn.Open((base + ".whd").c_str()) ? zngl::ReadSoundBankHeader(device_, headIn) : nullptr;
    if (header == nullptr) {
        LogOnce(bank, "sound bank " + base + ".whd could not be read\n");
        return false;
    }
    zngl::CSimpleFileInputStream dataIn;
    zngl::CSoundBankData* data =
        dataIn.Open((base + ".wbd").c_str()) ? zngl::ReadSoundBankData(device_, dataIn) : nullptr;
    if (data == nullptr) {
        header->Release();
        LogOnce(bank, "sound bank " + base + ".wbd could not be read\n");
        return false;
    }
    const bool ok = zngl::SetEffectBank(header, data, effects_, bank);
    // The two references held here are dropped whether or not the bank was accepted.
    header->Release();
    data->Release();
    if (!ok) {
        LogOnce(bank, "sound bank " + base + " was refused\n");
        return false;
    }
    bankLoaded_[bank] = true;
    return true;
}

bool CSoundManager::GetEffectBankEntry(int id, int* bank, int* entry) {
    if (!IsEffectSoundId(id)) return false;
    const SoundEntry& e = GetSoundEntry(id);
    // The result of the load is not passed on: true says only that the id is an effect. Either
    // output pointer may be null.
    LoadBank(e.bank);
    if (bank != nullptr) *bank = e.bank;
    if (entry != nullptr) *entry = e.entry;
    return true;
}

// ---- channels ----

int CSoundManager::PlaySound(int id) {
    if (id < 0 || id >= kSoundCount) return -1;
    const bool effect = IsEffectSoundId(id);
    // Report voices have a pair of channels of their own, so they do not cut off the other voices,
    // nor are they cut off by them.
    const int pair = IsReportVoiceId(id) ? 1 : 0;
    const uint32_t channel = effect ? static_cast<uint32_t>(ringPosition_) : static_cast<uint32_t>(nextVoiceChannel_[pair]);
    // An effect still sounding on the oldest of the ring's channels is cut without a fade to make
    // room.
    if (IsChannelPlaying(channel)) StopChannel(channel, 0);
    // On failure the ring and pair positions stay put, so the next call tries the same channel
    // again. Without focus StartChannel refuses, and the answer is -1.
    if (!LoadChannel(channel, id) || !StartChannel(channel)) return -1;
    if (effect) {
        // Effects go round channels 0..5: after 5 comes 0.
        ringPosition_ = (ringPosition_ + 1) % 6;
        return static_cast<int>(channel);
    }
    uint32_t first = 0, end = 0;
    GetVoiceChannelRange(pair, &first, &end);
    // The new voice has already started when the other one of its pair is faded over 300 ms, so
    // the two overlap briefly.
    for (uint32_t ch = first; ch < end; ++ch)
        if (ch != channel && IsChannelPlaying(ch)) StopChannel(ch, 300);
    // With the pair 10 and 11, a voice on 10 makes 11 next, and one on 11 leads back to 10.
    nextVoiceChannel_[pair] = channel + 1 < end ? static_cast<int>(channel + 1) : static_cast<int>(first);
    return static_cast<int>(channel);
}

bool CSoundManager::LoadChannel(uint32_t channel, int id) {
    if (!effectsReady_ || channel >= kSoundChannelCount || id < 0 || id >= kSoundCount) return false;
    // Replaying the same id keeps the stream set already open. ClearVoiceCache resets ids to -1 to
    // get past this shortcut.
    if (soundId_[channel] == id) return true;
    if (IsEffectSoundId(id)) {
        // An effect needs no data of its own here; StartChannel finds it in its bank.
        soundId_[channel] = id;
        return true;
    }
    if (device_ == nullptr) return false;
    uint8_t* buffer = nullptr;
    size_t size = 0;
    bool cached = false;
    for (const CacheEntry& e : cache_)
        if (e.id == id && e.buffer != nullptr) {
            buffer = e.buffer;
            size = e.size;
            cached = true;
        }
    zngl::IMemoryAllocator& reader = zngl::GetSafeAllocator(zngl::SafeAllocatorId::VoiceReader);
    const std::string path = VoiceFilePath(id);
    if (!cached) {
        const int r = ReadWholeFile(path, reader, &buffer, &size);
        if (r < 0) GetErrLog().Writef("voice %d (%s) could not be read whole\n", id, path.c_str());
        // A missing file (0) fails silently; only a file that exists but could not be read whole
        // is logged.
        if (r <= 0) return false;
    }
    if (IsChannelPlaying(channel)) {
        StopChannel(channel, 0);
        // The stop takes effect as the library is updated, so up to ten updates are run by hand to
        // let the old stream end before its set is replaced.
        for (int i = 0; i < 10 && IsChannelPlaying(channel); ++i) znsl::ZnslUpdateSystem(device_->System(), 0);
    }
    zngl::CByteArrayInputStream in;
    zngl::CSoundStreamset* set = in.Init(buffer, 0, size) ? zngl::OpenSoundStreamsetFromMemory(device_, in) : nullptr;
    // The reader's block is freed as soon as the set is open, so the set must not depend on it
    // afterwards. A cached buffer belongs to cache_ and stays.
    if (!cached) reader.Free(buffer);
    if (set == nullptr) {
        GetErrLog().Writef("voice %d (%s) is damaged\n", id, path.c_str());
        return false;
    }
    // The channel holds the set through its stream file, which the library takes
    // references on while it plays; the last of them releases the set.
    set->StreamFile()->AddRef();
    set->Release();
    // The old voice goes only now that the new one is open. A missing or damaged file therefore
    // leaves the channel's previous set and id as they were.
    DropVoice(channel);
    voice_[channel] = set;
    soundId_[channel] = id;
    return true;
}

void CSoundManager::DropVoice(uint32_t channel) {
    // Gives back the stream file reference taken in LoadChannel, not one on the set itself. The
    // channel's id is left alone.
    if (voice_[channel] != nullptr) voice_[channel]->StreamFile()->Release();
    voice_[channel] = nullptr;
}

void CSoundManager::ReleaseChannelHandle(uint32_t channel) {
    // Handle 0 means none. This is for effect handles only; voice handles belong to the pool in
    // voices_.
    if (effects_ != nullptr && handle_[channel] != 0) znsl::ZnslReleaseSoundHandle(effects_->Player(), handle_[channel]);
    handle_[channel] = 0;
}

bool CSoundManager::StartChannel(uint32_t channel) {
    // Nothing new starts while the window is inactive; sounds already running go on, muted.
    if (!effectsReady_ || !focus_ || channel >= kSoundChannelCount) return false;
    const int id = soundId_[channel];
    if (id < 0) return false;
    if (IsEffectSoundId(id)) {
        if (effects_ == nullptr) return false;
        kind_[channel] = 1;
        const auto p = EffectParams<znsl::ZnslSoundParams>(*this, id, volume_[channel]);
        const uint32_t flags = EffectPlayFlags(id);
        if (IsChannelPlaying(channel)) znsl::ZnslStopSound(effects_->Player(), handle_[channel], 0, 0);
        ReleaseChannelHandle(channel);
        // An effect answers true once the play call has been made, while a voice below answers
        // true only if the library accepted the stream.
        znsl::ZnslPlaySound(effects_->Player(), flags, &p, &handle_[channel]);
        return true;
    }
    if (voices_ == nullptr || voice_[channel] == nullptr) return false;
    kind_[channel] = 0;
    znsl::ZnslPlayParams p;
    p.flags = znsl::kPlayStreamDucking;
    p.volume = Level(volume_[channel]);
    return znsl::ZnslPlayPoolStream(voices_->Pool(), 15, voice_[channel]->StreamFile(), 0, &p, &handle_[channel]) ==
           znsl::kZnslOk;
}

bool CSoundManager::StartChannelAt(uint32_t channel, float x, float y, float z) {
    if (!effectsReady_ || !focus_ || channel >= kSoundChannelCount) return false;
    const int id = soundId_[channel];
    // Voices, empty channels and effects marked non-positional take the plain path, which does its
    // own checks.
    if (id < 0 || !IsEffectSoundId(id) || GetSoundEntry(id).nonPositional) return StartChannel(channel);
    if (effects_ == nullptr) return false;
    kind_[channel] = 1;
    auto p = EffectParams<znsl::ZnslSound3DParams>(*this, id, volume_[channel]);
    p.position[0] = x * distanceScale;
    p.position[1] = y * distanceScale;
    p.position[2] = z * distanceScale;
    p.position[3] = 1.0f;
    // Distances are scaled like the position, so that both are in the library's units.
    p.minDistance = minDistance_ * distanceScale;
    p.maxDistance = maxDistance_ * distanceScale;
    const uint32_t flags = EffectPlayFlags(id);
    if (IsChannelPlaying(channel)) znsl::ZnslStopSound(effects_->Player(), handle_[channel], 0, 0);
    ReleaseChannelHandle(channel);
    float lx = 0, ly = 0, lz = 0;
    // This comes back in game units, the same as x, y, z and cutoffDistance. If it fails, the
    // zeros above stand and the distance is taken from the origin.
    GetListenerPosition(&lx, &ly, &lz);
    const double d = std::sqrt(double(x - lx) * (x - lx) + double(y - ly) * (y - ly) + double(z - lz) * (z - lz));
    // The channel's earlier sound has already been stopped, so an effect too far away leaves it
    // silent. With the listener at the origin, 300, 400, 0 is 500 away and is skipped under a
    // cutoff of 400.
    if (d > cutoffDistance) return false;
    znsl::ZnslPlaySound3D(effects_->Player(), flags, &p, &handle_[channel]);
    return true;
}

// True means that the channel is valid, not that something was sounding.
bool CSoundManager::StopChannel(uint32_t channel, uint32_t fadeMs) {
    if (!effectsReady_ || channel >= kSoundChannelCount) return false;
    if (kind_[channel] == 1) {
        if (effects_ == nullptr) return false;
        if (handle_[channel] != 0)
            znsl::ZnslStopSound(effects_->Player(), handle_[channel], fadeMs == 0 ? znsl::kStopAtOnce : 0u, fadeMs);
        // The handle is given up even when a fade is running, so the channel counts as silent at
        // once and later volume changes miss the fading effect. A voice keeps its handle, and its
        // status is still asked of the library.
        ReleaseChannelHandle(channel);
        return true;
    }
    if (voices_ == nullptr) return false;
    if (handle_[channel] != 0) znsl::ZnslStopPoolStream(voices_->Pool(), handle_[channel], fadeMs);
    return true;
}

bool CSoundManager::IsChannelPlaying(uint32_t channel) {
    // A sound counts as playing when either of the two low status bits is set; a status call that
    // fails counts as not playing.
    if (!effectsReady_ || channel >= kSoundChannelCount || handle_[channel] == 0) return false;
    if (kind_[channel] == 1) {
        uint32_t status = 0;
        if (effects_ == nullptr || znsl::ZnslGetSoundStatus(effects_->Player(), handle_[channel], &status) != 0)
            return false;
        return (status & 3) != 0;
    }
    znsl::ZnslStreamInfo info;
    if (voices_ == nullptr || znsl::ZnslGetPoolStreamStatus(voices_->Pool(), handle_[channel], &info, nullptr) != 0)
        return false;
    return (info.status & 3) != 0;
}

// Changes only the running sound and not volume_, which lets MuteAll silence channels and bring
// their levels back.
void CSoundManager::ApplyChannelVolume(uint32_t channel, int volume) {
    if (handle_[channel] == 0) return;
    if (kind_[channel] == 1) {
        if (effects_ != nullptr) znsl::ZnslSetSoundVolume(effects_->Player(), handle_[channel], Level(volume));
    } else if (voices_ != nullptr) {
        znsl::ZnslSetPoolStreamVolume(voices_->Pool(), handle_[channel], Level(volume), 0);
    }
}

bool CSoundManager::SetChannelVolume(uint32_t channel, int volume) {
    if (!effectsReady_ || channel >= kSoundChannelCount) return false;
    // Out-of-range values are pulled in, 150 to 100. The stored volume also applies to the next
    // sound started on this channel.
    volume_[channel] = std::clamp(volume, 0, 100);
    // While the window is inactive the channel stays muted; the stored volume returns on activation.
    if (focus_) ApplyChannelVolume(channel, volume_[channel]);
    return true;
}

int CSoundManager::GetChannelVolume(uint32_t channel) const {
    return effectsReady_ && channel < kSoundChannelCount ? volume_[channel] : 0;
}

int CSoundManager::GetChannelSoundId(uint32_t channel) const {
    return effectsReady_ && channel < kSoundChannelCount ? soundId_[channel] : -1;
}

bool CSoundManager::SetChannelPosition(uint32_t channel, float x, float y, float z) {
    if (!effectsReady_ || channel >= kSoundChannelCount) return false;
    // Voices and non-positional effects have no position: true without change.
    if (kind_[channel] != 1 || soundId_[channel] < 0 || GetSoundEntry(soundId_[channel]).nonPositional) return true;
    znsl::ZnslSound3DParams p;
    p.position[0] = x * distanceScale;
    p.position[1] = y * distanceScale;
    p.position[2] = z * distanceScale;
    p.position[3] = 1.0f;
    // The flag limits the change to the position; the other fields of the record are left at their
    // defaults and not applied.
    return znsl::ZnslSetSound3D(effects_->Player(), handle_[channel], &p, znsl::kSet3DPosition) == znsl::kZnslOk;
}

bool CSoundManager::StopChannels(uint32_t first, uint32_t end, uint32_t fadeMs) {
    if (!effectsReady_) return false;
    // The end is exclusive, and each channel is stopped by its own kind.
    for (uint32_t ch = first; ch < end; ++ch) StopChannel(ch, fadeMs);
    return true;
}

bool CSoundManager::StopAll(uint32_t fadeMs) { return StopChannels(0, kSoundChannelCount, fadeMs); }
bool CSoundManager::StopVoices(uint32_t fadeMs) { return StopChannels(kFirstVoiceChannel, kVoiceChannelsEnd, fadeMs); }

bool CSoundManager::IsVoicePlaying() {
    for (uint32_t ch = kFirstVoiceChannel; ch < kVoiceChannelsEnd; ++ch)
        if (IsChannelPlaying(ch)) return true;
    return false;
}

int CSoundManager::SetEffectVolume(int volume) {
    if (!effectsReady_) return 0;
    // Covers the plain and the placed effects alike by leaving out just channels 10..13.
    for (uint32_t ch = 0; ch < kSoundChannelCount; ++ch)
        if (!IsVoiceChannel(ch)) SetChannelVolume(ch, volume);
    return 1;
}

int CSoundManager::SetVoiceVolume(int volume) {
    if (!effectsReady_) return 0;
    for (uint32_t ch = kFirstVoiceChannel; ch < kVoiceChannelsEnd; ++ch) SetChannelVolume(ch, volume);
    return 1;
}

void CSoundManager::MuteAll(bool mute) {
    if (!effectsReady_) return;
    // The four ranges together cover channels 0..65 once each, with the voices last.
    static constexpr uint32_t kOrder[][2] = {{0, 6}, {6, 10}, {14, 66}, {10, 14}};
    for (const auto& range : kOrder)
        for (uint32_t ch = range[0]; ch < range[1]; ++ch) ApplyChannelVolume(ch, mute ? 0 : volume_[ch]);
}

void CSoundManager::SetFocus(bool active) {
    if (focus_ == active) return;
    // StartChannel and SetChannelVolume read this flag. Music is not stopped by losing focus: it
    // runs on at volume 0, and musicVolume_ keeps the level to return to.
    focus_ = active;
    if (active) {
        if (musicReady_) SetBgmPlayerVolume(0, Level(musicVolume_));
        MuteAll(false);
    } else {
        if (musicReady_) SetBgmPlayerVolume(0, 0.0f);
        MuteAll(true);
    }
}

// ---- voice cache ----

bool CSoundManager::PreloadVoice(int id) {
    if (id < kFirstVoiceId || id >= kSoundCount) return false;
    for (const CacheEntry& e : cache_)
        if (e.id == id) return true;
    CacheEntry* slot = nullptr;
    // Nothing is evicted: when no entry is free the preload answers false, and LoadChannel reads
    // the file at play time instead.
    for (CacheEntry& e : cache_)
        if (e.id == -1) {
            slot = &e;
            break;
        }
    if (slot == nullptr) return false;
    zngl::IMemoryAllocator& a = zngl::GetSafeAllocator(zngl::SafeAllocatorId::VoiceCache);
    // An entry freed by ClearVoiceCache may still own its old buffer, which is given back here
    // before the entry is reused.
    if (slot->buffer != nullptr) a.Free(slot->buffer);
    *slot = CacheEntry{};
    if (ReadWholeFile(VoiceFilePath(id), a, &slot->buffer, &slot->size) <= 0) return false;
    // The id is set last, so LoadChannel cannot match an entry whose read failed.
    slot->id = id;
    return true;
}

void CSoundManager::ClearVoiceCache() {
    for (CacheEntry& e : cache_) {
        if (e.id < 0) continue;
        // Channels loaded with a cached voice forget its id, so the next play opens it anew
        // instead of taking LoadChannel's shortcut. Their open sets are not touched, and a voice
        // that is sounding goes on.
        for (uint32_t ch = kFirstVoiceChannel; ch < kVoiceChannelsEnd; ++ch)
            if (soundId_[ch] == e.id) soundId_[ch] = -1;
        e.id = -1;
    }
}

// ---- listener ----

bool CSoundManager::ApplyListener() {
    if (!effectsReady_ || device_ == nullptr) return false;
    // The whole record is handed over, and the mask picks the fields the library takes. The
    // setters change one part of listener_ and send it through here.
    return znsl::ZnslSetListener(device_->System(), &listener_, listenerMask_) == znsl::kZnslOk;
}

bool CSoundManager::SetListenerPosition(float x, float y, float z) {
    if (!effectsReady_ || device_ == nullptr) return false;
    listener_.position[0] = x * distanceScale;
    listener_.position[1] = y * distanceScale;
    listener_.position[2] = z * distanceScale;
    listener_.position[3] = 1.0f;
    return ApplyListener();
}

bool CSoundManager::GetListenerPosition(float* x, float* y, float* z) {
    if (!effectsReady_ || device_ == nullptr) return false;
    znsl::ZnslListener l;
    if (znsl::ZnslGetListener(device_->System(), &l) != znsl::kZnslOk) return false;
    // Undoes the scaling of SetListenerPosition: 2.5 becomes 250 again at 0.01. A scale of 0 or
    // less counts as 1, which avoids a division by zero. The position is the library's own, and
    // the outputs are not written on failure.
    const float scale = distanceScale > 0 ? distanceScale : 1.0f;
    *x = l.position[0] / scale;
    *y = l.position[1] / scale;
    *z = l.position[2] / scale;
    return true;
}

bool CSoundManager::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    if (!effectsReady_ || device_ == nullptr) return false;
    // These are directions, so distanceScale does not apply to them.
    const float front[4] = {fx, fy, fz, 0}, top[4] = {tx, ty, tz, 0};
    std::memcpy(listener_.front, front, sizeof front);
    std::memcpy(listener_.top, top, sizeof top);
    return ApplyListener();
}

bool CSoundManager::SetListenerDistanceFactor(float f) {
    if (!effectsReady_ || device_ == nullptr) return false;
    listener_.distanceFactor = f;
    return ApplyListener();
}

bool CSoundManager::SetListenerRolloffFactor(float f) {
    if (!effectsReady_ || device_ == nullptr) return false;
    listener_.rolloffFactor = f;
    return ApplyListener();
}

bool CSoundManager::SetListenerDopplerFactor(float f) {
    if (!effectsReady_ || device_ == nullptr) return false;
    listener_.dopplerFactor = f;
    // The bit stays in the mask, so later listener updates carry the doppler factor too, until
    // Initialize resets the mask.
    listenerMask_ |= znsl::kListenerDopplerFactor;
    return ApplyListener();
}

// ---- music ----

int CSoundManager::PlayBgm(int tune) {
    const int previous = currentTune_;
    // Asking for the current tune again does not restart it. After a StopBgm the current tune is
    // -1, so the same tune can start afresh.
    if (tune == currentTune_ && tuneRequested_) return previous;
    // This may set currentTune_ to -1, which is why the old tune is saved before and the new one
    // stored after. A tune without a file just fades out the old one and still becomes the current
    // tune.
    StopBgm(2000);
    if (const char* file = TuneFile(tune)) RequestBgmFile(file, 2000);
    currentTune_ = tune;
    tuneRequested_ = true;
    return previous;
}

void CSoundManager::StopBgm(uint32_t fadeMs) {
    if (!musicReady_) return;
    currentTune_ = -1;
    FadeOutBgmPlayer(fadeMs);
}

void CSoundManager::FadeOutBgmPlayer(uint32_t fadeMs) {
    if (bgm_.player == nullptr) return;
    // A fade of 0 is raised to 1 ms. The stream is not closed here; stopRequested makes
    // UpdateBgmPlayer do that once the player has fallen silent.
    bgm_.player->Stop(std::clamp<uint32_t>(fadeMs, 1, zngl::CSoundATStreamPlayer::kMaxFadeMs));
    bgm_.current.clear();
    bgm_.stopRequested = true;
}

void CSoundManager::RequestBgmFile(const char* name, uint32_t fadeMs) {
    if (!musicReady_) return;
    // If the old tune still sounds it is stopped with half the time: the 2000 ms from PlayBgm
    // become 1000.
    if (IsBgmPlayerPlaying()) FadeOutBgmPlayer(fadeMs / 2);
    // There is room for one request, so a newer one replaces a tune that has not started yet.
    bgm_.pending = name;
    bgm_.loopSetting = 10000;
}

bool CSoundManager::IsBgmPlayerPlaying() {
    // With the game's sound switched off the player counts as silent, so UpdateBgmPlayer does not
    // wait for a fade.
    if (!GetGame().IsSoundOn() || bgm_.player == nullptr) return false;
    return (bgm_.player->GetStatus() & 3) != 0;
}

bool IsBgmPlaying(CSoundManager* manager) {
    return manager != nullptr && manager->IsMusicReady() && manager->IsBgmPlaying();
}

bool CSoundManager::IsBgmPlaying() { return musicReady_ && IsBgmPlayerPlaying(); }

void CSoundManager::CloseBgmStream() {
    if (bgm_.stream != nullptr && bgm_.player != nullptr) {
        bgm_.player->Stop(1);
        // With manual stepping no thread carries out the stop, so the player's pass is run here.
        // That and the library update let go of the stream before it is released.
        if (manualStep_) bgm_.player->RunPass(platform::NowMs());
        if (device_ != nullptr) znsl::ZnslUpdateSystem(device_->System(), 0);
    }
    zngl::SafeRelease(bgm_.stream);
}

void CSoundManager::StartPendingBgm() {
    bgm_.current = bgm_.pending;
    // Cleared before the tune is tried, so one that fails is not tried again at every update.
    bgm_.pending.clear();
    // A stream of the previous tune that is still open is closed first; the new tune still starts.
    if (bgm_.stream != nullptr) CloseBgmStream();
    static constexpr uint8_t kHeader[28] = {'_', 'L', '1', 'G', '0', '0', '0', '0', 28, 0, 0, 0, 28, 0,
                                            0,   0,   0,   0,   0,   0,   1,   0,   0,   0, 0, 0, 0,  0};
    zngl::CByteArrayInputStream in(kHeader, 0, sizeof kHeader);
    bgm_.stream = zngl::OpenSoundStreamsetByName(device_, bgm_.current.c_str(), in);
    bool ok = bgm_.stream != nullptr;
    if (ok) {
        znsl::ZnslPlayParams p;
        p.flags = znsl::kPlayVolumeValid | znsl::kPlayStreamDucked;
        // The level is 0 after a loss of focus, so a tune that starts then is silent until focus
        // returns.
        p.volume = bgm_.volume;
        p.loopCount = bgm_.loopSetting > 0 ? -1 : 0;
        int section = 0;
        // Only a sectioned tune begins at its own start section; the others, and a current tune
        // outside the table, begin at 0.
        for (int t = 0; t < kTuneCount; ++t)
            if (t == currentTune_ && IsSectionedTune(t)) section = TuneStartSection(t);
        ok = bgm_.player->Play(bgm_.stream, p, section);
        if (ok) bgm_.player->SetLoopCount(bgm_.loopSetting > 0 ? -1 : 0);
    }
    if (!ok) {
        // Repeated failures of the same file in a row give one log line.
        if (lastMusicFailure_ != bgm_.current)
            GetErrLog().Writef("music %s could not be played\n", bgm_.current.c_str());
        lastMusicFailure_ = bgm_.current;
        zngl::SafeRelease(bgm_.stream);
        // This marker tells UpdateBgmPlayer that the failure has been logged already.
        bgm_.current = "\n";
    }
}

void CSoundManager::UpdateBgmPlayer() {
    if (bgm_.player == nullptr) return;
    if (manualStep_) bgm_.player->RunPass(platform::NowMs());
    // A tune the player refused (damaged head or stream): one log line per tune.
    const int failures = bgm_.player->PlayFailures();
    if (failures != musicFailures_) {
        musicFailures_ = failures;
        if (lastMusicFailure_ != bgm_.current && bgm_.current != "\n")
            GetErrLog().Writef("music %s could not be played\n", bgm_.current.c_str());
        lastMusicFailure_ = bgm_.current;
    }
    if (bgm_.stopRequested) {
        // While the old tune fades, the pending one waits. Once it is silent its stream is closed,
        // and the same update goes on to start the new tune.
        if (IsBgmPlayerPlaying()) return;
        bgm_.player->Stop(0);
        CloseBgmStream();
        bgm_.stopRequested = false;
    }
    if (!IsBgmPlayerPlaying() && !bgm_.pending.empty()) StartPendingBgm();
}

void CSoundManager::UpdateBgm() { UpdateBgmPlayer(); }

bool CSoundManager::SetBgmPlayerVolume(uint32_t fadeMs, float volume) {
    // Kept even without a player or a running tune, because StartPendingBgm gives this level to
    // the next one.
    bgm_.volume = std::clamp(volume, 0.0f, 1.0f);
    return bgm_.player != nullptr && bgm_.player->SetVolume(fadeMs, bgm_.volume);
}

bool CSoundManager::SetBgmVolume(int volume, uint32_t fadeMs) {
    if (!musicReady_) return false;
    volume = std::clamp(volume, 0, 100);
    fadeMs = std::min<uint32_t>(fadeMs, zngl::CSoundATStreamPlayer::kMaxFadeMs);
    if (focus_) {
        musicVolume_ = volume;
        SetBgmPlayerVolume(fadeMs, Level(volume));
    } else {
        SetBgmPlayerVolume(fadeMs, 0.0f);
    }
    // Says whether there is a player, not whether the volume change succeeded.
    return bgm_.player != nullptr;
}

bool CSoundManager::SetBgmSection(int section) { return bgm_.player != nullptr && bgm_.player->SetNextSection(section); }

// Music comes last, so it judges the end of a fade by a library state that is already up to date.
// Each part is skipped when it does not exist.
void CSoundManager::Update() {
    // What the output renders under the virtual clock is rendered before the
    // library looks at what still plays.
    if (output_ != nullptr) output_->Pump();
    if (device_ != nullptr) {
        znsl::ZnslUpdateSystem(device_->System(), 0);
        if (manualStep_) znsl::ZnslRunStreamPasses(device_->System());
    }
    if (musicReady_) UpdateBgmPlayer();
}

// ---- the one manager ----

CSoundManager* InitSoundManager(const SoundManagerConfig& config) {
    if (g_manager == nullptr) {
        g_manager = zngl::New<CSoundManager>(ManagerAllocator());
        if (g_manager == nullptr) {
            GetErrLog().Write("InitSoundManager (m_p_sound_manager == NULL) \n");
            return nullptr;
        }
    }
    // A refused configuration returns null but keeps the manager, so a later call tries again on
    // the same object.
    if (!g_manager->Initialize(config)) return nullptr;
    return g_manager;
}

CSoundManager* GetSoundManager() { return g_manager; }

void DestroySoundManager() {
    if (g_manager == nullptr) return;
    CSoundManager* m = g_manager;
    // Cleared before the deletion, so GetSoundManager and UpdateSound find no manager while it is
    // being torn down. The delete must use the allocator that created it.
    g_manager = nullptr;
    zngl::Delete(ManagerAllocator(), m);
}

void UpdateSound() {
    if (g_manager != nullptr) g_manager->Update();
}
