/*
 * Replaces the contents of a sprite's own surface with one piece of text. The label and number
 * variants both funnel into SetSpriteLabelText, which clears, draws through a temporary text area
 * and then reports the change.
 */
#include "graphics/sprite/SpriteLabel.h"

#include "graphics/text/RingStringBuffer.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"

int SetSpriteLabelText(const SpriteLabel& label, CVexorSprite* sprite, const char* text) {
    CVexorSurface* surface = sprite ? sprite->Surface() : nullptr;
    if (!surface || !surface->pixels) return 0;
    surface->Clear();
    CTextArea area;
    area.InitOnSurface(surface);
    area.SetFontSize(label.fontSize);
    area.ApplyTextStyle(label.textStyle);
    // Null or empty text leaves the surface blank, and the call still returns 1. An alignment
    // other than 1 or 2 draws as 0.
    if (text && *text) {
        if (label.alignment == 1) area.DrawTextAt(0, 0, text, 1);
        else if (label.alignment == 2) area.DrawTextAt(0, 0, text, 2);
        else area.DrawTextAt(0, 0, text, 0);
    }
    surface->flags |= kSurfaceToolkitOwn;
    MarkSurfaceWritten(*surface);
    // Drawing into the pixels changed no sprite property, so the covered area has to be marked by
    // hand.
    sprite->Invalidate();
    return 1;
}

int SetSpriteLabel(const SpriteLabel& label, CVexorSprite* sprite) { return SetSpriteLabelText(label, sprite, label.text); }

int SetSpriteLabelNumber(CVexorSprite* sprite, const SpriteLabel& label, int32_t number) {
    return SetSpriteLabelText(label, sprite, FormatNumber(number));
}
