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

// The event map shows the land of the force map (its 1920 x 1200 reference map) moved by
// x' = 0.6 x + 90, y' = 0.75 y + 60. City i's area on the map, where image 2338 + i is
// drawn, is its territory rectangle moved so (cities 0 and 39 keep rectangles of their
// own that hold their castle sites); places 0-39 are the cities' castle sites moved so
// (places 0 and 39 of their own, inside their cities' rectangles), places 41-64 lie
// between two neighbouring castle sites.
struct MapTransform {
    float scaleX, offsetX, scaleY, offsetY;
};
inline constexpr MapTransform kEventMapFromForceMap{0.6f, 90.0f, 0.75f, 60.0f};
inline constexpr MapRect kMapCityRects[kMapCityCount] = {
    {1033, 133, 128, 118},  // 0
    {824, 102, 175, 147},  // 1
    {702, 164, 141, 105},  // 2
    {745, 246, 132, 90},  // 3
    {705, 254, 98, 144},  // 4
    {607, 223, 124, 189},  // 5
    {775, 303, 67, 60},  // 6
    {831, 276, 204, 120},  // 7
    {867, 337, 160, 174},  // 8
    {844, 380, 72, 129},  // 9
    {769, 336, 115, 81},  // 10
    {735, 383, 129, 75},  // 11
    {693, 442, 115, 60},  // 12
    {730, 398, 160, 165},  // 13
    {591, 345, 163, 132},  // 14
    {452, 384, 168, 93},  // 15
    {267, 368, 273, 93},  // 16
    {258, 255, 168, 144},  // 17
    {822, 477, 105, 87},  // 18
    {764, 534, 151, 78},  // 19
    {866, 499, 115, 135},  // 20
    {947, 498, 96, 123},  // 21
    {853, 542, 237, 261},  // 22
    {747, 584, 196, 216},  // 23
    {594, 459, 136, 45},  // 24
    {660, 501, 88, 60},  // 25
    {588, 502, 115, 78},  // 26
    {687, 513, 86, 93},  // 27
    {522, 470, 115, 84},  // 28
    {580, 555, 180, 87},  // 29
    {630, 613, 153, 120},  // 30
    {507, 609, 172, 174},  // 31
    {681, 706, 103, 123},  // 32
    {598, 688, 98, 120},  // 33
    {489, 549, 103, 126},  // 34
    {331, 438, 206, 99},  // 35
    {312, 495, 158, 90},  // 36
    {385, 513, 180, 183},  // 37
    {230, 555, 204, 129},  // 38
    {26, 613, 425, 221},  // 39
};

