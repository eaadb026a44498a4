/*
 * Takes one stream of a movie file through demuxer, codec and conversion, and hands out the
 * picture due at a time or 16-bit samples. Open sets up the FFmpeg objects and, for video, starts
 * a worker thread; NextFrame feeds packets and takes out frames for both kinds of stream. DecodeTo
 * moves frames from `pending` to `current` as they fall due, then asks the worker for the next
 * one, and waits for the worker before it touches what they share. ReadPcm decodes on the caller's
 * thread and copies samples out of `current`.
 */
#include "startup/movie/MovieDecoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "startup/movie/FfmpegApi.h"

namespace movie {
namespace {

// Consecutive decode failures after which the decoder gives up.
constexpr int kMaxDecodeErrors = 16;
// A wanted time this far past the current picture is reached by seeking, not decoding.
constexpr int32_t kSeekAheadMs = 2000;

// Clamping comes first because decoded floats may lie outside -1 to 1 and would not fit 16 bits.
// 1.0 gives 32767, -1.0 gives -32767, 0.5 gives 16383.
int16_t ToS16(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(v * 32767.0f);
}

// The forms of samples the decoders give: planar (one plane per channel) or interleaved.
bool KnownSampleForm(AVSampleFormat f) {
    switch (f) {
        case AV_SAMPLE_FMT_FLTP: case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_S16P: case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S32P: case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_DBLP: case AV_SAMPLE_FMT_DBL: return true;
        default: return false;
    }
}

// Planar samples go through extended_data because `data` has room for only eight plane pointers.
// For interleaved ones `channels` must be the stream's own count, not the output's: with 6
// channels, sample 10 of channel 1 is element 61.
template <class T>
T Sample(const AVFrame* f, bool planar, int channels, int s, int c) {
    return planar ? reinterpret_cast<const T*>(f->extended_data[c])[s]
                  : reinterpret_cast<const T*>(f->data[0])[s * channels + c];
}

// Sample s of channel c as 16 bits.
int16_t SampleAt(const AVFrame* f, AVSampleFormat fmt, int channels, int s, int c) {
    switch (fmt) {
        case AV_SAMPLE_FMT_FLTP: return ToS16(Sample<float>(f, true, channels, s, c));
        case AV_SAMPLE_FMT_FLT: return ToS16(Sample<float>(f, false, channels, s, c));
        case AV_SAMPLE_FMT_S16P: return Sample<int16_t>(f, true, channels, s, c);
        case AV_SAMPLE_FMT_S16: return Sample<int16_t>(f, false, channels, s, c);
        case AV_SAMPLE_FMT_S32P: return static_cast<int16_t>(Sample<int32_t>(f, true, channels, s, c) >> 16);
        case AV_SAMPLE_FMT_S32: return static_cast<int16_t>(Sample<int32_t>(f, false, channels, s, c) >> 16);
        case AV_SAMPLE_FMT_DBLP: return ToS16(static_cast<float>(Sample<double>(f, true, channels, s, c)));
        case AV_SAMPLE_FMT_DBL: return ToS16(static_cast<float>(Sample<double>(f, false, channels, s, c)));
        default: return 0;
    }
}

}  // namespace

// Caller and worker use the decoding state by turns: `mu` guards the request flags and the target,
// and the rest changes hands when the worker goes idle. Audio has no worker, so WaitIdle and
// RequestFetch return at once for it.
struct MovieDecoder::Impl {
    const av::Api* api = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;  // the picture shown now (video) / the samples being handed out (audio)
    AVFrame* pending = nullptr;  // the next decoded picture, not due yet
    SwsContext* scaler = nullptr;
    int streamIndex = -1;
    Stream kind = Stream::Video;
    AVRational timeBase{1, 1000};
    int64_t startPts = 0;
    int32_t lengthMs = 0;
    int32_t width = 0, height = 0;  // the picture size at opening
    int32_t frameMs = 40;           // a picture's length by the stream's frame rate
    bool haveCurrent = false;
    bool havePending = false;
    int32_t currentMs = -1;
    int32_t pendingMs = -1;
    bool inputEnded = false;   // the demuxer has no more packets (flush sent)
    bool decoderEnded = false; // the decoder has given out everything
    // Atomic because the worker may set it while the main thread asks Failed() without waiting.
    std::atomic<bool> failed{false};
    int errors = 0;
    // audio
    int channels = 0;
    int outChannels = 0;
    int sampleRate = 0;
    int frameOffset = 0;       // sample frames of `current` already handed out
    int32_t skipUntilMs = -1;  // after a seek: samples before this are dropped
    // video: a worker decodes the next picture while the current one is shown. It touches the
    // demuxer, the codec and `pending` only between a request and its end (`fetching`); the
    // main thread touches them only while the worker is idle.
    std::thread worker;
    std::mutex mu;
    std::condition_variable wake, idle;
    bool fetchWanted = false, fetching = false, quit = false;
    // The caller's two picture buffers (SetPictureBuffers): the picture decoded next is
    // converted into the one the current picture is not in, by whoever decodes it (the worker
    // with a scaler of its own), so that showing it takes no conversion. The buffers, their
    // form and which buffer holds which picture change only while the worker is idle; the
    // worker's target is handed over with its request.
    std::array<uint32_t*, 2> buffers{};
    int32_t bufferW = 0, bufferH = 0, bufferPitch = 0, bufferSourceHeight = 0;
    int currentBuffer = -1, pendingBuffer = -1;  // -1: in neither
    int fetchTarget = 0;
    SwsContext* workerScaler = nullptr;

