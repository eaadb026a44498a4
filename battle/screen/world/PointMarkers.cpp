/*
 * Builds a colour surface with a depth plane for each battlefield point, puts a sprite over it,
 * then places, tints and hit-tests those sprites. The images have to exist before
 * AttachMarkerSprites, which passes over surfaces without pixels; on a city map SetCityMarkerImage
 * then fills them with a building picture. PlacePointMarkers records each screen place in placed_
 * and sets visibility, and the hit tests behind hover and rectangle selection depend on both. On a
 * city map 40 consecutive points share the surface stored at the first of them, so the drawing and
 * hit-test code must agree on that owner index.
 */
#include "battle/screen/world/PointMarkers.h"

#include <algorithm>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/core/BtlList.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

// Bounds both the sides read from an archive and the surfaces made here; at this limit an image
// takes 2048 * 2048 * 4 = 16777216 bytes.
constexpr int32_t kMaxImageSide = 2048;

// Used for colour pictures and depth pictures alike; the pixels are packed row by row with no
// padding, so pixel (x, y) is at y * width + x.
struct ArchiveImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// One image list: a count, then per image its width, height and pixels. False
// on a count or size that the stream cannot hold.
bool ReadImageList(zngl::IInputStream& in, std::vector<ArchiveImage>& out) {
    uint8_t word[4];
    if (!ReadExactly(in, word, 4)) return false;
    // Read as unsigned, so a negative count becomes a huge one and the next test refuses it before
    // anything is allocated.
    const uint32_t count = static_cast<uint32_t>(LoadI32(word));
    if (count > 4 * kMaxPoints) return false;
    // From here on a false return leaves the list resized but only partly filled, which is why
    // both callers clear their lists on failure.
    out.resize(count);
    for (ArchiveImage& image : out) {
        uint8_t size[8];
        if (!ReadExactly(in, size, 8)) return false;
        image.width = LoadI32(size);
        image.height = LoadI32(size + 4);
        // Negative sides must go before the casts to size_t below. A zero side passes and gives an
        // empty image, so callers test the width and height before using a picture.
        if (image.width < 0 || image.height < 0 || image.width > kMaxImageSide || image.height > kMaxImageSide)
            return false;
        const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
        // Tested before the resize, so a truncated stream fails without allocating for pixels it
        // does not have.
        if (RemainingBytes(in) < bytes) return false;
        image.pixels.resize(bytes / 4);
        if (!ReadExactly(in, image.pixels.data(), bytes)) return false;
    }
    return true;
}

// This and the two tests below only choose a plain marker's fill colour. Their ranges do not
// overlap, so the order in which they are asked does not matter.
bool IsHeadquartersKind(int32_t k) { return k == 0 || k == 1 || (k >= 8 && k <= 11); }
bool IsFortKind(int32_t k) { return (k >= 2 && k <= 7) || (k >= 83 && k <= 94); }
bool IsGateKind(int32_t k) { return k >= 22 && k <= 33; }

// A plain marker where the archive has none: a framed block in the colour of
// the point's kind, opaque enough to show and to be hit.
void DrawPlainMarker(CVexorSurface& image, int32_t kind) {
    // Each colour has a non-zero top byte, which is what OpaqueAt looks for. A kind outside the
    // three groups, such as the -1 passed for city pictures, takes the last colour.
    const uint32_t fill = IsHeadquartersKind(kind) ? 0xE0C8B060u
                          : IsFortKind(kind)       ? 0xE0908C84u
                          : IsGateKind(kind)       ? 0xE0806040u
                                                   : 0xC0D0D0D0u;
    image.FillRect({0, 0, image.width, image.height}, 0xF0302820u, 0);
    // The inset leaves a one-pixel frame of the first fill. Callers clamp sides to at least 4, so
    // the inside is never smaller than 2 by 2.
    image.FillRect({1, 1, image.width - 2, image.height - 2}, fill, 0);
    // Wherever this code touches depthPlane directly, SettleDepth comes first, and
    // MarkSurfaceWritten follows once the surface has been written.
    image.SettleDepth();
    // Depth 1 rather than 0, because SetMarkerDepth takes 0 in the low 24 bits as empty and would
    // send the whole block to the farthest depth. Rows advance by pitch, not by width.
    for (int32_t y = 0; y < image.height; ++y)
        std::fill_n(image.depthPlane + static_cast<std::size_t>(y) * image.pitch, image.width, 1u);
    MarkSurfaceWritten(image);
}

}  // namespace

