// The fixed tables of the event scene: the event map's 40 city areas and 65 marker
// places (map coordinates of the 1280 x 960 map picture), the map animation kinds and
// the officer pictures. Data only, so the picture generator draws the map from the same
// tables the scene places its cities and markers by.
#pragma once

#include <cstdint>

inline constexpr int32_t kEventMapWidth = 1280;
inline constexpr int32_t kEventMapHeight = 960;
inline constexpr int kMapCityCount = 40;
inline constexpr int kMapPlaceCount = 65;  // cities 0-39, then further places 40-64

// The event map's pictures: the land (a preloaded resource of raw 32-bit pixels, bytes
// blue, green, red, alpha, row by row), and in image set 140 the marker base, the marker
// strip (9 frames side by side) and each city's area (2338 + city, light grey, tinted
// by the owner's colour when shown).
inline constexpr int32_t kEventMapImage = 1305;
inline constexpr int32_t kEventMapImageSet = 140;
inline constexpr int32_t kMarkerBaseImage = 2333;
inline constexpr int32_t kMarkerStripImage = 2334;
inline constexpr int32_t kFirstMapCityImage = 2338;
// The image set of the map animations' pictures (1412-1505).
inline constexpr int32_t kMapAnimationImageSet = 141;

struct MapRect {
    int32_t x, y, w, h;
};
struct MapPlace {
    int32_t x, y;
    const char* name;  // Shift-JIS
};

// City i's area on the map: where image 2338 + i is drawn.
inline constexpr MapRect kMapCityRects[kMapCityCount] = {
    {1033, 133, 128, 118},  // 0
    {903, 84, 122, 140},  // 1
    {775, 86, 122, 140},  // 2
    {647, 88, 122, 140},  // 3
    {519, 90, 122, 140},  // 4
    {412, 92, 122, 140},  // 5
    {284, 94, 122, 140},  // 6
    {156, 96, 122, 140},  // 7
    {1011, 240, 122, 140},  // 8
    {905, 225, 122, 140},  // 9
    {777, 227, 122, 140},  // 10
    {649, 229, 122, 140},  // 11
    {521, 231, 122, 140},  // 12
    {414, 233, 122, 140},  // 13
    {286, 235, 122, 140},  // 14
    {158, 237, 122, 140},  // 15
    {1013, 382, 122, 140},  // 16
    {907, 367, 122, 140},  // 17
    {779, 369, 122, 140},  // 18
    {651, 371, 122, 140},  // 19
    {523, 373, 122, 140},  // 20
    {395, 375, 122, 140},  // 21
    {288, 377, 122, 140},  // 22
    {160, 379, 122, 140},  // 23
    {1015, 523, 122, 140},  // 24
    {888, 525, 122, 140},  // 25
    {781, 510, 122, 140},  // 26
    {653, 512, 122, 140},  // 27
    {525, 514, 122, 140},  // 28
    {397, 516, 122, 140},  // 29
    {290, 518, 122, 140},  // 30
    {162, 520, 122, 140},  // 31
    {1017, 665, 122, 140},  // 32
    {890, 667, 122, 140},  // 33
    {783, 652, 122, 140},  // 34
    {655, 654, 122, 140},  // 35
    {527, 656, 122, 140},  // 36
    {399, 658, 122, 140},  // 37
    {292, 660, 122, 140},  // 38
    {26, 613, 425, 221},  // 39
};

