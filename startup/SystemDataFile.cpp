#include "startup/SystemDataFile.h"

#include <cstring>

#include "data/files/SaveDataFile.h"
#include "engine/FileSystem.h"
#include "frame/system/File.h"
#include "frame/Game.h"

namespace {

std::array<uint8_t, kSystemDataBytes> g_image{};
bool g_imageReady = false;

struct MigratedRange {
    uint32_t from;  // offset in the base edition's file
    uint32_t size;
    uint32_t to;    // offset in the new file
};
constexpr MigratedRange kMigration[] = {
    {36, 36, 36},   // option words
    {72, 1, 72},    // music volume
    {73, 1, 73},    // effect volume
    {74, 1, 74},    // voice volume
    {76, 12, 76},   // option words
    {88, 4, 344},   // record word
    {92, 76, 92},   // revealed officers 0-607
    {172, 20, 436}, // record words
    {192, 8, 192},  // revealed officers 800-863
    {204, 4, 204},  // record word
    {304, 16, 304}, // record words
    {324, 4, 324},  // record word
};

}  // namespace

void ResetSystemData() {
    g_image.fill(0);
    std::memcpy(g_image.data(), kSaveMagic, 16);
    InitSystemRecordDefaults(std::span<uint8_t, sysrec::kSize>(g_image.data() + 16, sysrec::kSize));
    g_imageReady = true;
}

namespace {
// The image holds the default image until something fills it.
void EnsureImage() {
    if (!g_imageReady) ResetSystemData();
}
}  // namespace

std::span<uint8_t, kSystemDataBytes> SystemDataImage() {
    EnsureImage();
    return std::span<uint8_t, kSystemDataBytes>(g_image);
}

bool ImportLegacySystemData() {
    EnsureImage();
    CFile file;
    if (!file.OpenRead(kLegacySystemDataFileName, 1, kPathBaseSave)) return false;
    std::array<uint8_t, kLegacySystemDataBytes> base{};
    uint32_t got = 0;
    const bool ok = file.Read(base.data(), kLegacySystemDataBytes, &got) && got == kLegacySystemDataBytes &&
                    MatchMagic16(base.data());
    file.Close();
    if (!ok) return false;
    for (const MigratedRange& r : kMigration) std::memcpy(g_image.data() + r.to, base.data() + r.from, r.size);
    return true;
}

void WriteSystemData() {
    EnsureImage();
    CFile file;
    if (!file.OpenWrite(kSystemDataFileName, 0, kPathSave)) return;
    file.Write(g_image.data(), kSystemDataBytes);
    file.Close();
}

bool ReadSystemData() {
    ResetSystemData();
    CFile file;
    if (file.OpenRead(kSystemDataFileName, 1, kPathSave)) {
        std::array<uint8_t, kSystemDataBytes> buffer{};
        uint32_t got = 0;
        const bool ok =
            file.Read(buffer.data(), kSystemDataBytes, &got) && got == kSystemDataBytes && MatchMagic16(buffer.data());
        if (ok) g_image = buffer;
        file.Close();
        return ok;
    }
    // Only a missing file is rebuilt; one that exists but cannot be opened is
    // left alone (the defaults stay in the image).
    if (file.GetLastError() != zngl::kFileNotFound) return false;
    const bool migrated = ImportLegacySystemData();
    WriteSystemData();
    return migrated;
}

void StoreSystemDataBlock(std::span<const uint8_t, sysrec::kSize> record) {
    EnsureImage();
    std::memcpy(g_image.data() + 16, record.data(), sysrec::kSize);
}

void FetchSystemDataBlock(std::span<uint8_t, sysrec::kSize> record) {
    EnsureImage();
    std::memcpy(record.data(), g_image.data() + 16, sysrec::kSize);
}

void InstallSystemDataHooks() {
    SystemDataHooks hooks = GetSystemDataHooks();
    hooks.read = [](std::span<uint8_t, sysrec::kSize> record) {
        if (!ReadSystemData()) return false;
        FetchSystemDataBlock(record);
        return true;
    };
    hooks.write = [](std::span<const uint8_t, sysrec::kSize> record) {
        StoreSystemDataBlock(record);
        WriteSystemData();
    };
    SetSystemDataHooks(hooks);
}
