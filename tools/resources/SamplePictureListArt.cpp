#include "tools/resources/SamplePictureListArt.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

void PlFill(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < std::min(img.height, y + h); ++yy)
        for (uint32_t xx = x; xx < std::min(img.width, x + w); ++xx) img.At(xx, yy) = colour;
}

void PlDisc(Image& img, double cx, double cy, double r, uint32_t colour) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r) img.At(x, y) = colour;
}

// A nine-part frame run whose centre is clear: the picture buttons lay these over their
// picture, so only the rim may cover it.
std::vector<Image> PlOpenFrame(uint32_t corner, uint32_t border, uint32_t light, uint32_t dark, uint32_t thickness) {
    const uint32_t side = corner * 2 + 8;
    Image pic = MakeFramePicture(side, side, border, 0, light, dark, thickness);
    return SliceNine(pic, corner, corner, 8, 8);
}

std::vector<Image> PlClosedFrame(uint32_t corner, uint32_t border, uint32_t fill, uint32_t light, uint32_t dark,
                                 uint32_t thickness) {
    const uint32_t side = corner * 2 + 8;
    Image pic = MakeFramePicture(side, side, border, fill, light, dark, thickness);
    return SliceNine(pic, corner, corner, 8, 8);
}

SampleImageSet& PlSet(std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t firstId) {
    for (SampleImageSet& s : sets)
        if (s.setId == setId) return s;
    sets.push_back({setId, firstId, {}});
    return sets.back();
}

void PlRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

// Widens a set to end at `lastId` (1 x 1 clear pictures after its last one).
void PlExtend(SampleImageSet& set, uint32_t lastId) {
    const uint32_t count = lastId - set.firstImageId + 1;
    if (set.pictures.size() < count) set.pictures.resize(count, Image(1, 1, 0));
}

constexpr uint32_t kPlGold = Argb(255, 200, 170, 100), kPlDarkGold = Argb(255, 90, 70, 30), kPlBlack = Argb(255, 8, 8, 8);
constexpr uint32_t kPlInk = Argb(255, 250, 244, 226);

// A city picture of a type (96 x 96): a walled town under a sky, the walls' size and the
// roofs' colour by type, so the five pictures tell apart at a glance.
Image CityPicture(int type) {
    static constexpr uint32_t kSky[5] = {Argb(255, 60, 90, 140), Argb(255, 90, 70, 120), Argb(255, 50, 110, 100),
                                         Argb(255, 120, 80, 50), Argb(255, 70, 70, 70)};
    static constexpr uint32_t kRoof[5] = {Argb(255, 200, 60, 40), Argb(255, 60, 140, 200), Argb(255, 220, 180, 60),
                                          Argb(255, 140, 60, 160), Argb(255, 90, 180, 90)};
    Image img(96, 96, 0);
    for (uint32_t y = 0; y < 96; ++y) PlFill(img, 0, y, 96, 1, Mix(kSky[type], Argb(255, 20, 20, 30), y, 96));
    PlFill(img, 0, 70, 96, 26, Argb(255, 70, 90, 50));
    const uint32_t wall = 30 + static_cast<uint32_t>(type) * 8;  // larger towns, wider walls
    const uint32_t x0 = 48 - wall / 2 - 8;
    PlFill(img, x0, 50, wall + 16, 26, Argb(255, 170, 160, 140));
    for (uint32_t x = x0; x < x0 + wall + 16; x += 6) PlFill(img, x, 46, 3, 4, Argb(255, 170, 160, 140));
    PlFill(img, 40, 60, 16, 16, Argb(255, 50, 36, 24));  // the gate
    for (uint32_t row = 0; row < 12; ++row) PlFill(img, 48 - row * 2, 24 + row, row * 4 + 1, 1, kRoof[type]);
    PlFill(img, 38, 36, 20, 12, Argb(255, 220, 210, 190));
    return img;
}

