/*
 * Plays long sounds in three stages: a spooler decodes from a loader into a byte ring, a stream
 * buffer copies blocks from the ring into a cyclic mixer buffer behind the play cursor, and a
 * voice turns commands into starts, fades, pauses and ends. Submit leaves one command for the
 * worker pass, which opens the loader, starts the spooler and then the buffer, in that order,
 * because the buffer waits for spooled data. Each stage runs in its own thread and sleeps on an
 * event; in manual mode RunPasses does the same work in the caller's thread. When the buffer stops
 * or fails it only changes its state and wakes the worker, which then shuts the stages down.
 */
#include "sound/znsl/StreamVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "sound/znsl/StrFile.h"

namespace znsl {
namespace {

// Upper limit for one read from the loader, so that data becomes available to the buffer in small
// steps while the ring is still filling.
constexpr uint32_t kSpoolChunk = 4096;
constexpr int kWaitTries = 200;  // x 10 ms: the longest wait for the spooler

}  // namespace

// ---- spooler ----

CZnslSpooler::~CZnslSpooler() = default;

bool CZnslSpooler::Start(CZnslStrLoader* loader, uint32_t startSample, uint32_t loopStartSample) {
    // Lock order is control_ before data_, here as in Stop and Pass. control_ guards the loader
    // and data_ guards the ring counters.
    std::lock_guard<std::mutex> control(control_);
    std::lock_guard<std::mutex> data(data_);
    loader_ = loader;
    const uint32_t align = std::max<uint32_t>(loader->GetBlockAlign(), 1);
    // The ring holds whole sample blocks only, so a wrap never splits one. A capacity of 131072
    // with an align of 6 gives 131070.
    size_ = capacity_ - capacity_ % align;
    writePos_ = 0;
    available_ = 0;
    loopStartSample_ = loopStartSample;
    emptyReads_ = 0;
    ended_.store(false);
    failed_.store(false);
    // Position 0 needs no seek because DoPlay has just opened the loader.
    if (startSample != 0 && loader->Seek(startSample) != kLoadOk) {
        // Both flags are set: failed_ tells the worker, and ended_ stops anyone waiting for data
        // that will not come.
        failed_.store(true);
        ended_.store(true);
        PushDiagnostic(kLoadDecodeError, owner, "stream seek to sample %u failed", startSample);
        return false;
    }
    wake.Set();
    return true;
}

void CZnslSpooler::Stop() {
    // Waits for a running Pass to finish its read. After Stop returns the spooler no longer uses
    // the loader, so the caller can close it.
    std::lock_guard<std::mutex> control(control_);
    std::lock_guard<std::mutex> data(data_);
    loader_ = nullptr;
    available_ = 0;
    writePos_ = 0;
}

uint32_t CZnslSpooler::Available() const {
    std::lock_guard<std::mutex> data(data_);
    return available_;
}

// Reads until the ring is full, the data ends or decoding fails, and returns whether anything was
// added. Only this function advances writePos_ while a stream runs, and control_ keeps two passes
// apart.
bool CZnslSpooler::Pass() {
    std::lock_guard<std::mutex> control(control_);
    if (loader_ == nullptr || ended_.load()) return false;
    bool added = false;
    const uint32_t align = std::max<uint32_t>(loader_->GetBlockAlign(), 1);
    for (;;) {
        uint32_t room, at;
        {
            std::lock_guard<std::mutex> data(data_);
            if (available_ >= size_) break;
            at = writePos_;
            // The smallest of free space, space up to the ring's end and one chunk cut down to
            // whole sample blocks: with an align of 6, 4096 becomes 4092.
            room = std::min({size_ - available_, size_ - writePos_, kSpoolChunk - kSpoolChunk % align});
        }
        uint32_t bytes = room;
        // Decoding happens without data_, so Take is not held up by a slow read. The bytes become
        // visible only when available_ grows below.
        const int r = loader_->Read(ring_ + at, &bytes);
        if (r != kLoadOk) {
            failed_.store(true);
            ended_.store(true);
            PushDiagnostic(kLoadDecodeError, owner, "stream decode error (%d)", r);
            break;
        }
        // The spooler goes on from the loop start even for a stream that does not loop. The stream
        // buffer counts bytes against the data length and stops taking at the end.
        if (bytes == 0) {
            // End of the data: go on from the loop start. Two empty reads in a row end the data.
            if (++emptyReads_ >= 2 || loader_->Seek(loopStartSample_) != kLoadOk) {
                ended_.store(true);
                PushDiagnostic(kLoadDecodeError, owner, "stream delivers no data at its loop start");
                break;
            }
            continue;
        }
        emptyReads_ = 0;
        added = true;
        std::lock_guard<std::mutex> data(data_);
        available_ += bytes;
        writePos_ = (writePos_ + bytes) % size_;
    }
    return added;
}

// Delivers all n bytes or none, so the buffer never gets part of a block.
bool CZnslSpooler::Take(uint8_t* dest, uint32_t n) {
    bool ok = false;
    {
        std::lock_guard<std::mutex> data(data_);
        if (available_ >= n && size_ != 0) {
            // The read position is derived from the write position and the fill. With size 1000,
            // writePos_ 100 and 300 available it is 800; taking 300 copies 200 from there and 100
            // from the ring's start.
            const uint32_t readPos = (writePos_ + size_ - available_) % size_;
            const uint32_t first = std::min(n, size_ - readPos);
            std::memcpy(dest, ring_ + readPos, first);
            std::memcpy(dest + first, ring_, n - first);
            available_ -= n;
            ok = true;
        }
    }
    // Wakes the spooler after a failed take as well, so it refills now and does not sleep out its
    // timeout.
    wake.Set();
    return ok;
}

// ---- stream buffer ----

void CZnslStreamBuffer::OnMixerNotify(void* user, int index) {
    // Called by the mixer. It only sets a flag and wakes the buffer's thread; the refill itself is
    // done in Pass.
    auto* self = static_cast<CZnslStreamBuffer*>(user);
    if (index >= 0) self->blockReached.store(true);
    else self->endReached.store(true);
    self->wake.Set();
}

void CZnslStreamBuffer::SetState(int s) {
    // The exchange makes sure a repeated state is not reported twice. The callback runs in the
    // thread that made the change, so it must stay short.
    const int old = state_.exchange(s);
    if (old != s && notify != nullptr) notify(notifyUser, 0, s);
}

void CZnslStreamBuffer::ReleaseMixerBuffer() {
    // Having no buffer is fine, so the failure paths and Stop can call this without checking.
    if (buffer_ == nullptr) return;
    CZnslBuffer* b = buffer_;
    buffer_ = nullptr;
    b->Stop();
    device_->ReleaseBuffer(b);
}

bool CZnslStreamBuffer::TakeBlock(uint8_t* dest, uint32_t bytes) { return spooler_->Take(dest, bytes); }

// Creates the mixer buffer and fills it from the spooler, but does not start it: Resume does that.
// The spooler must have been started for the same stream. Every failure after the creation
// releases the mixer buffer again.
int CZnslStreamBuffer::Start(CZnslDevice* device, CZnslSpooler* spooler, const WaveFormat& format, uint32_t dataLength,
                             uint32_t loopStartBytes, bool loopable, int32_t loopCount, uint32_t startByte,
                             uint32_t blockCount, bool manual) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ReleaseMixerBuffer();
    device_ = device;
    spooler_ = spooler;
    manual_ = manual;
    blockAlign_ = format.blockAlign;
    // A block is a fifth of a second cut down to a multiple of 256 frames. At 48000 Hz, 9600
    // becomes 9472 frames; with 4 bytes per frame that is 37888 bytes, and 8 blocks make a buffer
    // of 303104 bytes.
    uint32_t frames = format.sampleRate / 5;
    frames -= frames % 256;
    if (frames == 0) return kZnslBadArgument;
    blockSize_ = frames * blockAlign_;
    // A take needs a whole block in the ring at once, so a block larger than the ring could never
    // be delivered.
    if (blockSize_ > spooler->Size()) return kZnslBadArgument;
    blockCount_ = blockCount;
    bufferSize_ = blockCount_ * blockSize_;
    dataLength_ = dataLength;
    loopStart_ = loopStartBytes;
    loopable_ = loopable;
    BufferDesc desc;
    desc.format = format;
    desc.bytes = bufferSize_;
    desc.flags = kBufGlobalFocus | kBufCtrlVolume | kBufCtrlNotify | kBufCtrlFrequency | kBufCtrlPan;
    buffer_ = device->CreateBuffer(desc);
    if (buffer_ == nullptr) return kZnslDeviceFailed;
    uint32_t offsets[20];
    // One notification at the start of each block: when the cursor enters a block, the one before
    // it is due for a refill.
    for (uint32_t i = 0; i < blockCount_; ++i) offsets[i] = i * blockSize_;
    buffer_->SetNotifications(offsets, static_cast<int>(blockCount_), &CZnslStreamBuffer::OnMixerNotify, this);
    blockReached.store(false);
    endReached.store(false);

