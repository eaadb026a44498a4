// Button skins: the six look images of a button (in ButtonLook order: normal, hovered,
// pressed, pressed and hovered, disabled, disabled and hovered) taken from a run of images of a loaded image
// set. A skin is named by its first image id; the known skins whose images repeat are in
// a table (the list button 832 uses 832, 833, 834, 834, 835, 835), any other id uses six
// consecutive images. The caller holds the image set while the button shows the skin.
#pragma once

#include <array>
#include <cstdint>

class CButton;

// The six image ids of a skin.
std::array<int32_t, 6> GetButtonSkinImages(int32_t firstImage);

// Gives the button the six look images; returns how many were found loaded (6 when the
// skin is complete). Looks whose image is not loaded are left as they were.
int SetPlainButtonSkin(CButton* button, int32_t firstImage);
inline int SetPlainButtonSkin(int32_t firstImage, CButton* button) { return SetPlainButtonSkin(button, firstImage); }
// The same for the skins of text buttons (374 left end, 386 middle, 398 right end of a
// row, and any other run of six).
int SetButtonSkin(CButton* button, int32_t firstImage);
