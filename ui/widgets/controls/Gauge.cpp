/*
 * Builds and moves a gauge whose bar, digit strip and background sit in one view and show a single
 * number. Create makes the parts and sets them to 0; later values go through SetValueSmoothed,
 * which feeds the digits and the bar together. Layout runs from SetRect into the virtual
 * LayoutParts, so the fort bar's icon follows the same path. The has flags record which optional
 * sprites exist, and later calls test them before touching one.
 */
#include "ui/widgets/controls/Gauge.h"

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"

CBarWithNumber::~CBarWithNumber() { CBarWithNumber::Release(); }

bool CBarWithNumber::Create(const GaugeLayout& l) {
    // Virtual, so on a fort bar it also drops the old icon before the gauge is built again.
    Release();
    Setup(l.allocator, l.id, l.priority, l.rect, l.parent);
    flags_ &= ~kViewInput;
    const VxPoint abs = GetAbsolutePosition();
    if (l.backgroundImageId >= 0 &&
        background_.SetImage(abs, l.priority, l.backgroundImageId, this, l.allocator)) {
        background_.SetRect({abs.x, abs.y, l.rect.w, l.rect.h});
        background_.AddToCurrentScreen();
        backgroundSize_ = {l.rect.w, l.rect.h};
        hasBackground_ = true;
    }
    if (!bar_.Init(l.cellImageId, l.cellWidth, l.barLength, l.maximum, l.priority + 1, this, l.allocator, l.barX,
                   l.barY, l.direction)) {
        Release();
        return false;
    }
    digits_.Create(2, l.allocator, l.digitFont, l.digitSpacing, l.digitCount, l.priority + 2, this, l.digitX,
                   l.digitY);
    digitsShown_ = true;
    number_ = 0;
    SetValue(0);
    return true;
}

void CBarWithNumber::Release() {
    // With no layout on record, the next SetRect places the parts even at an unchanged rectangle.
    laidOut_ = false;
    bar_.Release();
    digits_.Destroy();
    if (hasBackground_) {
        background_.RemoveFromScreen();
        background_.Reset();
        hasBackground_ = false;
    }
    CView::Release();
}

void CBarWithNumber::LayoutParts() {
    laidOut_ = true;
    laidAt_ = GetAbsoluteRect();
    bar_.Layout();
    digits_.Layout();
    if (hasBackground_) {
        const VxPoint abs = GetAbsolutePosition();
        // The size comes from Create, so a new view size moves the background without stretching
        // it.
        background_.SetRect({abs.x, abs.y, backgroundSize_.x, backgroundSize_.y});
    }
}

void CBarWithNumber::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    // Placed where its parts stand already (a bar set at its place every frame): nothing moves.
    if (laidOut_ && SameRect(GetAbsoluteRect(), laidAt_)) return;
    LayoutParts();
}

void CBarWithNumber::SetVisible(bool on) {
    CView::SetVisible(on);
    digitsShown_ = on;
    digits_.SetShown(on);
    digits_.SetNumber(number_);
    bar_.SetVisible(on);
    if (hasBackground_) background_.SetVisible(on);
}

void CBarWithNumber::SetValue(int32_t value) { SetValueSmoothed(value, 1.0f); }

void CBarWithNumber::SetValueSmoothed(int32_t value, float k) {
    digits_.SetNumber(value);
    bar_.SetValue(value, k);
    number_ = value;
}

void CBarWithNumber::SetGaugePriority(int32_t p) {
    SetPriority(p);
    if (hasBackground_) background_.SetPriority(p);
    // With p = 10 the background is at 10, the bar at 11 and the digits at 12, the same steps as
    // in Create.
    bar_.SetPriority(p + 1);
    digits_.SetPriority(p + 2);
}

bool CFortBar::Create(const GaugeLayout& layout, int32_t fortImageId) {
    if (!CBarWithNumber::Create(layout)) return false;
    const VxPoint abs = GetAbsolutePosition();
    if (fort_.SetImage({abs.x + kFortIconOffset.x, abs.y + kFortIconOffset.y}, layout.priority + 1, fortImageId, this,
                       layout.allocator)) {
        fort_.AddToCurrentScreen();
        hasFort_ = true;
    }
    return true;
}

void CFortBar::Release() {
    if (hasFort_) {
        fort_.RemoveFromScreen();
        fort_.Reset();
        hasFort_ = false;
    }
    CBarWithNumber::Release();
}

void CFortBar::LayoutParts() {
    CBarWithNumber::LayoutParts();
    if (hasFort_) {
        const VxPoint abs = GetAbsolutePosition();
        // A view at (100, 50) puts the icon at (81, 44).
        fort_.SetPosition(abs.x + kFortIconOffset.x, abs.y + kFortIconOffset.y);
    }
}

void CFortBar::SetVisible(bool on) {
    CBarWithNumber::SetVisible(on);
    if (hasFort_) fort_.SetVisible(on);
}

void CFortBar::SetGaugePriority(int32_t p) {
    CBarWithNumber::SetGaugePriority(p);
    if (hasFort_) fort_.SetPriority(p + 1);
}