// Codes 0-44 and 45-49 count from different bases, each plus the map's terrain number;
// BuildMarkerImages takes 0 as having nothing to build.
int32_t GetMarkerArchiveId(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return 1687 + GetTerrainNumber(mapCode);
    if (mapCode >= 45 && mapCode < 50) return 593 + GetTerrainNumber(mapCode);
    return 0;
}

BattlePointMarkers::BattlePointMarkers() = default;
// The sprites go first, since they were created over surfaces that the next call destroys.
BattlePointMarkers::~BattlePointMarkers() {
    ResetMarkerSprites();
    ReleaseMarkerImages();
    ReleaseCityImages();
}

// The result can be null, so methods here test it or fall back to a point count of zero.
CBtlObjManager* BattlePointMarkers::Objects() const { return objects_ ? objects_ : GetBtlObjManager(); }

// The manager passed in should be the one Objects() returns, because SetMarkerDepth looks its
// point up there. The old images are released even when this returns 0, and the sprites need
// attaching again after a build. A return of 1 does not mean that every surface could be made.
int32_t BattlePointMarkers::BuildMarkerImages(const CBtlObjManager& objects, const MapView& view,
                                              zngl::IMemoryAllocator* allocator, IBattleResources* resources) {
    ReleaseMarkerImages();
    const int32_t archive = GetMarkerArchiveId(objects.mapCode);
    if (!allocator || archive == 0) return 0;
    IBattleResources& res = resources ? *resources : GetBattleResources();
    std::vector<ArchiveImage> pictures, depths;
    std::unique_ptr<zngl::IInputStream> in = res.OpenToRead(archive);
    // The stream holds the pictures first and the depths second, so the order of these reads
    // matters. On failure both lists are emptied, which makes every point below fail its picture
    // test and become plain.
    if (!in || !ReadImageList(*in, pictures) || !ReadImageList(*in, depths)) {
        GetErrLog().Writef("point markers: archive %d of map %d missing or damaged, plain markers\n", archive,
                           objects.mapCode);
        pictures.clear();
        depths.clear();
    }
    int32_t plainCount = 0;
    for (int32_t p = 0; p < objects.pointCount && p < kMaxPoints; ++p) {
        const BattlePoint& point = objects.points[static_cast<std::size_t>(p)];
        // Colour and depth are looked up by separate indices. Only the colour picture must have a
        // size; an empty depth picture is accepted and handled in the copy.
        const bool has = point.picture >= 0 && static_cast<std::size_t>(point.picture) < pictures.size() &&
                         point.depthImage >= 0 && static_cast<std::size_t>(point.depthImage) < depths.size() &&
                         pictures[static_cast<std::size_t>(point.picture)].width > 0 &&
                         pictures[static_cast<std::size_t>(point.picture)].height > 0;
        plain_[static_cast<std::size_t>(p)] = has ? 0 : 1;
        plainCount += has ? 0 : 1;
        for (int v = 0; v < 2; ++v) {
            int32_t w, h;
            if (has) {
                const ArchiveImage& pic = pictures[static_cast<std::size_t>(point.picture)];
                // Variant 1 is five eighths of variant 0 on both axes: a picture 96 wide becomes
                // 96 * 1920 / 3072 = 60. Plain markers take the point's own size for each variant
                // instead.
                w = v == 0 ? pic.width : pic.width * 1920 / 3072;
                h = v == 0 ? pic.height : pic.height * 1680 / 2688;
            } else {
                w = v == 0 ? point.w0 : point.w1;
                h = v == 0 ? point.h0 : point.h1;
            }
            // Keeps tiny or unset sizes drawable: a picture 5 wide scales to 3 at variant 1 and is
            // raised to 4.
            w = std::clamp(w, 4, kMaxImageSide);
            h = std::clamp(h, 4, kMaxImageSide);
            CVexorSurface& image = images_[static_cast<std::size_t>(v)][static_cast<std::size_t>(p)];
            if (!image.CreateBuffer(allocator, w, h, true)) {
                GetErrLog().Writef("point markers: no room for the image of point %d\n", p);
                // Gives up this variant only; the other one is still tried.
                continue;
            }
            if (!has) {
                DrawPlainMarker(image, point.kind);
                continue;
            }
            const ArchiveImage& pic = pictures[static_cast<std::size_t>(point.picture)];
            const ArchiveImage& dep = depths[static_cast<std::size_t>(point.depthImage)];
            image.SettleDepth();
            for (int32_t y = 0; y < h; ++y) {
                uint32_t* out = image.PixelAt(0, y);
                uint32_t* depth = image.depthPlane + static_cast<std::size_t>(y) * image.pitch;
                // Nearest-row sampling that stays inside the picture: with 96 rows shrunk to 60,
                // the last row 59 reads row 94. The depth picture is scaled by its own height, as
                // it may differ in size.
                const int32_t sy = y * pic.height / h;
                const int32_t dy = dep.height > 0 ? y * dep.height / h : 0;
                for (int32_t x = 0; x < w; ++x) {
                    out[x] = pic.pixels[static_cast<std::size_t>(sy) * pic.width + x * pic.width / w];
                    // A zero here means no depth, and SetMarkerDepth below turns it into the
                    // farthest value.
                    depth[x] = dep.width > 0 && dep.height > 0
                                   ? dep.pixels[static_cast<std::size_t>(dy) * dep.width + x * dep.width / w]
                                   : 0;
                }
            }
            MarkSurfaceWritten(image);
        }
        // Runs after both variants are filled, because it adjusts the two together.
        SetMarkerDepth(p, view, objects.depthBase);
    }
    // With an empty list the archive failure has already been logged, so the count of plain points
    // would add nothing.
    if (plainCount > 0 && !pictures.empty())
        GetErrLog().Writef("point markers: %d points of map %d without pictures, plain markers\n", plainCount,
                           objects.mapCode);
    return 1;
}

