#include "tools/resources/SamplePictures.h"

#include <algorithm>
#include <cmath>

#include "graphics/resources/ResourceFormats.h"

namespace restools {

namespace {

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t t, uint32_t n) {  // t of n towards c1
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t a = (c0 >> s) & 0xFF, b = (c1 >> s) & 0xFF;
        out |= ((a * (n - t) + b * t) / n) << s;
    }
    return out;
}

void Fill(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < std::min(img.height, y + h); ++yy)
        for (uint32_t xx = x; xx < std::min(img.width, x + w); ++xx) img.At(xx, yy) = colour;
}

Image Crop(const Image& src, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    Image out(w, h);
    for (uint32_t yy = 0; yy < h; ++yy)
        for (uint32_t xx = 0; xx < w; ++xx) out.At(xx, yy) = src.At(x + xx, y + yy);
    return out;
}

// A frame run of nine pictures: corners `corner` pixels square, 8-pixel edges and centre.
std::vector<Image> NineFrame(uint32_t corner, uint32_t border, uint32_t fill, uint32_t light, uint32_t dark,
                             uint32_t thickness) {
    const uint32_t side = corner * 2 + 8;
    Image pic = MakeFramePicture(side, side, border, fill, light, dark, thickness);
    return SliceNine(pic, corner, corner, 8, 8);
}

std::vector<Image> ThreeBar(uint32_t end, uint32_t height, uint32_t border, uint32_t fill, uint32_t light,
                            uint32_t dark) {
    Image pic = MakeFramePicture(end * 2 + 8, height, border, fill, light, dark, 1);
    return SliceThree(pic, end, end + 8);
}

// Six look pictures of a button, in the order of the button's looks: normal, hovered,
// pressed, pressed and hovered, disabled, disabled and hovered.
std::vector<Image> ButtonStates(uint32_t w, uint32_t h, uint32_t fill) {
    std::vector<Image> states;
    const uint32_t hover = Mix(fill, Argb(255, 255, 255, 255), 1, 4);
    const uint32_t pressed = Mix(fill, Argb(255, 0, 0, 0), 1, 3);
    const uint32_t pressedHover = Mix(pressed, Argb(255, 255, 255, 255), 1, 6);
    const uint32_t disabled = Argb(255, 96, 96, 96);
    const uint32_t disabledHover = Argb(255, 112, 112, 112);
    const uint32_t fills[6] = {fill, hover, pressed, pressedHover, disabled, disabledHover};
    for (uint32_t f : fills) {
        const bool down = f == pressed || f == pressedHover;
        states.push_back(MakeFramePicture(w, h, Argb(255, 24, 20, 16), f, down ? Argb(255, 40, 30, 20) : Argb(255, 240, 220, 170),
                                          down ? Argb(255, 240, 220, 170) : Argb(255, 40, 30, 20), 2));
    }
    return states;
}

Image CheckPicture(int kind) {  // 0 may be chosen, 1 chosen, 2 not available
    Image img(20, 20, 0);
    const uint32_t box = kind == 2 ? Argb(255, 90, 90, 90) : Argb(255, 230, 220, 190);
    Fill(img, 2, 2, 16, 16, box);
    Fill(img, 4, 4, 12, 12, Argb(255, 30, 30, 40));
    if (kind == 1)
        for (uint32_t i = 0; i < 8; ++i) {
            Fill(img, 5 + i, (i < 3 ? 9 + i : 14 - (i - 3)), 2, 2, Argb(255, 250, 200, 60));
        }
    return img;
}

Image TitleBackground(uint32_t w, uint32_t h) {
    Image img(w, h);
    const uint32_t top = Argb(255, 18, 24, 48), bottom = Argb(255, 96, 40, 24);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t c = Mix(top, bottom, y, h);
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = c;
    }
    // A pale sun and a row of hills, so the placeholder is recognisable at a glance.
    const double cx = w * 0.72, cy = h * 0.36, r = h * 0.12;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < r) img.At(x, y) = Mix(img.At(x, y), Argb(255, 250, 220, 150), 3, 4);
            const double hill = h * 0.78 + std::sin(x * 0.004) * h * 0.05 + std::sin(x * 0.011 + 1) * h * 0.02;
            if (y > hill) img.At(x, y) = Mix(Argb(255, 20, 16, 14), img.At(x, y), 1, 6);
        }
    return img;
}

void AddRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    // Pictures are placed by image id; gaps stay 1 x 1 transparent pictures.
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

}  // namespace

Image MakeFramePicture(uint32_t width, uint32_t height, uint32_t border, uint32_t fill, uint32_t light, uint32_t dark,
                       uint32_t thickness) {
    Image img(width, height, fill);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t d = std::min({x, y, width - 1 - x, height - 1 - y});
            if (d == 0) img.At(x, y) = border;
            else if (d <= thickness) img.At(x, y) = (x < width - 1 - x && y < height - 1 - y) ? light : dark;
        }
    return img;
}

std::vector<Image> SliceNine(const Image& p, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch) {
    const uint32_t xs[3] = {0, cx, cx + cw}, ws[3] = {cx, cw, p.width - cx - cw};
    const uint32_t ys[3] = {0, cy, cy + ch}, hs[3] = {cy, ch, p.height - cy - ch};
    std::vector<Image> out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.push_back(Crop(p, xs[c], ys[r], ws[c], hs[r]));
    return out;
}

std::vector<Image> SliceThree(const Image& p, uint32_t a, uint32_t b) {
    return {Crop(p, 0, 0, a, p.height), Crop(p, a, 0, b - a, p.height), Crop(p, b, 0, p.width - b, p.height)};
}

