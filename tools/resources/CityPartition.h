// The land of the force map cut into the 40 cities' cells: a point of the 1920 x 1200
// reference map belongs to the city whose territory rectangle holds it and whose anchor
// lies nearest. The territory masks of the sample data, the map picture's borders and
// the sample world's neighbour graph all come from this one partition.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace restools {

class CityPartition {
public:
    // The city of every point of the reference map (-1 for the sea).
    static const CityPartition& Reference();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The city of a point, -1 outside the map or in the sea.
    int32_t CityAt(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
        return owner_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    // Whether the point lies on its cell's edge: a point beside it (left, right, above,
    // below) belongs to another city or to the sea.
    bool IsCellEdge(int32_t x, int32_t y) const;
    // Pairs (a < b) of cities whose cells touch (a point of a beside a point of b).
    const std::vector<std::array<int32_t, 2>>& Borders() const { return borders_; }

private:
    CityPartition();
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<int8_t> owner_;
    std::vector<std::array<int32_t, 2>> borders_;
};

inline constexpr int32_t kMaxNeighbours = 6;

// Each city's neighbours on the map (ascending, -1 in empty slots): the cells that share
// a border, at most six a city; where a city has more, its longest links (between the
// anchors) are dropped first, each only while the graph stays connected. The graph is
// symmetric and connected.
using NeighbourTable = std::array<std::array<int32_t, kMaxNeighbours>, 40>;
const NeighbourTable& MapNeighbours();

}  // namespace restools
