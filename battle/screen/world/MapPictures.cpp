#include "battle/screen/world/MapPictures.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/GroundColours.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

// Battlefields 0-44 in map-code order, then the demonstration fields 45-49.
constexpr int32_t kBase[50] = {749, 750, 754, 757, 751, 767, 752, 753, 759, 748, 756, 758, 763, 784, 531, 762, 777,
                               781, 786, 787, 764, 785, 789, 790, 792, 755, 778, 775, 766, 760, 783, 780, 788, 779,
                               782, 768, 769, 791, 765, 770, 771, 772, 773, 774, 776, 54,  55,  56,  604, 605};
constexpr int32_t kDepth[50] = {839, 840, 844, 847, 841, 857, 842, 843, 849, 838, 846, 848, 853, 874, 851, 852, 867,
                                871, 876, 877, 854, 875, 879, 880, 882, 845, 868, 865, 856, 850, 873, 870, 878, 869,
                                872, 858, 859, 881, 855, 860, 861, 862, 863, 864, 866, 60,  61,  62,  620, 621};
constexpr int32_t kOverlay[50] = {794, 795, 799, 802, 796, 812, 797, 798, 804, 793, 801, 803, 808, 829, 806, 807, 822,
                                  826, 831, 832, 809, 830, 834, 835, 837, 800, 823, 820, 811, 805, 828, 825, 833, 824,
                                  827, 813, 814, 836, 810, 815, 816, 817, 818, 819, 821, 57,  58,  59,  606, 607};

constexpr int32_t kLayerWidth[2] = {kBasePictureWidth, kReducedLayerWidth};
constexpr int32_t kLayerHeight[2] = {kBasePictureHeight, kReducedLayerHeight};

// A 5- or 6-bit channel widened to 8 bits, truncating.
constexpr uint32_t Widen5(uint32_t c) { return c * 255 / 31; }
constexpr uint32_t Widen6(uint32_t c) { return c * 255 / 63; }

}  // namespace

MapPictureIds GetMapPictureIds(int32_t mapCode) {
    if (mapCode < 0 || mapCode >= 50) return {};
    return {kBase[mapCode], kDepth[mapCode], kOverlay[mapCode]};
}

BattleMapPictures::~BattleMapPictures() { Close(); }

bool BattleMapPictures::ReadBase(IBattleResources& resources, int32_t id) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kRowBytes = kBasePictureWidth * 2;
    if (!in || RemainingBytes(*in) != kRowBytes * kBasePictureHeight) return false;
    std::vector<uint8_t> row(kRowBytes);
    CVexorSurface& layer = terrain_[0];
    for (int32_t y = 0; y < kBasePictureHeight; ++y) {
        if (!ReadExactly(*in, row.data(), kRowBytes)) return false;
        uint32_t* out = layer.PixelAt(0, y);
        for (int32_t x = 0; x < kBasePictureWidth; ++x) {
            const uint32_t p = static_cast<uint32_t>(row[2 * x]) | static_cast<uint32_t>(row[2 * x + 1]) << 8;
            out[x] = 0xFF000000u | Widen5(p >> 11) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
        }
    }
    return true;
}

// The depth or overlay picture (1536 x 1344 words) written nearest-neighbour
// scaled into the depth planes of both terrain layers or the colour planes of
// both overlay layers.
bool BattleMapPictures::ReadQuarterPicture(IBattleResources& resources, int32_t id, bool depth) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kWords = std::size_t{kDepthPictureWidth} * kDepthPictureHeight;
    if (!in || RemainingBytes(*in) != kWords * 4) return false;
    std::vector<uint32_t> words(kWords);
    if (!ReadExactly(*in, words.data(), kWords * 4)) return false;
    for (int z = 0; z < 2; ++z) {
        CVexorSurface& s = depth ? terrain_[z] : overlay_[z];
        if (depth) s.SettleDepth();
        const int32_t w = kLayerWidth[z], h = kLayerHeight[z];
        std::vector<int32_t> column(static_cast<std::size_t>(w));
        for (int32_t x = 0; x < w; ++x) column[static_cast<std::size_t>(x)] = x * kDepthPictureWidth / w;
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* src = &words[static_cast<std::size_t>(y * kDepthPictureHeight / h) * kDepthPictureWidth];
            uint32_t* out = depth ? s.depthPlane + static_cast<std::size_t>(y) * s.pitch : s.PixelAt(0, y);
            for (int32_t x = 0; x < w; ++x) out[x] = src[column[static_cast<std::size_t>(x)]];
        }
        MarkSurfaceWritten(s);
    }
    return true;
}

