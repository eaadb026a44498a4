// A stand-in for the fuzzing engine in ordinary builds: runs a fuzz target's
// entry point over every file of its seed corpus, then over a fixed number of
// seeded mutations of those seeds (bit flips, byte overwrites, cuts, inserted
// and repeated spans, spliced seeds). The same corpus and count always give
// the same inputs, so a failure found by the test run can be repeated.
//   <target> CORPUS-DIR [RUNS]
// A crash, a trap or a sanitizer report fails the run; an empty corpus too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// xorshift64*: a small generator of our own, seeded once.
class Mixer {
public:
    explicit Mixer(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Next() % n) : 0; }

private:
    uint64_t state_;
};

constexpr std::size_t kMaxInput = 65536;

// Values that often sit on a reader's edges: counts, sizes and offsets.
constexpr uint32_t kEdgeValues[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                    0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};

Bytes Mutate(const Bytes& seed, const std::vector<Bytes>& corpus, Mixer& mix) {
    Bytes b = seed;
    const int steps = 1 + static_cast<int>(mix.Below(4));
    for (int s = 0; s < steps; ++s) {
        switch (mix.Below(7)) {
        case 0:  // flip one bit
            if (!b.empty()) b[mix.Below(b.size())] ^= static_cast<uint8_t>(1u << mix.Below(8));
            break;
        case 1:  // overwrite one byte
            if (!b.empty()) b[mix.Below(b.size())] = static_cast<uint8_t>(mix.Next());
            break;
        case 2: {  // write an edge value, little-endian, at any offset
            if (b.size() < 4) break;
            const uint32_t v = kEdgeValues[mix.Below(std::size(kEdgeValues))];
            const std::size_t at = mix.Below(b.size() - 3);
            for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
            break;
        }
        case 3:  // cut the tail
            if (!b.empty()) b.resize(mix.Below(b.size()));
            break;
        case 4: {  // remove a span
            if (b.size() < 2) break;
            const std::size_t at = mix.Below(b.size());
            const std::size_t len = 1 + mix.Below(std::min<std::size_t>(b.size() - at, 64));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
            break;
        }
        case 5: {  // repeat a span
            if (b.empty() || b.size() >= kMaxInput) break;
            const std::size_t at = mix.Below(b.size());
            const std::size_t len = 1 + mix.Below(std::min<std::size_t>(b.size() - at, 64));
            const Bytes span(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at + len));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(mix.Below(b.size() + 1)), span.begin(), span.end());
            break;
        }
        default: {  // splice: this seed's head, another's tail
            const Bytes& other = corpus[mix.Below(corpus.size())];
            const std::size_t head = mix.Below(b.size() + 1);
            const std::size_t from = mix.Below(other.size() + 1);
            b.resize(head);
            b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        }
    }
    if (b.size() > kMaxInput) b.resize(kMaxInput);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s CORPUS-DIR [RUNS]\n", argv[0]);
        return 2;
    }
    const long runs = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 2000;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(argv[1], ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Bytes> corpus;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.size() > kMaxInput) b.resize(kMaxInput);
        corpus.push_back(std::move(b));
    }
    if (ec || corpus.empty()) {
        std::fprintf(stderr, "%s: no seeds in %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const Bytes& b : corpus) LLVMFuzzerTestOneInput(b.data(), b.size());
    Mixer mix(0x5EED0000ull + corpus.size());
    for (long i = 0; i < runs; ++i) {
        const Bytes input = Mutate(corpus[mix.Below(corpus.size())], corpus, mix);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%s: %zu seeds, %ld mutated inputs\n", argv[0], corpus.size(), runs);
    return 0;
}
