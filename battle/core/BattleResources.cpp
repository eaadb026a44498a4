/*
 * Serves resource ids as byte streams from the archives or from maps in memory, with one unowned
 * global pointer choosing between them. In both sets an id that cannot be opened gives a null
 * stream, which callers must test before reading.
 */
#include "battle/core/BattleResources.h"

#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceStream.h"

namespace battle {

namespace {

// A stream that owns its bytes.
class OwnedBytesStream final : public zngl::IInputStream {
public:
    explicit OwnedBytesStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
        stream_.Init(bytes_.empty() ? reinterpret_cast<const uint8_t*>("") : bytes_.data(), 0, bytes_.size());
    }
    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override {
        return stream_.Read(buffer, offset, count);
    }
    uint64_t GetSize() const override { return stream_.GetSize(); }
    uint64_t GetPosition() const override { return stream_.GetPosition(); }
    bool Seek(uint64_t position) override { return stream_.Seek(position); }
    bool IsOpen() const override { return stream_.IsOpen(); }
    void Close() override { stream_.Close(); }

private:
    std::vector<uint8_t> bytes_;
    zngl::CByteArrayInputStream stream_;
};

ArchiveBattleResources g_archives;
IBattleResources* g_resources = nullptr;

}  // namespace

std::unique_ptr<zngl::IInputStream> ArchiveBattleResources::Open(int32_t resourceId) {
    auto s = std::make_unique<CResManFileInputStream>();
    if (!s->Open(resourceId)) return nullptr;
    return s;
}

uint64_t ArchiveBattleResources::Stamp(int32_t resourceId) const {
    if (resourceId < 0 || !GetResourceArchiveManager()) return 0;
    // The generation fills the upper half and the id the lower. Adding 1 keeps id 0 at generation
    // 0 from yielding 0, the mark for no stamp: it yields 0x100000000.
    return (ResourceArchiveGeneration() + 1) << 32 | static_cast<uint32_t>(resourceId);
}

std::unique_ptr<zngl::IInputStream> MemoryBattleResources::Open(int32_t resourceId) {
    const auto it = data.find(resourceId);
    if (it == data.end()) return nullptr;
    return std::make_unique<OwnedBytesStream>(it->second);
}

std::unique_ptr<zngl::IInputStream> MemoryBattleResources::OpenToRead(int32_t resourceId) {
    const auto it = data.find(resourceId);
    if (it == data.end()) return nullptr;
    const std::vector<uint8_t>& bytes = it->second;
    // Erasing or resizing this entry while the stream lives would leave it reading freed memory.
    return std::make_unique<zngl::CByteArrayInputStream>(bytes.empty() ? reinterpret_cast<const uint8_t*>("") : bytes.data(),
                                                         0, bytes.size());
}

uint64_t MemoryBattleResources::Stamp(int32_t resourceId) const {
    const auto it = stamps.find(resourceId);
    return it == stamps.end() ? 0 : it->second;
}

IBattleResources& GetBattleResources() { return g_resources ? *g_resources : g_archives; }
void SetBattleResources(IBattleResources* resources) { g_resources = resources; }

bool ReadAllBytes(zngl::IInputStream& in, std::vector<uint8_t>& out, std::size_t maxBytes) {
    // The subtraction is unsigned and wraps when the position lies past the end (size 10, position
    // 12), so the next line compares the two before trusting it.
    const uint64_t size = in.GetSize() - in.GetPosition();
    if (in.GetSize() < in.GetPosition() || size > maxBytes) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    // After a short read `out` keeps its full size, so its contents count only when true is
    // returned.
    return in.Read(out.data(), 0, out.size()) == out.size();
}

}  // namespace battle