int32_t BattleMapPictures::Open(const MapView& view, zngl::IMemoryAllocator* allocator, IBattleResources* resources,
                                CView* parent) {
    Close();
    const MapPictureIds ids = GetMapPictureIds(view.mapCode);
    if (!allocator || ids.base == 0) {
        GetErrLog().Writef("battle pictures: map %d is no battlefield or no allocator\n", view.mapCode);
        return 0;
    }
    for (int z = 0; z < 2; ++z) {
        if (!terrain_[z].CreateBuffer(allocator, kLayerWidth[z], kLayerHeight[z], true) ||
            !overlay_[z].Create(kLayerWidth[z], kLayerHeight[z], allocator)) {
            GetErrLog().Writef("battle pictures: no room for the layers of map %d\n", view.mapCode);
            Close();
            return 0;
        }
    }
    IBattleResources& res = resources ? *resources : GetBattleResources();
    baseStandIn_ = !ReadBase(res, ids.base);
    if (baseStandIn_) {
        GetErrLog().Writef("battle pictures: base picture %d of map %d missing or unreadable, ground drawn plain\n",
                           ids.base, view.mapCode);
        DrawFlatGround(terrain_[0], view, {0, 0, kBasePictureWidth, kBasePictureHeight}, 8);
    }
    MarkSurfaceWritten(terrain_[0]);
    terrain_[1].Blit(&terrain_[0], {0, 0, kReducedLayerWidth, kReducedLayerHeight},
                     {0, 0, kBasePictureWidth, kBasePictureHeight}, 255, kNeutralColour, ScaleMode::Bilinear,
                     BlitOp::Copy);
    depthMissing_ = !ReadQuarterPicture(res, ids.depth, true);
    if (depthMissing_) {
        GetErrLog().Writef("battle pictures: depth picture %d of map %d missing or unreadable\n", ids.depth,
                           view.mapCode);
        for (CVexorSurface& s : terrain_) s.ClearDepth(0);
    }
    overlayMissing_ = !ReadQuarterPicture(res, ids.overlay, false);
    if (overlayMissing_) {
        GetErrLog().Writef("battle pictures: overlay picture %d of map %d missing or unreadable\n", ids.overlay,
                           view.mapCode);
        for (CVexorSurface& s : overlay_) s.Clear();
    }
    parent_ = parent;
    zoom_ = view.zoom & 1;
    open_ = true;
    Bind();
    Scroll(view);
    return 1;
}

void BattleMapPictures::Bind() {
    terrainSprite_.RemoveFromScreen();
    overlaySprite_.RemoveFromScreen();
    terrainSprite_.Create(&terrain_[zoom_], kTerrainPriority, parent_, kSpriteOpCopy);
    // The ground writes its depth, so figures behind walls and woods are hidden.
    terrainSprite_.SetDepth(0, false, true);
    overlaySprite_.Create(&overlay_[zoom_], kOverlayPriority, parent_, kSpriteOpAlphaBlend);
    terrainSprite_.AddToCurrentScreen();
    overlaySprite_.AddToCurrentScreen();
}

void BattleMapPictures::Scroll(const MapView& view) {
    if (!open_) return;
    const VxRect r{view.scrollOffset.x, view.scrollOffset.y, kLayerWidth[zoom_], kLayerHeight[zoom_]};
    terrainSprite_.SetDestRect(r);
    overlaySprite_.SetDestRect(r);
    terrainSprite_.SetVisible(view.visible != 0);
    overlaySprite_.SetVisible(view.visible != 0);
}

void BattleMapPictures::SetZoom(const MapView& view) {
    if (!open_) return;
    if ((view.zoom & 1) != zoom_) {
        zoom_ = view.zoom & 1;
        Bind();
    }
    Scroll(view);
}

void BattleMapPictures::Close() {
    terrainSprite_.RemoveFromScreen();
    overlaySprite_.RemoveFromScreen();
    terrainSprite_.Reset();
    overlaySprite_.Reset();
    for (CVexorSurface& s : terrain_) s.Destroy();
    for (CVexorSurface& s : overlay_) s.Destroy();
    open_ = false;
}

}  // namespace battle
