/*
 * Writes a sample movie as an ASF file with WMV2 pictures and, if the design asks for it, WMA v2
 * mono sound, all computed on the spot. WriteMovie opens the encoders, writes the header, then for
 * each picture first encodes sound to about a second ahead and next draws and encodes the picture.
 * A picture is either a flat segment colour with text or the gate scene converted from ARGB.
 * Writer owns the library's objects and passes finished packets to the muxer. The library fixes
 * the order: encoders, header, packets, flush, trailer.
 */
#include "tools/movies/MovieWriter.h"

#include "tools/movies/GateScene.h"
#include "tools/movies/SegmentColours.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace movietools {
namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 columns per character.
struct Glyph {
    char c;
    // The rows follow each other with no separator, so column gx of row gy is character gy * 5 +
    // gx and each string must hold 35. In 'T' the first five are the top bar, and character 7 (row
    // 1, column 2) begins the stem.
    const char* rows;
};
// The blank must stay the last entry, because GlyphRows falls back on the last one.
constexpr Glyph kGlyphs[] = {
    {'0', " ### #   ##  ### # ###  ##   # ### "}, {'1', "  #   ##    #    #    #    #   ### "},
    {'2', " ### #   #    #  ##  #   #    #####"}, {'3', "#####   #   #     #     ##   # ### "},
    {'4', "   #   ##  # # #  # #####   #    # "}, {'5', "######    ####     #    ##   # ### "},
    {'6', "  ##  #   #    #### #   ##   # ### "}, {'7', "#####    #   #   #   #    #    #   "},
    {'8', " ### #   ##   # ### #   ##   # ### "}, {'9', " ### #   ##   # ####    #   #  ##  "},
    {'A', " ### #   ##   #######   ##   ##   #"}, {'B', "#### #   ##   ##### #   ##   ##### "},
    {'C', " ### #   ##    #    #    #   # ### "}, {'D', "###  #  # #   ##   ##   ##  # ###  "},
    {'E', "######    #    #### #    #    #####"}, {'F', "######    #    #### #    #    #    "},
    {'G', " ### #   ##    # ####   ##   # ####"}, {'H', "#   ##   ##   #######   ##   ##   #"},
    {'I', " ###   #    #    #    #    #   ### "}, {'J', "  ###   #    #    #    # #  #  ##  "},
    {'K', "#   ##  # # #  ##   # #  #  # #   #"}, {'L', "#    #    #    #    #    #    #####"},
    {'M', "#   ### ### # ##   ##   ##   ##   #"}, {'N', "#   ##   ###  ## # ##  ###   ##   #"},
    {'O', " ### #   ##   ##   ##   ##   # ### "}, {'P', "#### #   ##   ##### #    #    #    "},
    {'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {'R', "#### #   ##   ##### # #  #  # #   #"},
    {'S', " #####    #     ###     #    ##### "}, {'T', "#####  #    #    #    #    #    #  "},
    {'U', "#   ##   ##   ##   ##   ##   # ### "}, {'V', "#   ##   ##   ##   ##   # # #   #  "},
    {'W', "#   ##   ##   ## # ## # ## # # # # "}, {'X', "#   ##   # # #   #   # # #   ##   #"},
    {'Y', "#   ##   # # #   #    #    #    #  "}, {'Z', "#####    #   #   #   #   #    #####"},
    {'_', "                              #####"}, {'.', "                          ##   ##  "},
    {':', "      ##   ##        ##   ##       "}, {'-', "               #####               "},
    {'/', "    #    #   #   #   #   #    #    "}, {' ', "                                   "},
};

const char* GlyphRows(char c) {
    // Small letters share the capitals' glyphs. The cast to unsigned char is needed because
    // toupper is undefined for negative values, which a plain char may hold.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == u) return g.rows;
    // A character without a glyph is drawn as a blank and still takes up its place in the line.
    return kGlyphs[std::size(kGlyphs) - 1].rows;
}


struct Yuv {
    uint8_t y, u, v;
};

// Converts to the limited video range: black gives luma 16, and white 16 + 219 = 235, the value
// DrawText writes. The weights of each chroma row add up to zero, so greys land at about 128.
Yuv ToYuv(uint8_t r, uint8_t g, uint8_t b) {
    const double y = 16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256;
    const double u = 128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256;
    const double v = 128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256;
    return {static_cast<uint8_t>(std::clamp(y, 0.0, 255.0)), static_cast<uint8_t>(std::clamp(u, 0.0, 255.0)),
            static_cast<uint8_t>(std::clamp(v, 0.0, 255.0))};
}

// Text in white, `scale` picture pixels per glyph pixel, into the luma plane.
void DrawText(AVFrame* f, int x, int y, int scale, const std::string& text) {
    // Each character takes 6 columns, five of glyph and one of gap, so at scale 3 the third one
    // starts 36 pixels to the right of x. Chroma is left alone, so the letters keep the tint of
    // the ground behind them.
    for (size_t i = 0; i < text.size(); ++i) {
        const char* rows = GlyphRows(text[i]);
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                if (rows[gy * 5 + gx] != '#') continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        const int px = x + (static_cast<int>(i) * 6 + gx) * scale + sx;
                        const int py = y + gy * scale + sy;
                        // Text that runs over the edge is cut off there instead of being written
                        // outside the plane.
                        if (px >= 0 && py >= 0 && px < f->width && py < f->height)
                            f->data[0][py * f->linesize[0] + px] = 235;
                    }
            }
    }
}

