/*
 * Hands out composed frames by key, so a repeated request gets the surface already made.
 * SharedFramedSurface checks the request, stamps each image's source into a FrameKey and passes it
 * to SharedFrames, which looks in its KeptSurfaces and composes on a miss. Because the stamps are
 * part of the key, an image whose source changes leads to a new frame, and the old one ages out.
 */
#include "graphics/surface/FramedSurfaceCache.h"

#include <array>
#include <mutex>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/KeptSurfaces.h"

namespace {

struct FrameKey {
    int32_t first = 0, last = 0, width = 0, height = 0;
    FrameLayout layout = FrameLayout::Auto;
    BlitOp op = BlitOp::Copy;
    // Where each image's pixels came from (ImageSourceStamp), for up to nine images.
    std::array<uint64_t, 9> stamps{};
    bool operator==(const FrameKey&) const = default;
};

class SharedFrames {
public:
    std::shared_ptr<CVexorSurface> Get(const FrameKey& key) {
        // Held through lookup, composing and keeping, so a second caller for the same key waits
        // and then finds the frame. Count and Clear take just the cache's own lock and do not wait
        // for a build.
        std::lock_guard<std::mutex> guard(build_);  // one caller composes a missing frame at a time
        if (std::shared_ptr<CVexorSurface> kept = kept_.Find(key)) return kept;
        CVexorSurface* made = nullptr;
        if (!BuildFramedSurface(key.first, key.last, &made, {0, 0, key.width, key.height}, key.layout,
                                &zngl::GetDefaultAllocator(), key.op) ||
            !made)
            return nullptr;
        ++builds_;
        std::shared_ptr<CVexorSurface> frame(made, [](CVexorSurface* s) { DeleteSurface(s); });
        kept_.Keep(key, frame);
        return frame;
    }
    std::size_t Count() { return kept_.Count(); }
    uint64_t Builds() {
        std::lock_guard<std::mutex> guard(build_);
        return builds_;
    }
    void Clear() { kept_.Clear(); }

private:
    std::mutex build_;
    KeptSurfaces<FrameKey, CVexorSurface, kSharedFrameLimit> kept_;
    uint64_t builds_ = 0;
};

SharedFrames& Frames() {
    static SharedFrames frames;
    return frames;
}

}  // namespace

std::shared_ptr<CVexorSurface> SharedFramedSurface(int32_t firstImage, int32_t lastImage, int32_t width,
                                                   int32_t height, FrameLayout layout, BlitOp op) {
    // Widened first, since lastImage - firstImage may not fit 32 bits.
    const int64_t count = int64_t{lastImage} - firstImage + 1;
    if (width <= 0 || height <= 0 || (count != 1 && count != 3 && count != 9)) return nullptr;
    // Unused stamps stay 0: images 10 to 12 fill stamps 0 to 2.
    FrameKey key{firstImage, lastImage, width, height, layout, op, {}};
    for (int64_t i = 0; i < count; ++i) {
        key.stamps[static_cast<std::size_t>(i)] = ImageSourceStamp(static_cast<int32_t>(firstImage + i));
        if (key.stamps[static_cast<std::size_t>(i)] == 0) return nullptr;  // not loaded: nothing to compose
    }
    return Frames().Get(key);
}

std::size_t SharedFramedSurfaceCount() { return Frames().Count(); }
uint64_t SharedFramedSurfaceBuilds() { return Frames().Builds(); }
void ClearSharedFramedSurfaces() { Frames().Clear(); }
