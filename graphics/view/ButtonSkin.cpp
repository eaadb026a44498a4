#include "graphics/view/ButtonSkin.h"

#include "graphics/view/Button.h"
#include "graphics/resources/ImageSet.h"

namespace {

struct KnownSkin {
    int32_t first;
    std::array<int32_t, 6> images;
};

// Skins whose looks share images.
constexpr KnownSkin kKnownSkins[] = {
    {832, {832, 833, 834, 834, 835, 835}},
};

int ApplySkin(CButton* button, int32_t firstImage) {
    if (!button) return 0;
    const std::array<int32_t, 6> ids = GetButtonSkinImages(firstImage);
    int found = 0;
    for (int look = 0; look < 6; ++look) {
        VxRect rect;
        if (CVexorSurface* s = GetImageSurface(ids[static_cast<std::size_t>(look)], &rect)) {
            button->SetLookImage(static_cast<ButtonLook>(look), s, rect);
            ++found;
        }
    }
    button->Refresh();
    return found;
}

}  // namespace

std::array<int32_t, 6> GetButtonSkinImages(int32_t firstImage) {
    for (const KnownSkin& k : kKnownSkins)
        if (k.first == firstImage) return k.images;
    return {firstImage, firstImage + 1, firstImage + 2, firstImage + 3, firstImage + 4, firstImage + 5};
}

int SetPlainButtonSkin(CButton* button, int32_t firstImage) { return ApplySkin(button, firstImage); }
int SetButtonSkin(CButton* button, int32_t firstImage) { return ApplySkin(button, firstImage); }
