#include "graphics/view/ButtonSkin.h"

#include "graphics/view/Button.h"
#include "graphics/resources/ImageSet.h"

namespace {

struct KnownSkin {
    int32_t first;
    std::array<int32_t, 6> images;
};

constexpr KnownSkin Run4(int32_t n) { return {n, {n, n + 1, n + 2, n + 2, n + 3, n + 3}}; }

// Skins whose looks share images: runs of four (normal, hovered, pressed, disabled) and
// the yes and closing skins of three.
constexpr KnownSkin kKnownSkins[] = {
    Run4(832), Run4(825), Run4(828), Run4(839), Run4(843), Run4(913), Run4(925), Run4(929), Run4(933),
    Run4(937), Run4(941), Run4(945), Run4(949), Run4(953), Run4(965), Run4(970), Run4(982), Run4(990),
    {908, {908, 909, 910, 910, 908, 909}},
    {921, {921, 922, 923, 923, 921, 921}},
    // The entry windows' skins, which lie among the slider's and the markers' images
    // (892-904) and the plates from 1000: runs of four and of three.
    Run4(882),
    {886, {886, 887, 888, 888, 886, 886}},
    {889, {889, 890, 891, 891, 889, 889}},
    {996, {996, 997, 998, 998, 996, 996}},
    // The event skip view's fast-forward and skip buttons.
    Run4(3750), Run4(3754),
    // The start-up menus: the main menu's six entries, the option and collaboration menus'
    // entries and the scenario strip's scroll buttons.
    Run4(1227), Run4(1231), Run4(1235), Run4(1239), Run4(3592), Run4(3596),
    Run4(1288), Run4(1292), Run4(1296), Run4(1300), Run4(1308), Run4(3600), Run4(3604), Run4(3624), Run4(3628),
    Run4(3608), Run4(3612),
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
