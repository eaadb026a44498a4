#include "tools/world/BattleAiData.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "tools/world/BattleMaps.h"

namespace world {

namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A point of phase `phase` with a weight, a priority and its open flag.
AiPointSpec At(int32_t x, int32_t y, int32_t phase, uint8_t weight, uint8_t priority) {
    AiPointSpec p;
    p.cellX = x;
    p.cellY = y;
    if (phase >= 0) {
        p.weight[phase] = weight;
        p.priority[phase] = priority;
        for (int k = 0; k <= phase; ++k) p.open[k] = 1;
    }
    return p;
}

void Route(std::vector<AiPointSpec>& pts, int32_t route, std::initializer_list<int> order) {
    int n = 1;
    for (int i : order) pts[static_cast<std::size_t>(i)].route[route - 1] = static_cast<uint8_t>(n++);
}

// A fort's point on a route: the weight of the last phase (which no line uses)
// is the route mark that sends the defender's garrison there.
void GarrisonMark(std::vector<AiPointSpec>& pts, int i, uint8_t mark) { pts[static_cast<std::size_t>(i)].weight[7] = mark; }

// The camp's open flags: whether the defenders standing at their camp may go
// out against the attacker's camp in a phase (the battle's strength test
// then decides whether they do). Open in phase 0, when the attacker has
// broken into the first line round the camp, and in every phase beyond the
// defender's first line (`firstLine`): the battle reaches those only while
// the defender holds that line and does not shut itself in (its besieged and
// last-stand defences never count a phase beyond it), so they are the
// phases of a defender the attacker cannot press: one far stronger, or one
// whose clock runs short while the attacker holds on to an outer line and
// no further. The phases from 1 to the first line stay shut: there the
// attacker presses the line or the defender stands besieged, and a sortie
// would leave the camp to it.
void OpenCamp(std::vector<AiPointSpec>& pts, int32_t firstLine) {
    AiPointSpec& camp = pts[0];
    int32_t last = 0;
    for (const AiPointSpec& q : pts)
        for (int32_t k = 0; k <= 6; ++k)
            if (q.weight[k]) last = std::max(last, k);
    std::fill(std::begin(camp.open), std::end(camp.open), uint8_t{0});
    camp.open[0] = 1;
    for (int32_t k = firstLine + 1; k <= last; ++k) camp.open[k] = 1;
}

// Point 0 is the defender's camp, point 9 the attacker's (no phase); phases
// number the defender's lines from the camp outwards.
std::vector<AiPointSpec> DesignPoints(BattleDesign design, uint32_t& flags) {
    std::vector<AiPointSpec> p(10);
    switch (design) {
        case BattleDesign::Field:
            flags = 1;
            p[0] = At(127, 75, 0, 3, 9);
            p[1] = At(102, 102, 1, 2, 6);
            p[2] = At(162, 142, 2, 2, 6);
            p[3] = At(127, 110, 1, 2, 5);
            p[4] = At(127, 140, 2, 1, 4);
            p[5] = At(90, 150, 2, 1, 3);
            p[6] = At(165, 110, 1, 1, 3);
            p[9] = At(127, 179, -1, 0, 0);
            Route(p, 1, {0, 3, 4, 9});
            Route(p, 2, {0, 1, 5, 9});
            Route(p, 3, {0, 6, 2, 9});
            GarrisonMark(p, 1, 1);  // the forts on the hill road and by the wood
            GarrisonMark(p, 2, 1);
            break;
        case BattleDesign::River:
            flags = 1;
            p[0] = At(127, 75, 0, 3, 9);
            p[1] = At(142, 102, 1, 2, 6);
            p[2] = At(127, 121, 2, 3, 7);
            p[3] = At(82, 121, 2, 1, 4);
            p[4] = At(172, 121, 2, 1, 4);
            p[5] = At(127, 100, 1, 1, 3);
            p[9] = At(127, 179, -1, 0, 0);
            Route(p, 1, {0, 5, 2, 9});
            Route(p, 2, {0, 1, 4, 9});
            Route(p, 3, {0, 5, 3, 9});
            GarrisonMark(p, 1, 1);  // the fort before the camp
            break;
        case BattleDesign::Castle:
            flags = 4;
            p[0] = At(127, 79, 0, 3, 9);
            p[1] = At(127, 120, 1, 3, 8);  // the front gate
            p[1].flags = 0x40 | 0x80;
            p[1].facing = 2;
            p[2] = At(127, 66, 1, 1, 2);
            p[2].flags = 0x40;
            p[2].facing = 3;
            p[3] = At(96, 92, 1, 1, 3);
            p[3].flags = 0x40;
            p[3].facing = 1;
            p[4] = At(158, 92, 1, 1, 3);
            p[4].flags = 0x40;
            p[4].facing = 0;
            p[5] = At(106, 102, 1, 2, 5);
            p[6] = At(148, 102, 1, 2, 5);
            p[7] = At(82, 142, 2, 2, 6);
            p[7].linked = 1;
            p[8] = At(172, 142, 2, 2, 6);
            p[8].linked = 1;
            p[9] = At(127, 173, -1, 0, 0);
            Route(p, 1, {0, 1, 7, 9});
            Route(p, 2, {0, 1, 8, 9});
            Route(p, 3, {0, 3, 7, 9});
            Route(p, 4, {0, 4, 8, 9});
            GarrisonMark(p, 7, 2);  // the two small forts outside the walls
            GarrisonMark(p, 8, 1);
            break;
        case BattleDesign::Pass:
            flags = 4;
            p[0] = At(127, 75, 0, 3, 9);
            p[1] = At(112, 82, 1, 2, 6);
            p[2] = At(127, 100, 1, 2, 5);
            p[3] = At(127, 120, 2, 2, 5);
            p[4] = At(127, 140, 3, 1, 4);
            p[9] = At(127, 173, -1, 0, 0);
            Route(p, 1, {0, 2, 3, 4, 9});
            Route(p, 2, {0, 1, 3, 4, 9});
            GarrisonMark(p, 1, 1);  // the fort at the top of the pass
            break;
    }
    return p;  // unused records keep cell 0: outside the valid cells
}

}  // namespace

