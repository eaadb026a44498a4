#include "startup/movie/FfmpegApi.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "startup/movie/MovieLibrary.h"

#define VX_STR2(x) #x
#define VX_STR(x) VX_STR2(x)

// The default names follow the major versions of the headers the program was built with.
#ifndef VEXOR_AVFORMAT_LIBRARY
#define VEXOR_AVFORMAT_LIBRARY "libavformat.so." VX_STR(LIBAVFORMAT_VERSION_MAJOR)
#endif
#ifndef VEXOR_AVCODEC_LIBRARY
#define VEXOR_AVCODEC_LIBRARY "libavcodec.so." VX_STR(LIBAVCODEC_VERSION_MAJOR)
#endif
#ifndef VEXOR_AVUTIL_LIBRARY
#define VEXOR_AVUTIL_LIBRARY "libavutil.so." VX_STR(LIBAVUTIL_VERSION_MAJOR)
#endif
#ifndef VEXOR_SWSCALE_LIBRARY
#define VEXOR_SWSCALE_LIBRARY "libswscale.so." VX_STR(LIBSWSCALE_VERSION_MAJOR)
#endif

namespace movie::av {
namespace {

struct Loaded {
    Api api;
    std::atomic<bool> ok{false};
    std::string error;
};

Loaded& Library() {
    static Loaded loaded;
    return loaded;
}

std::once_flag gOnce;

void* OpenOne(const char* name, std::string& error) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = std::string("movie library cannot be loaded: ") + (why ? why : name);
    }
    return handle;
}

bool MajorMatches(unsigned runtime, unsigned headerMajor, const char* name, std::string& error) {
    if ((runtime >> 16) == headerMajor) return true;
    error = std::string(name) + " has major version " + std::to_string(runtime >> 16) + ", the program was built for " +
            std::to_string(headerMajor);
    return false;
}

void Open() {
    Loaded& l = Library();
    // The libraries stay open for the rest of the process (their codecs keep static state).
    void* format = OpenOne(VEXOR_AVFORMAT_LIBRARY, l.error);
    if (!format) return;
    void* codec = OpenOne(VEXOR_AVCODEC_LIBRARY, l.error);
    if (!codec) return;
    void* util = OpenOne(VEXOR_AVUTIL_LIBRARY, l.error);
    if (!util) return;
    void* scale = OpenOne(VEXOR_SWSCALE_LIBRARY, l.error);
    if (!scale) return;
    Api api;
#define VX_AV_LOOKUP_IN(handle, libname)                                                  \
    [&](auto& slot, const char* symbol) {                                                 \
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, symbol)); \
        if (!slot) l.error = std::string(libname " lacks ") + symbol;                     \
        return slot != nullptr;                                                           \
    }
    auto inFormat = VX_AV_LOOKUP_IN(format, VEXOR_AVFORMAT_LIBRARY);
    auto inCodec = VX_AV_LOOKUP_IN(codec, VEXOR_AVCODEC_LIBRARY);
    auto inUtil = VX_AV_LOOKUP_IN(util, VEXOR_AVUTIL_LIBRARY);
    auto inScale = VX_AV_LOOKUP_IN(scale, VEXOR_SWSCALE_LIBRARY);
#undef VX_AV_LOOKUP_IN
#define VX_AV_FORMAT(name) if (!inFormat(api.name, #name)) return;
#define VX_AV_CODEC(name) if (!inCodec(api.name, #name)) return;
#define VX_AV_UTIL(name) if (!inUtil(api.name, #name)) return;
#define VX_AV_SCALE(name) if (!inScale(api.name, #name)) return;
    VX_AVFORMAT_FUNCTIONS(VX_AV_FORMAT)
    VX_AVCODEC_FUNCTIONS(VX_AV_CODEC)
    VX_AVUTIL_FUNCTIONS(VX_AV_UTIL)
    VX_SWSCALE_FUNCTIONS(VX_AV_SCALE)
#undef VX_AV_FORMAT
#undef VX_AV_CODEC
#undef VX_AV_UTIL
#undef VX_AV_SCALE
    if (!MajorMatches(api.avformat_version(), LIBAVFORMAT_VERSION_MAJOR, "libavformat", l.error) ||
        !MajorMatches(api.avcodec_version(), LIBAVCODEC_VERSION_MAJOR, "libavcodec", l.error) ||
        !MajorMatches(api.avutil_version(), LIBAVUTIL_VERSION_MAJOR, "libavutil", l.error) ||
        !MajorMatches(api.swscale_version(), LIBSWSCALE_VERSION_MAJOR, "libswscale", l.error))
        return;
    api.av_log_set_level(AV_LOG_QUIET);  // failures reach the program log through the decoder's own lines
    l.api = api;
    l.ok.store(true, std::memory_order_release);
}

}  // namespace

const Api* Load(std::string* error) {
    std::call_once(gOnce, Open);
    const Loaded& l = Library();
    if (!l.ok.load(std::memory_order_acquire)) {
        if (error) *error = l.error;
        return nullptr;
    }
    return &l.api;
}

}  // namespace movie::av

namespace movie {

bool LoadMovieLibraries(std::string* error) { return av::Load(error) != nullptr; }

bool AreMovieLibrariesLoaded() { return av::Library().ok.load(std::memory_order_acquire); }

const char* MovieLibraryName(int which) {
    switch (which) {
        case 0: return VEXOR_AVFORMAT_LIBRARY;
        case 1: return VEXOR_AVCODEC_LIBRARY;
        case 2: return VEXOR_AVUTIL_LIBRARY;
        case 3: return VEXOR_SWSCALE_LIBRARY;
        default: return "";
    }
}

}  // namespace movie
