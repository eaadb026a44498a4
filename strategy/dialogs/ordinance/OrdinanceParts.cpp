#include "strategy/dialogs/ordinance/OrdinanceParts.h"

#include <algorithm>
#include <cstring>

#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/text/TextArea.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "graphics/text/TextCuts.h"

namespace ordinance {

std::string FitTextToWidth(const CTextArea& area, const char* text, int32_t width) {
    if (!text) return {};
    if (area.MeasureText(text) <= width) return text;
    const int32_t cell = std::max(1, area.GetCellWidth() + area.GetCharSpacing());
    const int32_t limit = std::clamp(width / cell, 2, 128);
    return CutTextWithEllipsis(text, limit);
}

void DrawCutText(CTextArea& area, const VxRect& box, const char* text, int placement) {
    const std::string fitted = FitTextToWidth(area, text, box.w);
    area.SetClipRect(box);
    area.DrawTextAt(0, 0, fitted.c_str(), placement);
}

void DrawUprightSeparator(CVexorSurface* target, int32_t x, int32_t y, int32_t height) {
    if (!target || height <= 0) return;
    VxRect top{}, middle{}, bottom{};
    CVexorSurface* a = FindWidgetImage(750, &top);
    CVexorSurface* b = FindWidgetImage(751, &middle);
    CVexorSurface* c = FindWidgetImage(752, &bottom);
    if (!a || !b || !c || height < top.h + bottom.h) {
        static bool logged = false;
        if (!logged && (!a || !b || !c)) GetErrLog().Write("the column separator pictures 750-752 are missing; plain lines stand in\n");
        logged = true;
        target->FillRect({x, y, 1, height}, 0xFF806040u, 0);
        return;
    }
    DrawImage({x, y, top.w, top.h}, {top.x, top.y, top.w, top.h}, target, a, 255, ScaleMode::OneToOne, BlitOp::Blend);
    DrawImage({x, y + top.h, middle.w, height - top.h - bottom.h}, {middle.x, middle.y, middle.w, middle.h}, target, b, 255,
              ScaleMode::Bilinear, BlitOp::Blend);
    DrawImage({x, y + height - bottom.h, bottom.w, bottom.h}, {bottom.x, bottom.y, bottom.w, bottom.h}, target, c, 255,
              ScaleMode::OneToOne, BlitOp::Blend);
}

void ReleaseControl(CView& control) {
    if (CView* parent = control.Parent()) parent->RemoveChild(&control);
    control.Release();
}

void ReleaseOwnSprite(CImageSprite& sprite) {
    sprite.RemoveFromScreen();
    sprite.ReleaseSurface();
    sprite.SetParent(nullptr);
}

}  // namespace ordinance