    // Wait (at most 2 s) for the ring to fill, or for the spooler to give up.
    for (int i = 0; i < kWaitTries && !spooler->Full() && !spooler->Ended(); ++i) {
        // In manual mode no thread fills the ring, so this loop runs the pass itself, four times
        // at most.
        if (manual) spooler->Pass();
        else platform::SleepMs(10);
        if (manual && i > 2) break;
    }
    if (spooler->Available() == 0) {
        ReleaseMixerBuffer();
        return kZnslDeviceFailed;
    }
    // Loops still to come: -1 means without end, and data without a loop gets 0 whatever the
    // caller asked for.
    loopCount_ = loopable_ ? loopCount : 0;
    ending = false;
    endMarked = false;
    wrapsAhead = 0;
    writePos = 0;
    prevPlay = 0;
    writtenAhead = bufferSize_;
    // playedDataPos follows what has been heard and readPos what has been copied into the mixer
    // buffer. Both are byte positions in the data, and readPos starts one full buffer ahead.
    playedDataPos = startByte;
    playedFrames_ = 0;
    readPos = playedDataPos + bufferSize_;
    if (readPos >= dataLength_) {
        if (loopCount_ == 0) {
            // The data ends inside the first fill. With 1000 bytes of data, start 700 and a buffer
            // of 500, only 300 bytes are written and the stream is already ending.
            writtenAhead = dataLength_ - startByte;
            readPos = dataLength_;
            ending = true;
        } else {
            if (loopCount_ != -1) --loopCount_;
            // The same numbers with a loop start of 200: 1200 wraps to 200 and lands at 400, which
            // is 300 bytes to the end and 200 more from the loop start. wrapsAhead notes that the
            // playback still has this wrap before it.
            readPos = readPos % dataLength_ + loopStart_;
            wrapsAhead = 1;
        }
    }
    uint8_t* base = nullptr;
    uint32_t n = 0;
    if (buffer_->Lock(0, bufferSize_, &base, &n, nullptr, nullptr) != kMixOk) {
        // A lost buffer cannot be locked, so it is restored and tried once more.
        buffer_->Restore();
        if (buffer_->Lock(0, bufferSize_, &base, &n, nullptr, nullptr) != kMixOk) {
            ReleaseMixerBuffer();
            return kZnslDeviceFailed;
        }
    }
    uint32_t filled = 0;
    while (filled < writtenAhead) {
        // Filled block by block, because the mixer buffer may be larger than the spooler ring and
        // the spooler must be able to refill in between.
        const uint32_t want = std::min(blockSize_, writtenAhead - filled);
        int tries = 0;
        while (!TakeBlock(base + filled, want)) {
            if (++tries > kWaitTries || spooler->Ended()) break;
            if (manual) spooler->Pass();
            else platform::SleepMs(10);
        }
        if (tries > kWaitTries || (tries > 0 && spooler->Ended() && spooler->Available() < want)) {
            // The data ran out early: end with what is there.
            writtenAhead = filled;
            ending = true;
            break;
        }
        filled += want;
    }
    // The rest is silenced, since the mixer would otherwise play whatever the new buffer contains.
    std::memset(base + writtenAhead, 0, bufferSize_ - writtenAhead);
    buffer_->Unlock();
    if (writtenAhead == 0) {
        ReleaseMixerBuffer();
        return kZnslDeviceFailed;
    }
    return kZnslOk;
}

