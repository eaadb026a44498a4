// A stream voice: a spooler that decodes ahead into a ring, a stream buffer
// that moves blocks from the ring into a looping mixer buffer as it plays,
// and a worker that carries out commands and fades. Each part's thread body
// is one pass function; the threads loop over it, or (manual stepping) the
// owner runs the passes itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/Thread.h"
#include "sound/znsl/Loader.h"
#include "sound/znsl/SystemImpl.h"

namespace znsl {

class CZnslSpooler {
public:
    CZnslSpooler() = default;
    virtual ~CZnslSpooler();

    void Init(uint8_t* ring, uint32_t bytes) {
        ring_ = ring;
        capacity_ = bytes;
    }
    // Seeks the loader to the start sample and empties the ring.
    bool Start(CZnslStrLoader* loader, uint32_t startSample, uint32_t loopStartSample);
    void Stop();
    // One pass: fills the ring while it is not full. True when it added bytes.
    bool Pass();
    // Takes exactly n bytes; false (nothing taken) when fewer are there.
    bool Take(uint8_t* dest, uint32_t n);
    uint32_t Size() const { return size_; }
    uint32_t Available() const;
    bool Full() const { return Available() >= size_; }
    bool Ended() const { return ended_.load(); }
    bool Failed() const { return failed_.load(); }
    bool Active() const { return loader_ != nullptr; }

    ZnslEvent wake{true};
    std::atomic<bool> quit{false};
    zngl::CDX9SimpleThread* thread = nullptr;
    const void* owner = nullptr;  // names the voice in diagnostics

private:
    mutable std::mutex control_;
    mutable std::mutex data_;
    CZnslStrLoader* loader_ = nullptr;
    uint8_t* ring_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t size_ = 0;
    uint32_t writePos_ = 0;
    uint32_t available_ = 0;
    uint32_t loopStartSample_ = 0;
    int emptyReads_ = 0;
    std::atomic<bool> ended_{false};
    std::atomic<bool> failed_{false};
};

// Notify codes of the stream buffer: 0 state change (value: new state),
// 2 the played position wrapped at the end of the data, 4 a write took a loop.
using StreamBufferNotify = void (*)(void* user, int code, int value);

class CZnslStreamBuffer {
public:
    enum State : int { kStopped = 0, kPlaying = 1, kPaused = 2, kFailed = 3 };

    // Makes the mixer buffer and fills it; 0, -5 (a block larger than the ring)
    // or -4 (no buffer, or the spooler delivered nothing in time).
    int Start(CZnslDevice* device, CZnslSpooler* spooler, const WaveFormat& format, uint32_t dataLength,
              uint32_t loopStartBytes, bool loopable, int32_t loopCount, uint32_t startByte, uint32_t blockCount,
              bool manual);
    void Stop();       // stops and releases the mixer buffer
    void Pause();      // stops playing, keeps the place
    void Resume();
    // One pass of the buffer thread: block and end events.
    void Pass();
    // The write pass (also called by tests with scripted cursors).
    bool WritePass(uint32_t play, uint32_t write);
    // Frames played in the data (looping wraps back to the loop start).
    uint64_t PositionInData() const;
    int State() const { return state_.load(); }
    void SetVolume(int volume);
    void SetFrequency(uint32_t hz);
    void SetPan(int pan);
    float Level() const;
    int32_t LoopsLeft() const { return loopCount_; }
    void SetLoopCount(int32_t n) { loopCount_ = loopable_ ? n : 0; }
    uint32_t DataLength() const { return dataLength_; }
    uint64_t PlayedFrames() const { return playedFrames_; }
    CZnslBuffer* MixerBuffer() const { return buffer_; }
    uint32_t BlockSize() const { return blockSize_; }
    uint32_t BufferSize() const { return bufferSize_; }

    StreamBufferNotify notify = nullptr;
    void* notifyUser = nullptr;
    ZnslEvent wake;
    std::atomic<bool> quit{false};
    std::atomic<bool> blockReached{false};
    std::atomic<bool> endReached{false};
    zngl::CDX9SimpleThread* thread = nullptr;

    // Counters (bytes) of the write pass; public for the scripted-cursor tests.
    uint32_t writePos = 0, prevPlay = 0, writtenAhead = 0, readPos = 0, playedDataPos = 0;
    bool ending = false;
    bool endMarked = false;
    // Wraps of the data the writes have taken and the played position has not reached yet.
    uint32_t wrapsAhead = 0;

private:
    static void OnMixerNotify(void* user, int index);
    void SetState(int s);
    bool TakeBlock(uint8_t* dest, uint32_t bytes);
    void ReleaseMixerBuffer();

