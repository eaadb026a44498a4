/*
 * Adapts the sound manager to the program's ISoundService interface and ties its life to the
 * program's start-up, frame loop and shutdown. The service methods are thin calls that check
 * channel numbers, raise negative fades to 0 and turn results into the interface's int or bool.
 * InstallSoundServices only registers hooks; the start-up step later builds output, manager and
 * service in that order and keeps the output and service in g_program. StopSoundServices detaches
 * the hooks and the service before it destroys the manager, and frees the output last.
 */
#include "sound/game/SoundManagerService.h"

#include <algorithm>
#include <memory>

#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/game/SoundManager.h"
#include "sound/game/SoundTable.h"

namespace {

// Tested while the number is still signed: the manager takes uint32_t, so -1 would reach it as
// 4294967295.
bool InRange(int channel) { return channel >= 0 && channel < kSoundChannelCount; }

}  // namespace

int CSoundManagerService::PlaySound(int id) { return m_->PlaySound(id); }

bool CSoundManagerService::PlaySoundOnChannel(int id, int channel) {
    // The && order matters: a channel is started only after its load succeeded, so a failed load
    // does not restart what the channel held before.
    return InRange(channel) && m_->LoadChannel(channel, id) && m_->StartChannel(channel);
}

int CSoundManagerService::StopSoundChannel(int channel, int fadeMs) {
    // A negative fade is raised to 0 before the cast; -1 would otherwise become 4294967295 ms, a
    // fade of about 49 days.
    return InRange(channel) && m_->StopChannel(channel, static_cast<uint32_t>(std::max(fadeMs, 0))) ? 1 : 0;
}

bool CSoundManagerService::IsSoundChannelPlaying(int channel) {
    return InRange(channel) && m_->IsChannelPlaying(channel);
}

int CSoundManagerService::StopAllSounds(int fadeMs) {
    return m_->StopAll(static_cast<uint32_t>(std::max(fadeMs, 0))) ? 1 : 0;
}

bool CSoundManagerService::IsVoicePlaying() { return m_->IsVoicePlaying(); }
int CSoundManagerService::PlayBgm(int tune) { return m_->PlayBgm(tune); }
void CSoundManagerService::StopBgm(int fadeMs) { m_->StopBgm(static_cast<uint32_t>(std::max(fadeMs, 0))); }
int CSoundManagerService::GetBgm() { return m_->GetBgm(); }
// Without ready music the caller gets kNoSoundBgmVolume instead of the manager's stored volume,
// and SetBgmVolume below compares against that same value.
int CSoundManagerService::GetBgmVolume() { return m_->IsMusicReady() ? m_->GetBgmVolume() : kNoSoundBgmVolume; }

bool CSoundManagerService::SetBgmVolume(int volume) {
    const int current = GetBgmVolume();
    // Lowering the volume is quicker than raising it: from 100 to 60 takes 300 ms, from 60 to 100
    // takes 1000 ms. An equal volume also takes the 1000 ms branch.
    return m_->SetBgmVolume(volume, volume < current ? 300 : 1000);
}

bool CSoundManagerService::FadeBgmVolume(int volume, int fadeMs) {
    return m_->SetBgmVolume(volume, static_cast<uint32_t>(std::max(fadeMs, 0)));
}

bool CSoundManagerService::PlayPositionalSound(int channel, int id, float x, float y, float z) {
    if (!InRange(channel)) return false;
    // A request for the sound already playing on this channel is refused, so repeated calls do not
    // restart it. They do not move it either; SetSoundChannelPosition does that.
    if (m_->GetChannelSoundId(channel) == id && m_->IsChannelPlaying(channel)) return false;
    return m_->LoadChannel(channel, id) && m_->StartChannelAt(channel, x, y, z);
}

bool CSoundManagerService::SetSoundChannelPosition(int channel, float x, float y, float z) {
    return InRange(channel) && m_->SetChannelPosition(channel, x, y, z);
}

int CSoundManagerService::StopVoices(int fadeMs) { return m_->StopVoices(std::max(fadeMs, 0)) ? 1 : 0; }
// The end channel is exclusive: 6 to 9 stop, without a fade.
int CSoundManagerService::StopEventSoundChannels() { return m_->StopChannels(6, 10, 0) ? 1 : 0; }
// Covers channels 14 to 65 and fades them over one second.
int CSoundManagerService::StopPositionalSounds() { return m_->StopChannels(14, kSoundChannelCount, 1000) ? 1 : 0; }
bool CSoundManagerService::SetSeVolume(int volume) { return m_->SetEffectVolume(volume) != 0; }
bool CSoundManagerService::SetVoiceVolume(int volume) { return m_->SetVoiceVolume(volume) != 0; }

bool CSoundManagerService::SetSoundChannelVolume(int channel, int volume) {
    return InRange(channel) && m_->SetChannelVolume(channel, volume);
}

int CSoundManagerService::GetSoundChannelVolume(int channel) {
    // An out-of-range channel reads as 0, the same answer as a channel whose volume is 0.
    return InRange(channel) ? m_->GetChannelVolume(channel) : 0;
}