void CZnslStreamBuffer::Stop() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ReleaseMixerBuffer();
    // Cleared after the release, because stopping the mixer buffer may itself have raised these
    // flags.
    endReached.store(false);
    blockReached.store(false);
    if (state_.load() != kFailed) SetState(kStopped);
}

void CZnslStreamBuffer::Pause() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ == nullptr || state_.load() != kPlaying) return;
    // Stop without the stop notification ending the stream.
    StreamBufferNotify keep = notify;
    (void)keep;
    buffer_->SetNotifications(nullptr, 0, nullptr, nullptr);
    buffer_->Stop();
    // The block notifications were removed for the stop and must be set again, or no block would
    // be refilled after Resume.
    uint32_t offsets[20];
    for (uint32_t i = 0; i < blockCount_; ++i) offsets[i] = i * blockSize_;
    buffer_->SetNotifications(offsets, static_cast<int>(blockCount_), &CZnslStreamBuffer::OnMixerNotify, this);
    SetState(kPaused);
}

void CZnslStreamBuffer::Resume() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ == nullptr) return;
    // Stopped is accepted as well as paused because DoPlay uses this call to begin a stream that
    // Start has just filled.
    if (state_.load() == kPaused || state_.load() == kStopped) {
        if ((buffer_->Status() & CZnslBuffer::kLost) != 0) buffer_->Restore();
        buffer_->Play(true);
        SetState(kPlaying);
    }
}

void CZnslStreamBuffer::SetVolume(int volume) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ != nullptr) buffer_->SetVolume(volume);
}

void CZnslStreamBuffer::SetFrequency(uint32_t hz) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Strong pitch changes are held within the range of 100 to 200000 Hz.
    if (buffer_ != nullptr) buffer_->SetFrequency(std::clamp<uint32_t>(hz, 100, 200000));
}

void CZnslStreamBuffer::SetPan(int pan) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ != nullptr) buffer_->SetPan(pan);
}

