// Movable windows, the yes/no question window and the notice plate, and the fatal
// error box.
//
// CMoveWindow: a window the player drags with the left button by any point that is
// not on a child. CYNWindow: the 360 x 88 plate with a yes and a no button; Y or a
// click on yes answers 0, N, a click on no or a right click cancel. CNoticeWindow: the
// same plate with one close button. Both remember where the player last left them.
#pragma once

#include <cstdint>

#include "frame/text/FormatText.h"
#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"

class CVexorSurface;

class CMoveWindow : public CWindow {
public:
    CMoveWindow();
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    // Moves the window so that the grab point follows the pointer.
    virtual void DragMove(VxPoint p);
    bool IsDragging() const { return grab_.x != -1 || grab_.y != -1; }

protected:
    CView* previousDrag_ = nullptr;
    VxPoint grab_{-1, -1};
};

// Geometry shared by the yes/no and notice windows.
inline constexpr VxPoint kQueryPlateSize{360, 88};
inline constexpr VxPoint kQueryButtonSize{76, 56};
inline constexpr VxPoint kQueryDefaultOffset{306, 146};  // from the owner window
inline constexpr int32_t kQueryImageSet = 83;
inline constexpr int32_t kQueryPlateImage = 846;       // both windows' plate
inline constexpr int32_t kNoticeCloseSkinImage = 847;  // the close button: normal, hovered, pressed
inline constexpr int32_t kYesNoWindowId = 0x300;
inline constexpr int32_t kNoticeWindowId = 0xF01;
inline constexpr int32_t kQueryYesId = 0x100;  // also the notice's close button
inline constexpr int32_t kQueryNoId = 0x200;
inline constexpr int32_t kQueryDefaultPriority = 0x100000;

// Keeps x within -64 .. W - 360 + 76 and y within 0 .. H - 88 + 22 of the display.
// The size of the display that windows are placed on; 1024 x 576 while there is none.
VxPoint DisplaySize();

VxPoint ClampQueryWindowPosition(VxPoint p);
// The position a query window is created at: -1 centres a coordinate on the display, a
// negative one becomes 0, one that would push the window past the display edge is
// pulled back.
VxPoint PlaceQueryWindow(VxPoint requested);

class CYNWindow : public CMoveWindow {
public:
    ~CYNWindow() override;
    // Loads image set 83, makes the plate and the two buttons, becomes the display's
    // active window and opens modally. owner: the window it belongs to (null: none);
    // it sits one priority above the owner, its buttons two above.
    bool Create(VxPoint position, CView* owner, zngl::IMemoryAllocator* allocator = nullptr);
    // Leaves the modal views, restores the active window, frees the buttons and the
    // plate, releases image set 83 and resets the cursor.
    void Close() override;
    void DragMove(VxPoint p) override;
    void OnMouseMove(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    CVexorNarButton& YesButton() { return yes_; }
    CVexorNarButton& NoButton() { return no_; }
    CView* Owner() const { return owner_; }

private:
    CVexorSurface* plate_ = nullptr;
    CVexorNarButton yes_;
    CVexorNarButton no_;
    CView* previousActive_ = nullptr;
    CView* owner_ = nullptr;
    bool created_ = false;
};

class CNoticeWindow : public CMoveWindow {
public:
    ~CNoticeWindow() override;
    // As the yes/no window with one close button; ownerPriority: the priority it sits
    // one above (null: the default).
    bool Create(VxPoint position, const int32_t* ownerPriority, zngl::IMemoryAllocator* allocator = nullptr);
    void Close() override;
    void DragMove(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    CVexorNarButton& CloseButton() { return close_; }
    void SetEnterCloses(bool on) { enterCloses_ = on; }
    bool Closed() const { return closed_; }

private:
    CVexorSurface* plate_ = nullptr;
    CVexorNarButton close_;
    CView* previousActive_ = nullptr;
    bool enterCloses_ = true;
    bool closed_ = false;
    bool created_ = false;
};

// The yes/no question: true for yes, false for no or a cancel (the program quitting
// included). A null owner means the default owner (the message window, once one is
// installed); an owner that is missing or hidden centres the window.
bool RunYesNoWindow(CView* owner);
// Where the default owner comes from (null: none).
void SetYesNoDefaultOwner(CView* (*owner)());
// Forgets the remembered position of the query windows.
void ResetQueryWindowPosition();
VxPoint QueryWindowPosition();
void SetQueryWindowPosition(VxPoint p);
// A screen mode the player took in the configuration dialog: the screen backdrop is built
// again for it, the query windows' remembered place is forgotten and the window settings
// are written.
void TakeChosenScreenMode(int32_t fullScreen, int32_t width, int32_t height);

// A fatal error in a system message box (caption "Vexor 実行エラー"): the format, always a
// literal of the program, formatted into 1024 bytes without splitting a character.
void ShowErrorBoxText(const char* sjisText);
template <class... Args>
void ShowErrorBox(const char* format, const Args&... args) {
    char buffer[1024];
    FormatTextN(buffer, sizeof buffer, format, args...);
    ShowErrorBoxText(buffer);
}
