// Textures from "GT1G" containers into surfaces: from a stream at its position, from a
// whole resource, or the first picture of a resource into a surface of a given size.
#pragma once

#include <cstdint>

class CVexorSurface;
namespace zngl {
class IInputStream;
class IMemoryAllocator;
}  // namespace zngl

// Reads one container at the stream's position into a new array of surfaces made with
// the allocator (NewSurfaceArray); *outSurfaces and *outCount receive them. Returns the
// surface count, 0 on failure (a damaged container is logged; nothing is left allocated).
// Free the array with DestroySurfaceArray.
int ReadTextureContainer(zngl::IInputStream* stream, CVexorSurface** outSurfaces, int32_t* outCount,
                         zngl::IMemoryAllocator* allocator);
// The same for a whole resource.
int LoadTextureResource(int32_t resourceId, CVexorSurface** outSurfaces, int32_t* outCount,
                        zngl::IMemoryAllocator* allocator);
// Reads the first picture of a resource's container into *holder. With an empty holder a
// surface is made with the allocator, at width x height or, when those are 0, at the
// picture's size; an existing surface keeps its size. A picture of another size is
// scaled (bilinear). Returns 1, or 0 when the resource is absent or damaged (the holder
// is then left as it was).
int LoadSurfaceFromResource(int32_t resourceId, CVexorSurface** holder, zngl::IMemoryAllocator* allocator,
                            int32_t width = 0, int32_t height = 0);
// The same into an existing surface whose old pixels do not matter: a picture of the
// surface's size is decoded straight into it, with no second surface and no scaling.
// Returns 1, or 0 when the resource is absent or damaged; after a failure the surface's
// pixels are unspecified (the caller clears or redraws it).
int LoadPictureOver(int32_t resourceId, CVexorSurface& target);
// Reads a container of exactly one surface at the stream's position into an existing
// surface without allocating one: a picture no larger than the target is decoded at
// (0, 0) and the rest of the target is cleared; *outWidth and *outHeight receive its
// size. Returns 1, or 0 when the container is damaged, holds another number of surfaces
// or is larger than the target (logged; the target is then cleared).
int ReadTextureInto(zngl::IInputStream* stream, CVexorSurface& target, int32_t* outWidth = nullptr,
                    int32_t* outHeight = nullptr);
