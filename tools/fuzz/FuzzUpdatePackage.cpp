// Fuzzes the package reader (trailer, signature block, archive, entries) with
// the container decoder, unsigned packages allowed so the archive is reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FileOps.h"
#include "updater/Container.h"
#include "updater/SelfExtraction.h"

namespace {
class NullSink : public updater::IUpdateSink {
public:
    void Notify(int, int64_t, const std::string&, bool) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::string root = [] {
        std::string pattern = platform::TempFolder() + "/vx_fuzzpkg_XXXXXX";
        return std::string(::mkdtemp(pattern.data()));
    }();
    platform::FileOps& files = platform::SystemFileOps();
    const std::string package = root + "/package.bin";
    files.Unlink(package);
    int fd = -1;
    if (files.CreateExclusive(package, 0600, fd) != 0) return 0;
    files.Write(fd, data, size);
    files.Close(fd);
    updater::UpdaterContext ctx;
    ctx.allowUnsigned = true;
    ctx.packageFile = package;
    if (updater::MakePrivateWorkFolder(files, root, ctx.workFolder) != 0) return 0;
    NullSink sink;
    updater::RunSelfExtraction(ctx, sink);
    updater::RemoveTree(files, ctx.workFolder);
    // The in-memory decoder on the raw input as a container.
    uint8_t* out = nullptr;
    std::size_t outSize = 0;
    if (updater::ZqrdMemoryDecode(data, size, &out, &outSize, nullptr, nullptr, 1u << 20) == 0) updater::ZqrdFree(out);
    return 0;
}