// Refills the blocks that playback has left, oldest first, and keeps the played position up to
// date. The caller supplies the cursors for the first round; later rounds read them again because
// time has passed. False means the mixer buffer is missing or cannot be locked, and Pass then
// marks the stream as failed.
bool CZnslStreamBuffer::WritePass(uint32_t play, uint32_t write) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ == nullptr) return false;
    bool wroteOne = false;
    bool first = true;
    for (;;) {
        if (!first) buffer_->GetCurrentPosition(&play, &write);
        first = false;
        // A block is written only when neither the play nor the write cursor is in it, as the
        // mixer may already be reading there.
        auto inBlock = [&](uint32_t c) { return c >= writePos && c < writePos + blockSize_; };
        if (inBlock(play) || inBlock(write)) break;
        // Allows for the cursor having wrapped: from 900 to 100 in a buffer of 1000 is 200 bytes.
        uint32_t played = play > prevPlay ? play - prevPlay : play + bufferSize_ - prevPlay;
        // Limited to the real data in the buffer, so that silence written after an underrun or
        // past the end does not count as played data.
        played = std::min(played, writtenAhead);
        prevPlay = play;
        writtenAhead -= played;
        playedFrames_ += played / blockAlign_;
        playedDataPos += played;
        if (playedDataPos >= dataLength_) {
            // The end of the data ends the stream only after the last wrap the writes took
            // (a loop shorter than the buffer is written to its end before the play gets there).
            if (ending && wrapsAhead == 0) {
                playedDataPos = dataLength_;
                endMarked = true;
                // The notifications go before the stop, so that the stop itself is not reported as
                // an event. The state change below is what tells the voice.
                buffer_->SetNotifications(nullptr, 0, nullptr, nullptr);
                buffer_->Stop();
                SetState(kStopped);
                return true;
            }
            // Playback has crossed the loop end. With 1000 bytes of data and a loop start of 200,
            // a position of 1050 becomes 250.
            playedDataPos = playedDataPos % dataLength_ + loopStart_;
            if (wrapsAhead > 0) --wrapsAhead;
            if (notify != nullptr) notify(notifyUser, 2, 0);
        }
        uint8_t* block = nullptr;
        uint32_t n = 0;
        if (buffer_->Lock(writePos, blockSize_, &block, &n, nullptr, nullptr) != kMixOk) return false;
        uint32_t take;
        if (readPos + blockSize_ < dataLength_) {
            take = blockSize_;
        } else if (loopable_ && loopCount_ != 0) {
            if (loopCount_ != -1) --loopCount_;
            if (notify != nullptr) notify(notifyUser, 4, 0);
            // A whole block is taken across the loop end, because the spooler has already put the
            // loop start right behind the end in its ring.
            take = blockSize_;
        } else {
            // Only the remainder of the data is taken. Once readPos stands at the end this is 0,
            // and silence is written behind the data until playback has reached the end.
            take = dataLength_ > readPos ? dataLength_ - readPos : 0;
            ending = true;
        }
        if (!TakeBlock(block, take)) {
            if (wroteOne) {
                // At least one block was refilled in this pass, so the missing data can wait for
                // the next notification. writePos still points at this block.
                buffer_->Unlock();
                break;
            }
            // Nothing is ready for a block that is due now, so silence replaces the old sound
            // there. readPos does not move, and the data is played late rather than skipped.
            std::memset(block, 0, blockSize_);
        } else {
            // Clears the part behind the last data; with a full block there is nothing to clear.
            std::memset(block + take, 0, blockSize_ - take);
            readPos += take;
            // A loop taken by data that ends exactly on the block's end goes on from the loop
            // start as well; the last take of an ending stream stays at the data's end.
            if (!ending && readPos >= dataLength_) {
                readPos = readPos % dataLength_ + loopStart_;
                ++wrapsAhead;
            }
            writtenAhead += take;
        }
        buffer_->Unlock();
        wroteOne = true;
        writePos = (writePos + blockSize_) % bufferSize_;
        // Stops when the buffer is full again or the last data has been written.
        if (ending || writtenAhead >= bufferSize_) break;
    }
    return true;
}

void CZnslStreamBuffer::Pass() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (endReached.exchange(false) && endMarked) {
        ReleaseMixerBuffer();
        if (state_.load() != kStopped && state_.load() != kFailed) SetState(kStopped);
        return;
    }
    // The status is read on every wake while playing: a buffer the device took away stops
    // without a block notification, so its loss shows only here. The write pass restores it.
    const bool lost = buffer_ != nullptr && state_.load() == kPlaying && (buffer_->Status() & CZnslBuffer::kLost) != 0;
    // The flag is cleared before the work, so a notification arriving during the pass leads to
    // another one.
    const bool block = blockReached.exchange(false);
    if ((block || lost) && buffer_ != nullptr && (state_.load() == kPlaying || state_.load() == kPaused)) {
        if ((buffer_->Status() & CZnslBuffer::kLost) != 0) {
            buffer_->Restore();
            uint8_t* base = nullptr;
            uint32_t n = 0;
            if (buffer_->Lock(0, bufferSize_, &base, &n, nullptr, nullptr) == kMixOk) {
                // A restored buffer has no defined content, so it is silenced first; the write
                // pass then puts new data in.
                std::memset(base, 0, bufferSize_);
                buffer_->Unlock();
            }
            // A paused stream is restored but stays silent until Resume.
            if (state_.load() == kPlaying) buffer_->Play(true);
        }
        uint32_t play = 0, write = 0;
        buffer_->GetCurrentPosition(&play, &write);
        if (!WritePass(play, write)) {
            // Changing the state to failed wakes the worker through OnBuffer, and the worker ends
            // the stream.
            ReleaseMixerBuffer();
            SetState(kFailed);
        }
    }
}

// Adds the distance the cursor has moved since the last write pass to the played position, without
// changing any state. With 900 played, 300 further, 1000 bytes of data and a loop start of 200 the
// result is byte 400, or frame 100 at 4 bytes per frame. It divides by blockAlign_, so a stream
// must have been started.
uint64_t CZnslStreamBuffer::PositionInData() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    uint32_t dist = 0;
    if (buffer_ != nullptr) {
        uint32_t play = 0, write = 0;
        buffer_->GetCurrentPosition(&play, &write);
        dist = play >= prevPlay ? play - prevPlay : play + bufferSize_ - prevPlay;
        dist = std::min(dist, writtenAhead);
    }
    uint64_t pos = static_cast<uint64_t>(playedDataPos) + dist;
    if (pos >= dataLength_ && dataLength_ != 0) {
        pos = ending && wrapsAhead == 0 ? dataLength_ : pos % dataLength_ + loopStart_;
    }
    return pos / blockAlign_;
}

