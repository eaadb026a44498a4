#include "tools/resources/battle/DuelSceneArt.h"

#include <cmath>
#include <span>

#include "frame/text/SjisTexts.h"
#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {
namespace {

using namespace battleart;

constexpr uint32_t kLacquer = Argb(255, 44, 26, 20), kLacquerDark = Argb(255, 14, 9, 8);
constexpr uint32_t kSideA = Argb(255, 48, 88, 168), kSideB = Argb(255, 176, 48, 40);
constexpr uint32_t kMan = Argb(255, 40, 64, 120), kWoman = Argb(255, 170, 40, 80);

// A set of consecutive ids; ids without a picture get a clear 1 x 1 one.
SampleImageSet& MakeSet(std::vector<SampleImageSet>& sets, uint32_t id, uint32_t first, uint32_t last) {
    sets.push_back({id, first, std::vector<Image>(last - first + 1, Image(1, 1, 0))});
    return sets.back();
}

// A set reaching down to `first` (clear 1 x 1 pictures fill the new ids).
void ReachDown(SampleImageSet& s, uint32_t first) {
    if (s.firstImageId <= first) return;
    s.pictures.insert(s.pictures.begin(), s.firstImageId - first, Image(1, 1, 0));
    s.firstImageId = first;
}

// A plate of w x h: a see-through dark ground with a gold rim, tinted by the accent.
Image Plate(int32_t w, int32_t h, uint32_t accent, uint8_t alpha) {
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    const uint32_t ground = (Mix(kLacquerDark, accent, 1, 4) & 0xFFFFFFu) | (uint32_t{alpha} << 24);
    Rect(img, 0, 0, w, h, ground);
    Box(img, 0, 0, w, h, 2, kGold);
    Box(img, 4, 4, w - 8, h - 8, 1, Shade(kGold, 150));
    return img;
}

// The panel: lacquer darkening downwards, gold rules along both edges and a faint centre line.
Image Panel() {
    constexpr int32_t w = 1280, h = 540;
    Image img(w, h, 0);
    for (int32_t y = 0; y < h; ++y) Rect(img, 0, y, w, 1, Mix(kLacquer, kLacquerDark, static_cast<uint32_t>(y), h));
    for (int32_t y : {6, 7, h - 8, h - 7}) Rect(img, 0, y, w, 1, kGold);
    Rect(img, 639, 110, 2, 380, Shade(kGold, 90));
    // Two wells behind the portraits.
    Rect(img, 182, 54, 332, 468, Shade(kLacquerDark, 180));
    Rect(img, 766, 54, 332, 468, Shade(kLacquerDark, 180));
    return img;
}

// The banner: a red sash with gold rules and the word "一騎".
Image Banner(const WordPainter& painter) {
    constexpr int32_t w = 800, h = 120;
    Image img(w, h, 0);
    for (int32_t y = 0; y < h; ++y) {
        const double t = std::abs(y + 0.5 - h / 2.0) / (h / 2.0);
        Rect(img, 0, y, w, 1, Mix(Argb(255, 168, 32, 24), Argb(255, 40, 8, 6), static_cast<uint32_t>(t * 255), 255));
    }
    for (int32_t y : {8, 9, h - 10, h - 9}) Rect(img, 0, y, w, 1, kGold);
    SmallWord(img, painter, SJ("一騎"), 260, 20, 280, 80, kLight);
    if (!painter) Ellipse(img, w / 2.0, h / 2.0, 30, 30, kGold);
    return img;
}

// The emblem: a gold ring crossed by two blades.
Image Emblem() {
    constexpr int32_t s = 130;
    Image img(s, s, 0);
    Ellipse(img, s / 2.0, s / 2.0, 60, 60, kGold);
    Ellipse(img, s / 2.0, s / 2.0, 52, 52, Argb(230, 60, 20, 16));
    Line(img, 30, 30, 100, 100, 7, kLight);
    Line(img, 100, 30, 30, 100, 7, kLight);
    Line(img, 22, 44, 44, 22, 5, kGold);
    Line(img, 86, 22, 108, 44, 5, kGold);
    return img;
}

// A figure of a duellist: head and body in the sex's colour; standing, fallen or kneeling.
enum class Pose { Standing, Fallen, Kneeling };
void Figure(Image& img, double cx, double base, bool woman, Pose pose, bool facingRight) {
    const uint32_t body = woman ? kWoman : kMan, skin = Argb(255, 226, 196, 160);
    const double dir = facingRight ? 1 : -1;
    if (pose == Pose::Fallen) {
        Ellipse(img, cx, base - 10, 44, 10, body);
        Ellipse(img, cx + dir * 50, base - 14, 10, 10, skin);
        return;
    }
    const double hgt = pose == Pose::Kneeling ? 70 : 110;
    Ellipse(img, cx, base - hgt / 2, 20, hgt / 2, body);
    Ellipse(img, cx, base - hgt - 12, 12, 12, skin);
    Line(img, cx + dir * 12, base - hgt * 0.7, cx + dir * 70, base - hgt - 20, 4, kLight);  // the blade
}

// A pair picture: the two duellists by sex (side A on the left), in one of the four moments.
Image PairPicture(int32_t pairIndex, int32_t which) {
    constexpr uint32_t w = kDuelPairPictureW, h = kDuelPairPictureH;
    const bool womanA = pairIndex < 2, womanB = pairIndex % 2 == 0;
    static constexpr uint32_t kSky[4] = {Argb(255, 120, 96, 140), Argb(255, 70, 90, 150), Argb(255, 170, 100, 60),
                                         Argb(255, 110, 110, 110)};
    const uint32_t sky = kSky[which & 3];
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        Rect(img, 0, static_cast<int32_t>(y), static_cast<int32_t>(w), 1,
             y > 150 ? Argb(255, 70, 60, 44) : Mix(sky, kInk, y, h * 2));
    const Pose a = which == 1 ? Pose::Fallen : which == 3 ? Pose::Kneeling : Pose::Standing;
    const Pose b = which == 2 ? Pose::Fallen : which == 3 ? Pose::Kneeling : Pose::Standing;
    Figure(img, 100, 160, womanA, a, true);
    Figure(img, 220, 160, womanB, b, false);
    Box(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), 2, kGold);
    DrawSampleNumber(img, static_cast<uint32_t>(kDuelPairPictures + 4 * pairIndex + which), 288, 18, 8, 14, kLight);
    return img;
}

