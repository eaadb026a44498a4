// The sound library: a system (the output device, the 3-D listener, ducking),
// a bank player for short sounds out of wave banks in memory, a pool of one
// to four stream voices and single stream players (music). Every object is
// built in a work area the caller provides (ask the kind's work-size function
// first) and driven through free functions that take it as first argument.
//
// Results: 0 success, -1 no device, -2 no free slot, -4 making a device object
// or thread failed, -5 bad argument, -6 stale sound handle, -7 no free handle.
// Nothing here writes the log: failures found while playing go into a bounded
// queue of diagnostics that the owner drains on its own thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
class IAudioOutput;
}

namespace znsl {

class CZnslStrFile;
class CZnslStrLoader;
struct CZnslSystem;
struct CZnslBankPlayer;
struct CZnslStreamPool;
struct CZnslStreamPlayer;

inline constexpr int kZnslOk = 0;
inline constexpr int kZnslNoDevice = -1;
inline constexpr int kZnslNoSlot = -2;
inline constexpr int kZnslDeviceFailed = -4;
inline constexpr int kZnslBadArgument = -5;
inline constexpr int kZnslStaleHandle = -6;
inline constexpr int kZnslNoHandle = -7;
// A call this library offers but does not carry out (nothing is stored or started).
inline constexpr int kZnslUnsupported = -11;

// ---- system ----

enum ZnslSystemFlags : uint32_t {
    kZnslAcceptEmulated = 0x100,
    kZnslKeepAlive = 0x200,
    // Our own: make no threads; the owner runs every pass (ZnslRunStreamPasses).
    kZnslManualStep = 0x10000,
};

struct ZnslSystemParams {
    uint32_t flags = 0;
    void* window = nullptr;
    const void* device = nullptr;
    uint32_t cooperativeLevel = 2;
    uint32_t sampleRate = 48000;
    uint16_t channels = 2;
    uint16_t bitsPerSample = 16;
    uint32_t options = 0;
    uint32_t algorithm3D = 0;
    platform::IAudioOutput* output = nullptr;  // the output to open; null: no device
};

// Masks of ZnslSetListener.
enum : uint32_t {
    kListenerPosition = 1,
    kListenerVelocity = 2,
    kListenerFront = 4,
    kListenerTop = 8,
    kListenerDistanceFactor = 0x10,
    kListenerRolloffFactor = 0x20,
    kListenerDopplerFactor = 0x40,
};

struct ZnslListener {
    float position[4] = {0, 0, 0, 0};
    float velocity[4] = {0, 0, 0, 0};
    float front[4] = {0, 0, -1, 0};
    float top[4] = {0, 1, 0, 0};
    float distanceFactor = 1, rolloffFactor = 1, dopplerFactor = 1;
};

// Update bits.
enum : uint32_t {
    kUpdateBank = 1,
    kUpdateStreamPlayer0 = 0x100,
    kUpdatePool = 0x10000,
    kUpdateListener = 0x1000000,
};

size_t ZnslGetSystemWorkSize(const ZnslSystemParams* params);
int ZnslCreateSystem(CZnslSystem** out, const ZnslSystemParams* params, void* memory, size_t size);
void ZnslDestroySystem(CZnslSystem* system);
int ZnslUpdateSystem(CZnslSystem* system, uint32_t mask);
int ZnslSetListener(CZnslSystem* system, const ZnslListener* listener, uint32_t mask);
int ZnslGetListener(CZnslSystem* system, ZnslListener* out);
int ZnslSetDucking(CZnslSystem* system, float level, uint32_t attackMs, uint32_t releaseMs);
bool ZnslIsSystemOpen(const CZnslSystem* system);
// The device's description and driver type (1 emulated, 2 VxD, 3 WDM; 0 closed).
const char* ZnslGetDeviceDescription(const CZnslSystem* system);
int ZnslGetDeviceType(const CZnslSystem* system);
// Manual stepping: one spooler, buffer and worker pass of every stream voice.
void ZnslRunStreamPasses(CZnslSystem* system);

// ---- diagnostics ----

struct ZnslDiagnostic {
    int code = 0;
    const void* object = nullptr;
    char text[96] = {};
};
inline constexpr int kZnslDiagnosticCapacity = 64;
// Takes the oldest diagnostic; false when none is waiting.
bool ZnslPopDiagnostic(ZnslDiagnostic* out);
// Diagnostics dropped because the queue was full (counted since the last pop that emptied it).
int ZnslDroppedDiagnostics();

// ---- bank player ----

struct ZnslBankPlayerParams {
    uint32_t reserved = 0;
    uint32_t categories = 1;
    uint32_t slotsPerCategory = 1;
    uint32_t voices = 32;
    uint32_t handles2D = 32;
    uint32_t handles3D = 0;
};

struct ZnslSoundParams {
    uint8_t category = 0, slot = 0, sound = 0, userTag = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    float pan = 0.0f;
};

struct ZnslSound3DParams {
    uint8_t category = 0, slot = 0, sound = 0, userTag = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    float position[4] = {0, 0, 0, 0};
    float velocity[4] = {0, 0, 0, 0};
    float minDistance = 0, maxDistance = 0;  // 0: the sound's own
};

enum : uint32_t { kPlayDucked = 0x400, kPlayDucking = 0x800 };
enum : uint32_t { kStopAtOnce = 1, kStopWithFade = 2 };
enum : uint32_t { kSet3DPosition = 1, kSet3DVelocity = 2, kSet3DDistances = 0xC };

size_t ZnslGetBankPlayerWorkSize(const ZnslBankPlayerParams* params);
int ZnslCreateBankPlayer(CZnslBankPlayer** out, CZnslSystem* system, const ZnslBankPlayerParams* params,
                         void* memory, size_t size);
void ZnslDestroyBankPlayer(CZnslBankPlayer* player);
// The header and data blocks stay the caller's; sizes let the check see their ends.
int ZnslSetBank(CZnslBankPlayer* player, int category, int slot, const void* header, size_t headerBytes,
                const void* data, size_t dataBytes);
int ZnslGetBank(CZnslBankPlayer* player, int category, int slot, const void** header, const void** data);
int ZnslClearBank(CZnslBankPlayer* player, int category, int slot);
int ZnslPlaySound(CZnslBankPlayer* player, uint32_t flags, const ZnslSoundParams* params, uint32_t* outHandle);
int ZnslPlaySound3D(CZnslBankPlayer* player, uint32_t flags, const ZnslSound3DParams* params, uint32_t* outHandle);
int ZnslStopSound(CZnslBankPlayer* player, uint32_t handle, uint32_t flags, uint32_t fadeMs);
int ZnslSetSoundVolume(CZnslBankPlayer* player, uint32_t handle, float volume);
int ZnslSetSoundPitch(CZnslBankPlayer* player, uint32_t handle, float pitch);
int ZnslSetSoundPan(CZnslBankPlayer* player, uint32_t handle, float pan);
int ZnslSetSound3D(CZnslBankPlayer* player, uint32_t handle, const ZnslSound3DParams* record, uint32_t mask);
int ZnslReleaseSoundHandle(CZnslBankPlayer* player, uint32_t handle);
int ZnslGetSoundStatus(CZnslBankPlayer* player, uint32_t handle, uint32_t* out);

// ---- streams ----

struct ZnslStreamPoolParams {
    uint32_t reserved = 0;
    uint32_t streams = 1;
    uint32_t spoolerBytes = 0;   // per stream; 0 means 0x20000
    uint32_t blockCount = 0;     // 0 means 8; else 5..20
};

struct ZnslStreamPlayerParams {
    uint32_t reserved = 0;
    uint32_t spoolerBytes = 0x20000;  // 0x20000..0x400000
    void* spoolerBuffer = nullptr;    // kept by the caller for the player's life
    uint32_t blockCount = 0;
};

enum ZnslPlayFlags : uint32_t {
    kPlayPaused = 0x10,
    kPlayNoPan = 0x40,
    kPlayVolumeValid = 0x100,
    kPlayPitchValid = 0x200,
    kPlayStreamDucked = 0x400,
    kPlayStreamDucking = 0x800,
    kPlayStartSamples = 0,
    kPlayStartMs = 0x4000,
    kPlayStartFraction = 0x8000,
    kPlayStartUnitMask = 0xC000,
};

struct ZnslPlayParams {
    uint32_t flags = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    union {
        uint32_t startSamples;
        float startFraction;
    } start{0};
    int32_t loopCount = 0;
    uint32_t fadeInMs = 0;
    uint32_t fadeCurve = 1;
};

struct ZnslPlay3DParams {
    ZnslPlayParams play;
    float position[4] = {0, 0, 0, 0};
    float velocity[4] = {0, 0, 0, 0};
    float minDistance = 1, maxDistance = 1e9f;
};

// Stream voice status bits.
enum : uint32_t {
    kStreamPlaying = 1,
    kStreamPending = 2,
    kStreamPaused = 4,
    kStreamPausedByPause = 8,
    kStreamLooping = 0x100,
    kStreamStopping = 0x200,
    kStreamFailed = 0x8000,
};

struct ZnslStreamInfo {
    uint32_t status = 0;
    float playerVolume = 0, streamVolume = 0, pitch = 0;
    int32_t loopsLeft = 0;
    float spoolerFill = 0;
    float position = 0;
    struct {
        uint8_t kind = 0, reserved0 = 0, channels = 0, reserved1 = 255;
        uint32_t sampleRate = 0, length = 0, loopStart = 0, lastSample = 0;
    } loader;
    uint64_t positionSamples = 0;
};

size_t ZnslGetStreamPoolWorkSize(const ZnslStreamPoolParams* params);
int ZnslCreateStreamPool(CZnslStreamPool** out, CZnslSystem* system, const ZnslStreamPoolParams* params,
                         void* memory, size_t size);
void ZnslDestroyStreamPool(CZnslStreamPool* pool);
int ZnslPlayPoolStream(CZnslStreamPool* pool, uint32_t voiceMask, CZnslStrFile* file, uint32_t user,
                       const ZnslPlayParams* params, uint32_t* outHandle);
// Pool streams play unplaced: their voices have no 3-D control, so the placed variant
// refuses with kZnslUnsupported (-5 for a null pool or record) and plays nothing.
int ZnslPlayPoolStream3D(CZnslStreamPool* pool, uint32_t voiceMask, CZnslStrFile* file, uint32_t user,
                         const ZnslPlay3DParams* params, uint32_t* outHandle);
int ZnslStopPoolStream(CZnslStreamPool* pool, uint32_t handle, uint32_t fadeMs);
int ZnslStopPoolStreams(CZnslStreamPool* pool, uint32_t voiceMask, uint32_t fadeMs);
int ZnslSetPoolStreamVolume(CZnslStreamPool* pool, uint32_t handle, float volume, uint32_t fadeMs);
int ZnslGetPoolStreamStatus(CZnslStreamPool* pool, uint32_t handle, ZnslStreamInfo* info, float* level);

size_t ZnslGetStreamPlayerWorkSize(const ZnslStreamPlayerParams* params);
int ZnslCreateStreamPlayer(CZnslStreamPlayer** out, CZnslSystem* system, const ZnslStreamPlayerParams* params,
                           void* memory, size_t size);
void ZnslDestroyStreamPlayer(CZnslStreamPlayer* player);
int ZnslGetStreamPlayerIndex(CZnslStreamPlayer* player);
int ZnslPlayStream(CZnslStreamPlayer* player, CZnslStrFile* file, uint32_t user, const ZnslPlayParams* params);
// Plays a caller's loader instead of a stream file (its Open is called with a null file);
// the caller keeps the loader until the stream has ended or been stopped.
int ZnslPlayStreamLoader(CZnslStreamPlayer* player, CZnslStrLoader* loader, uint32_t user, const ZnslPlayParams* params);
int ZnslStopStream(CZnslStreamPlayer* player, uint32_t fadeMs, uint32_t curve);
int ZnslPauseStream(CZnslStreamPlayer* player, uint32_t fadeMs);
int ZnslResumeStream(CZnslStreamPlayer* player, uint32_t fadeMs);
int ZnslSetStreamPlayerVolume(CZnslStreamPlayer* player, float volume, uint32_t fadeMs);
int ZnslSetStreamVolume(CZnslStreamPlayer* player, float volume, uint32_t fadeMs);
int ZnslSetStreamPitch(CZnslStreamPlayer* player, float pitch, uint32_t fadeMs);
int ZnslSetStreamLoopCount(CZnslStreamPlayer* player, int32_t count);
int ZnslSetStreamLoop(CZnslStreamPlayer* player, bool on);
int ZnslGetStreamInfo(CZnslStreamPlayer* player, ZnslStreamInfo* out);
uint32_t ZnslGetStreamStatus(CZnslStreamPlayer* player);
// Calls fn(user, changed bits) after a worker pass changed something in the mask
// (1 started, 2 ended, 4 paused, 8 resumed, 0x10 faded out). Runs without library locks.
int ZnslSetStreamPlayerNotify(CZnslStreamPlayer* player, void (*fn)(void*, uint32_t), void* user, uint32_t mask);

}  // namespace znsl