// Mean absolute sample value of the block under the play cursor, treating the data as 16-bit.
// Samples of plus and minus 16384 give 0.5. Without a buffer, or if it cannot be locked, the level
// is 0.
float CZnslStreamBuffer::Level() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer_ == nullptr || blockSize_ == 0) return 0.0f;
    uint32_t play = 0, write = 0;
    buffer_->GetCurrentPosition(&play, &write);
    const uint32_t start = play - play % blockSize_;
    uint8_t* p = nullptr;
    uint32_t n = 0;
    if (buffer_->Lock(start, blockSize_, &p, &n, nullptr, nullptr) != kMixOk) return 0.0f;
    double sum = 0;
    const uint32_t samples = n / 2;
    for (uint32_t i = 0; i < samples; ++i) {
        int16_t s;
        std::memcpy(&s, p + 2 * i, 2);
        sum += std::abs(static_cast<int>(s));
    }
    buffer_->Unlock();
    return samples == 0 ? 0.0f : static_cast<float>(sum / samples / 32768.0);
}

// ---- voice ----

CZnslStreamVoice::~CZnslStreamVoice() { Destroy(); }

int CZnslStreamVoice::Create(CZnslSystem* system, uint8_t* ring, uint32_t ringBytes, uint32_t blockCount) {
    system_ = system;
    manual_ = system->Manual();
    blockCount_ = blockCount;
    spooler_.Init(ring, ringBytes);
    spooler_.owner = this;
    buffer_.notify = &CZnslStreamVoice::OnBuffer;
    // Must be set before the threads start, since a state change calls notify with this pointer.
    buffer_.notifyUser = this;
    playerVolume_.Jump(1.0f);
    pauseGain_.Jump(1.0f);
    streamVolume_.Jump(1.0f);
    pitch_.Jump(0.0f);
    startStop_.Set(1.0f, 1.0f, 0, 1);
    // Manual mode has no threads: nothing moves until RunPasses is called.
    if (manual_) return kZnslOk;
    worker_ = new zngl::CDX9SimpleThread();
    buffer_.thread = new zngl::CDX9SimpleThread();
    spooler_.thread = new zngl::CDX9SimpleThread();
    // The buffer's thread has the highest priority of the three, because a late refill would make
    // the cyclic buffer repeat old blocks. The spooler can lag by as much as its ring holds.
    const bool ok = worker_->Start(&WorkerThread, this, 0x10000, static_cast<int>(zngl::ThreadPriority::AboveNormal),
                                   "ZnslVoice") &&
                    buffer_.thread->Start(&BufferThread, this, 0x10000,
                                          static_cast<int>(zngl::ThreadPriority::TimeCritical), "ZnslBuffer") &&
                    spooler_.thread->Start(&SpoolerThread, this, 0x10000,
                                           static_cast<int>(zngl::ThreadPriority::Highest), "ZnslSpooler");
    if (!ok) {
        // Also ends the threads that did start.
        Destroy();
        return kZnslDeviceFailed;
    }
    return kZnslOk;
}

// Can be called more than once: the destructor calls it again after an explicit call, and by then
// the thread pointers are null and the duck count has been returned.
void CZnslStreamVoice::Destroy() {
    // Each quit flag is set before its event, so a thread woken by the event sees it.
    quit_.store(true);
    commandEvent_.Set();
    buffer_.quit.store(true);
    buffer_.wake.Set();
    spooler_.quit.store(true);
    spooler_.wake.Set();
    for (zngl::CDX9SimpleThread** t : {&worker_, &buffer_.thread, &spooler_.thread}) {
        if (*t != nullptr) {
            (*t)->Wait();
            delete *t;  // made without an allocator: its owner deletes it
            *t = nullptr;
        }
    }
    // The stages are shut down only after the threads are gone, so no pass can be using them.
    buffer_.Stop();
    spooler_.Stop();
    active_->Close();
    active_ = &loader_;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // A command the worker never took still owns its file reference.
    if (hasCommand_ && (command_.flags & kCmdPlay) != 0 && command_.file != nullptr) command_.file->Release();
    hasCommand_ = false;
    if (duckKind_ == 2 && system_ != nullptr) system_->duckChange.fetch_sub(1);
    duckKind_ = 0;
}

uint32_t CZnslStreamVoice::WorkerThread(void* p) {
    auto* self = static_cast<CZnslStreamVoice*>(p);
    while (!self->quit_.load()) {
        // Running ramps need a gain update about every 30 ms; otherwise 100 ms is enough, as a new
        // command sets the event at once.
        self->commandEvent_.Wait(self->RampsRunning() ? 30 : 100);
        if (self->quit_.load()) break;
        self->WorkerPass(platform::NowMs());
    }
    return 0;
}

uint32_t CZnslStreamVoice::BufferThread(void* p) {
    auto* self = static_cast<CZnslStreamVoice*>(p);
    while (!self->buffer_.quit.load()) {
        // The timeout lets Pass check for a lost buffer even when no notification comes.
        self->buffer_.wake.Wait(250);
        if (self->buffer_.quit.load()) break;
        self->buffer_.Pass();
    }
    return 0;
}

uint32_t CZnslStreamVoice::SpoolerThread(void* p) {
    auto* self = static_cast<CZnslStreamVoice*>(p);
    while (!self->spooler_.quit.load()) {
        // Normally woken by Start or Take; the timeout only covers a quiet ring.
        self->spooler_.wake.Wait(100);
        if (self->spooler_.quit.load()) break;
        self->spooler_.Pass();
    }
    return 0;
}

void CZnslStreamVoice::OnBuffer(void* user, int code, int value) {
    auto* self = static_cast<CZnslStreamVoice*>(user);
    // Only records the message, because ending the stream here would call back into the buffer in
    // the middle of its state change. Codes other than 0, such as the loop messages 2 and 4, are
    // ignored.
    if (code == 0 && (value == CZnslStreamBuffer::kStopped || value == CZnslStreamBuffer::kFailed)) {
        self->bufferMessage_.store(true);
        self->commandEvent_.Set();
    }
}

