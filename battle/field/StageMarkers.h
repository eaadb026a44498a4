// The stage marker table: for each battlefield layout (stage 1-27, the number
// GetBattlefieldLayout gives a map code) twelve rectangles on the layout's
// overview picture (512 x 354). Rectangles 0-7 are the deployment markers of
// positions 0-7 (0 the attackers' camp, 1 the defenders' camp, 2-7 the
// strongholds in point-table order), 72 x 64 each; a stronghold the layout
// does not have is all zero. Rectangles 8-11 are spare (zero). Layout of the
// resource: docs/formats/battle-maps.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zngl {
class IInputStream;
}

namespace battle {

class IBattleResources;

// The global resource that holds the table.
inline constexpr int32_t kStageMarkerResource = 1787;
inline constexpr int32_t kStageCount = 27;
inline constexpr int kStageMarkerRectCount = 12;
inline constexpr std::size_t kStageMarkerBlockBytes = 16 * kStageMarkerRectCount;  // 192
inline constexpr std::size_t kStageMarkerResourceBytes = kStageMarkerBlockBytes * kStageCount;
// The overview picture the rectangles lie on, and a marker's size.
inline constexpr int32_t kOverviewWidth = 512, kOverviewHeight = 354;
inline constexpr int32_t kStageMarkerWidth = 72, kStageMarkerHeight = 64;

struct MarkerRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const MarkerRect&) const = default;
};
using StageMarkerRects = std::array<MarkerRect, kStageMarkerRectCount>;

// The overview picture resource of battlefield map code 0-44 (a "GT1G" texture container
// of one 512 x 354 surface); 0 for codes 45-49 and any other code, which have none.
constexpr int32_t GetOverviewPictureResourceId(int32_t mapCode) {
    constexpr int32_t kIds[45] = {1745, 1746, 1757, 1765, 1749, 1779, 1751, 1754, 1769, 1742, 1761, 1767,
                                  1775, 1764, 1773, 1774, 1748, 1758, 1770, 1771, 1776, 1768, 1752, 1755,
                                  1766, 1760, 1750, 1743, 1778, 1772, 1763, 1756, 1747, 1753, 1759, 1780,
                                  1786, 1762, 1777, 1781, 1782, 1783, 1784, 1785, 1744};
    return mapCode >= 0 && mapCode < 45 ? kIds[mapCode] : 0;
}

// Reads the block of `stage` (1-27) from a stream over the whole table. False,
// with out all zero and the fault in *why (when given), for a stage out of
// range or a stream whose size is not exactly the table's.
bool ReadStageMarkerRects(zngl::IInputStream& in, int32_t stage, StageMarkerRects& out, const char** why = nullptr);
// The same from resource kStageMarkerResource of `resources` (false when it is absent).
bool ReadStageMarkerRects(IBattleResources& resources, int32_t stage, StageMarkerRects& out,
                          const char** why = nullptr);
// The same from the program's battle resources (GetBattleResources()).
bool ReadStageMarkerRects(int32_t stage, StageMarkerRects& out);

}  // namespace battle
