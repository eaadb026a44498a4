// The new-officer entry of the title's edit menu: scenario 0 with the user's data applied,
// the new-officer menu run again and again, and the action behind each of its commands
// (create, change, delete, birth and death years, export, import from exchange files and
// from the previous title). The new-officer file is written after every accepted change.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/ListSelection.h"

class CGameData;
namespace zngl {
class IMemoryAllocator;
}

// List kinds and codes of the menu's choices.
inline constexpr int kNewOfficerListKind = 78;
inline constexpr int32_t kChangeListCode = 78;
inline constexpr int32_t kDeleteListCode = 79;
inline constexpr int32_t kLifespanListCode = 80;
inline constexpr int32_t kLifespanPickListCode = 81;
inline constexpr int32_t kExportListCode = 82;
inline constexpr int kExchangeImportListKind = 83;
inline constexpr int kPreviousImportListKind = 84;
// Messages.
inline constexpr int32_t kNothingSelectedMessage = 5005;
inline constexpr int32_t kDeleteQuestion = 5225;
inline constexpr int32_t kExportTiesQuestion = 5226;
inline constexpr int32_t kExportDoneMessage = 5227;
inline constexpr int32_t kImportDoneMessage = 5229;
inline constexpr int32_t kPreviousImportDoneMessage = 5231;

// The whole entry (allocator null: the default one).
void RunNewOfficerMenu(zngl::IMemoryAllocator* allocator);
// The program's edit-menu entry: RunNewOfficerMenu with the default allocator.
void RunNewOfficerEditor();
// The windowed program's new-officer screens: the title's edit-menu entry and the new game's
// placement step with its count.
void InstallNewOfficerScreens();

// The actions, on the program's database.
void CreateNewOfficer(zngl::IMemoryAllocator* allocator);
void EditNewOfficer(zngl::IMemoryAllocator* allocator);
void DeleteNewOfficers(zngl::IMemoryAllocator* allocator);
void ExportNewOfficers(zngl::IMemoryAllocator* allocator);
void ImportExchangeOfficers(zngl::IMemoryAllocator* allocator);
void ImportPreviousTitleOfficers(zngl::IMemoryAllocator* allocator);
// The birth and death years of several officers: the group chosen, then the officer the
// years dialog opens on. Null runner: the action ends after the choice.
using LifespanDialogRunner = int32_t (*)(CGameData& db, std::span<const int32_t> group, int32_t current);
void EditNewOfficerLifespans(zngl::IMemoryAllocator* allocator, LifespanDialogRunner runner);

// The edit dialog on one new officer: 1 when accepted (the file written and the accepted
// state made the snapshot).
int32_t OpenNewOfficerEditDialog(int32_t officerId, zngl::IMemoryAllocator* allocator);
// One choice among the items (the chosen item's index or -1), and a multiple choice of at
// most `maximum` rows (1 when accepted with a row chosen).
int SelectOneNewOfficer(std::span<ListItem> items, int32_t listCode, int listKind = kNewOfficerListKind);
int SelectNewOfficers(std::span<ListItem> items, int maximum, int32_t listCode, int listKind = kNewOfficerListKind);

// The new officers in use, in slot order.
std::vector<int32_t> NewOfficersInUse(CGameData& db);
// Whether an officer's ties or portrait cannot travel in an exchange file.
bool HasTiesAnExchangeFileCannotCarry(CGameData& db, int32_t officerId);