bool CZnslStreamVoice::Submit(const StreamCommand& cmd) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // There is room for one command. On false the caller keeps the command and the file reference
    // in it; on true the voice owns both.
    if (hasCommand_) return false;
    command_ = cmd;
    hasCommand_ = true;
    // A failure stays visible in the status until the next command is accepted.
    status_.fetch_and(~kStreamFailed);
    commandEvent_.Set();
    return true;
}

bool CZnslStreamVoice::HasCommand() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return hasCommand_;
}

void CZnslStreamVoice::SetNotify(StreamVoiceNotify fn, void* user, uint32_t mask) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    notify_ = fn;
    notifyUser_ = user;
    notifyMask_ = mask;
}

bool CZnslStreamVoice::RampsRunning() const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return playerVolume_.Running() || pauseGain_.Running() || streamVolume_.Running() || pitch_.Running() ||
           startStop_.Running();
}

// The status alone is not enough: a play may still wait as a command or be in the middle of
// starting.
bool CZnslStreamVoice::Idle() const {
    return (status_.load() & (kStreamPlaying | kStreamPaused)) == 0 && !HasCommand() && !starting_.load();
}

void CZnslStreamVoice::EndStream(bool failed) {
    // Runs from consumer to source: the buffer stops taking, the spooler stops reading, and only
    // then is the loader closed.
    buffer_.Stop();
    spooler_.Stop();
    active_->Close();
    // Back to the voice's own loader, so that a loader supplied by the caller is not touched
    // again.
    active_ = &loader_;
    // Only a stream of kind 2 raised the count in DoPlay, so only that kind lowers it; resetting
    // the kind prevents a second decrement.
    if (duckKind_ == 2) system_->duckChange.fetch_sub(1);
    duckKind_ = 0;
    uint32_t s = status_.load() & ~(kStreamPlaying | kStreamPaused | kStreamPausedByPause | kStreamStopping |
                                    kStreamLooping | 0x1000u | 0x2000u);
    if (failed) s |= kStreamFailed;
    status_.store(s);
    // Keeps the present value as both start and target, so no fade goes on after the end.
    startStop_.Set(startStop_.value, startStop_.value, 0, 1);
    changed_ |= kVoiceEnded;
}

void CZnslStreamVoice::ApplyGain() {
    // The factors multiply: a player volume of 0.5 and a stream volume of 0.5 give 0.25, and pause
    // and start-stop fades scale that further.
    float g = playerVolume_.value * streamVolume_.value * pauseGain_.value * startStop_.value;
    if (duckKind_ == 1) g *= system_->DuckGain();
    int vol = muted_ ? kVolumeSilent : GainToVolume(g);
    // Pan attenuation is added on the mixer's volume scale. A silent voice is left alone, and the
    // clamp keeps the sum within the mixer's range.
    if (vol > kVolumeSilent) vol = std::clamp(vol + panAttenuation_, kVolumeSilent, 0);
    buffer_.SetVolume(vol);
    if (rate_ != 0) buffer_.SetFrequency(ScaledRate(rate_, static_cast<uint32_t>(PitchToFactor(pitch_.value))));
}

