/*
 * Turns a battlefield map index into what the deployment screen shows of it: the scaled overview
 * picture, the marker rectangles and kinds of its positions, and composed marker pictures with an
 * optional gauge. BattlefieldOverview must be loaded first, because BuildPositionMarkers asks it
 * for each position's rectangle, kind and image and then joins them with the stage's point records
 * and the city's stored defence values. Positions 0 and 1 are the camps and have no kind, so
 * arrays of kinds start at position 2. Failed reads are logged and leave empty defaults, which
 * later steps take as "no marker" or "no value". Surfaces belong to the MarkerPictures or the
 * overview that made them and are given back by the matching release function.
 */
#include "battle/screen/deploy/DeployOverview.h"

#include <algorithm>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/field/StageMarkers.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/records/City.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/View.h"

namespace battle::deploy {
namespace {

// Overview pictures of maps 0..44.
constexpr std::array<int32_t, 45> kOverviewPictures{
    1745, 1746, 1757, 1765, 1749, 1779, 1751, 1754, 1769, 1742, 1761, 1767, 1775, 1764, 1773,
    1774, 1748, 1758, 1770, 1771, 1776, 1768, 1752, 1755, 1766, 1760, 1750, 1743, 1778, 1772,
    1763, 1756, 1747, 1753, 1759, 1780, 1786, 1762, 1777, 1781, 1782, 1783, 1784, 1785, 1744};

// Object ids 0..94 by point kind: the first id of each of the 22 kinds.
constexpr std::array<int32_t, 23> kKindFirstId{0,  2,  5,  8,  10, 12, 18, 22, 25, 28, 31, 34,
                                               38, 42, 43, 44, 48, 55, 61, 83, 87, 91, 95};

}  // namespace

// Map indices 0..49 have a stage; outside that range the lookup is not made and the result is 0.
int32_t GetStageNumber(int32_t mapIndex) {
    return mapIndex >= 0 && mapIndex <= 49 ? GetBattlefieldLayout(mapIndex) : 0;
}

// The result 0 doubles as "no resource": LoadStagePointRecords does not try to open it.
int32_t GetStageResourceId(int32_t mapIndex) {
    return mapIndex >= 0 && mapIndex <= 49 ? GetPointTableResourceId(mapIndex) : 0;
}

// The table covers maps 0..44 only, so maps 45..49 have a stage but no picture.
// LoadBattlefieldOverview treats the 0 they get as a missing picture.
int32_t GetOverviewPictureId(int32_t mapIndex) {
    return mapIndex >= 0 && mapIndex < static_cast<int32_t>(kOverviewPictures.size())
               ? kOverviewPictures[static_cast<std::size_t>(mapIndex)]
               : 0;
}

// The table is read into a temporary vector and copied only once it has been accepted, so a
// refused table leaves out untouched and count at 0. After success only the first count elements
// are new; those behind them keep what they held.
bool LoadStagePointRecords(IBattleResources& resources, int32_t mapIndex, std::span<BattlePoint, kMaxPoints> out,
                           uint32_t& count) {
    count = 0;
    const int32_t id = GetStageResourceId(mapIndex);
    auto stream = id ? resources.OpenToRead(id) : nullptr;
    if (!stream) {
        GetErrLog().Writef("deployment: stage points of map %d: resource %d missing\n", mapIndex, id);
        return false;
    }
    std::vector<BattlePoint> read;
    const char* why = "";
    if (!ReadPointTable(*stream, true, read, &why)) {
        GetErrLog().Writef("deployment: stage points of map %d refused: %s\n", mapIndex, why);
        return false;
    }
    std::copy(read.begin(), read.end(), out.begin());
    count = static_cast<uint32_t>(read.size());
    return true;
}

std::array<int32_t, kFurtherPositions> ReadPositionKinds(IBattleResources& resources, int32_t mapIndex) {
    std::array<int32_t, kFurtherPositions> kinds;
    kinds.fill(kNoKind);
    if (mapIndex < 0 || mapIndex > 49 || !ReadFortTypes(resources, mapIndex, kinds)) {
        // Filled again because a failed read may already have written some of the kinds; callers
        // get either the whole set or kNoKind throughout.
        kinds.fill(kNoKind);
        GetErrLog().Writef("deployment: position kinds of map %d cannot be read\n", mapIndex);
    }
    return kinds;
}

bool ReadStageMarkerBlock(IBattleResources& resources, int32_t stage, std::array<VxRect, 12>& out) {
    // Cleared before reading, so after a failure every rectangle is at 0, 0, which GetMarkerRect
    // reports as no marker for positions 2..7.
    out.fill({});
    StageMarkerRects rects{};
    const char* why = "";
    if (!ReadStageMarkerRects(resources, stage, rects, &why)) {
        GetErrLog().Writef("deployment: marker rectangles of stage %d refused: %s\n", stage, why ? why : "");
        return false;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) out[i] = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    return true;
}

// Finds the first kind that starts after the id and steps back one. For id 20 that is the entry 22
// at index 7, so the kind is 6; id 5, itself a first id, stops at 8 and gives kind 2. The last
// entry, 95, is no kind but the end of kind 21, so that ids 91..94 find an upper bound too.
int32_t PointKindOfObject(int32_t objectId) {
    if (objectId < 0 || objectId > 94) return -1;
    const auto it = std::upper_bound(kKindFirstId.begin(), kKindFirstId.end(), objectId);
    return static_cast<int32_t>(it - kKindFirstId.begin()) - 1;
}

// Returns the first record at or after from whose object can carry a position marker, or -1 with
// span 0. span is how many records the caller must step over before it searches for the next
// position: 3 for kinds 1 and 2 (object ids 2..7), 4 for kinds 19..21 (ids 83..94).
int32_t FindPositionPointRecord(std::span<const int32_t> objectIds, int32_t from, int32_t& span) {
    span = 0;
    for (int32_t r = std::max(from, 0); r < static_cast<int32_t>(objectIds.size()); ++r) {
        const int32_t kind = PointKindOfObject(objectIds[static_cast<std::size_t>(r)]);
        if (kind == 1 || kind == 2) {
            span = 3;
            return r;
        }
        if (kind >= 19 && kind <= 21) {
            span = 4;
            return r;
        }
    }
    return -1;
}

int32_t MarkerImageOf(int32_t position, int32_t kind, int32_t campSwap) {
    // Reduced to 0 or 1 because it is added to image ids. A swap exchanges the camps' pictures:
    // position 0 goes from 3506 to 3505 and position 1 from 3505 to 3506. Elsewhere it picks the
    // next id, except for kind 9, which has a single picture.
    const int32_t s = campSwap ? 1 : 0;
    if (position == 0) return 3506 - s;
    if (position == 1) return 3505 + s;
    if (position < 2 || position >= kDeployPositions) return kNoMarkerImage;
    if (kind >= 0 && kind <= 5) return 3501 + s;
    switch (kind) {
        case 6: return 3491 + s;
        case 7: return 3499 + s;
        case 8: return 3495 + s;
        case 9: return 3507;
        default: return kNoMarkerImage;
    }
}

// Chooses the normal and the hovered frame from the marker's image, which already contains the
// camp swap. Where both ids are equal the marker looks the same under the pointer. A camp at (100,
// 200) is in the lower left and takes the first pair, one at (300, 200) the second. pointKind
// matters only for the other markers.
MarkerFrames MarkerFrameImages(int32_t markerImage, VxPoint origin, int32_t pointKind) {
    // The camps' frames face the picture's quadrant the marker stands in.
    const bool firstCase = (origin.x < 256 && origin.y > 177) || (origin.x >= 256 && origin.y <= 177);
    const bool large = pointKind == 21;
    switch (markerImage) {
        case 3505: return firstCase ? MarkerFrames{3509, 3508} : MarkerFrames{3512, 3511};
        case 3506: return firstCase ? MarkerFrames{3510, 3510} : MarkerFrames{3513, 3513};
        case 3491: case 3495: case 3499: return large ? MarkerFrames{3523, 3522} : MarkerFrames{3520, 3519};
        case 3492: case 3496: case 3500: return large ? MarkerFrames{3524, 3524} : MarkerFrames{3521, 3521};
        case 3501: return {3526, 3525};
        case 3502: return {3527, 3527};
        case 3507: return pointKind == 2 ? MarkerFrames{3518, 3518} : MarkerFrames{3517, 3517};
        default: return {};
    }
}

// Searches the first battlefield field of all cities before the second field of any, so a later
// city's first field wins over an earlier city's second. The flag returned with the city tells
// GetMarkerGauge which set of fields to read.
BattlefieldCity FindBattlefieldCity(CGameData& db, int32_t mapIndex) {
    CCityElement& cities = db.GetCityElement();
    for (bool second : {false, true}) {
        const FieldSpec& f = second ? CityField::battlefieldB : CityField::battlefieldA;
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* city = cities.GetCity(static_cast<uint32_t>(c));
            // The none value is ruled out first, so an unset field cannot match a map index that
            // happens to equal it.
            if (city && city->Get(f) != FieldNoneValue(f) && city->Get(f) == mapIndex) return {c, second};
        }
    }
    return {};
}

