// Fuzzes the patch-data pre-pass (header, texts, every record).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FileOps.h"
#include "updater/PatchData.h"

// Writes each input to the same temporary file, then parses it through the still-open descriptor;
// the parser's result is ignored, so only a crash or sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::string path = [] {
        std::string pattern = platform::TempFolder() + "/vx_fuzzpatch_XXXXXX";
        return std::string(::mkdtemp(pattern.data())) + "/lumapatch.dat";
    }();
    platform::FileOps& files = platform::SystemFileOps();
    // The path is reused for every input, so the last run's file must go before the exclusive
    // create.
    files.Unlink(path);
    int fd = -1;
    if (files.CreateExclusive(path, 0600, fd) != 0) return 0;
    files.Write(fd, data, size);
    updater::PatchData patch;
    updater::PatchReadError error;
    updater::ReadPatchData(files, fd, patch, error);
    files.Close(fd);
    return 0;
}