// Minutes, seconds and tenths, cut off rather than rounded: 83450 ms gives "01:23.4".
std::string TimeText(int32_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d.%d", ms / 60000, (ms / 1000) % 60, (ms / 100) % 10);
    return buf;
}

// A drawn scene's picture at a moment, into the frame's planes (each chroma sample the mean
// of its four pixels).
void DrawScene(AVFrame* f, const MovieDesign& design, int32_t ms, std::vector<uint32_t>& argb) {
    // The buffer belongs to the caller and is passed in again for each picture, so its memory is
    // reused.
    argb.assign(static_cast<size_t>(f->width) * static_cast<size_t>(f->height), 0);
    gatescene::Canvas canvas{argb.data(), f->width, f->height};
    // Stretches the scene over the whole movie: in one of 10000 ms, moment 3000 shows the scene's
    // 1500, the second strike. The product is taken in 64 bits because 32 would overflow beyond
    // about 429 seconds.
    const int32_t at = static_cast<int32_t>(static_cast<int64_t>(ms) * gatescene::kLengthMs / design.lengthMs);
    gatescene::DrawGateScene(canvas, at, design.scene == MovieScene::GateDusk);
    const auto rgb = [&](int x, int y) {
        x = std::min(x, f->width - 1), y = std::min(y, f->height - 1);
        return argb[static_cast<size_t>(y) * static_cast<size_t>(f->width) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < f->width; ++x) {
            const uint32_t p = rgb(x, y);
            f->data[0][y * f->linesize[0] + x] = ToYuv(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF).y;
        }
    for (int y = 0; y < f->height / 2; ++y)
        for (int x = 0; x < f->width / 2; ++x) {
            int r = 0, g = 0, b = 0;
            // k runs through a 2 by 2 block, k % 2 giving the column and k / 2 the row. The
            // colours are averaged before the conversion: three white pixels and a black one give
            // 765 / 4 = 191 per channel.
            for (int k = 0; k < 4; ++k) {
                const uint32_t p = rgb(2 * x + k % 2, 2 * y + k / 2);
                r += static_cast<int>(p >> 16 & 0xFF), g += static_cast<int>(p >> 8 & 0xFF), b += static_cast<int>(p & 0xFF);
            }
            const Yuv c = ToYuv(static_cast<uint8_t>(r / 4), static_cast<uint8_t>(g / 4), static_cast<uint8_t>(b / 4));
            f->data[1][y * f->linesize[1] + x] = c.u;
            f->data[2][y * f->linesize[2] + x] = c.v;
        }
}

// A drawn scene's sound at a moment (seconds): a dull blow at each of the ram's strikes,
// the last one longer, as the gate gives way.
double SceneSample(const MovieDesign& design, double seconds) {
    // The same stretch as in DrawScene, so the blows fall together with the pictures of the
    // strikes. Pitch and decay follow scene time too: in a movie of 10 seconds the 62 Hz blow
    // sounds at 31 Hz.
    const double at = seconds * gatescene::kLengthMs / design.lengthMs;
    double out = 0;
    for (int32_t strike : gatescene::kStrikeMs) {
        const double t = at - strike / 1000.0;
        if (t < 0) continue;
        const double decay = strike == gatescene::kBreakMs ? 0.45 : 0.18;
        out += 0.45 * std::exp(-t / decay) * std::sin(2 * M_PI * (strike == gatescene::kBreakMs ? 48.0 : 62.0) * t);
    }
    // Earlier blows still ring when the next one falls and their sum can pass a single blow's
    // 0.45, so it is held inside the float sample range of -1 to 1.
    return std::clamp(out, -0.9, 0.9);
}

// Holds everything WriteMovie allocates, so each of its early returns frees it. The pointers start
// null, which the library's free functions accept. The two streams are not freed here because they
// belong to oc.
struct Writer {
    AVFormatContext* oc = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* pkt = nullptr;
    std::string error;

    ~Writer() {
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&pkt);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (oc) {
            // The file is closed before the context that holds its handle, since freeing the
            // context does not close it. After a failure the partly written file stays on disk.
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }

    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    // Moves all packets the encoder has ready into the file. It must run after each frame sent,
    // and once more after the flush.
    bool Drain(AVCodecContext* c, AVStream* st) {
        for (;;) {
            const int r = avcodec_receive_packet(c, pkt);
            // Both are normal ends: the encoder wants another frame, or it has been flushed and
            // has nothing left.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return Fail("encoding failed");
            // The encoder counts in its own unit and the stream in the one the muxer settled on
            // with the header. With a stream in milliseconds, picture 50 at 25 per second becomes
            // 2000.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            // The call takes over the packet's data and leaves pkt blank, so the loop can use it
            // again without releasing it.
            if (av_interleaved_write_frame(oc, pkt) < 0) return Fail("writing failed");
        }
    }
};

}  // namespace