// There are three outcomes: no gauge for a kind outside 0..8, a gauge without a value when the
// city or its field cannot supply one, and a gauge with value and maximum. Kinds 6..8 read the
// post defence, kinds 0..5 the keep defence.
MarkerGauge GetMarkerGauge(CGameData* db, BattlefieldCity where, int32_t kind, int32_t postIndex, bool demonstration) {
    MarkerGauge g;
    if (kind < 0 || kind > 8) return g;
    g.shown = true;
    const bool post = kind >= 6;
    // Decided before the database is looked at, so a demonstration works without one and shows 50
    // of 100 for a post and 100 of 100 otherwise.
    if (demonstration) {
        g.hasValue = true;
        g.value = post ? 50 : 100;
        g.maximum = 100;
        return g;
    }
    if (!db || where.city < 0) return g;
    const CCity* city = db->GetCityElement().GetCity(static_cast<uint32_t>(where.city));
    if (!city) return g;
    const FieldSpec& code = where.second ? CityField::battlefieldB : CityField::battlefieldA;
    if (city->Get(code) == FieldNoneValue(code)) return g;
    const FieldSpec& field = post ? (where.second ? CityField::postDefenceB : CityField::postDefenceA)
                                  : (where.second ? CityField::keepDefenceB : CityField::keepDefenceA);
    // postIndex is the position's rank among the posts, from PostOrderOf; it can exceed the slots
    // the field has, in which case the gauge stays without a value.
    const int index = post ? postIndex : 0;
    if (index < 0 || index >= field.count) return g;
    const int32_t v = city->Get(field, index);
    if (v == FieldNoneValue(field)) return g;
    auto maximum = GetRecordHooks().structureMaximum;
    g.hasValue = true;
    g.value = std::max(v, 0);
    // Without the hook the maximum is 0: GaugeFillWidth then draws no bar, while the digits still
    // show the value.
    g.maximum = maximum ? maximum(*city, post ? CityStructureKind::Post : CityStructureKind::Keep) : 0;
    return g;
}

