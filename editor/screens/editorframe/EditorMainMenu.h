// The in-game data editor's menu, opened by the system window's edit button: five entries
// (officers, cities, forces, districts, items) and "戻る". Each entry lists the records of
// its kind in the list selection's editor-opening kind, so that a chosen row opens that
// kind's editor; the list comes back after each editor until the player leaves it. An
// entry whose editor is not installed is disabled.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/screen/SystemWindow.h"

class CGameData;
class CTacMainBase;
class ListSelectionContext;
namespace zngl {
class IMemoryAllocator;
}

// The menu's entries, in button order.
enum class EditorMenuEntry : int32_t { Officers = 0, Cities, Forces, Districts, Items };
inline constexpr int32_t kEditorMenuEntries = 5;
inline constexpr int32_t kEditorMenuBack = 5;
// Where the menu stands: its ids from 4096, its priority, and the style of the lists it opens.
inline constexpr int32_t kEditorMenuIdBase = 4096;
inline constexpr int32_t kEditorMenuPriority = 0x50000;
inline constexpr int32_t kEditorMenuListPriority = 0x51000;

struct EditorMenuList {
    int32_t listCode;  // pushed on the holder's code stack while the list runs
    int32_t listKind;  // the list kind, whose editor a chosen row opens
};
EditorMenuList EditorMenuListOf(EditorMenuEntry entry);
// Whether the entry's editor is installed.
bool EditorMenuEntryAvailable(EditorMenuEntry entry);
// The rows an entry offers, in list order: officers 0-1297 free, serving or captive (sorted
// by the name), the cities, the forces (the player's first, by the force order), the
// districts (by their force), the items not lost (by owner force and name).
std::vector<ListItem> EditorMenuCandidates(CGameData& db, EditorMenuEntry entry);
// The list context of an entry, kept for the whole program.
ListSelectionContext& EditorMenuContext(EditorMenuEntry entry);

class CEditQZMainDlg : public CTacKinouFramedWin {
public:
    KinouWindowKind Kind() const override { return KinouWindowKind::Editor; }
    // The record (the main screen to refresh, null for none) and a fresh start for the next
    // list of every kind.
    void SetUp(const KinouWindowRecord& record);
    // Entry k is enabled while its editor is installed; "戻る" always.
    void UpdateButtons() override;
    // Runs an entry's list; answers the list selection's result.
    int32_t RunEntry(EditorMenuEntry entry);
    int32_t ChooseOfficerToEdit() { return RunEntry(EditorMenuEntry::Officers); }
    int32_t ChooseCityToEdit() { return RunEntry(EditorMenuEntry::Cities); }
    int32_t ChooseForceToEdit() { return RunEntry(EditorMenuEntry::Forces); }
    int32_t ChooseDistrictToEdit() { return RunEntry(EditorMenuEntry::Districts); }
    int32_t ChooseItemToEdit() { return RunEntry(EditorMenuEntry::Items); }
    // How often an entry returned (and the main screen was refreshed).
    int32_t EntriesRun() const { return entriesRun_; }

protected:
    void Act(int32_t button) override;

private:
    int32_t entriesRun_ = 0;
};

// The system window's edit button: the menu over the main screen until it is left.
void OpenEditorMenu(CTacMainBase* mainScreen, zngl::IMemoryAllocator* allocator, CGameData* db);
// Installs OpenEditorMenu as the system window's editor.
void InstallEditorMenu();
void RemoveEditorMenu();