// Runs in the worker pass and may block while the buffer waits for data. Each failure goes through
// EndStream(true), so no stage is left half started.
void CZnslStreamVoice::DoPlay(const StreamCommand& cmd, uint32_t tick) {
    if ((status_.load() & (kStreamPlaying | kStreamPaused)) != 0) EndStream(false);
    // A replaced stream reports no end of its own; the listener gets only the start of the new
    // one, or an end if that start fails.
    changed_ &= ~kVoiceEnded;
    CZnslStrFile* file = cmd.file;
    active_ = cmd.loader != nullptr ? cmd.loader : &loader_;
    const int r = active_->Open(file, 0);
    if (file != nullptr) file->Release();  // the loader holds its own reference
    if (r != kLoadOk) {
        PushDiagnostic(kZnslBadArgument, this, "stream refused: %s",
                       cmd.loader != nullptr ? "the caller's loader failed" : loader_.LastError());
        EndStream(true);
        return;
    }
    info_ = active_->GetInfo();
    const uint32_t length = active_->GetLength();
    const uint32_t unit = cmd.play.flags & kPlayStartUnitMask;
    uint64_t start = 0;
    // Computed in 64 bits, since 100000 ms at 48000 Hz already gives a product above 32 bits. 1500
    // ms at that rate is sample 72000.
    if (unit == kPlayStartMs) start = static_cast<uint64_t>(cmd.play.start.startSamples) * info_.sampleRate / 1000;
    else if (unit == kPlayStartFraction) {
        const float f = std::clamp(cmd.play.start.startFraction, 0.0f, 1.0f);
        // Scaled by 9999/10000 so that a fraction of 1 still falls before the end: for 100000
        // samples it gives 99990.
        start = static_cast<uint64_t>(static_cast<double>(f) * 9999 / 10000 * length);
    } else start = cmd.play.start.startSamples;
    // A start beyond the end begins at the first sample and is not an error.
    if (start >= length) start = 0;
    const uint32_t align = active_->GetBlockAlign();
    if (!spooler_.Start(active_, static_cast<uint32_t>(start), active_->GetLoopStart())) {
        EndStream(true);
        return;
    }
    // The buffer counts in bytes, hence the factor align for the start and loop positions.
    const int br = buffer_.Start(&system_->device, &spooler_, active_->GetFormat(), active_->GetLengthBytes(),
                                 active_->GetLoopStart() * align, active_->HasLoop(), cmd.play.loopCount,
                                 static_cast<uint32_t>(start) * align, blockCount_, manual_);
    if (br != kZnslOk) {
        PushDiagnostic(br, this, br == kZnslBadArgument ? "stream block larger than the spooler ring"
                                                        : "stream delivered no data in time");
        EndStream(true);
        return;
    }
    rate_ = active_->GetFormat().sampleRate;
    noPan_ = (cmd.play.flags & kPlayNoPan) != 0;
    panAttenuation_ = noPan_ ? 0 : PanToMixer(0.0).attenuation;
    if (cmd.play.fadeInMs != 0) startStop_.Set(0.0f, 1.0f, std::min<uint32_t>(cmd.play.fadeInMs, 30000), cmd.play.fadeCurve);
    else startStop_.Set(1.0f, 1.0f, 0, 1);
    if ((cmd.play.flags & kPlayVolumeValid) != 0) streamVolume_.Jump(cmd.play.volume);
    if ((cmd.play.flags & kPlayPitchValid) != 0) pitch_.Jump(cmd.play.pitch);
    streamVolume_.Evaluate(tick);
    pitch_.Evaluate(tick);
    // An earlier pause may have left this gain at 0, which would silence the new stream.
    pauseGain_.Jump(1.0f);
    pauseGain_.Evaluate(tick);
    // Kind 2 lowers others and is counted in the system; kind 1 is itself lowered in ApplyGain.
    // With both flags set, kind 2 wins.
    duckKind_ = (cmd.play.flags & kPlayStreamDucking) != 0 ? 2 : (cmd.play.flags & kPlayStreamDucked) != 0 ? 1 : 0;
    if (duckKind_ == 2) system_->duckChange.fetch_add(1);
    // Applied before playback begins, so the first samples already have the right volume.
    ApplyGain();
    uint32_t s = kStreamPlaying | (active_->HasLoop() && cmd.play.loopCount != 0 ? kStreamLooping : 0u);
    if ((cmd.play.flags & kPlayPaused) != 0) {
        s = kStreamPaused | (s & kStreamLooping);
        status_.store(s);
        // Started and paused at once, because Pause acts only on a playing buffer and a later
        // resume expects the paused state.
        buffer_.Resume();
        buffer_.Pause();
    } else {
        status_.store(s);
        buffer_.Resume();
    }
    changed_ |= kVoiceStarted;
}

