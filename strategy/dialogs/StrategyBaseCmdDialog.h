// The base of every strategic command dialog and the one routine that runs them.
//
// A command comes as a check (strategy/commands), a runner and a dialog. The runner
// builds the dialog on its own stack, fills the creation record, runs the dialog
// modally and only after the dialog has closed hands its decision record to the
// command's apply routine; a dialog never changes the game while it runs.
//
//   struct MoveShape { ... };                       // the dialog's numbers
//   RunCommandDialog<CIdouCmdDialog>(shape, viewAllocator, secondAllocator,
//       [&](CIdouCmdDialog& d) { d.Init(db, city); },
//       [&](const MoveDecision& decision) { IssueMoveOrders(db, decision); });
//
// A dialog class (the save slot screen too) derives from CStrategyBaseCmdDialog2, builds its controls in
// BuildControls (after the frame and the standard buttons exist), refreshes its value
// panels in OnSelectionChanged and offers `Decision GetDecision() const`. Map dialogs
// also offer `SetMapParameters(const MapParameterBlock&)`, which the runner calls
// right after the dialog's own initialiser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "ui/widgets/Dialog.h"

namespace zngl {
class IMemoryAllocator;
}
class CTextArea;
class CView;

// The dialogs' priority and the first control id of their standard buttons.
inline constexpr int32_t kCommandDialogPriority = 0x50000;
inline constexpr int32_t kCommandDialogControlBase = 1024;

// The 13 set-up words a runner hands to a regional map dialog.
struct MapParameterBlock {
    std::array<int32_t, 13> words{};
};

class CStrategyBaseCmdDialog2 : public CVexorDialog {
public:
    CStrategyBaseCmdDialog2() = default;
    ~CStrategyBaseCmdDialog2() override;

    // A command dialog made on the heap lives in the engine's system allocator, and its
    // deleting destructor gives it back there.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // The dialog's own modal run: hides the window (when one is given) for the whole
    // run, opens the dialog, waits (letting the mouse buttons come up), closes it and
    // shows the window again, also after a cancel. Returns the result word: 1 decided,
    // 0 cancelled or closed (the program closing included).
    virtual int32_t DoModal(CView* window);
    // The dialog base's run is not one a command dialog takes: it does nothing and
    // returns 0.
    int32_t DoModal() override;

    // Builds the frame, the standard buttons and the dialog's controls (once), opens
    // the window and refreshes the derived values.
    void Open() override;

protected:
    // The dialog's own controls, in the client view; the frame and the standard
    // buttons exist already.
    virtual void BuildControls() {}
    // Recomputes what the choice decides (targets, costs) and the decide button.
    virtual void OnSelectionChanged() {}
};

// Sets the text area's pen to its origin plus (x, y) and draws the text there.
void DrawTextAtOffset(CTextArea& area, int32_t x, int32_t y, const char* text);

// What a runner fills into the creation record (the rest is fixed): the dialog's size,
// its screen id (the title banner) and its help topic (-1 none).
// The title banner of the dialogs with a foreign tribe (the envoy's deals and the
// tribe's own negotiation).
inline constexpr int32_t kTribeDialogScreen = 147;

struct CommandDialogShape {
    int32_t width = 1024;
    int32_t height = 576;
    int32_t screenId = -1;
    int32_t helpTopic = -1;
    // The dialog works from a city the regional map is to mark (list kind 28), -1 none;
    // the runner clears the mark before the dialog is destroyed.
    int32_t focusCity = -1;
};

// Steps 2 and 3 of the run: the creation record with the allocators (null: the system
// allocator for both), view id 0, priority 0x50000, the dialog's size, its base control
// id (1024 unless the dialog names its own) and its screen id, handed to Setup.
void SetUpCommandDialog(CVexorDialog& dialog, const CommandDialogShape& shape, zngl::IMemoryAllocator* viewAllocator,
                        zngl::IMemoryAllocator* secondAllocator, int32_t clientId = kCommandDialogControlBase);
// Marks and unmarks the dialog's city for the regional map.
void SetCommandFocusCity(int32_t city);
void ClearCommandFocus();

// The runner over a dialog the caller has made (on its stack): sets it up, runs the
// initialiser (and copies the map block for map dialogs), sets the decide and cancel
// buttons and the help topic, runs it without a window and, only when it was decided,
// hands a copy of its decision to `apply`. The focus city is cleared and the dialog
// destroyed on every way out. Returns the dialog's result word.
template <class Dialog, class Init, class Apply>
int32_t RunMadeCommandDialog(Dialog& dialog, const CommandDialogShape& shape, zngl::IMemoryAllocator* viewAllocator,
                             zngl::IMemoryAllocator* secondAllocator, Init&& init, Apply&& apply,
                             const MapParameterBlock* mapBlock = nullptr, int32_t clientId = kCommandDialogControlBase) {
    SetUpCommandDialog(dialog, shape, viewAllocator, secondAllocator, clientId);
    if (shape.focusCity >= 0) SetCommandFocusCity(shape.focusCity);
    std::forward<Init>(init)(dialog);
    if constexpr (requires(Dialog& d, const MapParameterBlock& b) { d.SetMapParameters(b); }) {
        if (mapBlock) dialog.SetMapParameters(*mapBlock);
    }
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    dialog.SetHelpTopic(shape.helpTopic);
    const int32_t result = dialog.DoModal(nullptr);
    if (result != 0) {
        const auto decision = dialog.GetDecision();
        std::forward<Apply>(apply)(decision);
    }
    if (shape.focusCity >= 0) ClearCommandFocus();
    dialog.Destroy();
    return result;
}

// The runner: constructs the dialog on the stack and runs it as above.
template <class Dialog, class Init, class Apply>
int32_t RunCommandDialog(const CommandDialogShape& shape, zngl::IMemoryAllocator* viewAllocator,
                         zngl::IMemoryAllocator* secondAllocator, Init&& init, Apply&& apply,
                         const MapParameterBlock* mapBlock = nullptr) {
    Dialog dialog;
    return RunMadeCommandDialog(dialog, shape, viewAllocator, secondAllocator, std::forward<Init>(init),
                                std::forward<Apply>(apply), mapBlock);
}