bool CSoundManagerService::PreloadVoice(int id) { return m_->PreloadVoice(id); }
void CSoundManagerService::ClearVoiceCache() { m_->ClearVoiceCache(); }
bool CSoundManagerService::SetListenerPosition(float x, float y, float z) { return m_->SetListenerPosition(x, y, z); }
bool CSoundManagerService::GetListenerPosition(float* x, float* y, float* z) {
    return x != nullptr && y != nullptr && z != nullptr && m_->GetListenerPosition(x, y, z);
}
bool CSoundManagerService::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    return m_->SetListenerOrientation(fx, fy, fz, tx, ty, tz);
}
void CSoundManagerService::SetSoundCutoffDistance(float distance) { m_->cutoffDistance = distance; }
void CSoundManagerService::SetSound3DDistances(float minDistance, float maxDistance, float rolloff, float doppler) {
    m_->SetMinDistance(minDistance);
    m_->SetMaxDistance(maxDistance);
    m_->SetListenerRolloffFactor(rolloff);
    m_->SetListenerDopplerFactor(doppler);
}
void CSoundManagerService::StopBgmNow() { m_->StopBgm(0); }
bool CSoundManagerService::SetBgmSection(int section) { return m_->SetBgmSection(section); }

// ---- program wiring ----

namespace {

// Holds what must outlive the start-up step. The manager gets only a raw pointer to the output,
// and the service only a raw pointer to the manager, so neither may be freed while its user still
// works.
struct ProgramSound {
    bool headless = false;
    std::unique_ptr<platform::IAudioOutput> output;
    std::unique_ptr<CSoundManagerService> service;
    ISoundService* previous = nullptr;
};
ProgramSound g_program;

// The manager's owner window: the main window, or a stand-in when the program
// runs headless (it still has a game to sound for).
void* OwnerWindow() {
    static int headlessWindow = 0;
    void* w = static_cast<void*>(GetMainWindow());
    // Only the address of the static int is used, as a non-null window value; a null window would
    // leave the manager unready. Outside headless mode a missing main window stays null.
    return w != nullptr ? w : (g_program.headless ? &headlessWindow : nullptr);
}

bool StartSoundManager(void*) {
    const platform::AudioKind kind = platform::ChooseAudioKind(g_program.headless);
    g_program.output = platform::MakeAudioOutput(kind);
    SoundManagerConfig config;
    config.window = OwnerWindow();
    config.output = g_program.output.get();
    InitSoundManager(config);
    CSoundManager* m = GetSoundManager();
    if (m != nullptr) {
        // A manager without effects is still put into service; only the log tells of it.
        if (!m->AreEffectsReady()) GetErrLog().Write("sound: no device, the game runs silent\n");
        g_program.service = std::make_unique<CSoundManagerService>(m);
        // The replaced service is kept so that StopSoundServices can put it back. If no manager
        // was made, this is skipped and the earlier service stays in place.
        g_program.previous = SetSoundService(g_program.service.get());
    }
    return true;  // the game runs without sound too
}

void SoundFrame(void*, uint32_t) {
    // The update comes first, so reports it raises are logged in the same frame.
    UpdateSound();
    WriteSoundDiagnostics();
}

// The music volume goes through the fading call with 0 ms, so a stored setting applies without a
// ramp.
void ApplyVolumes(int32_t music, int32_t effects, int32_t voices) {
    ::FadeBgmVolume(music, 0);
    ::SetSeVolume(effects);
    ::SetVoiceVolume(voices);
}

// The music fades out, then the manager and the output go (every sound thread joined).
void FadeOutMusic(uint32_t ms) {
    ::StopBgm(static_cast<int>(ms));
    const uint32_t start = platform::NowMs();
    // This loop holds up the normal frames, so it steps the sound itself to let the fade advance.
    // The wait is bounded: a 2000 ms fade is given up after about 2500 ms.
    while (IsBgmPlaying(GetSoundManager()) && platform::NowMs() - start < ms + 500) {
        UpdateSound();
        platform::SleepMs(10);
    }
    StopSoundServices();
}

void OnFocus(void*, bool active) {
    // The focus can change while no manager exists, for instance before its start-up step has run.
    if (CSoundManager* m = GetSoundManager()) m->SetFocus(active);
}

}  // namespace

int WriteSoundDiagnostics() {
    int n = 0;
    // Read before the loop, because emptying the queue ends the count. Dropped reports get one
    // summary line and are not in the return value: 10 waiting and 3 dropped write 11 lines and
    // return 10.
    const int dropped = znsl::ZnslDroppedDiagnostics();  // counted until the queue is emptied
    znsl::ZnslDiagnostic d;
    while (znsl::ZnslPopDiagnostic(&d)) {
        GetErrLog().Writef("sound: %s (%d)\n", d.text, d.code);
        ++n;
    }
    if (dropped > 0) GetErrLog().Writef("sound: %d further reports dropped\n", dropped);
    return n;
}

void InstallSoundServices(bool headless) {
    // Stored first because StartSoundManager and OwnerWindow read it when the start-up step runs.
    g_program.headless = headless;
    SetStartupStep(StartupStep::SoundManager, StartSoundManager, nullptr);
    SetFrameSlot(FrameSlot::Sound, SoundFrame, nullptr);
    SetActivationHook(OnFocus, nullptr);
    // Both hook sets are read, changed in one field and written back, so hooks set by others
    // survive.
    SystemDataHooks hooks = GetSystemDataHooks();
    hooks.applyVolumes = ApplyVolumes;
    SetSystemDataHooks(hooks);
    GameFlowHooks flow = GetGameFlowHooks();
    flow.fadeOutMusic = FadeOutMusic;
    SetGameFlowHooks(flow);
}

void StopSoundServices() {
    SetFrameSlot(FrameSlot::Sound, nullptr, nullptr);
    SetActivationHook(nullptr, nullptr);
    // The test keeps the current service in place when none was installed here, or when this is
    // called a second time; previous may then be null or out of date.
    if (g_program.service != nullptr) SetSoundService(g_program.previous);
    DestroySoundManager();
    // Runs after the manager is gone, to log what its teardown reported as well.
    WriteSoundDiagnostics();
    g_program.service.reset();
    g_program.output.reset();
}