// Takes the last entry in the list that has begun, so the segments must be in order of time. With
// starts 0, 1500 and 3000, moment 2000 gives 1. An empty list or a moment before the first start
// gives 0, so the result alone does not prove that a segment exists.
int32_t SegmentAt(const MovieDesign& design, int32_t ms) {
    int32_t k = 0;
    for (size_t i = 0; i < design.segments.size(); ++i)
        if (design.segments[i].startMs <= ms) k = static_cast<int32_t>(i);
    return k;
}


bool WriteMovie(const std::string& path, const MovieDesign& design, std::string* error) {
    Writer w;
    // Puts the path before the reason; a caller that passes no error string just gets false.
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    // Length and rate must be positive because both are divisors further on.
    if (design.width < 16 || design.height < 16 || design.lengthMs <= 0 || design.framesPerSecond <= 0)
        return fail("bad movie size or length");
    av_log_set_level(AV_LOG_ERROR);
    // The container is named outright, so the file's extension does not decide it.
    if (avformat_alloc_output_context2(&w.oc, nullptr, "asf", path.c_str()) < 0 || !w.oc) return fail("no ASF muxer");
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!vcodec) return fail("no WMV2 encoder");
    w.vst = avformat_new_stream(w.oc, nullptr);
    w.video = avcodec_alloc_context3(vcodec);
    w.video->width = design.width;
    w.video->height = design.height;
    // With one tick per picture, the picture's index serves directly as its timestamp.
    w.video->time_base = AVRational{1, design.framesPerSecond};
    w.video->framerate = AVRational{design.framesPerSecond, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key picture at least every five seconds, whatever the rate.
    w.video->gop_size = design.framesPerSecond * 5;
    w.video->max_b_frames = 0;
    // Selects a fixed quantiser instead of a bit rate. It is used together with global_quality and
    // with the quality set on each frame before sending.
    w.video->flags |= AV_CODEC_FLAG_QSCALE;
    w.video->global_quality = FF_QP2LAMBDA * 12;
    // Must be set before the encoder is opened, or its header data would not be put where the
    // container needs it.
    if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, vcodec, nullptr) < 0) return fail("the WMV2 encoder does not open");
    // Copied only now because opening the encoder fills in values the muxer needs for the header.
    avcodec_parameters_from_context(w.vst->codecpar, w.video);
    w.vst->time_base = w.video->time_base;
    if (design.audio) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (!acodec) return fail("no WMA v2 encoder");
        w.ast = avformat_new_stream(w.oc, nullptr);
        w.audio = avcodec_alloc_context3(acodec);
        w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        w.audio->sample_rate = 22050;
        av_channel_layout_default(&w.audio->ch_layout, 1);
        w.audio->bit_rate = 24000;
        // One tick per sample, so the running sample count serves as the timestamp.
        w.audio->time_base = AVRational{1, w.audio->sample_rate};
        if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.audio, acodec, nullptr) < 0) return fail("the WMA v2 encoder does not open");
        avcodec_parameters_from_context(w.ast->codecpar, w.audio);
        w.ast->time_base = w.audio->time_base;
    }
    // Opened after both encoders, so a missing encoder does not leave an empty file behind.
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the file");
    if (avformat_write_header(w.oc, nullptr) < 0) return fail("cannot write the header");
    w.pkt = av_packet_alloc();
    w.vframe = av_frame_alloc();
    w.vframe->format = AV_PIX_FMT_YUV420P;
    w.vframe->width = design.width;
    w.vframe->height = design.height;
    if (av_frame_get_buffer(w.vframe, 0) < 0) return fail("out of memory");
    if (w.audio) {
        w.aframe = av_frame_alloc();
        w.aframe->format = AV_SAMPLE_FMT_FLTP;
        // The encoder dictates how many samples a frame holds; 0 means it takes any number, and
        // 1024 is used then.
        w.aframe->nb_samples = w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
        av_channel_layout_copy(&w.aframe->ch_layout, &w.audio->ch_layout);
        w.aframe->sample_rate = w.audio->sample_rate;
        if (av_frame_get_buffer(w.aframe, 0) < 0) return fail("out of memory");
    }
    // Rounded down: 5000 ms at 25 per second gives 125 pictures, and 30 ms gives none.
    const int64_t frames = static_cast<int64_t>(design.lengthMs) * design.framesPerSecond / 1000;
    // Counts the samples sent and stamps the next frame. The sound goes on in whole frames until a
    // second past the picture: with frames of 1024, the first picture is preceded by 22, or 22528
    // samples, to cover 22050.
    int64_t samplesDone = 0;
    const int64_t samplesTotal = static_cast<int64_t>(design.lengthMs) * (w.audio ? w.audio->sample_rate : 0) / 1000;
    double phase = 0;
    const int scale = std::max(1, design.height / 90);
    std::vector<uint32_t> scene;
    for (int64_t i = 0; i < frames; ++i) {
        const int32_t ms = static_cast<int32_t>(i * 1000 / design.framesPerSecond);
        // The sound up to this picture's time.
        while (w.audio && samplesDone < std::min(samplesTotal, static_cast<int64_t>(ms + 1000) * w.audio->sample_rate / 1000)) {
            // The encoder may still hold the last buffer, so the frame gets one of its own before
            // it is filled again.
            if (av_frame_make_writable(w.aframe) < 0) return fail("out of memory");
            auto* out = reinterpret_cast<float*>(w.aframe->data[0]);
            for (int s = 0; s < w.aframe->nb_samples; ++s) {
                if (design.scene != MovieScene::Caption) {
                    out[s] = static_cast<float>(SceneSample(design, static_cast<double>(samplesDone + s) / w.audio->sample_rate));
                    continue;
                }
                const int32_t at = static_cast<int32_t>((samplesDone + s) * 1000 / w.audio->sample_rate);
                // Each segment has its own tone: 220 Hz for segment 0, 275 for 1, up to 605 for 7,
                // then 220 again for 8.
                const double hz = 220.0 + 55.0 * (SegmentAt(design, at) % 8);
                // The phase is carried on from sample to sample, so a change of tone does not
                // break the wave with a click.
                phase += 2 * M_PI * hz / w.audio->sample_rate;
                out[s] = static_cast<float>(0.25 * std::sin(phase));
            }
            w.aframe->pts = samplesDone;
            samplesDone += w.aframe->nb_samples;
            if (avcodec_send_frame(w.audio, w.aframe) < 0 || !w.Drain(w.audio, w.ast)) return fail("audio: " + w.error);
        }
        if (av_frame_make_writable(w.vframe) < 0) return fail("out of memory");
        // Drawn scenes carry no title, time or label; they are sent here and skip the caption
        // drawing below.
        if (design.scene != MovieScene::Caption) {
            DrawScene(w.vframe, design, ms, scene);
            w.vframe->pts = i;
            w.vframe->quality = w.video->global_quality;
            if (avcodec_send_frame(w.video, w.vframe) < 0 || !w.Drain(w.video, w.vst)) return fail("video: " + w.error);
            continue;
        }
        const int32_t k = SegmentAt(design, ms);
        uint8_t r, g, b;
        SegmentColour(k, r, g, b);
        const Yuv c = ToYuv(r, g, b);
        // Filled row by row because linesize, the step between rows, may be larger than the width.
        for (int y = 0; y < design.height; ++y) std::memset(w.vframe->data[0] + y * w.vframe->linesize[0], c.y, design.width);
        for (int y = 0; y < design.height / 2; ++y) {
            std::memset(w.vframe->data[1] + y * w.vframe->linesize[1], c.u, design.width / 2);
            std::memset(w.vframe->data[2] + y * w.vframe->linesize[2], c.v, design.width / 2);
        }
        // In units of scale the title covers rows 4 to 11, the time 16 to 30 and the label 40 to
        // 61, so from a height of 90 upwards the three fit below each other.
        DrawText(w.vframe, 4 * scale, 4 * scale, scale, design.title);
        DrawText(w.vframe, 4 * scale, 16 * scale, scale * 2, TimeText(ms));
        if (!design.segments.empty()) DrawText(w.vframe, 4 * scale, 40 * scale, scale * 3, design.segments[static_cast<size_t>(k)].label);
        w.vframe->pts = i;
        w.vframe->quality = w.video->global_quality;
        if (avcodec_send_frame(w.video, w.vframe) < 0 || !w.Drain(w.video, w.vst)) return fail("video: " + w.error);
    }
    // A null frame tells the encoder that no more will come; the Drain after it collects the
    // packets it still held.
    avcodec_send_frame(w.video, nullptr);
    if (!w.Drain(w.video, w.vst)) return fail(w.error);
    if (w.audio) {
        avcodec_send_frame(w.audio, nullptr);
        if (!w.Drain(w.audio, w.ast)) return fail(w.error);
    }
    // Comes after both encoders are emptied, since no packet may follow the trailer.
    if (av_write_trailer(w.oc) < 0) return fail("cannot finish the file");
    return true;
}

}  // namespace movietools