// The duel help: a paper sheet showing three cards of one kind, a strike and a counter
// move, the lamps of the three kinds, with room at the bottom for the notice's button.
Image HelpPicture() {
    constexpr int32_t w = 780, h = 572;
    Image img(w, h, 0);
    Rect(img, 0, 0, w, h, Argb(255, 240, 230, 204));
    Box(img, 0, 0, w, h, 4, Shade(kGold, 180));
    Rect(img, 24, 24, w - 48, 40, Argb(255, 120, 32, 24));
    static constexpr uint32_t kKinds[3] = {Argb(255, 200, 60, 40), Argb(255, 60, 140, 60), Argb(255, 50, 90, 190)};
    for (int32_t k = 0; k < 3; ++k) {
        Rect(img, 60 + 84 * k, 110, 64, 84, kKinds[k]);
        Box(img, 60 + 84 * k, 110, 64, 84, 2, kInk);
        Ellipse(img, 420 + 40 * k, 150, 12, 12, kKinds[k]);
    }
    Line(img, 330, 152, 390, 152, 4, kInk);
    Rect(img, 60, 240, 64, 58, Argb(255, 220, 150, 40));
    Rect(img, 150, 240, 64, 58, Argb(255, 90, 110, 200));
    for (int32_t r = 0; r < 5; ++r) Rect(img, 260, 246 + 22 * r, 440, 6, Shade(kInk, 400));
    Rect(img, 210, 492, 360, 60, Argb(255, 226, 214, 184));
    return img;
}

}  // namespace

void AddDuelSceneImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    SampleImageSet* window = FindSet(sets, kDuelWindowSet);
    if (!window) window = &MakeSet(sets, kDuelWindowSet, kDuelWindowSetFirst, kDuelWindowSetLast);
    Put(*window, kDuelSceneBanner, Banner(painter));
    Put(*window, kDuelScenePanel, Panel());
    Put(*window, kDuelSceneEmblem, Emblem());
    SampleImageSet& own = MakeSet(sets, 209, kDuelSceneWarFrame, kDuelSceneTitlePlate);
    Put(own, kDuelSceneWarFrame, Plate(200, 44, kGold, 210));
    Put(own, kDuelSceneTitlePlate, Plate(800, 44, kGold, 170));
    if (SampleImageSet* steps = FindSet(sets, 130)) {
        ReachDown(*steps, kDuelScenePlateA);
        Put(*steps, kDuelScenePlateA, Plate(380, 80, kSideA, 200));
        Put(*steps, kDuelScenePlateB, Plate(380, 80, kSideB, 200));
    }
}

std::map<int32_t, Bytes> MakeDuelPictures() {
    std::map<int32_t, Bytes> out;
    auto put = [&](int32_t id, const Image& img) { out[id] = BuildTextureContainer(std::span<const Image>(&img, 1)); };
    for (int32_t pair = 0; pair < 4; ++pair)
        for (int32_t which = 0; which < 4; ++which) put(kDuelPairPictures + 4 * pair + which, PairPicture(pair, which));
    put(kDuelHelpPicture, HelpPicture());
    return out;
}

}  // namespace restools
