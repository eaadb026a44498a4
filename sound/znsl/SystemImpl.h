// Inside the sound library: the system object, the event primitive the voice
// threads wait on, the diagnostics queue and the device description.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sound/znsl/Mixer.h"
#include "sound/znsl/Numeric.h"
#include "sound/znsl/Znsl.h"

namespace znsl {

// An event: auto-reset unless made manual.
class ZnslEvent {
public:
    explicit ZnslEvent(bool initiallySet = false, bool manualReset = false)
        : set_(initiallySet), manual_(manualReset) {}
    void Set();
    void Reset();
    // True when the event was set within `ms` (0xFFFFFFFF: no time-out).
    bool Wait(uint32_t ms);
    // True (and resets an auto-reset event) when set now.
    bool TryTake();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_;
    bool manual_;
};

// A heap block of elements, taken from the game allocator.
template <class T>
class CZnslBufferT {
public:
    CZnslBufferT() = default;
    virtual ~CZnslBufferT() { Free(); }
    CZnslBufferT(const CZnslBufferT&) = delete;
    CZnslBufferT& operator=(const CZnslBufferT&) = delete;
    T* Data() const { return data_; }
    size_t Size() const { return size_; }

protected:
    bool Allocate(size_t count);
    void Free();
    T* data_ = nullptr;
    size_t size_ = 0;
};

// A text buffer: assign keeps the block when it is long enough, else takes a
// new one of exactly the text's length + 1 (size 0 when that fails).
class CZnslStrBuf : public CZnslBufferT<char> {
public:
    void Assign(const char* text);
    const char* Text() const { return data_ != nullptr ? data_ : ""; }
};

// The device's description: the output's name and driver type.
class CZnslDSUtil {
public:
    // 0, or a negative failure when there is no output to describe.
    static int GetDescription(const platform::IAudioOutput* output, int* driverType, CZnslStrBuf* text);
};

// Adds a diagnostic (any thread; dropped when the queue is full).
void PushDiagnostic(int code, const void* object, const char* format, ...);

struct CZnslSystem {
    std::recursive_mutex lock;
    uint32_t flags = 0;
    ZnslListener listener;
    uint32_t listenerDirty = 0;
    CZnslDevice device;
    bool open = false;
    CZnslStrBuf description;
    int deviceType = 0;
    uint32_t options = 0;
    uint32_t algorithm3D = 0;
    WaveFormat primary;
    CZnslBankPlayer* bankPlayer = nullptr;
    CZnslStreamPlayer* players[4] = {};
    CZnslStreamPool* pool = nullptr;
    std::atomic<int> duckChange{0};
    int duckCount = 0;
    LinearRamp duckRamp;
    float duckLevel = 1.0f;
    uint32_t duckAttack = 0, duckRelease = 0;
    float duckGain = 1.0f;
    bool duckChanged = false;
    CZnslBuffer* keepAlive = nullptr;

    bool Manual() const { return (flags & kZnslManualStep) != 0; }
    float DuckGain() const { return duckGain; }
};

// Internal operations the players use.
int AttachBankPlayer(CZnslSystem* s, CZnslBankPlayer* p);
int AttachStreamPlayer(CZnslSystem* s, CZnslStreamPlayer* p);
int AttachStreamPool(CZnslSystem* s, CZnslStreamPool* p);
void DetachBankPlayer(CZnslSystem* s, CZnslBankPlayer* p);
void DetachStreamPlayer(CZnslSystem* s, CZnslStreamPlayer* p);
void DetachStreamPool(CZnslSystem* s, CZnslStreamPool* p);

// Player hooks called by ZnslUpdateSystem (under the system lock).
void BankPlayerRunRequests(CZnslBankPlayer* p, uint32_t tick);
void BankPlayerStepVoices(CZnslBankPlayer* p, uint32_t tick);
void StreamPlayerSubmit(CZnslStreamPlayer* p);
void StreamPoolSubmit(CZnslStreamPool* p, uint32_t tick);
void StreamPlayerPasses(CZnslStreamPlayer* p);
void StreamPoolPasses(CZnslStreamPool* p);

// Rounds up to a multiple of 16.
inline size_t Round16(size_t n) { return (n + 15) & ~static_cast<size_t>(15); }

}  // namespace znsl

namespace znsl {
// The mixer buffer of the first active bank voice (tests look at its bytes).
CZnslBuffer* BankPlayerFirstBuffer(CZnslBankPlayer* p);
}  // namespace znsl
