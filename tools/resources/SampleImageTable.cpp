#include "tools/resources/SampleImageTable.h"

#include <array>

namespace restools {

namespace {

constexpr SampleImageRun kRuns[] = {
    {0, 1291, 0, 211, "AddMainScreenPictures", "the main screen: command, category, plan, end-turn and panel buttons, the panels, the badge overlay 200 and the command frame 202"},
    {30, 1443, 159, 159, "AddListPictures", "the lists' arrow mark"},
    {14, 1320, 168, 194, "MakeSampleImageSets", "sliced frame pictures"},
    {180, 1293, 301, 313, "AddMainScreenPictures", "the force map's corner plate 301 and the foreign tribes' figure frames 302-313"},
    {96, 1295, 374, 403, "MakeSampleImageSets", "text button skins 374, 386, 398"},
    {27, 1440, 455, 463, "AddListPictures", "the lists' hover highlight frame"},
    {28, 1441, 464, 472, "AddListPictures", "the lists' style-2 highlight frame"},
    {29, 1442, 473, 481, "AddListPictures", "the lists' pressed highlight frame"},
    {31, 1444, 491, 496, "AddListPictures", "the list header's hover and pressed bars"},
    {33, 1380, 497, 505, "MakeSampleImageSets", "marker frame"},
    {34, 1381, 506, 514, "MakeSampleImageSets", "marker frame"},
    {35, 1382, 515, 523, "MakeSampleImageSets", "marker frame"},
    {36, 1383, 524, 532, "MakeSampleImageSets", "marker frame"},
    {37, 1384, 533, 541, "MakeSampleImageSets", "marker frame"},
    {38, 1385, 542, 550, "MakeSampleImageSets", "marker frame"},
    {39, 1386, 551, 559, "MakeSampleImageSets", "marker frame"},
    {40, 1387, 560, 568, "MakeSampleImageSets", "marker frame"},
    {41, 1388, 569, 577, "MakeSampleImageSets", "marker frame"},
    {42, 1389, 578, 586, "MakeSampleImageSets", "marker frame"},
    {43, 1390, 587, 595, "MakeSampleImageSets", "marker frame"},
    {44, 1303, 596, 604, "MakeSampleImageSets", "window frame"},
    {45, 1304, 605, 613, "MakeSampleImageSets", "window frame"},
    {46, 1420, 614, 618, "AddValueInputPictures", "value panel bar"},
    {47, 1421, 619, 619, "AddValueInputPictures", "value panel bar (held only)"},
    {48, 1422, 628, 632, "AddValueInputPictures", "value panel bar"},
    {49, 1423, 633, 635, "AddValueInputPictures", "value panel bar"},
    {50, 1307, 636, 638, "MakeSampleImageSets", "separator bar"},
    {52, 1392, 642, 650, "MakeSampleImageSets", "the balloon cards' box"},
    {53, 1309, 651, 659, "MakeSampleImageSets", "panel frame"},
    {54, 1446, 660, 662, "AddListPictures", "list header background"},
    {55, 1447, 663, 665, "AddListPictures", "list header background"},
    {56, 1448, 666, 668, "AddListPictures", "list column edge"},
    {57, 1449, 669, 671, "AddListPictures", "list column edge"},
    {59, 1393, 675, 677, "MakeSampleImageSets", "the balloon cards' bar"},
    {60, 1316, 678, 680, "MakeSampleImageSets", "vertical scroll track"},
    {61, 1317, 681, 683, "MakeSampleImageSets", "vertical scroll thumb"},
    {62, 1318, 684, 686, "MakeSampleImageSets", "horizontal scroll track"},
    {63, 1319, 687, 689, "MakeSampleImageSets", "horizontal scroll thumb"},
    {64, 1424, 690, 698, "AddValueInputPictures", "the keypad's frame"},
    {65, 1310, 699, 707, "MakeSampleImageSets", "panel frame"},
    {69, 1311, 726, 734, "MakeSampleImageSets", "panel frame"},
    {70, 1313, 735, 743, "MakeSampleImageSets", "panel frame"},
    {71, 1314, 744, 746, "MakeSampleImageSets", "title bar"},
    {72, 1315, 747, 749, "MakeSampleImageSets", "underline"},
    {75, 1425, 756, 758, "AddValueInputPictures", "slider track"},
    {79, 1325, 766, 782, "MakeSampleImageSets", "pop-up menus' entry skin and frame, the pull-down's strips"},
    {80, 1326, 783, 791, "MakeSampleImageSets", "selection frame"},
    {81, 1327, 798, 806, "MakeSampleImageSets", "panel frame"},
    {83, 1328, 820, 1003, "MakeSampleImageSets", "message window, dialogs, questions, check pictures, scroll arrows"},
    {170, 1450, 1068, 1075, "AddListPictures", "select-all and clear-all buttons"},
    {85, 1394, 1086, 1086, "MakeSampleImageSets", "the player officer's mark"},
    {86, 1395, 1087, 1087, "MakeSampleImageSets", "the balloon cards' separator"},
    {32, 1445, 1099, 1099, "AddListPictures", "list check icon"},
    {84, 1321, 1140, 1144, "MakeSampleImageSets", "gauge cells and the fort icon"},
    {97, 1396, 1162, 1164, "MakeSampleImageSets", "the balloon cards' plate"},
    {229, 1451, 1200, 1200, "AddListPictures", "list title"},
    {88, 1331, 1218, 1318, "MakeSampleImageSets", "radio marks, end pieces and the unknown faces"},
    {89, 1329, 1320, 1324, "MakeSampleImageSets", "the loading view"},
    {99, 1398, 1505, 1507, "MakeSampleImageSets", "ability icons"},
    {179, 1292, 3167, 3312, "AddMainScreenPictures", "the main screen's command buttons 3167-3182, the city fan 3183-3206, the view-mode tabs 3207-3212, the stratagem button 3213 and the indicator 3220; room for the city view up to 3312"},
    {1, 1302, 3313, 3383, "AddMainScreenPictures", "the force map: focus marker 3313-3320, plates 3321-3322 and 3339-3340, castle icons 3323-3338, badge overlay and frames 3341-3343, territory masks 3344-3383"},
    {181, 1294, 3384, 3386, "AddMainScreenPictures", "the city fan's three-part frame"},
    {186, 1428, 3415, 3418, "AddValueInputPictures", "radio marks of style 0"},
    {215, 1429, 3713, 3713, "AddValueInputPictures", "the number field's marker"},
    {216, 1430, 3723, 3723, "AddValueInputPictures", "the number field's disabled state"},
    {222, 1330, 3732, 3740, "MakeSampleImageSets", "the text entry's frame"},
    {217, 1431, 3741, 3749, "AddValueInputPictures", "the pull-down's frame"},
    {2, 1412, 19002, 19002, "AddValueInputPictures", "held only (the entry windows)"},
    {3, 1413, 19003, 19003, "AddValueInputPictures", "held only (the entry windows)"},
    {4, 1414, 19004, 19004, "AddValueInputPictures", "held only (the entry windows)"},
    {5, 1415, 19005, 19005, "AddValueInputPictures", "held only (the entry windows)"},
    {6, 1416, 19006, 19006, "AddValueInputPictures", "held only (the entry windows)"},
    {7, 1417, 19007, 19007, "AddValueInputPictures", "held only (the entry windows)"},
    {8, 1418, 19008, 19008, "AddValueInputPictures", "held only (the entry windows)"},
    {9, 1419, 19009, 19009, "AddValueInputPictures", "held only (the entry windows)"},
    {77, 1426, 19077, 19077, "AddValueInputPictures", "held only"},
    {78, 1427, 19078, 19078, "AddValueInputPictures", "held only"},
};

constexpr SampleImageOverlap kOverlaps[] = {
    {0, 14, "the main screen's 165-202 and the sliced frames' 168-194: the main screen builds its button "
            "surfaces while set 0 answers"},
    {0, 30, "the lists' arrow mark 159 lies in set 0's run (the facility plates' 159): the lists hold set 30, "
            "loaded after set 0"},
};

}  // namespace

std::span<const SampleImageRun> SampleImageTable() { return kRuns; }
std::span<const SampleImageOverlap> SampleImageOverlaps() { return kOverlaps; }

int32_t SampleImageSetResource(uint32_t setId) {
    for (const SampleImageRun& r : kRuns)
        if (r.set == setId) return r.resource;
    return -1;
}

}  // namespace restools