// A facility kind's icon (88 x 88): a plate of its colour with a shape of its own.
Image FacilityPicture(int kind) {
    static constexpr uint32_t kPlate[8] = {Argb(255, 70, 110, 60), Argb(255, 120, 90, 40), Argb(255, 60, 80, 130),
                                           Argb(255, 130, 60, 50), Argb(255, 90, 60, 120), Argb(255, 40, 110, 120),
                                           Argb(255, 120, 120, 50), Argb(255, 100, 100, 100)};
    Image img = MakeFramePicture(88, 88, kPlBlack, kPlate[kind], kPlGold, kPlDarkGold, 2);
    const uint32_t c = Argb(255, 240, 230, 200);
    switch (kind) {
        case 0: PlFill(img, 20, 50, 48, 20, c); for (uint32_t x = 22; x < 66; x += 8) PlFill(img, x, 30, 4, 20, c); break;  // fields
        case 1: PlDisc(img, 44, 44, 22, c); PlDisc(img, 44, 44, 12, kPlate[kind]); break;                                   // coins
        case 2: for (uint32_t r = 0; r < 24; ++r) PlFill(img, 44 - r, 20 + r, 2 * r + 1, 1, c); PlFill(img, 24, 44, 40, 24, c); break;  // a hall
        case 3: PlFill(img, 40, 14, 8, 60, c); PlFill(img, 24, 30, 40, 8, c); break;                                         // a sword
        case 4: for (uint32_t i = 0; i < 40; ++i) PlFill(img, 24 + i, 24 + i, 4, 4, c), PlFill(img, 60 - i, 24 + i, 4, 4, c); break;  // a cross
        case 5: PlFill(img, 20, 20, 48, 48, c); PlFill(img, 30, 30, 28, 28, kPlate[kind]); break;                           // a square
        case 6: for (uint32_t y = 20; y < 70; y += 12) PlFill(img, 20, y, 48, 6, c); break;                                  // stripes
        default: PlDisc(img, 32, 44, 10, c); PlDisc(img, 56, 44, 10, c); break;                                              // two dots
    }
    return img;
}

// A 50 x 18 mark: a plate of a colour with a symbol, so each meaning reads apart.
Image MarkPicture(uint32_t plate, int symbol) {
    Image img = MakeFramePicture(50, 18, kPlBlack, plate, Mix(plate, Argb(255, 255, 255, 255), 1, 2),
                                 Mix(plate, Argb(255, 0, 0, 0), 1, 2), 1);
    switch (symbol) {
        case 0: PlDisc(img, 25, 9, 5, kPlInk); break;                                  // a dot
        case 1: PlFill(img, 14, 8, 22, 3, kPlInk); PlFill(img, 24, 4, 3, 11, kPlInk); break;  // a plus
        case 2: PlFill(img, 14, 6, 22, 2, kPlInk); PlFill(img, 14, 11, 22, 2, kPlInk); break;  // equals
        case 3:                                                                       // up
            for (uint32_t r = 0; r < 6; ++r) PlFill(img, 25 - r, 4 + r, 2 * r + 1, 1, kPlInk);
            PlFill(img, 23, 10, 5, 5, kPlInk);
            break;
        case 4:                                                                       // down
            for (uint32_t r = 0; r < 6; ++r) PlFill(img, 25 - r, 14 - r, 2 * r + 1, 1, kPlInk);
            PlFill(img, 23, 3, 5, 5, kPlInk);
            break;
        default:                                                                      // a digit-like bar count
            for (int i = 0; i <= symbol - 5 && i < 8; ++i) PlFill(img, 8 + static_cast<uint32_t>(i) * 5, 5, 3, 8, kPlInk);
            break;
    }
    return img;
}

// The tribe-reach mark (66 x 18): a banner.
Image TribeMarkPicture() {
    Image img = MakeFramePicture(66, 18, kPlBlack, Argb(255, 150, 110, 40), kPlGold, kPlDarkGold, 1);
    for (uint32_t i = 0; i < 8; ++i) PlFill(img, 10 + i * 6, 4 + (i % 2) * 3, 4, 7, Argb(255, 60, 30, 10));
    return img;
}

