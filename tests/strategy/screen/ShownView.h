// Finding the view a scripted step means: the shown view with an id, searched from the
// given starts (the modal view, the active window, the top view, ...) depth first. The
// regional map widget's own id is also that of the organisation's second group button:
// the widget is never the view a step means.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "graphics/view/View.h"
#include "strategy/screen/MiddleMapWidget.h"

namespace shownview {

inline bool Matches(CView* v, int32_t id) { return v->Id() == id && v->IsShown() && !dynamic_cast<CMiddleMap*>(v); }

inline CView* FindBelow(CView* v, int32_t id) {
    for (; v; v = v->NextSibling()) {
        if (Matches(v, id)) return v;
        if (CView* c = FindBelow(v->FirstChild(), id)) return c;
    }
    return nullptr;
}

// Null starts are skipped; null when no start holds the view.
inline CView* FindShownView(std::initializer_list<CView*> starts, int32_t id) {
    for (CView* start : starts) {
        if (!start) continue;
        if (Matches(start, id)) return start;
        if (CView* v = FindBelow(start->FirstChild(), id)) return v;
    }
    return nullptr;
}

}  // namespace shownview