inline constexpr MapPlace kMapPlaces[kMapPlaceCount] = {
    {1080, 160, "\x93\xec\x96\xa9\x8f\xe9"},  // 0 南湊城
    {964, 154, "\x93\x8c\x8c\xb4\x8f\xe9"},  // 1 東原城
    {836, 156, "\x8f\xe3\x89\x41\x8f\xe9"},  // 2 上陰城
    {708, 158, "\x8b\xe0\x96\xa9\x8f\xe9"},  // 3 金湊城
    {580, 160, "\x90\x56\x89\x41\x8f\xe9"},  // 4 新陰城
    {473, 162, "\x8d\x82\x90\xec\x8f\xe9"},  // 5 高川城
    {345, 164, "\x90\xc2\x97\x7a\x8f\xe9"},  // 6 青陽城
    {217, 166, "\x8d\x95\x95\x6c\x8f\xe9"},  // 7 黒浜城
    {1072, 310, "\x90\xbc\x8e\x52\x8f\xe9"},  // 8 西山城
    {966, 295, "\x91\xe5\x8c\xb4\x8f\xe9"},  // 9 大原城
    {838, 297, "\x90\xc2\x89\x41\x8f\xe9"},  // 10 青陰城
    {710, 299, "\x90\x56\x92\xc3\x8f\xe9"},  // 11 新津城
    {582, 301, "\x93\x8c\x92\xc3\x8f\xe9"},  // 12 東津城
    {475, 303, "\x91\xe5\x95\x6c\x8f\xe9"},  // 13 大浜城
    {347, 305, "\x8f\xac\x96\xec\x8f\xe9"},  // 14 小野城
    {219, 307, "\x93\x8c\x8e\x52\x8f\xe9"},  // 15 東山城
    {1074, 452, "\x8c\xc3\x8c\xb4\x8f\xe9"},  // 16 古原城
    {968, 437, "\x8d\x82\x96\xec\x8f\xe9"},  // 17 高野城
    {840, 439, "\x93\xec\x8b\xbd\x8f\xe9"},  // 18 南郷城
    {712, 441, "\x90\xce\x92\xc3\x8f\xe9"},  // 19 石津城
    {584, 443, "\x92\xb7\x8c\xb4\x8f\xe9"},  // 20 長原城
    {456, 445, "\x93\xec\x96\xec\x8f\xe9"},  // 21 南野城
    {349, 447, "\x90\xc2\x96\xa9\x8f\xe9"},  // 22 青湊城
    {221, 449, "\x93\x8c\x89\x41\x8f\xe9"},  // 23 東陰城
    {1076, 593, "\x96\x6b\x8e\x52\x8f\xe9"},  // 24 北山城
    {949, 595, "\x91\xe5\x92\xc3\x8f\xe9"},  // 25 大津城
    {842, 580, "\x96\x6b\x90\xec\x8f\xe9"},  // 26 北川城
    {714, 582, "\x92\xb7\x96\xec\x8f\xe9"},  // 27 長野城
    {586, 584, "\x90\xce\x96\xa9\x8f\xe9"},  // 28 石湊城
    {458, 586, "\x8d\x95\x96\xa9\x8f\xe9"},  // 29 黒湊城
    {351, 588, "\x92\xb7\x8e\x52\x8f\xe9"},  // 30 長山城
    {223, 590, "\x8b\xca\x89\x41\x8f\xe9"},  // 31 玉陰城
    {1078, 735, "\x94\x92\x97\x7a\x8f\xe9"},  // 32 白陽城
    {951, 737, "\x8b\xca\x97\x7a\x8f\xe9"},  // 33 玉陽城
    {844, 722, "\x8b\xca\x95\x6c\x8f\xe9"},  // 34 玉浜城
    {716, 724, "\x94\x92\x90\xec\x8f\xe9"},  // 35 白川城
    {588, 726, "\x8b\xe2\x8b\xbd\x8f\xe9"},  // 36 銀郷城
    {460, 728, "\x90\xce\x8c\xb4\x8f\xe9"},  // 37 石原城
    {353, 730, "\x8f\xac\x90\xec\x8f\xe9"},  // 38 小川城
    {220, 730, "\x8f\xe3\x95\x6c\x8f\xe9"},  // 39 上浜城
    {800, 237, "\x96\x6b\x97\xe4\x8a\xd6"},  // 40 北嶺関
    {1030, 225, "\x94\x92\x90\x85\x93\x6e"},  // 41 白水渡
    {587, 232, "\x90\xc2\x8f\xbc\x93\xbb"},  // 42 青松峠
    {351, 240, "\x90\xd4\x95\xc7\x89\x59"},  // 43 赤壁浦
    {971, 363, "\x8d\x95\x90\xce\x8c\xb4"},  // 44 黒石原
    {714, 371, "\x8b\xe0\x8c\x7b\x8e\x52"},  // 45 金鶏山
    {467, 379, "\x8b\xe2\x88\xc7\x8d\xe2"},  // 46 銀杏坂
    {221, 374, "\x90\x89\x8c\xce\x92\xc3"},  // 47 翠湖津
    {1075, 522, "\x96\xb6\x83\x96\x8a\x78"},  // 48 霧ヶ岳
    {840, 513, "\x91\xe9\x8c\xa9\x91\xe4"},  // 49 鷹見台
    {583, 508, "\x95\x97\x96\xc2\x92\x4a"},  // 50 風鳴谷
    {347, 516, "\x8c\x8e\x89\x65\x8b\xb4"},  // 51 月影橋
    {946, 669, "\x90\xaf\x97\x8e\x8c\xb4"},  // 52 星落原
    {710, 647, "\x97\xb3\x94\xf6\x90\xec"},  // 53 竜尾川
    {453, 655, "\x8c\xd5\x8c\xfb\x8d\xd4"},  // 54 虎口砦
    {214, 662, "\x92\xdf\x95\x91\x96\xa6"},  // 55 鶴舞岬
    {907, 161, "\x8e\xad\x8a\x70\x95\xf4"},  // 56 鹿角峰
    {650, 156, "\x8c\xcf\x89\xce\x96\xec"},  // 57 狐火野
    {414, 164, "\x8a\xe5\x8b\xe0\x93\x6e"},  // 58 雁金渡
    {1077, 386, "\x8e\xe9\x90\x9d\x96\xe5"},  // 59 朱雀門
    {777, 294, "\x8c\xba\x95\x90\x8a\xd6"},  // 60 玄武関
    {530, 302, "\x91\x93\x97\xb4\x95\xa3"},  // 61 蒼龍淵
    {905, 442, "\x94\x92\x8c\xd5\x8d\xe2"},  // 62 白虎坂
    {778, 576, "\x90\xe7\x92\xb9\x95\x6c"},  // 63 千鳥浜
    {779, 722, "\x95\x53\x90\xe3\x8c\xb4"},  // 64 百舌原
};