std::vector<SampleImageSet> MakeSampleImageSets() {
    std::vector<SampleImageSet> sets;
    auto make = [&](uint32_t setId, uint32_t firstId) -> SampleImageSet& {
        sets.push_back({setId, firstId, {}});
        return sets.back();
    };
    const uint32_t gold = Argb(255, 200, 170, 100), darkGold = Argb(255, 90, 70, 30);
    const uint32_t navy = Argb(230, 16, 24, 56), black = Argb(255, 8, 8, 8);
    // Window and panel frames (nine-part runs).
    AddRun(make(44, 596), 596, NineFrame(12, black, Argb(220, 28, 32, 44), gold, darkGold, 3));
    AddRun(make(45, 605), 605, NineFrame(12, black, Argb(220, 40, 28, 24), gold, darkGold, 3));
    AddRun(make(53, 651), 651, NineFrame(10, black, navy, gold, darkGold, 2));
    AddRun(make(65, 699), 699, NineFrame(12, black, Argb(230, 24, 40, 32), gold, darkGold, 3));
    AddRun(make(69, 726), 726, NineFrame(12, black, Argb(235, 30, 26, 22), gold, darkGold, 3));
    AddRun(make(70, 735), 735, NineFrame(16, black, Argb(240, 22, 26, 40), Argb(255, 170, 180, 210), Argb(255, 50, 60, 90), 4));
    AddRun(make(79, 774), 774, NineFrame(12, black, Argb(230, 36, 22, 22), gold, darkGold, 3));
    // Selection frame: bright border, clear centre.
    AddRun(make(80, 783), 783, NineFrame(6, Argb(255, 255, 240, 120), 0, Argb(255, 255, 200, 40), Argb(255, 200, 120, 20), 2));
    AddRun(make(81, 798), 798, NineFrame(10, black, Argb(230, 40, 20, 40), gold, darkGold, 2));
    // Three-part bars: separator, title bar, underline.
    AddRun(make(50, 636), 636, ThreeBar(12, 10, darkGold, gold, Argb(255, 250, 230, 170), darkGold));
    AddRun(make(71, 744), 744, ThreeBar(16, 32, black, Argb(255, 70, 50, 30), gold, darkGold));
    AddRun(make(72, 747), 747, ThreeBar(10, 8, Argb(0, 0, 0, 0), Argb(200, 180, 150, 90), Argb(220, 220, 200, 140), Argb(160, 90, 70, 30)));
    // Buttons and check pictures: text button skins 374 (left end), 386 (middle), 398 (right end).
    SampleImageSet& buttons = make(40, 374);
    AddRun(buttons, 374, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    AddRun(buttons, 386, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    AddRun(buttons, 398, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    SampleImageSet& lists = make(83, 820);
    AddRun(lists, 820, {CheckPicture(0), CheckPicture(1), CheckPicture(2)});
    {
        std::vector<Image> list = ButtonStates(40, 28, Argb(255, 50, 70, 110));
        AddRun(lists, 832, {list[0], list[1], list[2], list[4]});   // list button: 832, 833, 834, 834, 835, 835
        std::vector<Image> plain = ButtonStates(40, 28, Argb(255, 90, 90, 50));
        AddRun(lists, 839, plain);                                      // plain skin 839: six states
    }
    return sets;
}

int32_t SampleImageSetResource(uint32_t setId) {
    constexpr uint32_t kSets[] = {40, 44, 45, 50, 53, 65, 69, 70, 71, 72, 79, 80, 81, 83};
    constexpr int32_t kIds[] = {1302, 1303, 1304, 1307, 1309, 1310, 1311, 1313, 1314, 1315, 1325, 1326, 1327, 1328};
    for (std::size_t i = 0; i < std::size(kSets); ++i)
        if (kSets[i] == setId) return kIds[i];
    return -1;
}

std::map<int32_t, Bytes> MakeSampleResources() {
    std::map<int32_t, Bytes> resources;
    std::vector<ImageSetDirRecord> directory;
    for (const SampleImageSet& set : MakeSampleImageSets()) {
        const int32_t res = SampleImageSetResource(set.setId);
        if (res < 0) continue;
        resources[res] = BuildImageSet(set.pictures, set.firstImageId);
        directory.push_back({set.setId, static_cast<uint32_t>(res), set.firstImageId,
                             static_cast<uint32_t>(set.pictures.size())});
    }
    resources[vxfmt::kImageSetDirectoryResource] = BuildImageSetDirectory(directory);
    // Picture resources: the 1920 x 1200 background (498) and the dialog background (355).
    {
        Image bg = TitleBackground(1920, 1200);
        resources[498] = BuildTextureContainer(std::span<const Image>(&bg, 1), {600, true, vxfmt::kTexFormatBgr888});
        Image dlg = TitleBackground(640, 400);
        resources[355] = BuildTextureContainer(std::span<const Image>(&dlg, 1), {600, true, vxfmt::kTexFormatBgr888});
    }
    return resources;
}

std::vector<Bytes> BuildArchives(const std::map<int32_t, Bytes>& resources) {
    std::vector<LinkArchiveBuilder> builders(vxfmt::kLinkArchiveCount);
    for (const auto& [id, bytes] : resources) {
        int archive = 0;
        uint32_t entry = 0;
        if (!vxfmt::MapResourceId(id, archive, entry)) continue;
        builders[archive].SetEntry(entry, bytes);
    }
    std::vector<Bytes> out;
    for (const LinkArchiveBuilder& b : builders) out.push_back(b.Build(16));
    return out;
}

}  // namespace restools