inline constexpr MapPlace kMapPlaces[kMapPlaceCount] = {
    {1080, 160, "\x93\xec\x96\xa9\x8f\xe9"},  // 0 南湊城
    {861, 209, "\x93\x8c\x8c\xb4\x8f\xe9"},  // 1 東原城
    {796, 211, "\x8f\xe3\x89\x41\x8f\xe9"},  // 2 上陰城
    {823, 281, "\x8b\xe0\x96\xa9\x8f\xe9"},  // 3 金湊城
    {747, 357, "\x90\x56\x89\x41\x8f\xe9"},  // 4 新陰城
    {675, 312, "\x8d\x82\x90\xec\x8f\xe9"},  // 5 高川城
    {813, 327, "\x90\xc2\x97\x7a\x8f\xe9"},  // 6 青陽城
    {879, 322, "\x8d\x95\x95\x6c\x8f\xe9"},  // 7 黒浜城
    {934, 447, "\x90\xbc\x8e\x52\x8f\xe9"},  // 8 西山城
    {874, 437, "\x91\xe5\x8c\xb4\x8f\xe9"},  // 9 大原城
    {819, 377, "\x90\xc2\x89\x41\x8f\xe9"},  // 10 青陰城
    {757, 417, "\x90\x56\x92\xc3\x8f\xe9"},  // 11 新津城
    {735, 462, "\x93\x8c\x92\xc3\x8f\xe9"},  // 12 東津城
    {803, 505, "\x91\xe5\x95\x6c\x8f\xe9"},  // 13 大浜城
    {658, 441, "\x8f\xac\x96\xec\x8f\xe9"},  // 14 小野城
    {534, 445, "\x93\x8c\x8e\x52\x8f\xe9"},  // 15 東山城
    {421, 434, "\x8c\xc3\x8c\xb4\x8f\xe9"},  // 16 古原城
    {378, 353, "\x8d\x82\x96\xec\x8f\xe9"},  // 17 高野城
    {868, 514, "\x93\xec\x8b\xbd\x8f\xe9"},  // 18 南郷城
    {849, 576, "\x90\xce\x92\xc3\x8f\xe9"},  // 19 石津城
    {932, 545, "\x92\xb7\x8c\xb4\x8f\xe9"},  // 20 長原城
    {1003, 530, "\x93\xec\x96\xec\x8f\xe9"},  // 21 南野城
    {1017, 585, "\x90\xc2\x96\xa9\x8f\xe9"},  // 22 青湊城
    {813, 636, "\x93\x8c\x89\x41\x8f\xe9"},  // 23 東陰城
    {663, 483, "\x96\x6b\x8e\x52\x8f\xe9"},  // 24 北山城
    {704, 527, "\x91\xe5\x92\xc3\x8f\xe9"},  // 25 大津城
    {650, 537, "\x96\x6b\x90\xec\x8f\xe9"},  // 26 北川城
    {750, 579, "\x92\xb7\x96\xec\x8f\xe9"},  // 27 長野城
    {585, 519, "\x90\xce\x96\xa9\x8f\xe9"},  // 28 石湊城
    {669, 590, "\x8d\x95\x96\xa9\x8f\xe9"},  // 29 黒湊城
    {720, 678, "\x92\xb7\x8e\x52\x8f\xe9"},  // 30 長山城
    {629, 646, "\x8b\xca\x89\x41\x8f\xe9"},  // 31 玉陰城
    {733, 754, "\x94\x92\x97\x7a\x8f\xe9"},  // 32 白陽城
    {642, 737, "\x8b\xca\x97\x7a\x8f\xe9"},  // 33 玉陽城
    {562, 573, "\x8b\xca\x95\x6c\x8f\xe9"},  // 34 玉浜城
    {465, 489, "\x94\x92\x90\xec\x8f\xe9"},  // 35 白川城
    {393, 546, "\x8b\xe2\x8b\xbd\x8f\xe9"},  // 36 銀郷城
    {456, 630, "\x90\xce\x8c\xb4\x8f\xe9"},  // 37 石原城
    {370, 618, "\x8f\xac\x90\xec\x8f\xe9"},  // 38 小川城
    {220, 730, "\x8f\xe3\x95\x6c\x8f\xe9"},  // 39 上浜城
    {800, 237, "\x96\x6b\x97\xe4\x8a\xd6"},  // 40 北嶺関
    {842, 245, "\x94\x92\x90\x85\x93\x6e"},  // 41 白水渡
    {826, 540, "\x90\xc2\x8f\xbc\x93\xbb"},  // 42 青松峠
    {846, 407, "\x90\xd4\x95\xc7\x89\x59"},  // 43 赤壁浦
    {635, 691, "\x8d\x95\x90\xce\x8c\xb4"},  // 44 黒石原
    {849, 349, "\x8b\xe0\x8c\x7b\x8e\x52"},  // 45 金鶏山
    {499, 467, "\x8b\xe2\x88\xc7\x8d\xe2"},  // 46 銀杏坂
    {399, 393, "\x90\x89\x8c\xce\x92\xc3"},  // 47 翠湖津
    {781, 607, "\x96\xb6\x83\x96\x8a\x78"},  // 48 霧ヶ岳
    {933, 496, "\x91\xe9\x8c\xa9\x91\xe4"},  // 49 鷹見台
    {559, 482, "\x95\x97\x96\xc2\x92\x4a"},  // 50 風鳴谷
    {776, 542, "\x8c\x8e\x89\x65\x8b\xb4"},  // 51 月影橋
    {711, 334, "\x90\xaf\x97\x8e\x8c\xb4"},  // 52 星落原
    {367, 669, "\x97\xb3\x94\xf6\x90\xec"},  // 53 竜尾川
    {624, 501, "\x8c\xd5\x8c\xfb\x8d\xd4"},  // 54 虎口砦
    {429, 517, "\x92\xdf\x95\x91\x96\xa6"},  // 55 鶴舞岬
    {413, 624, "\x8e\xad\x8a\x70\x95\xf4"},  // 56 鹿角峰
    {890, 560, "\x8c\xcf\x89\xce\x96\xec"},  // 57 狐火野
    {694, 634, "\x8a\xe5\x8b\xe0\x93\x6e"},  // 58 雁金渡
    {595, 609, "\x8e\xe9\x90\x9d\x96\xe5"},  // 59 朱雀門
    {681, 707, "\x8c\xba\x95\x90\x8a\xd6"},  // 60 玄武関
    {876, 379, "\x91\x93\x97\xb4\x95\xa3"},  // 61 蒼龍淵
    {606, 555, "\x94\x92\x8c\xd5\x8d\xe2"},  // 62 白虎坂
    {707, 429, "\x90\xe7\x92\xb9\x95\x6c"},  // 63 千鳥浜
    {666, 376, "\x95\x53\x90\xe3\x8c\xb4"},  // 64 百舌原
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
