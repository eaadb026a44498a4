// Heads of music streams: a plain stream, an "ATSL" tune (sections with timed
// transition rules) or an "ATSP" tune (a graph of segments), read and checked
// before anything of them is played; and the transition rules' arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zngl {

// The head of a music stream and its tables, checked.
struct MusicHead {
    int kind = 0;  // 0 plain, 1 "ATSP", 2 "ATSL"
    uint32_t leadTimeMs = 1000;
    struct Rule {
        uint32_t flags = 0, from = 0, to = 0, start = 0, fadeOut = 0, fadeIn = 0;
    };
    struct Transition {
        uint32_t target = 0;
        std::vector<Rule> rules;
    };
    struct Section {
        uint32_t id = 0, offset = 0, size = 0, rate = 0, loopStart = 0, loopLength = 0, lead = 0;
        std::vector<Transition> transitions;
    };
    struct Node {
        uint32_t section = 0, segment = 0;
        int32_t next = -1, alternative = -1;
    };
    struct Segment {
        uint32_t offset = 0, size = 0, lead = 0, duration = 0;
    };
    std::vector<Section> sections;
    std::vector<Node> nodes;
    std::vector<Segment> segments;
};

inline constexpr uint32_t kMusicHeadBytes = 64;
// Reads and checks a head and its tables (`bytes` from the data start, `streamBytes`
// the stream's size, `capacity` the section-table buffer). False: the play fails.
bool ParseMusicHead(const uint8_t* bytes, size_t available, uint64_t streamBytes, uint32_t capacity, MusicHead* out);
// The transition flags of a rule's flags.
uint32_t ToTransitionFlags(uint32_t ruleFlags);
// A sync rule at position p (ms) with the loop period L and lead time: true when
// its next sync point (at least p + lead) lies at most 300 ms beyond p + lead;
// *end gets that sync point on the segment's timeline.
bool FitSyncRule(const MusicHead::Rule& rule, int64_t p, int64_t period, int64_t lead, int64_t* end);
// A range rule at position p: true when from <= p < to; *end gets the end relative to p.
bool FitRangeRule(const MusicHead::Rule& rule, int64_t p, int64_t* end);

}  // namespace zngl
