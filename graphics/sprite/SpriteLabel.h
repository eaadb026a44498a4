// Sprite labels: a sprite's own surface cleared and a text drawn into it.
#pragma once

#include <cstdint>

class CVexorSprite;

// A label: its text, alignment (0 left, 1 right: ending at the surface's right edge,
// 2 centred in both directions), text style and font size.
struct SpriteLabel {
    const char* text = nullptr;
    int alignment = 0;
    int textStyle = 0;
    int fontSize = 0;
};

// Clears the sprite's surface and draws the label's text. Returns 1, or 0 when the sprite
// has no surface.
int SetSpriteLabel(const SpriteLabel& label, CVexorSprite* sprite);
// The same with the text given.
int SetSpriteLabelText(const SpriteLabel& label, CVexorSprite* sprite, const char* text);
// The same with a number formatted by "%d" (the ring of temporary strings).
int SetSpriteLabelNumber(CVexorSprite* sprite, const SpriteLabel& label, int32_t number);
