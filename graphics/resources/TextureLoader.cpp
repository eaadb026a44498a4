/*
 * Decodes texture containers from engine streams into surfaces. StreamSource adapts a stream to
 * the sequential reader, so the header has to be read first and the pixels after it, in table
 * order, through the same source. ReadTextureContainer builds a new surface array,
 * LoadTextureResource wraps it for a resource id, and LoadSurfaceFromResource scales the first
 * picture of that array into a target. LoadPictureOver and ReadTextureInto decode straight into
 * the pixels of a surface that already exists. Failure is reported as 0, with temporary surfaces
 * destroyed first.
 */
#include "graphics/resources/TextureLoader.h"

#include <vector>

#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureFormat.h"

namespace {

// The texture reader's view of an engine stream.
class StreamSource final : public IByteSource {
public:
    explicit StreamSource(zngl::IInputStream& s) : s_(s) {}
    // Loops because one Read may deliver less than was asked for; done is both the offset into dst
    // and the count so far. On failure the front of dst may already be overwritten.
    bool ReadExact(void* dst, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            const std::size_t got = s_.Read(dst, done, n - done);
            // Without this exit a stream at its end would keep the loop running for ever.
            if (got == 0) return false;
            done += got;
        }
        return true;
    }
    uint64_t Remaining() const override {
        const uint64_t size = s_.GetSize(), pos = s_.GetPosition();
        // A position beyond the size counts as nothing left: size 100 and position 104 give 0,
        // where plain unsigned subtraction would wrap to a huge number.
        return pos <= size ? size - pos : 0;
    }

private:
    zngl::IInputStream& s_;
};

}  // namespace

int ReadTextureContainer(zngl::IInputStream* stream, CVexorSurface** outSurfaces, int32_t* outCount,
                         zngl::IMemoryAllocator* allocator) {
    // Cleared before the checks, so a caller finds null and 0 after a failure. outCount may be
    // null, outSurfaces may not.
    if (outSurfaces) *outSurfaces = nullptr;
    if (outCount) *outCount = 0;
    if (!stream || !stream->IsOpen() || !allocator || !outSurfaces) return 0;
    StreamSource source(*stream);
    TextureHeader header;
    FormatError e = ReadTextureHeader(source, header);
    CVexorSurface* surfaces = nullptr;
    const int32_t count = static_cast<int32_t>(header.surfaces.size());
    if (e == FormatError::None) {
        surfaces = NewSurfaceArray(allocator, count);
        if (!surfaces) e = FormatError::NoMemory;
    }
    std::vector<uint8_t> scratch;
    // The error is part of the loop condition, so the first surface that fails ends the loop. The
    // order cannot change, because the pixels of surface i follow those of surface i - 1 in the
    // stream.
    for (int32_t i = 0; e == FormatError::None && i < count; ++i) {
        const TextureSurfaceInfo& info = header.surfaces[static_cast<std::size_t>(i)];
        CVexorSurface& s = surfaces[i];
        // The reader writes every pixel of the picture: no clearing first.
        if (!s.Create(static_cast<int32_t>(info.width), static_cast<int32_t>(info.height), allocator,
                      CVexorSurface::Init::Uncleared)) {
            e = FormatError::NoMemory;
            break;
        }
        e = ReadTextureSurface(source, info, s.pixels, static_cast<uint32_t>(s.pitch), scratch);
    }
    if (e != FormatError::None) {
        // The whole array goes, with its full count, even when the loop stopped before reaching
        // the later surfaces.
        if (surfaces) DestroySurfaceArray(surfaces, count);
        GetErrLog().Writef("texture container refused: %s\n", FormatErrorText(e));
        return 0;
    }
    *outSurfaces = surfaces;
    if (outCount) *outCount = count;
    return count;
}

int LoadTextureResource(int32_t resourceId, CVexorSurface** outSurfaces, int32_t* outCount,
                        zngl::IMemoryAllocator* allocator) {
    if (outSurfaces) *outSurfaces = nullptr;
    if (outCount) *outCount = 0;
    CFileResMan file;
    if (!file.Open(resourceId)) return 0;
    const int n = ReadTextureContainer(file.GetStream(), outSurfaces, outCount, allocator);
    // A damaged container gives two log lines: the reason from ReadTextureContainer and the
    // resource id here. A resource that does not open returns above without a log line.
    if (n == 0) GetErrLog().Writef("texture resource %d could not be read\n", resourceId);
    return n;
}