// Adds to the stored depths in place, so it must run once on freshly filled images; a second call
// would raise them by the ground height again.
void BattlePointMarkers::SetMarkerDepth(int32_t point, const MapView& view, int32_t depthBase) {
    const CBtlObjManager* objects = Objects();
    if (!objects || point < 0 || point >= objects->pointCount || point >= kMaxPoints) return;
    const BattlePoint& p = objects->points[static_cast<std::size_t>(point)];
    // Height takes the row before the column, and cells are capped at 256. With ground at 1200 and
    // a base of 1000 the offset is +200.
    const int32_t offset = p.kind >= 87 && p.kind <= 90
                               ? -700
                               : view.Terrain().Height(std::min(p.cellY, 256), std::min(p.cellX, 256)) - depthBase;
    for (auto& variant : images_) {
        CVexorSurface& image = variant[static_cast<std::size_t>(point)];
        if (!image.depthPlane) continue;
        image.SettleDepth();
        for (int32_t y = 0; y < image.height; ++y) {
            uint32_t* d = image.depthPlane + static_cast<std::size_t>(y) * image.pitch;
            for (int32_t x = 0; x < image.width; ++x) {
                // Only the low 24 bits are depth; the top byte is carried over unchanged. A
                // negative offset works through the mask: 0x1000 with -700 becomes 4096 - 700 =
                // 3396, or 0xD44.
                const uint32_t low = d[x] & 0x00FFFFFFu;
                d[x] = low == 0 ? 0x00FFFFFFu
                                : (d[x] & 0xFF000000u) | (static_cast<uint32_t>(static_cast<int32_t>(low) + offset) & 0x00FFFFFFu);
            }
        }
        MarkSurfaceWritten(image);
    }
}

