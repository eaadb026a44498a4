// Kind pictures: the full pictures that scripts and screens name by a picture number
// (illustrations, map pictures, backdrops). One table maps each number to the picture
// resource that holds it (docs/formats/image-sets.md lists it); a number without a row
// has no picture.
#pragma once

#include <cstdint>
#include <span>

class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

struct KindPictureRow {
    int32_t firstPicture;
    int32_t lastPicture;
    int32_t firstResource;  // picture n is resource firstResource + (n - firstPicture)
};

// The rows, by ascending picture number; no two rows share a number.
std::span<const KindPictureRow> KindPictureTable();
// The resource of a picture number, -1 when the table has none.
int32_t KindPictureResource(int32_t picture);
// Loads a picture into *surface: a null holder gets a surface of the picture's size made
// with the allocator (the system allocator when null); an existing surface of another
// size is made again at the picture's size. Returns 1, or 0 when the number has no
// picture or its resource is missing or damaged (the holder is then left as it was).
int LoadKindPicture(zngl::IMemoryAllocator* allocator, int32_t picture, CVexorSurface** surface);