// Goes through a temporary array of all the container's pictures and uses only the first. *holder
// is assigned at the very end, which is what leaves it untouched on failure.
int LoadSurfaceFromResource(int32_t resourceId, CVexorSurface** holder, zngl::IMemoryAllocator* allocator,
                            int32_t width, int32_t height) {
    if (!holder) return 0;
    zngl::IMemoryAllocator* work = allocator ? allocator : &zngl::GetDefaultAllocator();
    CVexorSurface* pictures = nullptr;
    int32_t count = 0;
    if (LoadTextureResource(resourceId, &pictures, &count, work) == 0) return 0;
    CVexorSurface& picture = pictures[0];
    CVexorSurface* target = *holder;
    // Tells a surface made here, which must be deleted on failure, from the caller's own, which
    // must not be.
    bool made = false;
    if (!target) {
        target = NewSurface(work);
        // Width and height fall back separately: a request of 64 x 0 for a 128 x 32 picture makes
        // a 64 x 32 surface.
        const int32_t w = width > 0 ? width : picture.width, h = height > 0 ? height : picture.height;
        if (!target || !target->Create(w, h, work)) {
            if (target) DeleteSurface(target);
            DestroySurfaceArray(pictures, count);
            return 0;
        }
        made = true;
    }
    if (!target->pixels) {
        DestroySurfaceArray(pictures, count);
        if (made) DeleteSurface(target);
        return 0;
    }
    // The full picture is stretched over the full target, so proportions are not kept: 100 x 50
    // into 64 x 64 fills the square.
    StretchImage(target, {0, 0, target->width, target->height}, &picture, {0, 0, picture.width, picture.height},
                 BlitOp::Copy);
    MarkSurfaceWritten(*target);
    DestroySurfaceArray(pictures, count);
    *holder = target;
    return 1;
}

int LoadPictureOver(int32_t resourceId, CVexorSurface& target) {
    if (!target.pixels) return 0;
    {
        // This object lives in an inner scope so that it is destroyed before the fallback opens
        // the resource again; the fallback has to read from the header on, which this stream has
        // already passed.
        CFileResMan file;
        if (!file.Open(resourceId) || !file.GetStream() || !file.GetStream()->IsOpen()) return 0;
        StreamSource source(*file.GetStream());
        TextureHeader header;
        if (ReadTextureHeader(source, header) != FormatError::None || header.surfaces.empty()) {
            GetErrLog().Writef("texture resource %d could not be read\n", resourceId);
            return 0;
        }
        const TextureSurfaceInfo& info = header.surfaces.front();
        // Direct decoding needs an exact size match, and the reader requires a pitch of at least
        // the width. Anything else takes the scaling path below.
        if (static_cast<int32_t>(info.width) == target.width && static_cast<int32_t>(info.height) == target.height &&
            target.pitch >= target.width) {
            std::vector<uint8_t> scratch;
            const FormatError e =
                ReadTextureSurface(source, info, target.pixels, static_cast<uint32_t>(target.pitch), scratch);
            if (e != FormatError::None) {
                GetErrLog().Writef("texture resource %d refused: %s\n", resourceId, FormatErrorText(e));
                return 0;
            }
            MarkSurfaceWritten(target);
            return 1;
        }
    }
    // A local holder that already points at the target selects the existing-surface branch, so
    // only the temporary pictures are allocated.
    CVexorSurface* holder = &target;
    return LoadSurfaceFromResource(resourceId, &holder, target.allocator);
}

int ReadTextureInto(zngl::IInputStream* stream, CVexorSurface& target, int32_t* outWidth, int32_t* outHeight) {
    if (outWidth) *outWidth = 0;
    if (outHeight) *outHeight = 0;
    if (!stream || !stream->IsOpen() || !target.pixels) return 0;
    StreamSource source(*stream);
    TextureHeader header;
    FormatError e = ReadTextureHeader(source, header);
    // Refused before any pixels are read, so the target has not been written to at this point.
    if (e == FormatError::None && header.surfaces.size() != 1) e = FormatError::BadCount;
    uint32_t w = 0, h = 0;
    if (e == FormatError::None) {
        const TextureSurfaceInfo& info = header.surfaces.front();
        w = info.width;
        h = info.height;
        // Has its own log line and return because the container itself is valid; its pixel data
        // stay unread.
        if (w > static_cast<uint32_t>(target.width) || h > static_cast<uint32_t>(target.height)) {
            GetErrLog().Writef("texture of %u x %u does not fit its %d x %d surface\n", w, h, target.width,
                               target.height);
            target.Clear();
            MarkSurfaceWritten(target);
            return 0;
        }
        std::vector<uint8_t> scratch;
        e = ReadTextureSurface(source, info, target.pixels, static_cast<uint32_t>(target.pitch), scratch);
    }
    if (e != FormatError::None) {
        GetErrLog().Writef("texture container refused: %s\n", FormatErrorText(e));
        // The reader may have written part of the picture before failing, so the remains are
        // wiped.
        target.Clear();
        MarkSurfaceWritten(target);
        return 0;
    }
    const int32_t iw = static_cast<int32_t>(w), ih = static_cast<int32_t>(h);
    // Clears right of the picture, then below it, up to the pitch and not just the width. A 100 x
    // 40 picture in a target 120 wide, 64 high, with pitch 128, clears columns 100 to 127 of rows
    // 0 to 39, then rows 40 to 63 in full.
    if (iw < target.pitch) target.FillRect({iw, 0, target.pitch - iw, ih}, 0, 0);
    if (ih < target.height) target.FillRect({0, ih, target.pitch, target.height - ih}, 0, 0);
    MarkSurfaceWritten(target);
    if (outWidth) *outWidth = iw;
    if (outHeight) *outHeight = ih;
    return 1;
}
