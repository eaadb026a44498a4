// The FFmpeg libraries, opened at run time the first time a movie is opened. The program
// does not link them, so a headless start or a run without movies maps none of them.
// Only the movie decoder's sources include this header (it pulls in FFmpeg's own).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace movie::av {

// Every function the decoder calls, grouped by the library that exports it.
#define VX_AVFORMAT_FUNCTIONS(X) \
    X(avformat_version) X(avformat_open_input) X(avformat_find_stream_info) X(av_find_best_stream) \
    X(av_read_frame) X(av_seek_frame) X(avformat_close_input)
#define VX_AVCODEC_FUNCTIONS(X) \
    X(avcodec_version) X(avcodec_find_decoder) X(avcodec_alloc_context3) X(avcodec_parameters_to_context) \
    X(avcodec_open2) X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_free_context) \
    X(avcodec_flush_buffers) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)
#define VX_AVUTIL_FUNCTIONS(X) X(avutil_version) X(av_frame_alloc) X(av_frame_free) X(av_log_set_level)
#define VX_SWSCALE_FUNCTIONS(X) X(swscale_version) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)

struct Api {
#define VX_AV_MEMBER(name) decltype(&::name) name = nullptr;
    VX_AVFORMAT_FUNCTIONS(VX_AV_MEMBER)
    VX_AVCODEC_FUNCTIONS(VX_AV_MEMBER)
    VX_AVUTIL_FUNCTIONS(VX_AV_MEMBER)
    VX_SWSCALE_FUNCTIONS(VX_AV_MEMBER)
#undef VX_AV_MEMBER
};

// Opens the four libraries and fills the table once (thread-safe); later calls give the
// same answer. nullptr when a library or one of its functions is missing, or when a
// library's major version differs from the headers', with the reason in *error.
const Api* Load(std::string* error = nullptr);

}  // namespace movie::av
