// The new-officer file "MakeData.vxr" and the officer edit file
// "EditData.vxr" of the user's edit folder, and the same files of the base
// edition (read only; taken over when this edition has none).
//
//   MakeData.vxr   293620 bytes: header "VEXORMAKE", the officer records of ids
//                  1000-1299, the 300 created-officer words, the 200 biographies
//   EditData.vxr   234020 bytes: header "VEXOREDIT", the 1300 edit records
//   base edition   MakeData.vxr 285220 bytes (records of 264 bytes),
//                  EditData.vxr 3620 bytes (900 portrait words)
//
// The readers take the whole file, check it and only then change the tables;
// a refused file is logged and changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/EditFile.h"

class CGameData;
class CEditPersonElement;

inline constexpr const char* kMakeDataFileName = "MakeData.vxr";
inline constexpr const char* kEditDataFileName = "EditData.vxr";
inline constexpr uint32_t kMakeDataFileBytes = 293620;
inline constexpr uint32_t kEditDataFileBytes = 234020;
inline constexpr uint32_t kBaseMakeDataFileBytes = 285220;
inline constexpr uint32_t kBaseEditDataFileBytes = 3620;

// Whole-file images (header included) into the tables: the checks of the
// readers below, without the file system. False with *why set: nothing changed.
bool ApplyMakeDataImage(CGameData& db, std::span<const uint8_t> file, bool keepSpecial, std::string* why);
bool ApplyBaseMakeDataImage(CGameData& db, std::span<const uint8_t> file, std::string* why);
bool ApplyEditDataImage(CEditPersonElement& table, std::span<const uint8_t> file, std::string* why);
bool ApplyBaseEditDataImage(CEditPersonElement& table, std::span<const uint8_t> file, std::string* why);

// The files. Writers return 1 when the whole file is in place; readers 1 when
// the file was read into the tables.
int WriteMakeData(CGameData& db);
// WriteMakeData, except when `onDisk` (the file as just read) already holds
// every byte it would write: then 1 without touching the file.
int WriteMakeDataOver(CGameData& db, std::span<const uint8_t> onDisk);
// keepSpecial: the live records of officers 1150-1299 stay as they are.
// `image`, when given, receives the file as read (on Ok).
EditFileRead ReadMakeDataFile(CGameData& db, bool keepSpecial, std::vector<uint8_t>* image = nullptr);
int ReadMakeData(CGameData& db, bool keepSpecial);
// The base edition's file: officers 1000-1149 converted, with secret plans drawn.
EditFileRead ReadBaseMakeDataFile(CGameData& db);
int ReadBaseMakeData(CGameData& db);
int WriteEditData(const CEditPersonElement& table);
int ReadEditData(CEditPersonElement& table);
int ReadBaseEditData(CEditPersonElement& table);
// ReadEditData, and only when that fails ReadBaseEditData.
int LoadEditData(CEditPersonElement& table);
