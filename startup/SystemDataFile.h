// The system-data file "sdataQZ.vxr" in the save folder: the 16-byte magic,
// then the 1260-byte system record of the game object, stored plain. When it
// is missing it is built from the defaults and the migrated ranges of the base
// edition's 368-byte "sdata.vxr", and written at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/system/SystemRecord.h"

inline constexpr uint32_t kSystemDataBytes = 16 + sysrec::kSize;  // 1276
inline constexpr uint32_t kLegacySystemDataBytes = 368;
inline constexpr const char* kSystemDataFileName = "sdataQZ.vxr";
inline constexpr const char* kLegacySystemDataFileName = "sdata.vxr";

// The in-memory image laid out like the file.
std::span<uint8_t, kSystemDataBytes> SystemDataImage();

// Default image: the magic, then a record with its defaults.
void ResetSystemData();
// Fills the image from the file, else from the base edition's file (then
// written at once), else defaults (written at once). True when the image came
// from one of the two files. A present but damaged own file (short, wrong
// magic) leaves the defaults and is not overwritten here.
bool ReadSystemData();
// Writes the image (replacing the file only once it is written whole).
void WriteSystemData();
// Overlays the migrated ranges of the base edition's file; true when it was
// read whole and its magic matched.
bool ImportLegacySystemData();
void StoreSystemDataBlock(std::span<const uint8_t, sysrec::kSize> record);
void FetchSystemDataBlock(std::span<uint8_t, sysrec::kSize> record);

// Installs the readers and writers above as the game object's system-data hooks.
void InstallSystemDataHooks();
