// Fuzzes the stream loader over a memory stream file ("OggS" or "QSWF" data):
// opening either fails cleanly or the stream decodes to its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/znsl/Loader.h"
#include "sound/znsl/StrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    znsl::CZnslStrFile file;
    if (file.OpenMemory(data, size) != 0) return 0;
    znsl::CZnslVorbisStrLoader loader;
    if (loader.Open(&file, 0) != 0) {
        if (file.RefCount() != 0) __builtin_trap();
        return 0;
    }
    if (loader.HasLoop() && loader.GetLoopStart() >= loader.GetLength()) __builtin_trap();
    std::vector<uint8_t> buf(4096);
    for (int i = 0; i < 2000; ++i) {
        uint32_t bytes = static_cast<uint32_t>(buf.size());
        if (loader.Read(buf.data(), &bytes) != 0 || bytes == 0) break;
        if (bytes > buf.size() || bytes % loader.GetBlockAlign() != 0) __builtin_trap();
    }
    loader.Seek(loader.GetLoopStart());
    loader.Close();
    if (file.RefCount() != 0) __builtin_trap();
    return 0;
}
