#include "tools/resources/SampleImageTable.h"

namespace restools {

namespace {

// Drawers: the functions of tools/resources/SamplePictures.cpp (MakeSampleImageSets and the
// helpers it calls) and tools/resources/SampleStartupPictures.cpp (AddStartupImageSets,
// MakeSampleStartupTextures).
constexpr const char* kSets = "MakeSampleImageSets";
constexpr const char* kDialogs = "AddMessageAndDialogPictures";
constexpr const char* kLists = "AddListPictures";
constexpr const char* kInputs = "AddValueInputPictures";
constexpr const char* kStartup = "AddStartupImageSets";
constexpr const char* kTextures = "MakeSampleStartupTextures";
constexpr const char* kResources = "MakeSampleResources";

constexpr SampleImageRow kRows[] = {
    // Window, panel and menu frames; bars.
    {44, 596, 604, kSets, "panel frame, nine parts"},
    {45, 605, 613, kSets, "window frame, nine parts"},
    {53, 651, 659, kSets, "window frame, nine parts"},
    {65, 699, 707, kSets, "frame of the save comment dialog, nine parts"},
    {69, 726, 734, kSets, "frame of the save screens' summary, nine parts"},
    {70, 735, 743, kSets, "frame, nine parts"},
    {79, 766, 769, kSets, "pop-up menu entry skin (four looks)"},
    {79, 770, 773, kInputs, "pull-down strips"},
    {79, 774, 782, kSets, "pop-up menu frame, nine parts"},
    {80, 783, 791, kSets, "selection frame, nine parts"},
    {81, 798, 806, kSets, "frame, nine parts"},
    {50, 636, 638, kSets, "separator bar, three parts"},
    {71, 744, 746, kSets, "title bar, three parts"},
    {72, 747, 749, kSets, "underline, three parts"},
    {1, 374, 379, kSets, "text button skin, left end (six looks)"},
    {1, 386, 391, kSets, "text button skin, middle (six looks)"},
    {1, 398, 403, kSets, "text button skin, right end (six looks)"},
    // Set 83: check pictures, button skins, plates.
    {83, 820, 822, kSets, "check pictures"},
    {83, 825, 831, kDialogs, "help and decide skins"},
    {83, 832, 835, kSets, "list button skin"},
    {83, 839, 842, kSets, "plain skin"},
    {83, 843, 845, kDialogs, "cancel skin"},
    {83, 846, 846, kSets, "question and notice plate"},
    {83, 847, 849, kSets, "notice close button"},
    {83, 851, 851, kLists, "sort mark, ascending"},
    {83, 853, 853, kLists, "sort mark, descending"},
    {83, 856, 857, kStartup, "sockets under the start-up dialogs' standard buttons"},
    {83, 860, 861, kDialogs, "help plate and hint plate"},
    {83, 863, 878, kSets, "scroll arrows"},
    {83, 881, 881, kDialogs, "message window frame"},
    {83, 882, 885, kSets, "skin overlays"},
    {83, 886, 895, kDialogs, "name plate, click marker, choice and auto-read skins"},
    {83, 896, 904, kInputs, "slider step buttons and knob"},
    {83, 905, 910, kSets, "no and yes buttons"},
    {83, 913, 916, kDialogs, "decide skin"},
    {83, 921, 923, kDialogs, "cancel skin"},
    {83, 925, 956, kDialogs, "decide and cancel skins"},
    {83, 965, 973, kDialogs, "decide skins, hint plate with a third button"},
    {83, 982, 985, kDialogs, "third button skin"},
    {83, 990, 993, kDialogs, "decide skin"},
    {83, 995, 995, kDialogs, "text entry icon"},
    {83, 996, 998, kInputs, "close button"},
    {83, 1000, 1003, kDialogs, "bottom plates and top plate"},
    // Lists.
    {27, 455, 463, kLists, "hover highlight frame"},
    {28, 464, 472, kLists, "hover highlight frame, style 2"},
    {29, 473, 481, kLists, "pressed highlight frame"},
    {30, 159, 159, kLists, "arrow mark"},
    {31, 491, 496, kLists, "header hover and pressed bars"},
    {32, 1099, 1099, kLists, "check icon"},
    {54, 660, 662, kLists, "header background"},
    {55, 663, 665, kLists, "header background"},
    {56, 666, 668, kLists, "column edge"},
    {57, 669, 671, kLists, "column edge"},
    {170, 1068, 1075, kLists, "select-all and clear-all buttons"},
    {229, 1200, 1200, kLists, "list title"},
    // Loading view, text entry, scroll bars, sliced frames.
    {89, 1320, 1324, "AddLoadingPictures", "loading view mark, glow, sweep, shade and emblem"},
    {222, 3732, 3740, kSets, "text entry frame, nine parts"},
    {60, 678, 680, kSets, "vertical scroll track"},
    {61, 681, 683, kSets, "vertical scroll thumb"},
    {62, 684, 686, kSets, "horizontal scroll track"},
    {63, 687, 689, kSets, "horizontal scroll thumb"},
    {14, 168, 177, kSets, "sliced frame pictures"},
    {14, 179, 180, kSets, "sliced frame pictures"},
    {14, 191, 191, kSets, "sliced frame picture"},
    {14, 194, 194, kSets, "sliced frame picture"},
    // Set 84: the title captions of indexes 0-53, then the gauge cells and the fort icon.
    {84, 1005, 1058, kStartup, "title captions 0-53 (232 x 40)"},
    {84, 1059, 1063, kSets, "gauge cells and fort icon"},
    // Marker frames and the balloon's cards.
    {33, 497, 505, kSets, "marker frame"},
    {34, 506, 514, kSets, "marker frame"},
    {35, 515, 523, kSets, "marker frame"},
    {36, 524, 532, kSets, "marker frame"},
    {37, 533, 541, kSets, "marker frame"},
    {38, 542, 550, kSets, "marker frame"},
    {39, 551, 559, kSets, "marker frame"},
    {40, 560, 568, kSets, "marker frame"},
    {41, 569, 577, kSets, "marker frame"},
    {42, 578, 586, kSets, "marker frame"},
    {43, 587, 595, kSets, "marker frame"},
    {52, 642, 650, kSets, "balloon card box"},
    {59, 675, 677, kSets, "balloon card bar"},
    {97, 1162, 1164, kSets, "balloon card plate"},
    {99, 1505, 1507, kSets, "ability icons"},
    {85, 1086, 1086, kSets, "player officer's mark"},
    {85, 1087, 1087, kStartup, "the balloon's separator again: set 85's range runs over set 86's picture", 86},
    {85, 1099, 1099, kStartup, "the lists' check icon again: set 85's range runs over set 32's picture", 32},
    {85, 1142, 1143, kStartup, "minimap picture (200 x 145) and city mark (8 x 8)"},
    {86, 1087, 1087, kSets, "balloon card separator"},
    // Value inputs.
    {64, 690, 698, kInputs, "keypad frame"},
    {46, 614, 618, kInputs, "value panel bar"},
    {48, 628, 632, kInputs, "value panel bar"},
    {49, 633, 635, kInputs, "value panel bar"},
    {75, 756, 758, kInputs, "slider track"},
    {217, 3741, 3749, kInputs, "pull-down frame"},
    {186, 3415, 3418, kInputs, "radio marks and end pieces, style 0"},
    {215, 3713, 3713, kInputs, "number field marker"},
    {216, 3723, 3723, kInputs, "number field, disabled"},
    // Sets the value inputs hold without drawing from them: one 1 x 1 picture each.
    {2, 19002, 19002, kInputs, "placeholder"},
    {3, 19003, 19003, kInputs, "placeholder"},
    {4, 19004, 19004, kInputs, "placeholder"},
    {5, 19005, 19005, kInputs, "placeholder"},
    {6, 19006, 19006, kInputs, "placeholder"},
    {7, 19007, 19007, kInputs, "placeholder"},
    {8, 19008, 19008, kInputs, "placeholder"},
    {9, 19009, 19009, kInputs, "placeholder"},
    {47, 619, 619, kInputs, "placeholder"},
    {77, 19077, 19077, kInputs, "placeholder"},
    {78, 19078, 19078, kInputs, "placeholder"},
    // Set 88: radio marks, the menu, the cards and the title's prompt, the unknown faces.
    {88, 1218, 1219, kSets, "radio marks"},
    {88, 1220, 1220, kStartup, "menu hover marker"},
    {88, 1227, 1242, kStartup, "menu entry skins 1, 2, 4 and 5 (four looks each, 256 x 168)"},
    {88, 1251, 1254, kStartup, "scenario card skin (four looks, 164 x 116)"},
    {88, 1270, 1270, kStartup, "ornament line"},
    {88, 1272, 1273, kSets, "radio end pieces"},
    {88, 1276, 1276, kStartup, "menu entry frame"},
    {88, 1278, 1278, kStartup, "card frame"},
    {88, 1279, 1279, kStartup, "title prompt (436 x 36)"},
    {88, 1317, 1318, kSets, "unknown faces"},
    // The start-up screens' other sets.
    {90, 1325, 1367, kStartup, "title captions 54-96"},
    {198, 3578, 3591, kStartup, "title captions 152-165"},
    {95, 1380, 1388, kStartup, "confirmation plate frame, nine parts"},
    {197, 3592, 3599, kStartup, "menu entry skins 3 and 0 (four looks each)"},
    {197, 3608, 3615, kStartup, "scenario scroll buttons (four looks each, 48 x 116)"},
    {197, 3616, 3616, kStartup, "scenario card mark (36 x 36)"},
    {197, 3622, 3623, kStartup, "title logo (652 x 384) and bottom line (740 x 40)"},
    {199, 3632, 3647, kStartup, "scenario card pictures by kind (four looks each)"},
    {0, 118, 118, kStartup, "start map picture, map kind 0 (308 x 400)"},
    {0, 156, 156, kStartup, "start map city marker (8 x 8)"},
    {0, 159, 159, kStartup, "set 30's arrow mark again: set 0's range runs over it", 30},
    {0, 168, 194, kStartup, "set 14's sliced frames and the empty places between them again: set 0's range runs over them", 14},
    {0, 229, 268, kStartup, "city shapes 0-39"},
    {250, 19500, 19503, kStartup, "save screens' slot skin (four looks, 520 x 60)"},
    {250, 19504, 19507, kStartup, "save screens' page skin (four looks, 80 x 36)"},
    {250, 19508, 19510, kStartup, "newest mark, portrait frame, page highlight"},
    // Picture resources of the start-up screens.
    {kPictureResourceRow, 310, 310, kTextures, "start map, map kind 1 (308 x 400)"},
    {kPictureResourceRow, 311, 322, kTextures, "menu map tiles 311-318 and side banners 319-322"},
    {kPictureResourceRow, 328, 330, kTextures, "band 328, map tiles 329 and 330"},
    {kPictureResourceRow, 334, 338, kTextures, "pieces 334-337, illustration 338"},
    {kPictureResourceRow, 343, 343, kTextures, "illustration"},
    {kPictureResourceRow, 345, 347, kTextures, "illustrations 345 and 346, scenario emblem 347"},
    {kPictureResourceRow, 355, 355, kResources, "start-up dialogs' background (1920 x 1200)"},
    {kPictureResourceRow, 359, 359, kTextures, "title's tall backdrop (1920 x 1924)"},
};

}  // namespace

std::span<const SampleImageRow> SampleImageTable() { return kRows; }

}  // namespace restools
