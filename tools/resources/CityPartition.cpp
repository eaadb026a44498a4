/*
 * Assigns the map's points to cities, collects which cells touch, and thins those contacts into a
 * neighbour table. The partition is built once and then only read; MapNeighbours takes its borders
 * and builds its own table once as well. Both results are shared by reference for the life of the
 * program.
 */
#include "tools/resources/CityPartition.h"

#include <algorithm>
#include <set>

#include "strategy/screen/CityGeometry.h"

namespace restools {

namespace {

using citygeo::kCities;

// Squared distance between the anchors: it orders links just as the true length would, without a
// square root.
int64_t LinkLength(int32_t a, int32_t b) {
    const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(a)];
    const citygeo::CityPlace& q = citygeo::kCityPlaces[static_cast<std::size_t>(b)];
    const int64_t dx = p.ax - q.ax, dy = p.ay - q.ay;
    return dx * dx + dy * dy;
}

// Walks the links from city 0 and succeeds only if every city is reached, so a single city without
// links makes it false.
bool Connected(const std::set<std::array<int32_t, 2>>& links) {
    std::array<std::vector<int32_t>, kCities> next;
    for (const auto& l : links) {
        next[static_cast<std::size_t>(l[0])].push_back(l[1]);
        next[static_cast<std::size_t>(l[1])].push_back(l[0]);
    }
    std::array<bool, kCities> seen{};
    std::vector<int32_t> stack{0};
    seen[0] = true;
    int32_t count = 1;
    while (!stack.empty()) {
        const int32_t c = stack.back();
        stack.pop_back();
        for (int32_t n : next[static_cast<std::size_t>(c)])
            if (!seen[static_cast<std::size_t>(n)]) {
                // Marked when pushed, not when popped, so a city reachable by several links is
                // counted once.
                seen[static_cast<std::size_t>(n)] = true;
                ++count;
                stack.push_back(n);
            }
    }
    return count == kCities;
}

}  // namespace

const CityPartition& CityPartition::Reference() {
    static const CityPartition partition;
    return partition;
}

CityPartition::CityPartition() : width_(citygeo::kMapWidth), height_(citygeo::kMapHeight) {
    // -1 means unclaimed during the pass below and sea after it.
    owner_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), -1);
    std::vector<int64_t> best(owner_.size(), 0);
    // Each city claims the points of its rectangle that lie nearer its anchor than the
    // anchor of any city that claimed them before (ties keep the lower id).
    for (int32_t c = 0; c < kCities; ++c) {
        const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(c)];
        for (int32_t y = std::max(0, p.y); y < std::min(height_, p.y + p.h); ++y)
            for (int32_t x = std::max(0, p.x); x < std::min(width_, p.x + p.w); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                      static_cast<std::size_t>(x);
                const int64_t dx = x - p.ax, dy = y - p.ay;
                const int64_t d = dx * dx + dy * dy;
                // best means something only once the point has an owner, so the owner is tested
                // first. If city 3 holds a point at offset (3, 4), d is 25: a later city at 25
                // leaves it alone, one at 24 takes it.
                if (owner_[i] < 0 || d < best[i]) {
                    owner_[i] = static_cast<int8_t>(c);
                    best[i] = d;
                }
            }
    }
    std::set<std::array<int32_t, 2>> pairs;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const int32_t a = CityAt(x, y);
            if (a < 0) continue;
            // Looking right and down is enough, as a contact to the left or above was met from the
            // other point. CityAt gives -1 past the map's edge, so no bounds test is needed. City
            // 7 beside city 3 is stored as {3, 7}, and the set drops repeats.
            for (const int32_t b : {CityAt(x + 1, y), CityAt(x, y + 1)})
                if (b >= 0 && b != a) pairs.insert({std::min(a, b), std::max(a, b)});
        }
    borders_.assign(pairs.begin(), pairs.end());
}

bool CityPartition::IsCellEdge(int32_t x, int32_t y) const {
    const int32_t c = CityAt(x, y);
    if (c < 0) return false;
    // Points on the rim of the map count as edge too, because CityAt gives -1 outside it.
    return CityAt(x - 1, y) != c || CityAt(x + 1, y) != c || CityAt(x, y - 1) != c || CityAt(x, y + 1) != c;
}

const NeighbourTable& MapNeighbours() {
    static const NeighbourTable table = [] {
        const auto& borders = CityPartition::Reference().Borders();
        std::set<std::array<int32_t, 2>> links(borders.begin(), borders.end());
        // Counts in the current links, so each removal below lowers the degree of both ends at
        // once.
        auto degree = [&](int32_t c) {
            int32_t n = 0;
            for (const auto& l : links) n += (l[0] == c || l[1] == c) ? 1 : 0;
            return n;
        };
        // Longest first (then by the pair, so the order is fixed).
        std::vector<std::array<int32_t, 2>> order(links.begin(), links.end());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return LinkLength(a[0], a[1]) > LinkLength(b[0], b[1]);
        });
        // Runs over a copy, so links can be changed inside the loop.
        for (const auto& l : order) {
            // A link is a candidate while either end has too many. Between cities with 7 and 3
            // links it is tried, and removing it leaves 6 and 2.
            if (degree(l[0]) <= kMaxNeighbours && degree(l[1]) <= kMaxNeighbours) continue;
            links.erase(l);
            // Without this link the graph would fall apart, so it goes back even though an end is
            // over the limit.
            if (!Connected(links)) links.insert(l);
        }
        NeighbourTable out;
        // Empty slots need -1, since 0 is a valid city.
        for (auto& row : out) row.fill(-1);
        for (int32_t c = 0; c < kCities; ++c) {
            std::vector<int32_t> n;
            for (const auto& l : links) {
                if (l[0] == c) n.push_back(l[1]);
                if (l[1] == c) n.push_back(l[0]);
            }
            std::sort(n.begin(), n.end());
            for (std::size_t i = 0; i < n.size() && i < static_cast<std::size_t>(kMaxNeighbours); ++i)
                out[static_cast<std::size_t>(c)][i] = n[i];
        }
        return out;
    }();
    return table;
}

}  // namespace restools
