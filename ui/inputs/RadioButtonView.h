// CRadioButtonView: a framed panel of up to 32 options, each a mark with a text label to
// its right; one option (or none) is marked. The owner places each option where it
// likes, selects the first one and reads the selected index after a click (the click
// notification travels on to the owner after the view has selected the option hit).
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

class CRadioButtonView : public CView {
public:
    static constexpr int kOptions = 32;
    static constexpr int32_t kMarkSize = 20;
    static constexpr int32_t kLabelHeight = 20;

    CRadioButtonView();
    ~CRadioButtonView() override;

    // The panel with its framed background, the two mark pictures of the style, the end
    // pieces (hidden), 32 hidden marks and 32 empty hidden labels. Allocator null: the
    // system allocator.
    bool Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority, CView* parent);
    void Release() override;

    // Places option `index` (outside 0-31: option 0) at a point relative to the view: the
    // mark there, the label 20 pixels to its right, 10 pixels wide per byte of the text.
    void SetOption(int index, VxPoint pos, const char* text);
    // Marks a placed option (others and indexes outside 0-31 change nothing).
    void Select(int index);
    int Selected() const { return selected_; }
    // 1 (image set 88) or 0 (image set 186); before Create.
    void SetStyle(int style) { style_ = style == 0 ? 0 : 1; }
    void SetEndPiecesShown(bool on);
    // The option under a point in root coordinates, or -1.
    int HitTest(VxPoint rootPoint) const;

    bool IsUsed(int index) const { return index >= 0 && index < kOptions && used_[static_cast<size_t>(index)]; }
    CImageSprite& Mark(int index) { return marks_[static_cast<size_t>(index)]; }
    CFontSprite& Label(int index) { return labels_[static_cast<size_t>(index)]; }

    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    void DrawMark(int index);

    CVexorSurface* background_ = nullptr;
    std::array<CVexorSurface*, 2> markPictures_{};
    std::array<CImageSprite, 2> ends_;
    std::array<CImageSprite, kOptions> marks_;
    std::array<CFontSprite, kOptions> labels_;
    std::array<bool, kOptions> used_{};
    int selected_ = -1;
    bool endsShown_ = false;
    int style_ = 1;
    bool created_ = false;
};