// Scales the bar to value / maximum, capped at the full width: 50 of 100 fills half, 120 of 100
// fills it all. The product is taken in 64 bits so large values cannot overflow, and the division
// rounds down, so a very small share may give width 0.
int32_t GaugeFillWidth(const MarkerGauge& g) {
    if (!g.shown || !g.hasValue || g.maximum <= 0 || g.value <= 0) return 0;
    const int64_t v = std::min<int64_t>(g.value, g.maximum);
    return static_cast<int32_t>(v * kGaugeBarRect.w / g.maximum);
}

// -1 means that no digits are drawn, which keeps an unknown value apart from a real 0. Values are
// limited to the three digits there is room for: 1200 shows as 999.
int32_t GaugeShownValue(const MarkerGauge& g) {
    if (!g.shown || !g.hasValue) return -1;
    return std::clamp(g.value, 0, 999);
}

namespace {

// One image into a surface at its own size; false (and logged once per id) when missing.
bool DrawMarkerImage(int32_t imageId, CVexorSurface& into, VxPoint at, uint32_t colour) {
    VxRect src{};
    // Also fills src with the image's place in its surface; its width and height then set the
    // drawn size, so nothing is scaled.
    CVexorSurface* source = imageId >= 0 ? GetImageSurface(imageId, &src) : nullptr;
    if (!source) {
        // The marker pictures' ids (3483..3528) are logged each once, any other under one slot.
        constexpr int32_t kFirst = 3483, kLast = 3528;
        // Static, so the one-time logging holds across all markers and screens. Slots 0..45 belong
        // to ids 3483..3528 (3490 uses slot 7); slot 46 is shared by all others.
        static std::array<bool, kLast - kFirst + 2> logged{};
        const int slot = imageId >= kFirst && imageId <= kLast ? imageId - kFirst : kLast - kFirst + 1;
        if (!logged[static_cast<std::size_t>(slot)]) {
            logged[static_cast<std::size_t>(slot)] = true;
            GetErrLog().Writef("deployment: marker image %d missing; left blank\n", imageId);
        }
        return false;
    }
    DrawImageTinted({at.x, at.y, src.w, src.h}, src, &into, source, colour, 255, ScaleMode::OneToOne, BlitOp::Blend);
    return true;
}

// Gives null both when the object and when its pixels cannot be had; in the second case the object
// is deleted here, so callers need only one check.
CVexorSurface* MakeSurface(zngl::IMemoryAllocator* allocator, int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(allocator);
    if (s && !s->Create(w, h, allocator)) {
        DeleteSurface(s);
        s = nullptr;
    }
    return s;
}

}  // namespace

