// The small framed sub-windows of the main screen's system functions (help, records,
// training) and the battlefield choice share one way of opening over a framed surface
// of their own and one close: when open, the display's previous current window comes
// back, the window leaves the modal stack, hides, loses its open mark and frees its
// background. Their modal run opens, waits and closes; it answers nothing the callers
// use.
#pragma once

#include <cstdint>

#include "graphics/view/Window.h"

class CVexorSurface;

class CTacKinouSubWin_Help : public CWindow {
public:
    CTacKinouSubWin_Help() = default;
    ~CTacKinouSubWin_Help() override;
    CTacKinouSubWin_Help(const CTacKinouSubWin_Help&) = delete;
    CTacKinouSubWin_Help& operator=(const CTacKinouSubWin_Help&) = delete;

    void Close() override;
    // Open, the modal wait, Close.
    virtual void DoModal();

    CVexorSurface* Background() const { return background_; }

protected:
    // Builds the window's background from a nine-part frame (the image set held while the
    // window is open; a missing frame gives a plain plate), places the window at the
    // rectangle as a window of its own, shows it and makes it the display's current
    // window, remembering the one before.
    void OpenFramed(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
                    int32_t imageSet, int32_t firstImage, int32_t lastImage);

private:
    void FreeBackground();
    void ReleaseFrameSet();
    CVexorSurface* background_ = nullptr;
    CView* previousActive_ = nullptr;
    int32_t heldSet_ = -1;
};
