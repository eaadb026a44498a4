// CSubCmdWin: a small window of up to four sub-command buttons over a frame, owned by a
// main screen. The main screen builds one with itself and destroys it with itself; none
// of its own paths opens it. Opened, it runs modally: a click on a sub-command (22-38)
// goes to the owner's dispatcher, a click outside it or a right click ends the run with
// -1.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CButton;

class CSubCmdWin : public CView {
public:
    CSubCmdWin() = default;
    ~CSubCmdWin() override;

    // Places the window under the owner with its frame sprite (from the allocator).
    bool Create(CView* owner, const VxRect& rect, int32_t priority, zngl::IMemoryAllocator* allocator);
    // Button slot 0-3 (null clears it).
    void SetButton(int32_t slot, CButton* button);
    CButton* ButtonAt(int32_t slot) const;
    // Frees the frame sprite and forgets the buttons.
    void ReleaseParts();
    // Opens, waits (letting the mouse buttons come up), closes; the result word.
    int32_t Open();
    int32_t Result() const { return result_; }

    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnLButtonUp(VxPoint p) override;
    void OnRButtonUp(VxPoint p) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetHint(const char* text) override;

private:
    std::array<CButton*, 4> buttons_{};
    CView* owner_ = nullptr;
    CImageSprite frame_;
    int32_t result_ = -1;
    bool open_ = false;
};
