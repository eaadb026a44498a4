/*
 * Composes council plates from nine-image runs and keeps recent results, so that a repeated
 * request costs one memory copy. DrawCouncilPlate takes the stamps of the run's pictures, looks
 * for a kept plate under the lock and copies it; on a miss it frames straight into the target and
 * then stores a copy. The store is one static object shared by all callers and guarded by its
 * mutex, which is not held while a plate is being framed.
 */
#include "battle/screen/council/CouncilPlates.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"

namespace battle::council {

namespace {

struct KeptPlate {
    int32_t first = 0, last = 0;
    int32_t width = 0, height = 0, pitch = 0;
    std::vector<uint64_t> stamps;  // one per image of the run
    std::vector<uint32_t> pixels;  // pitch * height
};

struct PlateStore {
    std::mutex lock;
    std::vector<KeptPlate> plates;  // used last at the back
    uint64_t framed = 0;
};

PlateStore& Store() {
    static PlateStore store;
    return store;
}

// The stamps of the run's pictures; empty when one is not loaded (nothing to keep).
std::vector<uint64_t> RunStamps(int32_t first, int32_t last) {
    std::vector<uint64_t> stamps;
    // A reversed run must leave here: its negative count would become a huge size in the reserve
    // below.
    if (last < first) return stamps;
    stamps.reserve(static_cast<std::size_t>(last - first + 1));
    for (int32_t id = first; id <= last; ++id) {
        const uint64_t s = ImageSourceStamp(id);
        if (s == 0) return {};
        stamps.push_back(s);
    }
    return stamps;
}

// The pitch counts pixels, not bytes, so this includes the padding columns. Both factors are
// widened before they are multiplied.
std::size_t PixelCount(const CVexorSurface& s) {
    return static_cast<std::size_t>(s.pitch) * static_cast<std::size_t>(s.height);
}

}  // namespace

bool DrawCouncilPlate(CVexorSurface& target, int32_t first, int32_t last, zngl::IMemoryAllocator* allocator) {
    if (!target.pixels || target.width < 1 || target.height < 1) return false;
    const std::vector<uint64_t> stamps = RunStamps(first, last);
    PlateStore& store = Store();
    if (!stamps.empty()) {
        std::lock_guard<std::mutex> guard(store.lock);
        auto& plates = store.plates;
        for (auto it = plates.begin(); it != plates.end(); ++it) {
            // The pitch must match as well, because the copy takes whole rows with their padding.
            // Differing stamps mean that a picture of the run has changed since the plate was
            // kept.
            if (it->first != first || it->last != last || it->width != target.width || it->height != target.height ||
                it->pitch != target.pitch || it->stamps != stamps || it->pixels.size() != PixelCount(target))
                continue;
            std::memcpy(target.pixels, it->pixels.data(), it->pixels.size() * sizeof(uint32_t));
            // Moves the plate just used to the back: a hit on A in A, B, C leaves B, C, A.
            std::rotate(it, it + 1, plates.end());
            MarkSurfaceWritten(target);
            return true;
        }
    }
    target.Clear();
    CVexorSurface* holder = &target;
    if (BuildFramedSurface(first, last, &holder, {0, 0, target.width, target.height}, FrameLayout::Auto, allocator) != 1) {
        target.Clear();
        return false;
    }
    MarkSurfaceWritten(target);
    std::lock_guard<std::mutex> guard(store.lock);
    // Counted before the stamp test, so plates that cannot be kept count too.
    ++store.framed;
    if (stamps.empty()) return true;
    KeptPlate kept;
    kept.first = first;
    kept.last = last;
    kept.width = target.width;
    kept.height = target.height;
    kept.pitch = target.pitch;
    kept.stamps = stamps;
    kept.pixels.assign(target.pixels, target.pixels + PixelCount(target));
    // The plate used longest ago makes room.
    auto& plates = store.plates;
    // With 8 kept, the front one goes and the new one makes 8 again.
    if (plates.size() >= kKeptPlateLimit) plates.erase(plates.begin());
    plates.push_back(std::move(kept));
    return true;
}

uint64_t CouncilPlatesFramed() {
    std::lock_guard<std::mutex> guard(Store().lock);
    return Store().framed;
}

std::size_t KeptCouncilPlateCount() {
    std::lock_guard<std::mutex> guard(Store().lock);
    return Store().plates.size();
}

void ClearKeptCouncilPlates() {
    std::lock_guard<std::mutex> guard(Store().lock);
    Store().plates.clear();
}

}  // namespace battle::council
