// Where a program walk clicks a view: its centre, or else the first point of its rectangle
// where the view under the pointer is that view (a shaped button or a territory takes clicks
// only where it is drawn).
#pragma once

#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"

namespace programwalk {

inline VxPoint PointTakingClicks(CView* v) {
    const VxRect r = v->GetAbsoluteRect();
    const VxPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    CVexorDisplayManager* d = GetDisplayManager();
    CView* root = d ? (d->ModalView() ? d->ModalView() : d->TopView()) : nullptr;
    if (!root || root->FindViewAt(centre) == v) return centre;
    for (int32_t y = r.y + 1; y < r.y + r.h; y += 3)
        for (int32_t x = r.x + 1; x < r.x + r.w; x += 3)
            if (root->FindViewAt({x, y}) == v) return {x, y};
    return centre;
}

}  // namespace programwalk