// City images are built for variant 1 alone, so a city map has to be attached with that variant.
// The parent and variant are remembered for SetDisplayVariant and the placing code.
void BattlePointMarkers::AttachMarkerSprites(int32_t variant, CView* parent) {
    const CBtlObjManager* objects = Objects();
    parent_ = parent;
    variant_ = variant & 1;
    const int32_t count = objects ? std::min(objects->pointCount, kMaxPoints) : 0;
    const bool city = objects && objects->cityMap;
    for (int32_t p = 0; p < count; ++p) {
        // A city map's 40 points of a slot share the slot's image.
        const int32_t owner = city ? p - p % 40 : p;
        CVexorSurface& image = images_[static_cast<std::size_t>(variant_)][static_cast<std::size_t>(owner)];
        CVexorSprite& sprite = sprites_[static_cast<std::size_t>(p)];
        // The point's sprite is left as it was; later methods test Surface() before relying on a
        // sprite.
        if (!image.pixels) continue;
        sprite.RemoveFromScreen();
        sprite.Create(&image, objects->markerPriority, parent_, kSpriteOpAlphaBlend);
        // The shared city surface is as large as the largest picture, so the source rectangle cuts
        // it down to the one this point shows. Before SetCityMarkerImage has recorded a size, the
        // whole surface is used.
        const VxPoint size = city && citySize_[static_cast<std::size_t>(p)].x > 0 ? citySize_[static_cast<std::size_t>(p)]
                                                                                  : VxPoint{image.width, image.height};
        sprite.SetSourceRect({0, 0, size.x, size.y});
        sprite.SetDepth(0, true, true);
        // Stays hidden until PlacePointMarkers asks the manager whether the marker shows.
        sprite.SetVisible(false);
        sprite.AddToCurrentScreen();
    }
}

// Leaves parent_, variant_ and the hover and special points alone; SetDisplayVariant relies on the
// parent surviving.
void BattlePointMarkers::ResetMarkerSprites() {
    for (CVexorSprite& s : sprites_) {
        s.RemoveFromScreen();
        s.Reset();
    }
    placed_ = {};
}

void BattlePointMarkers::ReleaseMarkerImages() {
    for (auto& variant : images_)
        for (CVexorSurface& s : variant) s.Destroy();
    plain_ = {};
    citySize_ = {};
}

// Clearing the made flag is what causes the next BuildCityMarkerImages to read the archive again.
void BattlePointMarkers::ReleaseCityImages() {
    for (CVexorSurface& s : cityImages_) s.Destroy();
    cityPlain_ = {};
    cityImagesMade_ = false;
}

bool BattlePointMarkers::CityMode() const {
    const CBtlObjManager* objects = Objects();
    return objects && objects->cityMap;
}

const CVexorSurface& BattlePointMarkers::ShownImage(int32_t p) const {
    // Must match the owner chosen in AttachMarkerSprites, or hit tests would read a different
    // surface from the one drawn. Point 87 on a city map uses 87 - 7 = 80.
    const int32_t owner = CityMode() ? p - p % 40 : p;
    return images_[static_cast<std::size_t>(variant_)][static_cast<std::size_t>(owner)];
}

