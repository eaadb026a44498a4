#include "strategy/dialogs/ordinance/OrdinanceParts.h"

#include <algorithm>
#include <cstring>

#include "graphics/text/TextArea.h"
#include "graphics/text/TextCuts.h"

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
