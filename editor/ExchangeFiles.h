// Exchange files: one officer (or one item) per file, exported by a player and
// imported by another, and the officer files of the base edition and the
// previous title. Folder scans read them into the exchange pools.
//
//   officer exchange file ("EXCHANGEQZ\PERSON\*.vxrqz")  1340 bytes: header
//       "VEXOREXCHANGE", the 292-byte record, the created-officer word, the
//       1024-byte biography block
//   base edition ("EXCHANGE\*.vxr")                       1312 bytes: the same
//       with a 264-byte record
//   previous title ("LUMA\Tolva\TPrsn\*.tlq")            864 bytes: the value 1,
//       then an 860-byte record
//
// Export names: the officer's full name (or the item's name) in UTF-8, with
// path separators, control characters and :*?"<>| made '_', leading dots and
// blanks dropped, at most 200 bytes; "name.vxrqz", or "name~n.vxrqz" with the
// smallest free n. Scans list a folder in the engine's stable order and stop
// after 5000 accepted files.
#pragma once

#include <cstdint>
#include <string>

class CGameData;
class CExchangePersonElement;

inline constexpr uint32_t kExchangeFileBytes = 1340;
inline constexpr uint32_t kBaseExchangeFileBytes = 1312;
inline constexpr uint32_t kPreviousTitleFileBytes = 864;
inline constexpr int32_t kExchangeScanLimit = 5000;

// The name part of an export file from a Shift-JIS name (rules above).
std::string MakeExportBaseName(const std::string& sjisName);
// The file name of number n (-1: the plain form).
std::string MakeExportFileName(const std::string& baseName, int32_t number);
// Whether a folder of a path kind holds a file of that exact name (letter case ignored).
bool ExportFileExists(int pathKind, const std::string& fileName);
// The first free export name in a folder.
std::string ChooseExportFileName(int pathKind, const std::string& baseName);

// 1 when the exchange folder holds the officer's file name: the plain form
// for number -1, else the numbered form.
int ExchangeFileExists(CGameData& db, int32_t number, int32_t officerId);

// This edition's folder, then the base edition's from the count reached.
// countOnly: only counts (the pool is not touched); else the pool is blanked
// first and the accepted files fill slots 0, 1, 2 ...
int32_t ScanExchangeFolder(CExchangePersonElement& pool, bool countOnly);
// The base edition's folder, filling from firstSlot on; returns firstSlot plus
// the accepted files. The pool is not blanked.
int32_t ScanBaseExchangeFolder(CExchangePersonElement& pool, bool countOnly, int32_t firstSlot);
// The previous title's folder (the pool blanked first unless countOnly).
int32_t ScanPreviousTitleFolder(CGameData& db, CExchangePersonElement& pool, bool countOnly);

// Exports new officer 1000 + slot (slot 0-149) straight from the live tables;
// 1 when the whole file is in place, its name in *fileName.
int WriteExchangePersonFile(CGameData& db, int32_t slot, std::string* fileName);
// Copies pool slot into the first free new-officer slot (0-149): he keeps his
// values and portrait, but no kin, relations, place or compatibility link of
// another game; his bloodline is his own id. 0 when no slot is free.
int ImportExchangePerson(CGameData& db, CExchangePersonElement& pool, int32_t poolSlot);