// Works in two stages: the 40 scaled pictures are made only when none are kept for this width,
// while the slot surfaces are made anew on each call from the caller's allocator.
int32_t BattlePointMarkers::BuildCityMarkerImages(const CBtlObjManager& objects, int32_t layerWidth,
                                                  zngl::IMemoryAllocator* allocator, IBattleResources* resources) {
    if (!allocator || !objects.cityMap) return 0;
    for (auto& variant : images_)
        for (CVexorSurface& s : variant) s.Destroy();
    citySize_ = {};
    const int32_t screenW = layerWidth > 0 ? layerWidth : 1920;
    // The height always follows from the width at 4:3, so 1280 gives 960 and pictures scale
    // equally on both axes.
    const int32_t screenH = screenW * 1440 / 1920;
    if (cityImagesMade_ && cityImagesWidth_ != screenW) ReleaseCityImages();
    if (!cityImagesMade_) {
        // Kept between city views: made from the program's heap, not the view's.
        zngl::IMemoryAllocator* keep = &zngl::GetDefaultAllocator();
        IBattleResources& res = resources ? *resources : GetBattleResources();
        std::vector<ArchiveImage> pictures, depths;
        constexpr int32_t kCityArchive = 1204;
        std::unique_ptr<zngl::IInputStream> in = res.OpenToRead(kCityArchive);
        if (!in || !ReadImageList(*in, pictures) || !ReadImageList(*in, depths)) {
            GetErrLog().Writef("city markers: building archive %d missing or damaged, plain site markers\n",
                               kCityArchive);
            pictures.clear();
            depths.clear();
        }
        int32_t plainCount = 0;
        for (int32_t p = 0; p < 40; ++p) {
            const BattlePoint& point = objects.points[static_cast<std::size_t>(p)];
            const bool known = p < objects.pointCount;
            // The first 40 points supply the picture and depth indices. When the map has fewer
            // points, the index itself is used, with a 64 by 64 plain size.
            const int32_t pic = known ? point.picture : p, dep = known ? point.depthImage : p;
            const bool has = pic >= 0 && static_cast<std::size_t>(pic) < pictures.size() && dep >= 0 &&
                             static_cast<std::size_t>(dep) < depths.size() &&
                             pictures[static_cast<std::size_t>(pic)].width > 0 &&
                             pictures[static_cast<std::size_t>(pic)].height > 0;
            CVexorSurface& image = cityImages_[static_cast<std::size_t>(p)];
            int32_t w = known ? point.w1 : 64, h = known ? point.h1 : 64;
            if (has) {
                const ArchiveImage& src = pictures[static_cast<std::size_t>(pic)];
                // At a layer width of 1280, a picture 192 wide becomes 192 * 1280 / 1920 = 128.
                w = src.width * screenW / 1920;
                h = src.height * screenH / 1440;
            }
            w = std::clamp(w, 4, kMaxImageSide);
            h = std::clamp(h, 4, kMaxImageSide);
            cityPlain_[static_cast<std::size_t>(p)] = has ? 0 : 1;
            if (!image.CreateBuffer(keep, w, h, true)) {
                GetErrLog().Writef("city markers: no room for building picture %d\n", p);
                continue;
            }
            if (!has) {
                ++plainCount;
                DrawPlainMarker(image, -1);
                continue;
            }
            const ArchiveImage& src = pictures[static_cast<std::size_t>(pic)];
            const ArchiveImage& d = depths[static_cast<std::size_t>(dep)];
            image.SettleDepth();
            // Source columns are worked out once per picture, which spares two divisions for each
            // pixel in the loops below.
            std::vector<int32_t> sx(static_cast<std::size_t>(w)), dx(static_cast<std::size_t>(w));
            for (int32_t x = 0; x < w; ++x) {
                sx[static_cast<std::size_t>(x)] = x * src.width / w;
                dx[static_cast<std::size_t>(x)] = d.width > 0 ? x * d.width / w : 0;
            }
            const bool hasDepth = d.width > 0 && d.height > 0;
            for (int32_t y = 0; y < h; ++y) {
                uint32_t* out = image.PixelAt(0, y);
                uint32_t* depth = image.depthPlane + static_cast<std::size_t>(y) * image.pitch;
                const uint32_t* srow = src.pixels.data() + static_cast<std::size_t>(y * src.height / h) * src.width;
                const uint32_t* drow = hasDepth ? d.pixels.data() + static_cast<std::size_t>(y * d.height / h) * d.width : nullptr;
                for (int32_t x = 0; x < w; ++x) {
                    out[x] = srow[sx[static_cast<std::size_t>(x)]];
                    // Without a depth picture the value is 1, not 0, so SetCityMarkerImage treats
                    // the pixel as filled and raises it with the ground.
                    depth[x] = drow ? drow[dx[static_cast<std::size_t>(x)]] : 1;
                }
            }
            MarkSurfaceWritten(image);
        }
        if (plainCount > 0 && !pictures.empty())
            GetErrLog().Writef("city markers: %d building pictures missing, plain site markers\n", plainCount);
        // Set even when the archive was missing, so the plain markers are kept and the read is not
        // retried until the width changes or ReleaseCityImages is called.
        cityImagesMade_ = true;
        cityImagesWidth_ = screenW;
    }
    // One shared image per slot, as large as the largest picture.
    int32_t maxW = 4, maxH = 4;
    for (const CVexorSurface& s : cityImages_)
        if (s.pixels) maxW = std::max(maxW, s.width), maxH = std::max(maxH, s.height);
    // Steps from slot owner to slot owner; the 39 points between have no surface of their own.
    for (int32_t p = 0; p < objects.pointCount && p < kMaxPoints; p += 40) {
        CVexorSurface& image = images_[1][static_cast<std::size_t>(p)];
        if (!image.CreateBuffer(allocator, maxW, maxH, true)) {
            GetErrLog().Writef("city markers: no room for the image of slot %d\n", p / 40);
            continue;
        }
        // The slot starts empty and gets its content from SetCityMarkerImage.
        image.Clear();
        image.ClearDepth(0);
    }
    return 1;
}