    mutable std::recursive_mutex lock_;
    CZnslDevice* device_ = nullptr;
    CZnslBuffer* buffer_ = nullptr;
    CZnslSpooler* spooler_ = nullptr;
    uint32_t blockAlign_ = 4;
    uint32_t dataLength_ = 0;
    uint32_t loopStart_ = 0;
    int32_t loopCount_ = 0;
    bool loopable_ = false;
    uint32_t blockSize_ = 0, blockCount_ = 8, bufferSize_ = 0;
    uint64_t playedFrames_ = 0;
    std::atomic<int> state_{kStopped};
    bool manual_ = false;
};

struct StreamCommand {
    uint32_t flags = 0;
    CZnslStrFile* file = nullptr;
    // A caller's loader played instead of a file (the caller keeps it until the stream ends).
    CZnslStrLoader* loader = nullptr;
    uint32_t user = 0;
    ZnslPlayParams play;
    uint32_t stopFade = 0, stopCurve = 1;
    uint32_t pauseFade = 0, resumeFade = 0;
    float playerVolume = 1;
    uint32_t playerVolumeMs = 0;
    float streamVolume = 1;
    uint32_t streamVolumeMs = 0;
    float pitch = 0;
    uint32_t pitchMs = 0;
    float pan = 0;
    int32_t loopCount = 0;
};
enum : uint32_t {
    kCmdPlay = 1, kCmdStop = 2, kCmdPause = 4, kCmdResume = 8, kCmdPlayerVolume = 0x10, kCmdStreamVolume = 0x20,
    kCmdPitch = 0x40, kCmdPan = 0x80, kCmdLoopCount = 0x100, kCmdDuckChanged = 0x4000,
};

// Changed bits handed to the voice's notify callback.
enum : uint32_t { kVoiceStarted = 1, kVoiceEnded = 2, kVoicePaused = 4, kVoiceResumed = 8, kVoiceFadedOut = 0x10 };
using StreamVoiceNotify = void (*)(void* user, uint32_t changed);

class CZnslStreamVoice {
public:
    CZnslStreamVoice() = default;
    ~CZnslStreamVoice();
    // Starts the three threads unless the system steps manually; -4 on failure.
    int Create(CZnslSystem* system, uint8_t* ring, uint32_t ringBytes, uint32_t blockCount);
    void Destroy();

    // Hands a command over; false when an earlier one is still waiting.
    bool Submit(const StreamCommand& cmd);
    bool HasCommand() const;
    // One pass of each thread body (manual stepping runs them in this order).
    void SpoolerPass();
    void BufferPass();
    void WorkerPass(uint32_t tick);
    void RunPasses(uint32_t tick);

    uint32_t Status() const { return status_.load(); }
    void FillInfo(ZnslStreamInfo* info) const;
    float Level() const { return buffer_.Level(); }
    bool Idle() const;
    void SetNotify(StreamVoiceNotify fn, void* user, uint32_t mask);

    CZnslStreamBuffer& Buffer() { return buffer_; }
    CZnslSpooler& Spooler() { return spooler_; }

private:
    static uint32_t WorkerThread(void* self);
    static uint32_t BufferThread(void* self);
    static uint32_t SpoolerThread(void* self);
    static void OnBuffer(void* user, int code, int value);

    void DoPlay(const StreamCommand& cmd, uint32_t tick);
    void EndStream(bool failed);
    void ApplyGain();
    bool RampsRunning() const;

    CZnslSystem* system_ = nullptr;
    CZnslSpooler spooler_;
    CZnslVorbisStrLoader loader_;
    CZnslStrLoader* active_ = &loader_;  // the loader of the stream playing (a caller's, or loader_)
    CZnslStreamBuffer buffer_;
    mutable std::recursive_mutex lock_;
    ZnslEvent commandEvent_;
    ZnslEvent doneEvent_;
    zngl::CDX9SimpleThread* worker_ = nullptr;
    std::atomic<bool> quit_{false};
    std::atomic<bool> starting_{false};  // a play command taken and not yet started
    std::atomic<bool> bufferMessage_{false};
    bool manual_ = false;
    uint32_t blockCount_ = 8;
    bool hasCommand_ = false;
    StreamCommand command_;
    LinearRamp playerVolume_, pauseGain_, streamVolume_, pitch_;
    CurvedRamp startStop_;
    uint32_t lastTick_ = 0;
    bool tickValid_ = false;
    int duckKind_ = 0;  // 0 none, 1 ducked, 2 ducking
    bool muted_ = false;
    std::atomic<uint32_t> status_{0};
    uint32_t changed_ = 0;
    StreamVoiceNotify notify_ = nullptr;
    void* notifyUser_ = nullptr;
    uint32_t notifyMask_ = 3;
    uint32_t rate_ = 0;
    bool noPan_ = false;
    int panAttenuation_ = 0;
    StrLoaderInfo info_;
};

}  // namespace znsl
