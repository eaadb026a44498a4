// CWindow: the base of every window. Open shows the window and makes it the
// current modal view (recorded on the modal stack, its sprites attached); Close
// takes it off again and hides it. The open state is kViewPressed.
#pragma once

#include "graphics/view/View.h"

class CWindow : public CView {
public:
    using CView::CView;

    // Already open: only makes it the current modal view again.
    virtual void Open();
    virtual void Close();
    bool IsOpen() const { return (flags_ & kViewPressed) != 0; }
};