// Replaces what the whole slot shows, since its 40 points share one surface; only the latest
// picture set for a slot exists there. It may be called before or after the sprites are attached.
void BattlePointMarkers::SetCityMarkerImage(int32_t picture, int32_t point, const MapView& view) {
    const CBtlObjManager* objects = Objects();
    if (picture < 0 || picture >= 40 || !objects || point < 0 || point >= objects->pointCount || point >= kMaxPoints)
        return;
    CVexorSurface& shared = images_[static_cast<std::size_t>(variant_)][static_cast<std::size_t>(point - point % 40)];
    CVexorSurface& src = cityImages_[static_cast<std::size_t>(picture)];
    if (!shared.pixels || !src.pixels) return;
    // The previous picture may have been larger, and its edges would otherwise remain around the
    // new one.
    shared.Clear();
    const int32_t w = std::min(src.width, shared.width), h = std::min(src.height, shared.height);
    shared.Copy(&src, {0, 0, w, h}, 0, 0);
    // The depth as the picture's, raised by the ground under the point; empty
    // entries the farthest.
    const BattlePoint& bp = objects->points[static_cast<std::size_t>(point)];
    // The offset is added to the source picture's depths, not to those already in the slot, so
    // repeated calls do not build up.
    const int32_t offset = view.Terrain().Height(std::min(bp.cellY, 256), std::min(bp.cellX, 256)) - objects->depthBase;
    shared.SettleDepth();
    src.SettleDepth();
    // Row by row: the picture's part, then the farthest depth past it (rows in plain loops
    // the compiler runs several words at a time).
    const uint32_t raise = static_cast<uint32_t>(offset);
    for (int32_t y = 0; y < shared.height; ++y) {
        uint32_t* d = shared.depthPlane + static_cast<std::size_t>(y) * shared.pitch;
        int32_t x = 0;
        if (y < h) {
            const uint32_t* s = src.depthPlane + static_cast<std::size_t>(y) * src.pitch;
            for (; x < w; ++x) {
                const uint32_t v = s[x], low = v & 0x00FFFFFFu;
                // The offset is added as unsigned, so a negative one wraps and the 24-bit mask
                // brings it back to the right value.
                d[x] = low == 0 ? 0x00FFFFFFu : (v & 0xFF000000u) | ((low + raise) & 0x00FFFFFFu);
            }
        }
        for (; x < shared.width; ++x) d[x] = 0x00FFFFFFu;
    }
    MarkSurfaceWritten(shared);
    // Kept so that a later AttachMarkerSprites can restore the same source rectangle.
    citySize_[static_cast<std::size_t>(point)] = {w, h};
    CVexorSprite& sprite = sprites_[static_cast<std::size_t>(point)];
    if (sprite.Surface()) {
        sprite.SetColour(kNeutralColour);
        sprite.SetAlpha(255);
        sprite.SetSourceRect({0, 0, w, h});
    }
}