// Makes the three looks (normal, hovered, disabled) and the layer that carries the icon and gauge.
// All four surfaces are created before anything is drawn, and if one is missing all are released,
// so out is either complete or empty. A missing image does not fail the call; that part just stays
// undrawn.
bool ComposeMarkerPictures(MarkerPictures& out, zngl::IMemoryAllocator* allocator, int32_t markerImage,
                           VxPoint origin, int32_t pointKind, int32_t kind, const MarkerGauge& gauge) {
    ReleaseMarkerPictures(out);
    const MarkerFrames frames = MarkerFrameImages(markerImage, origin, pointKind);
    for (CVexorSurface*& s : out.looks) s = MakeSurface(allocator, kMarkerSize.x, kMarkerSize.y);
    // With a gauge the layer is a wide strip starting 34 pixels down the marker; without one it
    // only has to hold the icon. The icon is drawn at the layer's own corner, so this rectangle
    // also decides where the icon stands on the marker.
    out.layerRect = gauge.shown ? VxRect{0, 34, 72, 38} : VxRect{20, 14, 32, 32};
    out.layer = MakeSurface(allocator, out.layerRect.w, out.layerRect.h);
    if (!out.layer || !out.looks[0] || !out.looks[1] || !out.looks[2]) {
        ReleaseMarkerPictures(out);
        return false;
    }
    DrawMarkerImage(frames.normal, *out.looks[0], {0, 0}, kNeutralColour);
    DrawMarkerImage(frames.hovered, *out.looks[1], {0, 0}, kNeutralColour);
    // The disabled look has no frame of its own: it is the normal one in another tint.
    DrawMarkerImage(frames.normal, *out.looks[2], {0, 0}, kDisabledMarkerColour);
    CVexorSurface& layer = *out.layer;
    // With the gauge layer at (0, 34) this is (0, -34), so a point at y 40 of the marker lands at
    // y 6 of the layer. The gauge rectangles and digit places are given in marker coordinates and
    // all need it.
    const VxPoint o{-out.layerRect.x, -out.layerRect.y};  // marker coordinates into the layer
    if (gauge.shown) {
        // Icon, gauge back, bar and digits are blended in this order, each over the ones before.
        DrawMarkerImage(markerImage, layer, {0, 0}, kNeutralColour);
        VxRect src{};
        if (CVexorSurface* back = GetImageSurface(kGaugeBackImage, &src))
            DrawImage({o.x + kGaugeBackRect.x, o.y + kGaugeBackRect.y, kGaugeBackRect.w, kGaugeBackRect.h}, src, &layer,
                      back, 255, BilinearWhenSizesDiffer(src, kGaugeBackRect), BlitOp::Blend);
        const int32_t fill = GaugeFillWidth(gauge);
        // The stronghold bar needs both a kind in 0..5 and the unswapped image 3501; with the
        // camps swapped the image is 3502 and the post bar is used.
        const int32_t barImage = kind >= 0 && kind <= 5 && markerImage == 3501 ? kStrongholdBarImage : kPostBarImage;
        if (fill > 0)
            if (CVexorSurface* bar = GetImageSurface(barImage, &src)) {
                const VxRect d{o.x + kGaugeBarRect.x, o.y + kGaugeBarRect.y, fill, kGaugeBarRect.h};
                DrawImage(d, src, &layer, bar, 255, BilinearWhenSizesDiffer(src, d), BlitOp::Blend);
            }
        const int32_t value = GaugeShownValue(gauge);
        if (value >= 0)
            if (CVexorSurface* digits = GetImageSurface(kGaugeDigitSheet, &src)) {
                // Hundreds, tens and units, each with a fixed place. 57 gives 0, 5, 7 and hides
                // the first; 105 keeps its middle 0, because the tens are hidden only below 10.
                const int32_t d[3] = {value / 100, value / 10 % 10, value % 10};
                for (int i = 0; i < 3; ++i) {
                    // Leading zeros stay hidden; a value of 0 shows one digit.
                    if (i < 2 && (i == 0 ? value < 100 : value < 10)) continue;
                    // The sheet holds the digits 0 to 9 side by side in one row, so the digit
                    // times the cell width finds its cell.
                    const VxRect cell{src.x + d[i] * kGaugeDigitCell.x, src.y, kGaugeDigitCell.x, kGaugeDigitCell.y};
                    const VxPoint at = kGaugeDigitAt[static_cast<std::size_t>(i)];
                    DrawImage({o.x + at.x, o.y + at.y, kGaugeDigitCell.x, kGaugeDigitCell.y}, cell, &layer, digits, 255,
                              ScaleMode::OneToOne, BlitOp::Blend);
                }
            }
    } else {
        DrawMarkerImage(markerImage, layer, {0, 0}, kNeutralColour);
    }
    for (CVexorSurface* s : out.looks) MarkSurfaceWritten(*s);
    MarkSurfaceWritten(layer);
    return true;
}

