#include "startup/movie/MovieDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "startup/movie/FfmpegApi.h"

namespace movie {
namespace {

// Consecutive decode failures after which the decoder gives up.
constexpr int kMaxDecodeErrors = 16;
// A wanted time this far past the current picture is reached by seeking, not decoding.
constexpr int32_t kSeekAheadMs = 2000;

int16_t ToS16(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(v * 32767.0f);
}

}  // namespace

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
    bool haveCurrent = false;
    bool havePending = false;
    int32_t currentMs = -1;
    int32_t pendingMs = -1;
    bool inputEnded = false;   // the demuxer has no more packets (flush sent)
    bool decoderEnded = false; // the decoder has given out everything
    bool failed = false;
    int errors = 0;
    // audio
    int channels = 0;
    int outChannels = 0;
    int sampleRate = 0;
    int frameOffset = 0;       // sample frames of `current` already handed out
    int32_t skipUntilMs = -1;  // after a seek: samples before this are dropped

    ~Impl() { Close(); }

    void Close() {
        if (!api) return;
        if (scaler) api->sws_freeContext(scaler);
        scaler = nullptr;
        if (current) api->av_frame_free(&current);
        if (pending) api->av_frame_free(&pending);
        if (packet) api->av_packet_free(&packet);
        if (codec) api->avcodec_free_context(&codec);
        if (format) api->avformat_close_input(&format);
        haveCurrent = havePending = false;
        streamIndex = -1;
    }

    int32_t ToMs(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE) return -1;
        const int64_t rel = pts - startPts;
        const int64_t ms = rel * 1000 * timeBase.num / timeBase.den;
        return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX));
    }

    // Takes the next decoded frame into `into`; false at the end or on failure.
    bool NextFrame(AVFrame* into) {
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
        const int64_t target = startPts + static_cast<int64_t>(ms) * timeBase.den / (1000 * timeBase.num);
        if (api->av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            api->av_seek_frame(format, streamIndex, startPts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        api->avcodec_flush_buffers(codec);
        inputEnded = decoderEnded = false;
        haveCurrent = havePending = false;
        currentMs = pendingMs = -1;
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
    m.timeBase = st->time_base.num > 0 && st->time_base.den > 0 ? st->time_base : AVRational{1, 1000};
    m.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    int64_t lengthMs = 0;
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
    return true;
}

void MovieDecoder::Close() { impl_->Close(); }
bool MovieDecoder::IsOpen() const { return impl_->format != nullptr; }
bool MovieDecoder::Failed() const { return impl_->failed; }
int32_t MovieDecoder::LengthMs() const { return impl_->lengthMs; }
int32_t MovieDecoder::Width() const { return impl_->codec ? impl_->codec->width : 0; }
int32_t MovieDecoder::Height() const { return impl_->codec ? impl_->codec->height : 0; }
int32_t MovieDecoder::PictureMs() const { return impl_->haveCurrent ? impl_->currentMs : -1; }
int32_t MovieDecoder::SampleRate() const { return impl_->sampleRate; }
int32_t MovieDecoder::Channels() const { return impl_->outChannels; }

bool MovieDecoder::DecodeTo(int32_t ms) {
    Impl& m = *impl_;
    if (!m.format || m.kind != Stream::Video) return false;
    const bool behind = m.haveCurrent && ms < m.currentMs;
    const bool farAhead = m.haveCurrent && ms > m.currentMs + kSeekAheadMs && !(m.havePending && m.pendingMs <= ms + 100);
    if ((behind || farAhead) && !m.Seek(ms)) return m.haveCurrent;
    while (!m.failed) {
        if (!m.havePending) {
            if (m.decoderEnded || !m.NextFrame(m.pending)) break;
            if (m.pending->width <= 0 || m.pending->height <= 0 || m.pending->width > kMaxMovieSide ||
                m.pending->height > kMaxMovieSide) {
                m.failed = true;  // a stream whose pictures change to an unplayable size
                break;
            }
            m.pendingMs = m.ToMs(m.pending->best_effort_timestamp);
            if (m.pendingMs < 0) m.pendingMs = m.haveCurrent ? m.currentMs + 1 : 0;
            m.havePending = true;
        }
        if (m.pendingMs > ms && m.haveCurrent) break;
        std::swap(m.current, m.pending);
        m.currentMs = m.pendingMs;
        m.haveCurrent = true;
        m.havePending = false;
    }
    return m.haveCurrent;
}

bool MovieDecoder::Render(uint32_t* dest, int32_t w, int32_t h, int32_t pitch, int32_t sourceHeight) {
    Impl& m = *impl_;
    if (!m.haveCurrent || !dest || w <= 0 || h <= 0) return false;
    const AVFrame* f = m.current;
    const int srcH = std::clamp(sourceHeight, 1, f->height);
    m.scaler = m.api->sws_getCachedContext(m.scaler, f->width, srcH, static_cast<AVPixelFormat>(f->format), w, h,
                                           AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(dest), nullptr, nullptr, nullptr};
    int strides[4] = {pitch * 4, 0, 0, 0};
    return m.api->sws_scale(m.scaler, f->data, f->linesize, 0, srcH, planes, strides) > 0;
}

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
        for (int i = 0; i < n; ++i) {
            const int s = m.frameOffset + i;
            for (int c = 0; c < m.outChannels; ++c) {
                int16_t v = 0;
                switch (fmt) {
                    case AV_SAMPLE_FMT_FLTP: v = ToS16(reinterpret_cast<const float*>(f->extended_data[c])[s]); break;
                    case AV_SAMPLE_FMT_FLT: v = ToS16(reinterpret_cast<const float*>(f->data[0])[s * m.channels + c]); break;
                    case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t*>(f->extended_data[c])[s]; break;
                    case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(f->data[0])[s * m.channels + c]; break;
                    case AV_SAMPLE_FMT_S32P: v = static_cast<int16_t>(reinterpret_cast<const int32_t*>(f->extended_data[c])[s] >> 16); break;
                    case AV_SAMPLE_FMT_S32: v = static_cast<int16_t>(reinterpret_cast<const int32_t*>(f->data[0])[s * m.channels + c] >> 16); break;
                    case AV_SAMPLE_FMT_DBLP: v = ToS16(static_cast<float>(reinterpret_cast<const double*>(f->extended_data[c])[s])); break;
                    case AV_SAMPLE_FMT_DBL: v = ToS16(static_cast<float>(reinterpret_cast<const double*>(f->data[0])[s * m.channels + c])); break;
                    default: m.failed = true; return done;  // a sample form no decoder of ours gives
                }
                out[(done + i) * m.outChannels + c] = v;
            }
        }
        m.frameOffset += n;
        done += n;
    }
    return done;
}

bool MovieDecoder::SeekAudio(int32_t ms) {
    Impl& m = *impl_;
    if (!m.format || m.kind != Stream::Audio) return false;
    if (!m.Seek(std::max(ms, 0))) return false;
    m.skipUntilMs = std::max(ms, 0);
    return true;
}

}  // namespace movie
