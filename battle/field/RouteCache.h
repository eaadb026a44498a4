// Routes kept for later searches between the same two cells: rings of 32
// routes with a cursor each. The ground grid keeps two (one for each cache
// index a search names) and so does every battle unit; a search that names a
// cache index looks in both before it searches and stores what it finds in
// both (see FindRoute).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"

namespace battle {

inline constexpr int kRouteRingSlots = 32;
// The cells a kept route's slot holds room for from the start (a grid's side;
// a longer route grows its slot).
inline constexpr std::size_t kKeptRouteRoom = 128;

// One route as a search found it: its cells by grid index, goal first (the
// start cell last), the goal as asked (the point of its waypoint node) and
// the adjusted goal every node aims at.
struct KeptRoute {
    std::vector<int16_t> cells;
    Vec2 waypoint{};
    Vec2 aim{};
};

class RouteRing {
public:
    // Stores the route at the cursor and moves the cursor on (modulo 32). The
    // routes of a ring belong to one grid build: a route of another build
    // empties the ring first.
    void Push(uint64_t build, const KeptRoute& route) {
        if (build != build_) Clear(build);
        KeptRoute& slot = slots_[static_cast<std::size_t>(cursor_)];
        slot.cells.assign(route.cells.begin(), route.cells.end());
        slot.waypoint = route.waypoint;
        slot.aim = route.aim;
        cursor_ = (cursor_ + 1) % kRouteRingSlots;
        if (held_ < kRouteRingSlots) ++held_;
    }
    // A route of the build whose first cell is startCell and whose last is
    // goalCell, the latest stored first; null when none.
    const KeptRoute* Find(uint64_t build, int32_t startCell, int32_t goalCell) const {
        if (build != build_) return nullptr;
        for (int32_t k = 1; k <= held_; ++k) {
            const KeptRoute& r = slots_[static_cast<std::size_t>((cursor_ - k + kRouteRingSlots) % kRouteRingSlots)];
            if (!r.cells.empty() && r.cells.back() == startCell && r.cells.front() == goalCell) return &r;
        }
        return nullptr;
    }
    void Clear(uint64_t build = 0) {
        for (KeptRoute& r : slots_) r.cells.clear();
        cursor_ = held_ = 0;
        build_ = build;
    }
    // Room for `cells` cells in every slot (kept through Clear).
    void Reserve(std::size_t cells) {
        for (KeptRoute& r : slots_) r.cells.reserve(cells);
    }
    int32_t Cursor() const { return cursor_; }
    int32_t Held() const { return held_; }

private:
    std::array<KeptRoute, kRouteRingSlots> slots_{};
    int32_t cursor_ = 0;
    int32_t held_ = 0;
    uint64_t build_ = 0;
};

// The two rings of an owner, by cache index.
struct RouteRings {
    std::array<RouteRing, 2> ring{};
    void Clear() {
        for (RouteRing& r : ring) r.Clear();
    }
    void Reserve(std::size_t cells) {
        for (RouteRing& r : ring) r.Reserve(cells);
    }
};

}  // namespace battle