void BattlePointMarkers::PlacePointMarkers(const MapView& view, bool updateHover, Vec2 pointer) {
    const CBtlObjManager* objects = Objects();
    const int32_t count = objects ? std::min(objects->pointCount, kMaxPoints) : 0;
    // The points whose markers show once placed, in table order: the only ones a hit test
    // can find (a city map has hundreds of points and shows one marker a facility).
    std::array<int16_t, kMaxPoints> shown;
    // The array is not initialised; only its first shownCount entries may be read.
    std::size_t shownCount = 0;
    for (int32_t p = 0; p < count; ++p) {
        CVexorSprite& sprite = sprites_[static_cast<std::size_t>(p)];
        const CVexorSurface& image = ShownImage(p);
        if (!sprite.Surface() || !image.pixels) continue;
        const BattlePoint& bp = objects->points[static_cast<std::size_t>(p)];
        const Vec2 at{view.scrollOffset.x + (variant_ == 0 ? bp.x0 : bp.x1),
                      view.scrollOffset.y + (variant_ == 0 ? bp.y0 : bp.y1)};
        placed_[static_cast<std::size_t>(p)] = at;
        const VxRect& src = sprite.SourceRect();
        // The destination has the same size as the source, so OpaqueAt can map screen pixels to
        // image pixels one to one.
        sprite.SetDestRect({at.x, at.y, src.w > 0 ? src.w : image.width, src.h > 0 ? src.h : image.height});
        sprite.SetVisible(objects->IsMarkerShown(p));
        if (sprite.IsVisible()) shown[shownCount++] = static_cast<int16_t>(p);
    }
    // Without the request the hover point keeps its last value, even if its marker has since been
    // hidden.
    if (!updateHover) return;
    // FindPointAt over the shown points alone: a hidden marker is never hit.
    hoverPoint_ = -1;
    // Runs after all markers are placed, so it tests this frame's positions. Where markers
    // overlap, the lowest point index wins.
    for (std::size_t k = 0; k < shownCount; ++k)
        if (OpaqueAt(shown[k], pointer)) {
            hoverPoint_ = shown[k];
            break;
        }
}

// Selection is applied last and so outranks hover and special points, though both colours
// currently have the same value. Unset points are -1 and match no index. Call it after
// PlacePointMarkers for the tint to follow the current hover.
void BattlePointMarkers::UpdatePointColours(const BtlList* selected) {
    const CBtlObjManager* objects = Objects();
    const int32_t count = objects ? std::min(objects->pointCount, kMaxPoints) : 0;
    for (int32_t p = 0; p < count; ++p) {
        uint32_t colour =
            p == hoverPoint_ || p == special_[0] || p == special_[1] ? kSpecialColour : objects->normalColour;
        const IBtlFocusableObj* object = objects->objectOfPoint[static_cast<std::size_t>(p)];
        if (selected && !selected->Empty() && object && selected->FindItem(object)) colour = kSelectedColour;
        sprites_[static_cast<std::size_t>(p)].SetColour(colour);
    }
}

bool BattlePointMarkers::OpaqueAt(int32_t p, Vec2 screen) const {
    const CVexorSprite& sprite = sprites_[static_cast<std::size_t>(p)];
    const CVexorSurface& image = ShownImage(p);
    if (!sprite.IsVisible() || !sprite.Surface() || !image.pixels) return false;
    const Vec2 at = placed_[static_cast<std::size_t>(p)];
    // Widened to 64 bits so that the subtraction cannot overflow for extreme coordinates.
    const int64_t x = int64_t{screen.x} - at.x, y = int64_t{screen.y} - at.y;
    const VxRect& src = sprite.SourceRect();
    // Limited to the part the sprite shows, so space in a shared city surface beyond the picture
    // is not tested.
    const int64_t w = std::min(image.width, src.w > 0 ? src.w : image.width);
    const int64_t h = std::min(image.height, src.h > 0 ? src.h : image.height);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    // Any non-zero top byte counts as opaque, however faint the pixel.
    return (*image.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) >> 24) != 0;
}

