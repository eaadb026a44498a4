// The state of one list selection: per drill-down level the list code, the record
// drilled from, the cursor row, the details variant, the page, where the level was last
// shown and the row the list window last acted on; the view to show next and the action
// the last view asked for; and the caller's flags, options, texts and button tests. The
// owner resets it before every use; the selection makes it the holder's current context
// while it runs, and the list windows, drawers and panels read it only through the holder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"

namespace zngl {
class IMemoryAllocator;
}

// Level 1 is the caller's own list; a selection never goes deeper than level 256.
inline constexpr int32_t kListLevels = 256;
inline constexpr std::size_t kListTextSize = 128;

using ListButtonPredicate = std::function<bool()>;
using ListMapCallback = void (*)(intptr_t);

class ListSelectionContext final : public IListContext {
public:
    template <typename T>
    using PerLevel = std::array<T, kListLevels + 1>;  // indexed by level, 0 to 256

    ListSelectionContext();

    zngl::IMemoryAllocator* allocator = nullptr;
    PerLevel<int32_t> levelCode{};          // levels 1 to 256; -1 none
    PerLevel<const void*> levelRecord{};    // levels 0 to 255; entry 0 is null
    PerLevel<int32_t> levelRow{};
    PerLevel<int32_t> levelDetailsMode{};   // 0 ordinary, 1 opened directly, 2 the city panel's second
    PerLevel<int32_t> levelPage{};
    PerLevel<uint8_t> levelInListWindow{};  // 1: last shown in a list window, 0: in a map view
    PerLevel<int32_t> levelSavedRow{};
    int32_t nextCode = -1;
    int32_t level = 0;
    int32_t viewMode = 0;
    int32_t pendingAction = -1;
    int32_t lastListView = 0;
    bool mapViewAllowed = false;
    bool embedded = false;
    bool hideEmbeddedCaptions = false;
    bool hideSelectAllButtons = false;
    bool markScreenCodes = false;
    bool encyclopediaMode = false;
    int32_t detailsOption = 0;
    bool keepSavedRows = false;
    bool useActivationList = false;
    bool useEditorPlanList = false;
    bool useEditorTechList = false;
    bool systemPlanValues = false;
    bool writeBackByPosition = false;
    bool rememberPage = false;
    int32_t resultListOption = -1;
    int32_t activationOption = -1;
    bool allPlansKnown = false;
    int32_t relatedCity = -1;
    int32_t dialogWord = 0;  // a command dialog's own word
    int32_t extraAcceptKind = -1;
    int32_t frameImageId = 300;
    int32_t cardListOption = -1;
    int32_t spent = 0;
    int32_t budget = 0;
    std::array<char, kListTextSize> dialogText{};   // a command dialog writes into it
    std::array<char, kListTextSize> dialogText2{};
    std::array<char, kListTextSize> titleText{};
    std::array<ListButtonPredicate, 3> buttonTest{};  // decide (or back), cancel, extra accept
    ListMapCallback mapCallback = nullptr;
    intptr_t mapCallbackArg = 0;
    bool fixedFirstView = false;
    // The line the list window last told (a drill-down request), -1 none.
    int32_t chosenLine = -1;
    // ---- the data editors' lists ----
    // Every list that opens a data editor sets the editor flag; the title's edit menu
    // also sets the edit-data flag, which its editors are run with. An editor that
    // applied a change sets the changed flag, and the list's owner writes its file.
    bool editorList = false;
    bool editDataMode = false;
    bool changed = false;
    // ---- end of the data editors' lists ----
    // ---- row hints ----
    // The caller's row hints: asked for the rows of its own list (level 1) only.
    ListRowHint rowHint;
    std::string RowHint(const ListItem& row) const override {
        return level == 1 && rowHint ? rowHint(row) : std::string();
    }
    // ---- end of row hints ----
    // ---- the buttons' narrations ----
    // Message ids by ListButtonTest (0 none), shown on the caller's own list: the
    // narration a button gives while the pointer rests on it.
    std::array<int32_t, 3> buttonNarration{};
    std::string ButtonNarration(ListButtonTest which) const override;
    // ---- end of the buttons' narrations ----

    // ---- what the list windows ask through the holder ----
    int32_t Depth() const override { return level; }
    uint32_t SavedTopLine(int32_t lvl) const override;
    int32_t BackgroundPicture() const override { return frameImageId; }
    bool ForbidsSelectAll() const override { return hideSelectAllButtons; }
    bool WantsCloseButton() const override { return mapViewAllowed; }
    int32_t ListKind() const override;
    std::optional<bool> TestButton(ListButtonTest which) const override;
    void SetAction(int32_t action) override { pendingAction = action; }
    void TellChosenLine(int32_t line) override { chosenLine = line; }
    bool HidesUnrevealedOfficers() const override { return encyclopediaMode; }
    bool IsMadeOfficerList() const override { return allPlansKnown; }
    bool UsesSystemRecordCounts() const override { return systemPlanValues; }
    bool IsEmbedded() const override { return embedded; }
    bool HidesEmbeddedCaptions() const override { return hideEmbeddedCaptions; }
    bool RemembersPage() const override { return rememberPage; }
    int32_t RelatedCity() const override { return relatedCity; }
    int32_t CardListOption() const override { return cardListOption; }
    int32_t Spent() const override { return spent; }
    void SetSpent(int32_t amount) override { spent = amount; }
    int32_t Budget() const override { return budget; }
    int32_t ExtraAcceptKind() const override { return extraAcceptKind; }
    int32_t ResultListOption() const override { return resultListOption; }
    int32_t ActivationOption() const override { return activationOption; }
    int32_t SavedRow() const override;
    void SetSavedRow(int32_t row) override;
    ListMapCallback MapCallback() const override { return mapCallback; }
    intptr_t MapCallbackArg() const override { return mapCallbackArg; }
    const char* TitleText() const override { return titleText.data(); }
};

// The owner's reset before it sets its flags: options -1 where they have a none value,
// frame image 300, every flag, amount, text and test cleared. The levels, the next code,
// the level, the view, the pending action, the allocator and the map argument stay.
void ResetListContext(ListSelectionContext& ctx);
// The selection's own start: no next code or action, level 0, saved rows not kept, the
// per-level rows, details variants and pages cleared and every level code -1.
void BeginListContext(ListSelectionContext& ctx);
// The code of the current level (of the first level while no level is entered).
int32_t GetListContextCode(const ListSelectionContext& ctx);
void SetListContextSavedRow(ListSelectionContext& ctx, int32_t row);
// Makes the next selection reopen on the row of the record: keeps the saved rows over
// the next start, clears them and sets the first level's to the record's row (0 when
// no row has it).
void KeepListContextRows(ListSelectionContext& ctx, std::span<const ListItem> items, const void* record);
// Copies a text into the title, cut on a character boundary to fit.
void SetListContextTitle(ListSelectionContext& ctx, const char* text);

// Pushes (on) or removes (off) a screen code on the holder's stack.
void MarkScreenCode(int32_t code, bool on);
// The screen code a list code pushes while its views run, -1 for codes that push none.
int32_t ScreenCodeOfList(int32_t listCode);
void MarkListScreenCode(bool on, int32_t listCode);

// The first selected item, null for none.
const ListItem* FindFirstSelectedItem(std::span<const ListItem> items);
