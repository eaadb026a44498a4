#include "graphics/resources/KindPicture.h"

#include <iterator>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"

namespace {

// The program's kind pictures. 20-22 are map pictures (1280 x 720), 60-63 and 171-180
// illustrations, 138-170 the officer pictures (360 x 432), 86, 103 and 104 the talent
// screens' backdrops (1280 x 720). The resources 1643-1659 are the plan stills and the
// event result's background, and 1742-1786 the battlefield overviews, so the pictures
// after 173 and the backdrops lie at 140-149.
constexpr KindPictureRow kRows[] = {
    {20, 22, 1600},
    {60, 63, 1603},
    {86, 86, 140},
    {103, 104, 141},
    {138, 173, 1607},
    {174, 180, 143},
};

}  // namespace

std::span<const KindPictureRow> KindPictureTable() { return kRows; }

int32_t KindPictureResource(int32_t picture) {
    for (const KindPictureRow& r : kRows)
        if (picture >= r.firstPicture && picture <= r.lastPicture) return r.firstResource + (picture - r.firstPicture);
    return -1;
}

int LoadKindPicture(zngl::IMemoryAllocator* allocator, int32_t picture, CVexorSurface** surface) {
    if (!surface) return 0;
    const int32_t resource = KindPictureResource(picture);
    if (resource < 0) return 0;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    // Decoded at its own size; an existing surface of that size is reused.
    CVexorSurface* fresh = nullptr;
    if (!LoadSurfaceFromResource(resource, &fresh, a)) return 0;
    CVexorSurface* held = *surface;
    if (held && held->width == fresh->width && held->height == fresh->height && held->pixels) {
        held->Copy(fresh, {0, 0, fresh->width, fresh->height}, 0, 0);
        DeleteSurface(fresh);
        return 1;
    }
    if (held) DeleteSurface(held);
    *surface = fresh;
    return 1;
}
