/*
 * Turns the little-endian head of a music stream into the MusicHead tables and works out when a
 * transition rule falls due. ParseMusicHead checks a table's extent against the head's total size
 * before reading an entry, so the loops inside it read without further bounds checks. The
 * remaining functions keep no state: the player passes them a rule and the playing position, and
 * gets back an end time and a set of engine flags.
 */
#include "sound/zngl/MusicHead.h"

#include <cstring>

#include "engine/ByteOrder.h"

namespace zngl {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// offset + count x size inside [0, total).
bool TableFits(uint64_t offset, uint64_t count, uint64_t size, uint64_t total) {
    // Dividing the remaining room avoids a product that could overflow, and the first test keeps
    // the subtraction from wrapping. With total 1000, offset 960 and size 40, a count of 1 fits
    // and 2 does not.
    return offset <= total && count <= (total - offset) / size;
}

// How far a rule's fades move its hand-over point earlier.
int64_t FadeShift(const MusicHead::Rule& r) {
    // Only the part of the fade-out that outlasts the fade-in counts here: fadeOut 500 with fadeIn
    // 200 gives 300.
    if ((r.flags & 0x1000) != 0) return r.fadeIn < r.fadeOut ? static_cast<int64_t>(r.fadeOut) - r.fadeIn : 0;
    if ((r.flags & 0x2000) != 0) return r.fadeOut;
    return 0;
}

}  // namespace

// ---- heads ----

bool ParseMusicHead(const uint8_t* b, size_t available, uint64_t streamBytes, uint32_t capacity, MusicHead* out) {
    *out = MusicHead{};
    if (available < 4) return false;
    const bool atsl = std::memcmp(b, "ATSL", 4) == 0, atsp = std::memcmp(b, "ATSP", 4) == 0;
    if (!atsl && !atsp) return true;  // a plain stream
    if (available < kMusicHeadBytes) return false;
    if (Le32(b + 4) > 64 || b[13] > 1 || b[15] != (atsl ? 1 : 3)) return false;
    const uint32_t total = Le32(b + (atsl ? 32 : 40));
    // The total bounds all the table checks below, so it must itself lie within the bytes that
    // were read.
    if (total < kMusicHeadBytes || total > capacity || total > available || total > streamBytes) return false;
    const uint32_t lead = Le32(b + (atsl ? 16 : 52));
    out->leadTimeMs = lead == 0 ? 1000 : lead;
    // Audio ranges are measured against the whole stream, tables against the head only.
    auto inStream = [&](uint64_t offset, uint64_t size) { return offset <= streamBytes && size <= streamBytes - offset; };
    if (atsl) {
        out->kind = 2;
        const uint32_t count = Le32(b + 20), table = Le32(b + 24);
        if (!TableFits(table, count, 40, total)) return false;
        out->sections.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* s = b + table + 40 * i;
            MusicHead::Section& sec = out->sections[i];
            sec.id = Le32(s);
            sec.offset = Le32(s + 4);
            sec.size = Le32(s + 8);
            sec.rate = Le32(s + 12);
            sec.loopStart = Le32(s + 20);
            sec.loopLength = Le32(s + 24);
            sec.lead = Le32(s + 28);
            const uint32_t tTable = Le32(s + 32), tCount = Le32(s + 36);
            // The player divides by the rate, so zero is refused. After a false return the output
            // may be half filled and must not be used.
            if (sec.rate == 0 || sec.rate > 200000 || !inStream(sec.offset, sec.size) ||
                static_cast<uint64_t>(sec.loopStart) + sec.loopLength > 0xFFFFFFFFull ||
                !TableFits(tTable, tCount, 16, total))
                return false;
            sec.transitions.resize(tCount);
            for (uint32_t t = 0; t < tCount; ++t) {
                const uint8_t* tr = b + tTable + 16 * t;
                MusicHead::Transition& x = sec.transitions[t];
                x.target = Le32(tr + 4);
                const uint32_t rTable = Le32(tr + 8), rCount = Le32(tr + 12);
                // A target is an index into the sections, not a section id.
                if (x.target >= count || !TableFits(rTable, rCount, 28, total)) return false;
                x.rules.resize(rCount);
                for (uint32_t r = 0; r < rCount; ++r) {
                    const uint8_t* ru = b + rTable + 28 * r;
                    x.rules[r] = {Le32(ru), Le32(ru + 4), Le32(ru + 8), Le32(ru + 12), Le32(ru + 16), Le32(ru + 20)};
                }
            }
        }
        return true;
    }
    out->kind = 1;
    const uint32_t nodes = Le32(b + 20), segments = Le32(b + 24), nodeTable = Le32(b + 32), segTable = Le32(b + 36);
    if (!TableFits(nodeTable, nodes, 12, total) || !TableFits(segTable, segments, 16, total)) return false;
    out->segments.resize(segments);
    for (uint32_t i = 0; i < segments; ++i) {
        const uint8_t* s = b + segTable + 16 * i;
        out->segments[i] = {Le32(s), Le32(s + 4), Le32(s + 8), Le32(s + 12)};
        if (!inStream(out->segments[i].offset, out->segments[i].size)) return false;
    }
    out->nodes.resize(nodes);
    for (uint32_t i = 0; i < nodes; ++i) {
        const uint8_t* n = b + nodeTable + 12 * i;
        MusicHead::Node& node = out->nodes[i];
        node.section = Le16(n);
        // The segment index is not checked against the segment table: the player takes a node
        // whose index lies past it as one without audio.
        node.segment = Le16(n + 2);
        node.next = static_cast<int32_t>(Le32(n + 4));
        node.alternative = static_cast<int32_t>(Le32(n + 8));
        // Links are either -1 for none or a valid node index, but they may form circles, so walks
        // need a step limit.
        auto index = [nodes](int32_t v) { return v == -1 || (v >= 0 && static_cast<uint32_t>(v) < nodes); };
        if (!index(node.next) || !index(node.alternative)) return false;
    }
    return true;
}