// A map animation kind (kind = command code - 68): its sprite size, the image run played
// once, the part that repeats, the time of one image and whether it repeats.
struct MapAnimationKind {
    int32_t width, height;
    int32_t runFirst, runLast;
    int32_t repeatFirst, repeatLast;
    int32_t msPerFrame;
    bool repeats;
};
inline constexpr int kMapAnimationKinds = 18;
inline constexpr MapAnimationKind kMapAnimationKindTable[kMapAnimationKinds] = {
    {338, 768, 1412, 1421, 1412, 1421, 100, true},   // 0 flames
    {338, 768, 1412, 1421, 1412, 1421, 100, true},   // 1 flames
    {512, 512, 1422, 1425, 1422, 1425, 100, false},  // 2 smoke
    {512, 512, 1426, 1429, 1426, 1429, 100, false},  // 3 dust cloud
    {512, 512, 1430, 1430, 1430, 1430, 400, false},  // 4 burst
    {99, 553, 1431, 1431, 1431, 1431, 400, false},   // 5 a column of arrows
    {499, 665, 1432, 1432, 1432, 1432, 400, false},  // 6 storm cloud
    {486, 636, 1433, 1433, 1433, 1433, 400, false},  // 7 banners
    {900, 152, 1434, 1438, 1434, 1438, 100, false},  // 8 arrows flying across
    {152, 900, 1439, 1443, 1439, 1443, 100, false},  // 9 arrows falling
    {834, 270, 1444, 1444, 1444, 1444, 400, false},  // 10 a dust trail (with 17)
    {400, 224, 1445, 1454, 1445, 1454, 100, true},   // 11 rain
    {400, 224, 1455, 1459, 1455, 1459, 100, true},   // 12 smoke plume
    {400, 224, 1460, 1474, 1474, 1474, 100, true},   // 13 a fire that settles
    {512, 512, 1475, 1475, 1475, 1475, 1000, false}, // 14 a sweep across the screen
    {400, 224, 1476, 1495, 1490, 1495, 100, true},   // 15 a rising fire
    {512, 512, 1496, 1505, 1496, 1505, 100, true},   // 16 a whirl (two slots)
    {834, 270, 1444, 1444, 1444, 1444, 400, false},  // 17 the dust trail's companion
};
inline constexpr int32_t kMapAnimationFirstImage = 1412;
inline constexpr int32_t kMapAnimationLastImage = 1505;

// Officer pictures 138-180: the officer each stands for and his standard face (-1: no
// officer; those pictures always come from the kind picture table).
struct OfficerPicture {
    int32_t officer, face;
};
inline constexpr int32_t kFirstOfficerPicture = 138;
inline constexpr int32_t kLastOfficerPicture = 180;
inline constexpr OfficerPicture kOfficerPictures[kLastOfficerPicture - kFirstOfficerPicture + 1] = {
    {273, 1},   {67, 2},    {437, 3},   {12, 5},    {12, 5},    {65, 8},    {87, 10},   {354, 11},  {304, 304},
    {116, 19},  {417, 36},  {417, 36},  {417, 36},  {130, 130}, {194, 194}, {194, 194}, {224, 60},  {224, 60},
    {224, 60},  {224, 60},  {233, 62},  {237, 237}, {235, 64},  {235, 64},  {318, 68},  {165, 91},  {165, 91},
    {286, 104}, {102, 177}, {216, 216}, {64, 530},  {824, 566}, {1358, 1008}, {-1, -1}, {-1, -1}, {-1, -1},
    {-1, -1},   {-1, -1},   {-1, -1},   {-1, -1},   {-1, -1},   {-1, -1},   {-1, -1},
};
inline constexpr bool IsOfficerPicture(int32_t picture) {
    return picture >= kFirstOfficerPicture && picture <= kLastOfficerPicture;
}
inline constexpr OfficerPicture OfficerPictureOf(int32_t picture) {
    return IsOfficerPicture(picture) ? kOfficerPictures[picture - kFirstOfficerPicture] : OfficerPicture{-1, -1};
}
