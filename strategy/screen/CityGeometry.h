// Where the 40 cities lie on the force map: in the 1920 x 1200 reference map, each
// city's territory rectangle and its anchor point (the castle site, where its icon
// stands). The screen scales them to its map rectangle; the sample data's map picture,
// its territory masks and the sample world's neighbours are drawn from the same table.
// Header only: the data tools read it without linking the screen (the tools' partition,
// tools/resources/CityPartition.h, cuts the land into the cities' cells).
#pragma once

#include <array>
#include <cstdint>

namespace citygeo {

inline constexpr int32_t kCities = 40;
inline constexpr int32_t kMapWidth = 1920;
inline constexpr int32_t kMapHeight = 1200;

struct CityPlace {
    int32_t x, y, w, h;   // territory rectangle
    int32_t ax, ay;       // anchor point
};

inline constexpr std::array<CityPlace, kCities> kCityPlaces{{
    {1501, 6, 420, 232, 1667, 115},   {1224, 56, 292, 196, 1286, 199},  {1021, 139, 236, 140, 1178, 202},
    {1092, 249, 220, 120, 1222, 295}, {1026, 259, 164, 192, 1096, 396}, {862, 218, 208, 252, 976, 337},
    {1143, 324, 112, 80, 1206, 356},  {1236, 288, 340, 160, 1316, 350}, {1295, 370, 268, 232, 1408, 516},
    {1258, 427, 120, 172, 1308, 503}, {1132, 369, 192, 108, 1215, 423}, {1075, 431, 216, 100, 1113, 477},
    {1005, 510, 192, 80, 1076, 537},  {1068, 451, 268, 220, 1189, 594}, {835, 380, 272, 176, 947, 508},
    {604, 433, 280, 124, 740, 514},   {296, 411, 456, 124, 552, 499},   {281, 261, 280, 192, 481, 391},
    {1220, 557, 176, 116, 1297, 606}, {1124, 633, 252, 104, 1265, 689}, {1294, 586, 192, 180, 1404, 647},
    {1429, 585, 160, 164, 1523, 627}, {1273, 643, 396, 348, 1546, 700}, {1095, 699, 328, 288, 1205, 769},
    {841, 533, 228, 60, 955, 564},    {951, 589, 148, 80, 1024, 623},   {830, 590, 192, 104, 934, 636},
    {996, 605, 144, 124, 1100, 692},  {720, 547, 192, 112, 826, 613},   {818, 660, 300, 116, 965, 707},
    {901, 738, 256, 160, 1050, 825},  {696, 732, 288, 232, 899, 782},   {986, 862, 172, 164, 1072, 926},
    {848, 838, 164, 160, 921, 903},   {666, 652, 172, 168, 788, 685},   {402, 504, 344, 132, 626, 572},
    {370, 580, 264, 120, 506, 649},   {493, 604, 300, 244, 611, 761},   {234, 660, 340, 172, 467, 744},
    {206, 774, 536, 328, 459, 880},
}};

}  // namespace citygeo