// The pointers are nulled so that a second release does not delete the same surface again;
// ComposeMarkerPictures and ReleasePositionMarkers both rely on this.
void ReleaseMarkerPictures(MarkerPictures& p) {
    for (CVexorSurface*& s : p.looks) {
        DeleteSurface(s);
        s = nullptr;
    }
    DeleteSurface(p.layer);
    p.layer = nullptr;
}

// Counts the posts (kinds 6..8) at positions before this one, which is this post's index in the
// city's post defence field. With kinds 6, 0, 7 at positions 2, 3, 4, position 4 gets 1.
int32_t PostOrderOf(std::span<const int32_t, kFurtherPositions> kinds, int32_t position) {
    int32_t n = 0;
    for (int32_t p = 2; p < position && p < kDeployPositions; ++p) {
        const int32_t k = kinds[static_cast<std::size_t>(p - 2)];
        if (k >= 6 && k <= 8) ++n;
    }
    return n;
}

// Walks the positions in id order while r moves forward through the point records, so positions
// 2..7 are paired with the marker-bearing records in the order both appear. Returns how many
// markers were made; a skipped position keeps a default PositionMarker.
int32_t BuildPositionMarkers(const BattlefieldOverview& overview, std::span<const int32_t> objectIds, CGameData* db,
                             bool demonstration, zngl::IMemoryAllocator* allocator,
                             std::array<PositionMarker, kDeployPositions>& out) {
    ReleasePositionMarkers(out);
    const BattlefieldCity city = db ? FindBattlefieldCity(*db, overview.MapIndex()) : BattlefieldCity{};
    int32_t made = 0;
    int32_t r = 0;
    for (int32_t p = 0; p < kDeployPositions; ++p) {
        PositionMarker& m = out[static_cast<std::size_t>(p)];
        VxPoint at{};
        // A position without a rectangle is passed over before the search, so it uses up no point
        // record.
        if (!overview.GetMarkerRect(p, at)) continue;
        const int32_t kind = overview.Kind(p);
        int32_t span = 0;
        int32_t pointKind = -1;
        if (p >= 2) {
            const int32_t found = FindPositionPointRecord(objectIds, r, span);
            // Without a matching record the marker is still made, with point kind -1, which
            // selects the frames for the ordinary size.
            if (found >= 0) {
                r = found;
                m.pointRecord = found;
                pointKind = PointKindOfObject(objectIds[static_cast<std::size_t>(found)]);
            }
        }
        const int32_t image = overview.GetMarkerImage(p);
        if (image == kNoMarkerImage) {
            // The record is not consumed: r still stands on it, so the next position finds it
            // again.
            m.pointRecord = -1;
            continue;
        }
        const MarkerGauge gauge = GetMarkerGauge(db, city, kind, PostOrderOf(overview.Kinds(), p), demonstration);
        if (!ComposeMarkerPictures(m.pictures, allocator, image, at, pointKind, kind, gauge)) {
            GetErrLog().Writef("deployment: no memory for the marker of position %d\n", p);
            m.pointRecord = -1;
            continue;
        }
        m.markerImage = image;
        m.selectable = p != 0 && kind != kUnselectableKind;
        // The overview gives places inside its picture; adding the picture's own corner turns them
        // into dialog coordinates.
        m.rect = {kOverviewRect.x + at.x, kOverviewRect.y + at.y, kMarkerSize.x, kMarkerSize.y};
        // Steps over the whole group of the record just used: found at 4 with span 3, the next
        // search starts at 7. The camps add 0.
        r += span;
        ++made;
    }
    return made;
}