// A rank mark (156 x 64): a ribbon with a medal, gold, silver, bronze, blue or grey.
Image RankMarkPicture(int rank) {
    static constexpr uint32_t kMedal[5] = {Argb(255, 240, 200, 60), Argb(255, 210, 210, 220), Argb(255, 200, 130, 70),
                                           Argb(255, 80, 130, 210), Argb(255, 130, 130, 130)};
    Image img(156, 64, 0);
    PlFill(img, 0, 20, 156, 24, Argb(230, 120, 30, 30));
    PlFill(img, 0, 20, 156, 2, kPlGold);
    PlFill(img, 0, 42, 156, 2, kPlGold);
    PlDisc(img, 78, 32, 30, kPlBlack);
    PlDisc(img, 78, 32, 28, kMedal[rank]);
    PlDisc(img, 78, 32, 18, Mix(kMedal[rank], Argb(255, 255, 255, 255), 1, 3));
    if (rank < 3) DrawSampleNumber(img, static_cast<uint32_t>(rank + 1), 78, 32, 14, 22, Argb(255, 40, 24, 10));
    return img;
}

// A collaboration entry's picture (186 x 262): a shaded card numbered with its entry.
Image CollaborationPicture(uint32_t entry) {
    const uint32_t hue = entry * 37 % 160;
    Image img = MakeFramePicture(186, 262, kPlBlack, Argb(255, 40 + hue / 2, 30 + hue / 3, 90 - hue / 3), kPlGold, kPlDarkGold, 3);
    for (uint32_t y = 6; y < 256; ++y)
        PlFill(img, 6, y, 174, 1, Mix(Argb(255, 40 + hue / 2, 30 + hue / 3, 90 - hue / 3), Argb(255, 10, 10, 20), y, 262));
    PlDisc(img, 93, 100, 50, Argb(255, 220, 190, 120));
    PlDisc(img, 93, 100, 44, Argb(255, 60, 40, 30));
    DrawSampleNumber(img, entry, 93, 100, 24, 40, Argb(255, 250, 230, 170));
    PlFill(img, 20, 200, 146, 36, Argb(235, 20, 16, 12));
    return img;
}

}  // namespace

