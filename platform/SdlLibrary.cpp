#include "platform/SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef VEXOR_SDL2_LIBRARY
#define VEXOR_SDL2_LIBRARY "libSDL2-2.0.so.0"
#endif

namespace platform::sdl {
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

void Open() {
    Loaded& l = Library();
    // The library stays open for the rest of the process: SDL's own threads and
    // atexit handlers may still run after the last window is gone.
    void* handle = ::dlopen(VEXOR_SDL2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        l.error = std::string("SDL2 cannot be loaded: ") + (why ? why : VEXOR_SDL2_LIBRARY);
        return;
    }
    Api api;
#define VX_SDL_LOOKUP(name)                                                               \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(handle, "SDL_" #name));       \
    if (!api.name) {                                                                      \
        l.error = "SDL2 (" VEXOR_SDL2_LIBRARY ") lacks SDL_" #name;                       \
        return;                                                                           \
    }
    VX_SDL_FUNCTIONS(VX_SDL_LOOKUP)
#undef VX_SDL_LOOKUP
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

const Api& Get() {
    const Loaded& l = Library();
    if (!l.ok.load(std::memory_order_acquire)) std::abort();  // a caller that skipped Load: a programming error
    return l.api;
}

bool IsLoaded() {
    return Library().ok.load(std::memory_order_acquire);
}

}  // namespace platform::sdl