void ReleasePositionMarkers(std::array<PositionMarker, kDeployPositions>& markers) {
    for (PositionMarker& m : markers) {
        // Must come before the reset, which would otherwise overwrite the only pointers to the
        // surfaces.
        ReleaseMarkerPictures(m.pictures);
        m = PositionMarker{};
    }
}

// ---- BattlefieldOverview ----------------------------------------------------

BattlefieldOverview::~BattlefieldOverview() { ReleaseBattlefieldOverview(); }

// Builds the picture at the overview's size, reads the marker rectangles, makes the sprite and
// reads the kinds last. Any false return leaves no picture, all rectangles zero and all kinds
// kNoKind, so GetMarkerRect then reports only the two camps, at the picture's corner. The object
// stays usable and can be loaded again.
bool BattlefieldOverview::LoadBattlefieldOverview(CView* parent, zngl::IMemoryAllocator* allocator, int32_t mapIndex,
                                                  int32_t campSwap, int32_t priority, IBattleResources& resources) {
    ReleaseBattlefieldOverview();
    parent_ = parent;
    allocator_ = allocator;
    mapIndex_ = mapIndex;
    campSwap_ = campSwap ? 1 : 0;
    rect_ = kOverviewRect;
    kinds_.fill(kNoKind);
    markerRects_.fill({});
    const int32_t pictureId = GetOverviewPictureId(mapIndex);
    CVexorSurface* loaded = nullptr;
    int32_t count = 0;
    if (auto stream = pictureId ? resources.OpenToRead(pictureId) : nullptr)
        ReadTextureContainer(stream.get(), &loaded, &count, allocator);
    if (!loaded || count < 1) {
        GetErrLog().Writef("deployment: overview picture %d of map %d cannot be read; only the camps are shown\n",
                           pictureId, mapIndex);
        if (loaded) DestroySurfaceArray(loaded, count);
        return false;
    }
    picture_ = MakeSurface(allocator, rect_.w, rect_.h);
    if (picture_) {
        VxRect src{0, 0, loaded[0].width, loaded[0].height};
        picture_->Blit(&loaded[0], {0, 0, rect_.w, rect_.h}, src, 255, kNeutralColour, BilinearWhenSizesDiffer(src, {0, 0, rect_.w, rect_.h}),
                       BlitOp::Copy);
    }
    // The loaded array is needed only for the scaling above, so it goes back here whether or not
    // picture_ could be made.
    DestroySurfaceArray(loaded, count);
    // Without its marker rectangles the picture would show markers at its corner:
    // the overview then falls back as for a missing picture.
    if (picture_ && !ReadStageMarkerBlock(resources, GetStageNumber(mapIndex), markerRects_)) {
        GetErrLog().Writef("deployment: overview of map %d shown without picture: no marker rectangles\n", mapIndex);
        DeleteSurface(picture_);
        picture_ = nullptr;
        return false;
    }
    // The sprite is placed on the screen, while rect_ is relative to the dialog; without a parent
    // the two coincide.
    const VxPoint o = parent ? parent->GetAbsolutePosition() : VxPoint{};
    if (!picture_ || !sprite_.CreateSurface(allocator, {o.x + rect_.x, o.y + rect_.y}, priority, {rect_.w, rect_.h}, parent,
                                            true, CVexorSurface::Init::Uncleared)) {
        GetErrLog().Writef("deployment: overview of map %d: no memory for its picture\n", mapIndex);
        DeleteSurface(picture_);
        picture_ = nullptr;
        // The rectangles may have been read successfully by now; clearing them gives the same
        // fallback as a missing picture.
        markerRects_.fill({});
        return false;
    }
    // The sprite's surface was created uncleared, so it has to be filled before it becomes
    // visible.
    DrawPicture();
    sprite_.SetVisible(true);
    sprite_.AddToCurrentScreen();
    kinds_ = ReadPositionKinds(resources, mapIndex);
    return true;
}