std::vector<AiPointSpec> BattleAiPoints(int32_t record, uint32_t& layoutFlags) {
    layoutFlags = 0;
    if (record < 0 || record > 31) return std::vector<AiPointSpec>(10);
    const int32_t terrain = record + 1;  // 28-32: the demo battlefields' designs
    std::vector<AiPointSpec> p = DesignPoints(DesignOfTerrain(terrain), layoutFlags);
    // Every design's first line is phase 1 (phase 2 holds points that stand
    // on no gate); the battle counts two lines for map 39's defender.
    OpenCamp(p, terrain == 23 ? 2 : 1);
    if (terrain == 22) {
        // Drawn upside down: the lines mirror and the gates face the other way.
        for (AiPointSpec& q : p) {
            if (q.cellX == 0) continue;
            q.cellY = 255 - q.cellY;
            if (q.facing == 2 || q.facing == 3) q.facing ^= 1;
        }
    }
    return p;
}

void WriteAiPoint(const AiPointSpec& p, uint8_t* out) {
    Put32(out, static_cast<uint32_t>(p.cellX));
    Put32(out + 4, static_cast<uint32_t>(p.cellY));
    for (int i = 0; i < 8; ++i) {
        out[8 + i] = p.weight[i];
        out[16 + i] = p.priority[i];
        out[24 + i] = p.open[i];
        out[32 + i] = p.route[i];
    }
    Put32(out + 40, p.flags);
    Put32(out + 44, static_cast<uint32_t>(p.linked));
    Put32(out + 48, static_cast<uint32_t>(p.fallback));
    Put32(out + 52, static_cast<uint32_t>(p.facing));
    Put32(out + 56, 0);
}

std::map<int32_t, std::vector<uint8_t>> MakeBattleAiResources() {
    std::map<int32_t, std::vector<uint8_t>> r;
    std::vector<uint8_t> flags(4 * 32, 0), points(600 * 32, 0), tactics(255 * 8, 0);
    for (int32_t record = 0; record < 32; ++record) {
        uint32_t f = 0;
        const std::vector<AiPointSpec> p = BattleAiPoints(record, f);
        Put32(&flags[4 * static_cast<std::size_t>(record)], f);
        for (std::size_t i = 0; i < p.size() && i < 10; ++i) WriteAiPoint(p[i], &points[600 * static_cast<std::size_t>(record) + 60 * i]);
    }
    // Every condition class is used; the bonus favours the costlier tactics a little.
    for (int32_t id = 0; id < 255; ++id) {
        Put32(&tactics[8 * static_cast<std::size_t>(id)], static_cast<uint32_t>((id * 7) % 20));
        Put32(&tactics[8 * static_cast<std::size_t>(id) + 4], static_cast<uint32_t>(id % 26));
    }
    r[666] = std::move(flags);
    r[667] = std::move(points);
    r[668] = std::move(tactics);
    return r;
}

}  // namespace world