    ~Impl() { Close(); }

    void StartWorker() {
        quit = fetchWanted = fetching = false;
        worker = std::thread([this] {
            std::unique_lock<std::mutex> l(mu);
            for (;;) {
                wake.wait(l, [this] { return quit || fetchWanted; });
                if (quit) return;
                fetchWanted = false;
                fetching = true;
                const int target = fetchTarget;
                l.unlock();
                FetchPending(target, workerScaler);
                l.lock();
                fetching = false;
                idle.notify_all();
            }
        });
    }
    void StopWorker() {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> l(mu);
            quit = true;
        }
        wake.notify_all();
        worker.join();
    }
    void WaitIdle() {
        if (!worker.joinable()) return;
        std::unique_lock<std::mutex> l(mu);
        // Both flags count: after RequestFetch and before the worker wakes, only fetchWanted is
        // set, and testing `fetching` alone would let the main thread into a codec the worker is
        // about to use.
        idle.wait(l, [this] { return !fetching && !fetchWanted; });
    }
    void RequestFetch() {
        if (!worker.joinable() || havePending || decoderEnded || failed) return;
        {
            std::lock_guard<std::mutex> l(mu);
            fetchWanted = true;
            fetchTarget = OtherBuffer();
        }
        wake.notify_one();
    }
    // With the current picture in neither buffer (-1) this gives 0, so the first picture decoded
    // goes to buffer 0, the second to 1, the third to 0 again.
    int OtherBuffer() const { return currentBuffer == 0 ? 1 : 0; }
    // Converts rows [0, sourceHeight) of the frame to the buffers' form into buffer `index`.
    bool ConvertInto(const AVFrame* f, int index, SwsContext*& with) {
        uint32_t* dest = index >= 0 && index < 2 ? buffers[static_cast<std::size_t>(index)] : nullptr;
        if (!dest || bufferW <= 0 || bufferH <= 0) return false;
        // Rows below the source height are left out, not squeezed in: a frame of 1088 rows with a
        // source height of 1080 loses its last 8.
        const int srcH = std::clamp(bufferSourceHeight, 1, f->height);
        // The context is reused while sizes and pixel format stay the same and replaced otherwise,
        // hence the reference to the caller's pointer.
        with = api->sws_getCachedContext(with, f->width, srcH, static_cast<AVPixelFormat>(f->format), bufferW, bufferH,
                                         AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!with) return false;
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(dest), nullptr, nullptr, nullptr};
        // The pitch counts pixels, swscale wants bytes: 1280 pixels make a stride of 5120.
        int strides[4] = {bufferPitch * 4, 0, 0, 0};
        return api->sws_scale(with, f->data, f->linesize, 0, srcH, planes, strides) > 0;
    }
    // Decodes the next picture into `pending` (when there is none yet) and converts it into
    // buffer `target` with the scaler.
    void FetchPending(int target, SwsContext*& with) {
        // NextFrame stands last because it overwrites `pending`, which must not happen while a
        // picture still waits there.
        if (havePending || decoderEnded || failed || !NextFrame(pending)) return;
        if (pending->width <= 0 || pending->height <= 0 || pending->width > kMaxMovieSide ||
            pending->height > kMaxMovieSide) {
            failed = true;  // a stream whose pictures change to an unplayable size
            return;
        }
        pendingMs = ToMs(pending->best_effort_timestamp);
        // A picture without a timestamp is put 1 ms after the current one, so it still follows in
        // order: after a picture at 400 it gets 401.
        if (pendingMs < 0) pendingMs = haveCurrent ? currentMs + 1 : 0;
        havePending = true;
        pendingBuffer = ConvertInto(pending, target, with) ? target : -1;
    }

    // The worker goes first, since it may be inside the codec, demuxer or scaler freed below. The
    // caller's buffers are forgotten too, and as Open begins with Close, SetPictureBuffers has to
    // be called after each Open.
    void Close() {
        StopWorker();
        if (!api) return;
        if (scaler) api->sws_freeContext(scaler);
        scaler = nullptr;
        if (workerScaler) api->sws_freeContext(workerScaler);
        workerScaler = nullptr;
        buffers = {};
        bufferW = bufferH = bufferPitch = 0;
        currentBuffer = pendingBuffer = -1;
        if (current) api->av_frame_free(&current);
        if (pending) api->av_frame_free(&pending);
        if (packet) api->av_packet_free(&packet);
        if (codec) api->avcodec_free_context(&codec);
        if (format) api->avformat_close_input(&format);
        haveCurrent = havePending = false;
        streamIndex = -1;
    }

    // -1 is kept for a missing timestamp, so a time before the stream's start is raised to 0. With
    // a time base of 1/90000, a timestamp 45000 past the start gives 45000 * 1000 / 90000 = 500
    // ms.
    int32_t ToMs(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE) return -1;
        const int64_t rel = pts - startPts;
        const int64_t ms = rel * 1000 * timeBase.num / timeBase.den;
        return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX));
    }

    // Takes the next decoded frame into `into`; false at the end or on failure.
    bool NextFrame(AVFrame* into) {
        // The codec is asked for a frame first and given a packet only on EAGAIN, because one
        // packet may yield no frame or several. Errors go round again until kMaxDecodeErrors have
        // come without a frame between them.
        while (!failed) {
            const int r = api->avcodec_receive_frame(codec, into);
            if (r == 0) {
                errors = 0;
                return true;
            }
            if (r == AVERROR_EOF) {
                decoderEnded = true;
                return false;
            }
            if (r != AVERROR(EAGAIN)) {
                if (++errors >= kMaxDecodeErrors) failed = true;
                continue;
            }
            if (inputEnded) {
                decoderEnded = true;
                return false;
            }
            const int rr = api->av_read_frame(format, packet);
            // A read error counts as the end of the file too; frames the codec still holds back
            // come out before the end is reported.
            if (rr < 0) {
                inputEnded = true;
                api->avcodec_send_packet(codec, nullptr);  // drain
                continue;
            }
            if (packet->stream_index == streamIndex) {
                if (api->avcodec_send_packet(codec, packet) < 0 && ++errors >= kMaxDecodeErrors) failed = true;
            }
            api->av_packet_unref(packet);
        }
        return false;
    }

    bool Seek(int32_t ms) {
        // The reverse of ToMs: 500 ms at 1/90000 is 45000 past the start. BACKWARD aims at a key
        // frame at or before the target, so DecodeTo still decodes forward from there and ReadPcm
        // drops samples. If that fails, the stream's start is tried.
        const int64_t target = startPts + static_cast<int64_t>(ms) * timeBase.den / (1000 * timeBase.num);
        if (api->av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            api->av_seek_frame(format, streamIndex, startPts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // The flush drops frames of the old position and ends the codec's drained state, so
        // decoding can go on after a seek back from the end.
        api->avcodec_flush_buffers(codec);
        inputEnded = decoderEnded = false;
        haveCurrent = havePending = false;
        currentMs = pendingMs = -1;
        currentBuffer = pendingBuffer = -1;
        frameOffset = 0;
        return true;
    }
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(const std::string& path, Stream stream, std::string* error) {
    Close();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        impl_->Close();
        return false;
    };
    Impl& m = *impl_;
    std::string why;
    m.api = av::Load(&why);
    if (!m.api) return fail(why);
    m.kind = stream;
    m.failed = false;
    m.errors = 0;
    if (m.api->avformat_open_input(&m.format, path.c_str(), nullptr, nullptr) < 0) {
        m.format = nullptr;
        return fail("cannot open " + path + " as a movie");
    }
    if (m.api->avformat_find_stream_info(m.format, nullptr) < 0) return fail(path + ": no stream information");
    const AVMediaType type = stream == Stream::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const AVCodec* decoder = nullptr;
    m.streamIndex = m.api->av_find_best_stream(m.format, type, -1, -1, &decoder, 0);
    if (m.streamIndex < 0 || !decoder)
        return fail(path + (stream == Stream::Video ? ": no video stream" : ": no audio stream"));
    AVStream* st = m.format->streams[m.streamIndex];
    if (stream == Stream::Video &&
        (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > kMaxMovieSide ||
         st->codecpar->height > kMaxMovieSide))
        return fail(path + ": picture size " + std::to_string(st->codecpar->width) + " x " +
                    std::to_string(st->codecpar->height) + " is not playable");
    m.codec = m.api->avcodec_alloc_context3(decoder);
    if (!m.codec || m.api->avcodec_parameters_to_context(m.codec, st->codecpar) < 0 ||
        m.api->avcodec_open2(m.codec, decoder, nullptr) < 0)
        return fail(path + ": the decoder does not open");
    m.packet = m.api->av_packet_alloc();
    m.current = m.api->av_frame_alloc();
    m.pending = m.api->av_frame_alloc();
    if (!m.packet || !m.current || !m.pending) return fail("out of memory");
    // A zero in the time base would make ToMs or Seek divide by zero, so milliseconds stand in for
    // it.
    m.timeBase = st->time_base.num > 0 && st->time_base.den > 0 ? st->time_base : AVRational{1, 1000};
    m.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    int64_t lengthMs = 0;
    // The container's duration counts microseconds: 90500000 gives 90500 ms.
    if (m.format->duration > 0) lengthMs = m.format->duration / (AV_TIME_BASE / 1000);
    else if (st->duration > 0) lengthMs = st->duration * 1000 * m.timeBase.num / m.timeBase.den;
    m.lengthMs = static_cast<int32_t>(std::clamp<int64_t>(lengthMs, 0, INT32_MAX));
    if (stream == Stream::Audio) {
        m.channels = m.codec->ch_layout.nb_channels;
        m.sampleRate = m.codec->sample_rate;
        if (m.channels <= 0 || m.sampleRate <= 0) return fail(path + ": the audio stream has no format");
        m.outChannels = std::min(m.channels, 2);
    }
    m.inputEnded = m.decoderEnded = false;
    m.haveCurrent = m.havePending = false;
    m.currentMs = m.pendingMs = -1;
    m.frameOffset = 0;
    m.skipUntilMs = -1;
    m.width = m.codec->width;
    m.height = m.codec->height;
    // 30000/1001 pictures a second give 1001000 / 30000 = 33 ms; the lower limit keeps a very high
    // rate from giving a length of 0.
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        m.frameMs = std::clamp(static_cast<int32_t>(1000LL * st->avg_frame_rate.den / st->avg_frame_rate.num), 1, 1000);
    if (stream == Stream::Video) m.StartWorker();
    return true;
}

void MovieDecoder::Close() { impl_->Close(); }
bool MovieDecoder::IsOpen() const { return impl_->format != nullptr; }
bool MovieDecoder::Failed() const { return impl_->failed; }
int32_t MovieDecoder::LengthMs() const { return impl_->lengthMs; }
int32_t MovieDecoder::Width() const { return impl_->format ? impl_->width : 0; }
int32_t MovieDecoder::Height() const { return impl_->format ? impl_->height : 0; }
int32_t MovieDecoder::PictureMs() const { return impl_->haveCurrent ? impl_->currentMs : -1; }
int32_t MovieDecoder::SampleRate() const { return impl_->sampleRate; }
int32_t MovieDecoder::Channels() const { return impl_->outChannels; }

// Moves on to the last picture due at `ms`. With the current one at 400 and 40 ms a picture, 420
// decodes nothing; 445 takes the one at 440 and stops, since 445 is below 480. The stream's last
// picture stays current after its end.
bool MovieDecoder::DecodeTo(int32_t ms) {
    Impl& m = *impl_;
    if (!m.format || m.kind != Stream::Video) return false;
    m.WaitIdle();
    const bool behind = m.haveCurrent && ms < m.currentMs;
    const bool farAhead = m.haveCurrent && ms > m.currentMs + kSeekAheadMs && !(m.havePending && m.pendingMs <= ms + 100);
    if ((behind || farAhead) && !m.Seek(ms)) return m.haveCurrent;
    while (!m.failed) {
        if (!m.havePending) {
            // The picture shown lasts until about its time plus a picture's length: the next
            // one is then left to the worker.
            if (m.haveCurrent && ms < m.currentMs + m.frameMs) break;
            // The worker is idle here, so this thread decodes in its place and can use its scaler.
            m.FetchPending(m.OtherBuffer(), m.workerScaler);
            if (!m.havePending) break;
        }
        // A picture not yet due waits in `pending`, but without a current one it is taken even
        // when early, so there is something to show.
        if (m.pendingMs > ms && m.haveCurrent) break;
        std::swap(m.current, m.pending);
        m.currentBuffer = m.pendingBuffer;
        m.pendingBuffer = -1;
        m.currentMs = m.pendingMs;
        m.haveCurrent = true;
        m.havePending = false;
    }
    m.RequestFetch();  // the next picture, decoded while this one shows
    return m.haveCurrent;
}

// Reads only `current` and uses the main thread's own scaler, so it need not wait for a worker
// busy with `pending`.
bool MovieDecoder::Render(uint32_t* dest, int32_t w, int32_t h, int32_t pitch, int32_t sourceHeight) {
    Impl& m = *impl_;
    if (!m.haveCurrent || !dest || w <= 0 || h <= 0) return false;
    const AVFrame* f = m.current;
    const int srcH = std::clamp(sourceHeight, 1, f->height);
    m.scaler = m.api->sws_getCachedContext(m.scaler, f->width, srcH, static_cast<AVPixelFormat>(f->format), w, h,
                                           AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(dest), nullptr, nullptr, nullptr};
    int strides[4] = {pitch * 4, 0, 0, 0};
    return m.api->sws_scale(m.scaler, f->data, f->linesize, 0, srcH, planes, strides) > 0;
}

void MovieDecoder::SetPictureBuffers(uint32_t* first, uint32_t* second, int32_t w, int32_t h, int32_t pitch,
                                     int32_t sourceHeight) {
    Impl& m = *impl_;
    m.WaitIdle();
    // The buffers must differ because the shown and the next picture exist side by side. One
    // unusable value clears both, and CurrentPicture then gives null.
    const bool usable = first && second && first != second && w > 0 && h > 0 && pitch >= w;
    m.buffers = {usable ? first : nullptr, usable ? second : nullptr};
    m.bufferW = usable ? w : 0;
    m.bufferH = usable ? h : 0;
    m.bufferPitch = usable ? pitch : 0;
    m.bufferSourceHeight = sourceHeight;
    // What is already converted lies in the old buffers, so both pictures count as unconverted;
    // CurrentPicture converts each in the new form when it is shown.
    m.currentBuffer = m.pendingBuffer = -1;
}

// The pixels hold until the next DecodeTo: once that moves to another picture, the worker may
// write into this buffer.
const uint32_t* MovieDecoder::CurrentPicture() {
    Impl& m = *impl_;
    if (!m.haveCurrent || !m.buffers[0]) return nullptr;
    if (m.currentBuffer >= 0) return m.buffers[static_cast<std::size_t>(m.currentBuffer)];
    // Not converted yet (the first picture, after a seek or a new form): now, into the buffer
    // the next picture is not in.
    m.WaitIdle();
    // Read after the wait, because the worker sets pendingBuffer when its conversion ends.
    const int index = m.pendingBuffer == 0 ? 1 : 0;
    if (!m.ConvertInto(m.current, index, m.scaler)) return nullptr;
    m.currentBuffer = index;
    return m.buffers[static_cast<std::size_t>(index)];
}

// `out` needs room for frames * Channels() values. A frame used in part stays in `current` with
// its offset, so the next call goes on where this one stopped.
uint32_t MovieDecoder::ReadPcm(int16_t* out, uint32_t frames) {
    Impl& m = *impl_;
    if (!m.format || m.kind != Stream::Audio || !out) return 0;
    uint32_t done = 0;
    while (done < frames && !m.failed) {
        if (!m.haveCurrent || m.frameOffset >= m.current->nb_samples) {
            m.haveCurrent = false;
            if (m.decoderEnded || !m.NextFrame(m.current)) break;
            m.haveCurrent = true;
            m.frameOffset = 0;
            if (m.skipUntilMs >= 0) {
                const int32_t at = m.ToMs(m.current->best_effort_timestamp);
                if (at >= 0 && at < m.skipUntilMs) {
                    // A seek may land early. Wanted 1000 ms, frame at 980, 48000 Hz: 20 * 48000 /
                    // 1000 = 960 samples are skipped, and of 1024 the last 64 are played. A frame
                    // at 900 would need 4800, so it is dropped whole and skipUntilMs stays set for
                    // the next.
                    const int64_t skip = static_cast<int64_t>(m.skipUntilMs - at) * m.sampleRate / 1000;
                    m.frameOffset = static_cast<int>(std::min<int64_t>(skip, m.current->nb_samples));
                }
                if (m.frameOffset < m.current->nb_samples) m.skipUntilMs = -1;
            }
            continue;
        }
        const AVFrame* f = m.current;
        const int n = static_cast<int>(std::min<uint32_t>(frames - done, f->nb_samples - m.frameOffset));
        const auto fmt = static_cast<AVSampleFormat>(f->format);
        if (!KnownSampleForm(fmt)) {
            m.failed = true;  // a sample form no decoder of ours gives
            return done;
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < m.outChannels; ++c)
                out[(done + i) * m.outChannels + c] = SampleAt(f, fmt, m.channels, m.frameOffset + i, c);
        m.frameOffset += n;
        done += n;
    }
    return done;
}

bool MovieDecoder::SeekAudio(int32_t ms) {
    Impl& m = *impl_;
    if (!m.format || m.kind != Stream::Audio) return false;
    if (!m.Seek(std::max(ms, 0))) return false;
    // Set only once the seek has worked; ReadPcm clears it at the first frame that has samples
    // left to play.
    m.skipUntilMs = std::max(ms, 0);
    return true;
}

}  // namespace movie
