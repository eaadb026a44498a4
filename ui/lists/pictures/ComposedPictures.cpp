/*
 * Keeps copies of finished button contents in one process-wide cache, which the four functions
 * reach through Pictures() and which is built at its first use.
 */
#include "ui/lists/pictures/ComposedPictures.h"

#include "engine/MemoryAllocator.h"
#include "graphics/surface/KeptSurfaces.h"

namespace {

using ComposedPictures = KeptSurfaces<ComposedPictureKey, CVexorSurface, kComposedPictureLimit>;

ComposedPictures& Pictures() {
    static ComposedPictures pictures;
    return pictures;
}

}  // namespace

std::shared_ptr<const CVexorSurface> FindComposedPicture(const ComposedPictureKey& key) {
    if (key.serial == 0) return nullptr;
    return Pictures().Find(key);
}

void KeepComposedPicture(const ComposedPictureKey& key, const CVexorSurface& content) {
    if (key.serial == 0 || content.width != key.width || content.height != key.height || !content.pixels) return;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CVexorSurface* copy = NewSurface(a);
    if (!copy) return;
    if (!copy->Create(key.width, key.height, a)) {
        // No shared_ptr owns the surface yet, so a failed Create has to free it by hand.
        DeleteSurface(copy);
        return;
    }
    copy->Copy(const_cast<CVexorSurface*>(&content), {0, 0, key.width, key.height}, 0, 0);
    // The deleter pairs DeleteSurface with the NewSurface above; it runs when the last holder lets
    // go, which may be after the cache dropped the entry.
    Pictures().Keep(key, std::shared_ptr<CVexorSurface>(copy, [](CVexorSurface* s) { DeleteSurface(s); }));
}

std::size_t ComposedPictureCount() { return Pictures().Count(); }
void ClearComposedPictures() { Pictures().Clear(); }
