// CField: the root of the view tree and of the sprites: a rectangle
// {x, y, width, height} and a parent. Views place themselves relative to their
// parent view; sprites keep their rectangle in display coordinates and name
// the view they belong to as parent.
#pragma once

#include "graphics/surface/Geometry.h"

class CField {
public:
    CField() = default;
    explicit CField(const VxRect& rect) : rect_(rect) {}
    virtual ~CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    virtual void SetParent(CField* parent) { parent_ = parent; }
    virtual void SetRect(const VxRect& rect) { rect_ = rect; }
    virtual void SetPosition(int32_t x, int32_t y) { SetRect({x, y, rect_.w, rect_.h}); }
    virtual void SetSize(int32_t w, int32_t h) { SetRect({rect_.x, rect_.y, w, h}); }

    void SetPosition(VxPoint p) { SetPosition(p.x, p.y); }

    const VxRect& Rect() const { return rect_; }
    VxPoint Position() const { return {rect_.x, rect_.y}; }
    CField* ParentField() const { return parent_; }

protected:
    VxRect rect_{};
    CField* parent_ = nullptr;
};