// One step of the voice: take the command, react to the buffer and spooler, advance the ramps,
// complete pauses and stop fades, then notify. The order matters, because later parts act on the
// status set by earlier ones.
void CZnslStreamVoice::WorkerPass(uint32_t tick) {
    StreamCommand cmd;
    bool have = false;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (hasCommand_) {
            cmd = command_;
            // The slot is free from here, and starting_ is set under the same lock, so a play is
            // always covered by one of the two marks until DoPlay is done.
            hasCommand_ = false;
            have = true;
            // Until the play has started (the spooler may take a while) the voice reports it pending.
            if ((cmd.flags & kCmdPlay) != 0) starting_.store(true);
        }
    }
    // Zero on the first pass, which has no earlier tick. The unsigned difference stays right when
    // the clock wraps.
    const uint32_t step = tickValid_ ? tick - lastTick_ : 0;
    lastTick_ = tick;
    tickValid_ = true;
    if (have) {
        // The play comes first, so that stop, pause and volume flags in the same command act on
        // the new stream.
        if ((cmd.flags & kCmdPlay) != 0) DoPlay(cmd, tick);
        starting_.store(false);
        const bool active = (status_.load() & (kStreamPlaying | kStreamPaused)) != 0;
        if ((cmd.flags & kCmdStop) != 0 && active) {
            if (cmd.stopFade == 0) {
                EndStream(false);
            } else {
                // The stream keeps playing during the fade; the check near the end of the pass
                // ends it once the value has reached zero.
                startStop_.Set(startStop_.value, 0.0f, cmd.stopFade, static_cast<int>(cmd.stopCurve));
                status_.fetch_or(kStreamStopping);
            }
        }
        if ((cmd.flags & kCmdPause) != 0 && active && (status_.load() & kStreamPaused) == 0) {
            pauseGain_.Set(pauseGain_.value, 0.0f, cmd.pauseFade);
            pauseGain_.Evaluate(tick);
            // 0x1000 marks a pause whose fade is still running and 0x2000 a resume fade. The
            // buffer is paused only when the fade is over; with fade 0 that happens later in this
            // same pass.
            status_.fetch_or(0x1000u);
            status_.fetch_and(~0x2000u);
        }
        if ((cmd.flags & kCmdResume) != 0 && (status_.load() & kStreamPaused) != 0) {
            buffer_.Resume();
            pauseGain_.Set(pauseGain_.value, 1.0f, cmd.resumeFade);
            pauseGain_.Evaluate(tick);
            status_.store((status_.load() & ~(kStreamPaused | kStreamPausedByPause | 0x1000u)) | kStreamPlaying | 0x2000u);
            changed_ |= kVoiceResumed;
        }
        if ((cmd.flags & kCmdPlayerVolume) != 0) {
            // Starts from the current value, so a change in the middle of a fade makes no jump.
            // This applies without a running stream too.
            playerVolume_.Set(playerVolume_.value, cmd.playerVolume, cmd.playerVolumeMs);
            playerVolume_.Evaluate(tick);
        }
        if ((cmd.flags & kCmdStreamVolume) != 0) {
            streamVolume_.Set(streamVolume_.value, cmd.streamVolume, cmd.streamVolumeMs);
            streamVolume_.Evaluate(tick);
        }
        if ((cmd.flags & kCmdPitch) != 0) {
            pitch_.Set(pitch_.value, cmd.pitch, cmd.pitchMs);
            pitch_.Evaluate(tick);
        }
        if ((cmd.flags & kCmdPan) != 0 && !noPan_) {
            const PanValue pv = PanToMixer(cmd.pan);
            buffer_.SetPan(pv.pan);
            panAttenuation_ = pv.attenuation;
        }
        if ((cmd.flags & kCmdLoopCount) != 0) buffer_.SetLoopCount(cmd.loopCount);
        doneEvent_.Set();
    }
    if (bufferMessage_.exchange(false)) {
        // The state is read again because EndStream causes such a message itself. If a new stream
        // has started since, the buffer is playing and the old message has no effect.
        const int st = buffer_.State();
        if (st == CZnslStreamBuffer::kStopped && (status_.load() & kStreamPlaying) != 0) EndStream(false);
        else if (st == CZnslStreamBuffer::kFailed) {
            PushDiagnostic(kZnslDeviceFailed, this, "stream buffer failed");
            EndStream(true);
        }
    }
    // After a decode error the stream goes on until the ring is drained, so what was decoded
    // before the error still reaches the buffer.
    if (spooler_.Failed() && (status_.load() & (kStreamPlaying | kStreamPaused)) != 0 &&
        (status_.load() & kStreamFailed) == 0 && spooler_.Available() == 0) {
        EndStream(true);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        playerVolume_.Evaluate(tick);
        streamVolume_.Evaluate(tick);
        pitch_.Evaluate(tick);
        pauseGain_.Evaluate(tick);
        startStop_.Step(step);
    }
    const uint32_t s = status_.load();
    if ((s & 0x1000u) != 0 && !pauseGain_.Running()) {
        playerVolume_.Freeze(tick);
        streamVolume_.Freeze(tick);
        pitch_.Freeze(tick);
        buffer_.Pause();
        status_.store((s & ~(0x1000u | kStreamPlaying)) | kStreamPaused | kStreamPausedByPause);
        changed_ |= kVoicePaused;
    }
    if ((s & 0x2000u) != 0 && !pauseGain_.Running()) status_.fetch_and(~0x2000u);
    if ((status_.load() & (kStreamPlaying | kStreamPaused)) != 0) ApplyGain();
    // A small threshold is used instead of a comparison with exactly 0, as the faded value is a
    // float.
    if ((status_.load() & kStreamStopping) != 0 && !startStop_.Running() && startStop_.value < 0.00001f) {
        EndStream(false);
        changed_ |= kVoiceFadedOut;
    }
    uint32_t changed = changed_;
    changed_ = 0;
    StreamVoiceNotify fn;
    void* user;
    uint32_t mask;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        // The callback is copied under the lock but called outside it, so it can call functions
        // that take the voice's or the player's lock without holding up other threads.
        fn = notify_;
        user = notifyUser_;
        mask = notifyMask_;
    }
    if (fn != nullptr && (changed & mask) != 0) fn(user, changed & mask);
}

void CZnslStreamVoice::SpoolerPass() { spooler_.Pass(); }
void CZnslStreamVoice::BufferPass() { buffer_.Pass(); }

// Follows the data: new bytes are spooled, then copied to the mixer, and the worker sees the
// resulting state in the same round.
void CZnslStreamVoice::RunPasses(uint32_t tick) {
    SpoolerPass();
    BufferPass();
    WorkerPass(tick);
}

void CZnslStreamVoice::FillInfo(ZnslStreamInfo* info) const {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    info->status = status_.load();
    // A play that is waiting or still starting reports 3, whatever the previous stream's status
    // was.
    if ((hasCommand_ && (command_.flags & kCmdPlay) != 0) || starting_.load()) info->status = 3;
    info->playerVolume = playerVolume_.value;
    info->streamVolume = streamVolume_.value;
    info->pitch = pitch_.value;
    info->loopsLeft = buffer_.LoopsLeft();
    const uint32_t size = spooler_.Size();
    // Rounded down to four decimals, so 100000 of 131072 bytes gives 0.7629 and 1 appears only for
    // a full ring.
    info->spoolerFill = size == 0 ? 0.0f : std::floor(10000.0f * spooler_.Available() / size) / 10000.0f;
    // Asked only while a stream is active, because the position needs the block align set by the
    // buffer's Start.
    const uint64_t pos = (status_.load() & (kStreamPlaying | kStreamPaused)) != 0 ? buffer_.PositionInData() : 0;
    info->positionSamples = pos;
    info->position = info_.length == 0 ? 0.0f : std::floor(10000.0f * static_cast<float>(pos) / info_.length) / 10000.0f;
    info->loader.kind = info_.kind;
    info->loader.channels = info_.channels;
    info->loader.sampleRate = info_.sampleRate;
    info->loader.length = info_.length;
    info->loader.loopStart = info_.loopStart;
    info->loader.lastSample = info_.lastSample;
}

}  // namespace znsl