// Moves the low two nibbles up by eight bits if their value is 1 to 3 and drops them otherwise;
// 0x1000 wins over 0x2000, as in FadeShift. Rule flags 0x1012 become 0x1210.
uint32_t ToTransitionFlags(uint32_t rule) {
    uint32_t t = 0;
    const uint32_t out = rule & 0xF, in = rule & 0xF0;
    if (out >= 1 && out <= 3) t |= out << 8;
    if (in == 0x10 || in == 0x20 || in == 0x30) t |= in << 8;
    if ((rule & 0x1000) != 0)
        t |= 0x10;
    else if ((rule & 0x2000) != 0)
        t |= 0x20;
    return t;
}

bool FitRangeRule(const MusicHead::Rule& r, int64_t p, int64_t* end) {
    if (!(static_cast<int64_t>(r.from) <= p && p < static_cast<int64_t>(r.to))) return false;
    *end = FadeShift(r);
    return true;
}

// With to 1000, a shift of 200, a period of 4000 and lead 1000, position 7700 gives a hand-over at
// 8800, 100 ms past 8700, so the rule fits and the end is 9000. At position 4500 the same point is
// 3300 ms too far ahead.
bool FitSyncRule(const MusicHead::Rule& r, int64_t p, int64_t period, int64_t lead, int64_t* end) {
    const int64_t shift = FadeShift(r);
    int64_t s = r.to;
    // Whole periods with one division; a section without a loop period has one sync point only.
    if (s < shift) {
        if (period <= 0) return false;
        // Rounds up to whole periods so that the hand-over does not fall before zero: to 100,
        // shift 300 and period 1000 give 1100.
        s += (shift - s + period - 1) / period * period;
    }
    s -= shift;
    if (s < p + lead) {
        if (period <= 0) return false;
        s += (p + lead - s + period - 1) / period * period;
    }
    if (s - p - lead > 300) return false;
    *end = s + shift;
    return true;
}

}  // namespace zngl