// picture_ is kept as an untouched source and copied over the sprite's whole surface, so a further
// call wipes out anything drawn on the sprite since.
void BattlefieldOverview::DrawPicture() {
    CVexorSurface* copy = sprite_.OwnSurface();
    if (!copy || !picture_) return;
    copy->Blit(picture_, {0, 0, rect_.w, rect_.h}, {0, 0, rect_.w, rect_.h}, 255, kNeutralColour, ScaleMode::OneToOne,
               BlitOp::Copy);
    MarkSurfaceWritten(*copy);
}

void BattlefieldOverview::SetVisible(bool visible) {
    // After a failed load there is no surface and nothing to show or hide.
    if (sprite_.OwnSurface()) sprite_.SetVisible(visible);
}

// Drops only the sprite's surface and the picture; map index, rectangles and kinds stay until the
// next load resets them. It runs at the start of each load, on destruction and from
// DestroyBattlefieldOverview, so it has to bear being repeated.
void BattlefieldOverview::ReleaseBattlefieldOverview() {
    sprite_.ReleaseSurface();
    DeleteSurface(picture_);
    picture_ = nullptr;
}

// Null means no allocator or no memory. A failed load still returns the object, which answers for
// the camps without a picture, so a non-null result does not prove that a picture exists.
BattlefieldOverview* CreateBattlefieldOverview(zngl::IMemoryAllocator* allocator, CView* parent, int32_t mapIndex,
                                               int32_t campSwap, int32_t priority, IBattleResources& resources) {
    if (!allocator) return nullptr;
    BattlefieldOverview* o = zngl::New<BattlefieldOverview>(*allocator);
    if (!o) return nullptr;
    if (o->LoadBattlefieldOverview(parent, allocator, mapIndex, campSwap, priority, resources)) o->DrawPicture();
    return o;
}

// The allocator has to be the one the overview was created from. The caller's pointer is nulled,
// which makes a second call do nothing.
void DestroyBattlefieldOverview(zngl::IMemoryAllocator* allocator, BattlefieldOverview*& overview) {
    if (!overview) return;
    overview->ReleaseBattlefieldOverview();
    if (allocator) zngl::Delete(*allocator, overview);
    overview = nullptr;
}

// For positions 2..7 a rectangle at 0, 0 stands for "no marker here"; the camps always count as
// present. The place is relative to the picture, and it is written even when an existing position
// has no marker, so callers must go by the result.
bool BattlefieldOverview::GetMarkerRect(int32_t position, VxPoint& at) const {
    if (position < 0 || position >= kDeployPositions) return false;
    const VxRect& r = markerRects_[static_cast<std::size_t>(position)];
    at = {r.x, r.y};
    return position <= 1 || r.x != 0 || r.y != 0;
}

int32_t BattlefieldOverview::Kind(int32_t position) const {
    return position >= 2 && position < kDeployPositions ? kinds_[static_cast<std::size_t>(position - 2)] : kNoKind;
}

int32_t BattlefieldOverview::GetMarkerImage(int32_t position) const {
    // The camps pass kNoKind here, which does no harm because MarkerImageOf settles positions 0
    // and 1 before it looks at the kind.
    return MarkerImageOf(position, Kind(position), campSwap_);
}

}  // namespace battle::deploy