void AddPictureListPictures(std::vector<SampleImageSet>& sets) {
    // The picture buttons' state frames, clear inside: normal 410-418 (set 22), hovered
    // 419-427 (set 23), selected 428-436 (set 24), selected and hovered 437-445 (set 25),
    // and a further frame 446-454 (set 26).
    struct Frame {
        uint32_t set, first, border, light, dark;
    };
    const Frame frames[] = {{22, 410, kPlBlack, kPlGold, kPlDarkGold},
                            {23, 419, Argb(255, 250, 240, 200), Argb(255, 255, 230, 140), Argb(255, 200, 160, 60)},
                            {24, 428, Argb(255, 120, 30, 10), Argb(255, 250, 140, 60), Argb(255, 200, 80, 30)},
                            {25, 437, Argb(255, 250, 240, 200), Argb(255, 255, 180, 90), Argb(255, 240, 120, 40)},
                            {26, 446, kPlBlack, Argb(255, 160, 170, 200), Argb(255, 60, 70, 100)}};
    for (const Frame& f : frames) PlRun(PlSet(sets, f.set, f.first), f.first, PlOpenFrame(8, f.border, f.light, f.dark, 3));

    // Set 97: the cities by type 1398-1402, the facility kinds 1403-1410, the marks
    // 1477-1492 and the ability icons 1505-1507, over 1398-1511.
    SampleImageSet& marks = PlSet(sets, 97, kSamplePictureListFirst);
    std::vector<Image> cities;
    for (int t = 0; t < 5; ++t) cities.push_back(CityPicture(t));
    PlRun(marks, 1398, cities);
    std::vector<Image> facilities;
    for (int k = 0; k < 8; ++k) facilities.push_back(FacilityPicture(k));
    PlRun(marks, 1403, facilities);
    // 1477 alliance, 1478 holds the target's city, 1479 truce, 1480 both in the coalition,
    // 1481 the target joins the coalition against him, 1482 he joins it against the target,
    // 1483-1490 at work in a facility of kind 0-7, 1491 stipend above its target, 1492 below.
    std::vector<Image> m{MarkPicture(Argb(255, 40, 130, 60), 1),  MarkPicture(Argb(255, 160, 120, 30), 0),
                         MarkPicture(Argb(255, 40, 100, 150), 2), MarkPicture(Argb(255, 120, 60, 140), 0),
                         MarkPicture(Argb(255, 170, 40, 40), 4),  MarkPicture(Argb(255, 170, 80, 30), 3)};
    for (int k = 0; k < 8; ++k) m.push_back(MarkPicture(Argb(255, 70, 70, 90), 5 + k));
    m.push_back(MarkPicture(Argb(255, 60, 120, 180), 3));
    m.push_back(MarkPicture(Argb(255, 180, 60, 50), 4));
    PlRun(marks, 1477, m);
    {
        std::vector<Image> icons;
        const uint32_t colours[3] = {Argb(255, 200, 60, 50), Argb(255, 60, 120, 210), Argb(255, 60, 170, 80)};
        for (uint32_t c : colours) {
            Image icon(24, 24, 0);
            PlFill(icon, 4, 4, 16, 16, c);
            icons.push_back(icon);
        }
        PlRun(marks, 1505, icons);
    }
    PlExtend(marks, kSamplePictureListLast);

    // Set 99: the balloon cards' three-part plate 1162-1164 (the balloon holds 97 and 99).
    {
        Image pic = MakeFramePicture(24, 28, kPlBlack, Argb(230, 30, 40, 60), kPlGold, kPlDarkGold, 1);
        PlRun(PlSet(sets, 99, 1162), 1162, SliceThree(pic, 8, 16));
    }

    // Set 186: the tribe-reach mark 3443 after the radio marks.
    {
        SampleImageSet& radio = PlSet(sets, 186, 3415);
        PlRun(radio, 3443, {TribeMarkPicture()});
    }

    // Set 113: the rank marks 1782-1786 (ranks 1, 2, 3, 4-99, from 100).
    {
        std::vector<Image> ranks;
        for (int r = 0; r < 5; ++r) ranks.push_back(RankMarkPicture(r));
        PlRun(PlSet(sets, 113, 1782), 1782, ranks);
    }
    // Set 114: the cards' hover frame 1890-1898, a glowing rim.
    PlRun(PlSet(sets, 114, 1890), 1890,
          PlClosedFrame(12, Argb(255, 255, 250, 210), Argb(160, 250, 220, 120), Argb(255, 255, 230, 140), Argb(255, 220, 170, 60), 4));
    // Sets 224-228: the parts frames by look, clear inside (normal, hovered, selected,
    // selected and hovered, disabled).
    {
        const uint32_t rims[5][2] = {{kPlGold, kPlDarkGold},
                                     {Argb(255, 255, 240, 180), Argb(255, 220, 180, 80)},
                                     {Argb(255, 250, 140, 60), Argb(255, 200, 80, 30)},
                                     {Argb(255, 255, 190, 110), Argb(255, 240, 120, 40)},
                                     {Argb(255, 130, 130, 130), Argb(255, 70, 70, 70)}};
        for (uint32_t k = 0; k < 5; ++k)
            PlRun(PlSet(sets, 224 + k, 3985 + 9 * k), 3985 + 9 * k, PlOpenFrame(10, kPlBlack, rims[k][0], rims[k][1], 3));
    }
    // The collaboration pictures (set 252, sample-only ids).
    {
        std::vector<Image> pictures;
        for (uint32_t e = 0; e < kSampleCollaborationCount; ++e) pictures.push_back(CollaborationPicture(e));
        PlRun(PlSet(sets, kSampleCollaborationSet, kSampleCollaborationBase), kSampleCollaborationBase, pictures);
    }
}

void CarryMapAnimationsInto97(std::vector<SampleImageSet>& sets) {
    const SampleImageSet* animations = nullptr;
    SampleImageSet* marks = nullptr;
    for (SampleImageSet& s : sets) {
        if (s.setId == 141) animations = &s;
        if (s.setId == 97) marks = &s;
    }
    if (!animations || !marks) return;
    for (std::size_t i = 0; i < animations->pictures.size(); ++i) {
        const uint32_t id = animations->firstImageId + static_cast<uint32_t>(i);
        if (id < marks->firstImageId || id >= marks->firstImageId + marks->pictures.size()) continue;
        if (id >= 1477 && id <= 1492) continue;  // set 97's own marks
        if (id >= 1505) continue;                // set 97's ability icon
        marks->pictures[id - marks->firstImageId] = animations->pictures[i];
    }
}

}  // namespace restools
