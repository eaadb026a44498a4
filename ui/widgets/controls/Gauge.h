// Gauges: a tiled bar with the number beside it (a digit strip) and an optional
// background image in one view; the fort bar adds a fort icon in front of the bar.
#pragma once

#include <cstdint>

#include "graphics/sprite/TiledGauge.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/ImageSprites.h"

// The layout of a gauge.
struct GaugeLayout {
    int32_t cellImageId = -1;
    int32_t cellWidth = 0;
    int32_t barLength = 0;
    int32_t maximum = 0;
    int32_t barX = 0, barY = 0;  // in the gauge view
    int32_t digitFont = 0;
    int32_t digitSpacing = 0;
    int32_t digitX = 0, digitY = 0;  // in the gauge view
    int32_t digitCount = 1;
    CView* parent = nullptr;
    int32_t id = 0;
    VxRect rect{};
    int32_t backgroundImageId = -1;  // -1: none
    int32_t priority = 0;
    zngl::IMemoryAllocator* allocator = nullptr;
    int direction = TiledGauge::kRightward;
};

class CBarWithNumber : public CView {
public:
    ~CBarWithNumber() override;
    // The view, its background sprite, the bar (priority + 1) and the centred digit
    // strip (priority + 2); number 0. False when the bar cannot be made; a missing
    // background image or digit font leaves that part out (logged).
    virtual bool Create(const GaugeLayout& layout);
    void Release() override;
    void SetVisible(bool on) override;
    void SetRect(const VxRect& rect) override;
    // The number and the bar, without smoothing.
    virtual void SetValue(int32_t value);
    // The bar moving towards the value by the smoothing factor, the number at once.
    void SetValueSmoothed(int32_t value, float k);
    virtual void SetGaugePriority(int32_t p);

    int32_t Number() const { return number_; }
    const TiledGauge& Bar() const { return bar_; }
    const CDigitStrip& Digits() const { return digits_; }
    const CImageSprite& Background() const { return background_; }

protected:
    virtual void LayoutParts();

    TiledGauge bar_;
    CDigitStrip digits_;
    bool digitsShown_ = true;
    int32_t number_ = 0;
    VxPoint backgroundSize_{};
    CImageSprite background_;
    bool hasBackground_ = false;
    // Where LayoutParts last placed the parts (the view's display rectangle).
    bool laidOut_ = false;
    VxRect laidAt_{};
};

class CFortBar : public CBarWithNumber {
public:
    using CBarWithNumber::Create;
    // As the gauge, then the fort icon at (-19, -6) of the view, priority + 1.
    bool Create(const GaugeLayout& layout, int32_t fortImageId);
    void Release() override;
    void SetVisible(bool on) override;
    void SetGaugePriority(int32_t p) override;
    const CImageSprite& Fort() const { return fort_; }

protected:
    void LayoutParts() override;

private:
    CImageSprite fort_;
    bool hasFort_ = false;
};

inline constexpr VxPoint kFortIconOffset{-19, -6};