// Relies on the places and visibility left by the last PlacePointMarkers.
int32_t BattlePointMarkers::FindPointAt(Vec2 screen) const {
    const CBtlObjManager* objects = Objects();
    const int32_t count = objects ? std::min(objects->pointCount, kMaxPoints) : 0;
    for (int32_t p = 0; p < count; ++p)
        if (OpaqueAt(p, screen)) return p;
    return -1;
}

IBtlFocusableObj* BattlePointMarkers::GetHoverObject() const {
    const CBtlObjManager* objects = Objects();
    if (!objects || hoverPoint_ < 0 || hoverPoint_ >= kMaxPoints) return nullptr;
    CBtlBaseObj* object = objects->objectOfPoint[static_cast<std::size_t>(hoverPoint_)];
    if (!object) return nullptr;
    // A gate counts as a target only while its state is 0; the hover point itself stays set and
    // keeps its tint.
    if (object->GetKind() == kBtlObjGate && static_cast<const CBtlObjDoor*>(object)->state != 0) return nullptr;
    return object;
}

void BattlePointMarkers::CollectObjectsInRect(BtlList& list, const VxRect& rect) const {
    const CBtlObjManager* objects = Objects();
    const int32_t count = objects ? std::min(objects->pointCount, kMaxPoints) : 0;
    // Accepts a rectangle dragged in either direction: x 100 with width -40 covers 60 to 100.
    const int32_t x0 = std::min(rect.x, rect.x + rect.w), x1 = std::max(rect.x, rect.x + rect.w);
    const int32_t y0 = std::min(rect.y, rect.y + rect.h), y1 = std::max(rect.y, rect.y + rect.h);
    for (int32_t p = 0; p < count; ++p) {
        CBtlBaseObj* object = objects->objectOfPoint[static_cast<std::size_t>(p)];
        const CVexorSprite& sprite = sprites_[static_cast<std::size_t>(p)];
        if (!object || !sprite.IsVisible() || !sprite.Surface()) continue;
        const VxRect r = sprite.CoveredRect();
        // The sampling grid starts at the corner of the overlap, not at a fixed screen position:
        // an overlap 20 pixels wide is sampled at 0 and 16. Opaque parts lying between samples do
        // not count as a hit.
        const int32_t ox0 = std::max(x0, r.x), ox1 = std::min(x1, r.x + r.w);
        const int32_t oy0 = std::max(y0, r.y), oy1 = std::min(y1, r.y + r.h);
        bool hit = false;
        for (int32_t y = oy0; y < oy1 && !hit; y += 16)
            for (int32_t x = ox0; x < ox1 && !hit; x += 16) hit = OpaqueAt(p, {x, y});
        if (hit) list.Add(-1, object, true);
    }
}

void BattlePointMarkers::SetDisplayVariant(int32_t variant) {
    CBtlObjManager* objects = Objects();
    if (!objects) return;
    for (CBtlBaseObj* object : objects->built)
        if (object) {
            object->displayVariant = variant;
            object->refresh = 1;
        }
    // Comes after the loop above, so objects are marked for refresh even when the markers already
    // use this variant.
    if ((variant & 1) == variant_) return;
    // Visibility has to be saved before the reset, since resetting and attaching both leave the
    // sprites hidden. The reset also clears placed_, so PlacePointMarkers must run again before
    // hit tests are meaningful.
    std::array<bool, kMaxPoints> shown{};
    for (std::size_t p = 0; p < sprites_.size(); ++p) shown[p] = sprites_[p].IsVisible();
    ResetMarkerSprites();
    AttachMarkerSprites(variant, parent_);
    for (std::size_t p = 0; p < sprites_.size(); ++p)
        if (sprites_[p].Surface()) sprites_[p].SetVisible(shown[p]);
}

}  // namespace battle
