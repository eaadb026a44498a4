// Opening battle data resources by id as byte streams: from the archives in
// the program, from memory in tests and tools. Readers take the stream, so
// most checks can be fed bytes directly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/InputStream.h"

namespace battle {

class IBattleResources {
public:
    virtual ~IBattleResources() = default;
    // The resource as an open stream; null when it does not exist.
    virtual std::unique_ptr<zngl::IInputStream> Open(int32_t resourceId) = 0;
    // The same for a reader that is done with the stream before the set
    // changes: a set that holds its resources in memory may give a stream over
    // its own bytes instead of a copy. By default, Open.
    virtual std::unique_ptr<zngl::IInputStream> OpenToRead(int32_t resourceId) { return Open(resourceId); }
    // What names the resource's bytes as they stand: two equal stamps other than 0 of one set
    // mean the same bytes, so what was made from them may be kept. 0 (the default) when the
    // set cannot tell.
    virtual uint64_t Stamp(int32_t /*resourceId*/) const { return 0; }
};

// Resources read straight from the archives (CResManFileInputStream).
class ArchiveBattleResources final : public IBattleResources {
public:
    std::unique_ptr<zngl::IInputStream> Open(int32_t resourceId) override;
    // The archives' generation and the id while the archives are open (0 otherwise).
    uint64_t Stamp(int32_t resourceId) const override;
};

// Resources held in memory by id. Open gives a stream over a copy of the
// bytes (it may outlive changes to the set), OpenToRead one over the bytes held.
class MemoryBattleResources final : public IBattleResources {
public:
    std::unique_ptr<zngl::IInputStream> Open(int32_t resourceId) override;
    std::unique_ptr<zngl::IInputStream> OpenToRead(int32_t resourceId) override;
    // The stamp a caller gave a resource's bytes (0 for the others): whoever changes bytes
    // that have a stamp gives them another.
    uint64_t Stamp(int32_t resourceId) const override;
    std::map<int32_t, std::vector<uint8_t>> data;
    std::map<int32_t, uint64_t> stamps;
};

// The program's resources for battles: the archives unless a test installs others.
IBattleResources& GetBattleResources();
void SetBattleResources(IBattleResources* resources);  // null: the archives

// Reads the whole stream (at most maxBytes; false when it is longer or a read falls short).
bool ReadAllBytes(zngl::IInputStream& in, std::vector<uint8_t>& out, std::size_t maxBytes);
// What is left of a stream to read (0 when its position lies past its end).
inline uint64_t RemainingBytes(const zngl::IInputStream& in) {
    return in.GetSize() < in.GetPosition() ? 0 : in.GetSize() - in.GetPosition();
}
// Reads exactly `count` bytes into `to` (false when a read falls short).
inline bool ReadExactly(zngl::IInputStream& in, void* to, std::size_t count) {
    return count == 0 || in.Read(to, 0, count) == count;
}

// Little-endian readers over a byte span (the caller has checked the length).
inline int32_t LoadI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreI32(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u), p[1] = static_cast<uint8_t>(u >> 8), p[2] = static_cast<uint8_t>(u >> 16),
    p[3] = static_cast<uint8_t>(u >> 24);
}

}  // namespace battle
