/*
 * Holds two fixed tables that describe the sample pictures and hands them out as read-only views;
 * nothing is drawn here. A row ties an inclusive run of ids to the image set and resource that
 * carry it, to the name of the function that draws it and to a text saying what it shows. The
 * second table lists the ids for which two sets hold different pictures. SampleImageTable and
 * SampleDifferingPictures return the tables whole, while SampleImageSetResource searches the first
 * one for a set's resource number. Both tables are constant data, so the calls need no set-up and
 * no order.
 */
#include "tools/resources/SampleImageTable.h"

namespace restools {

namespace {

// Drawers: the functions of tools/resources/SamplePictures.cpp (MakeSampleImageSets and the
// helpers it calls), tools/resources/SampleMap.cpp (AddMainScreenPictures) and
// tools/resources/SampleStartupPictures.cpp (AddStartupImageSets, MakeSampleStartupTextures) and
// tools/resources/SamplePictureListArt.cpp (AddPictureListPictures) and
// tools/resources/SamplePlanPictures.cpp (AddSecretPlanPictures).
constexpr const char* kSets = "MakeSampleImageSets";
// The rows with this name all lie in set 83, in short runs between those of kSets, kLists, kInputs
// and kStartup, so a new id there has to be checked against the neighbouring rows first. For
// example, 843-845 is a cancel skin drawn here, while 846 next to it belongs to kSets. Like the
// other constants of this block, this one holds plain text and not a function pointer: the
// compiler doesn't tie it to a function, so after a rename the table still builds with the old
// name until the string is changed as well.
constexpr const char* kDialogs = "AddMessageAndDialogPictures";
// Three of these list pictures are also carried by other sets, and both copies have to stay alike
// for the rows to remain true: 159 in sets 30 and 0, 1099 in sets 32 and 85, 1200 in sets 229 and
// 87. The rows for the second copies name other drawers, kCity, kStartup and kDuelWindow. For
// 1068-1075 this name stands for the function that draws the buttons, although
// AddRegionalMapPictures is what places them in set 85; the drawer column therefore doesn't always
// tell which function puts a picture into its set.
constexpr const char* kLists = "AddListPictures";
// Besides the real input pictures, this name covers the one-picture placeholder sets. Their ids
// follow a rule, 19000 plus the set number: set 9 holds 19009, set 21 holds 19021 and set 78 holds
// 19078. Set 47 is the exception and uses 619, which lies between set 46's 614-618 and set 48's
// 628-632. Set 14 is left out of the run 10-21 because it has pictures of its own, so 19014
// appears in no row. A set that gains real pictures needs its placeholder row replaced, not a
// second row with another resource number.
constexpr const char* kInputs = "AddValueInputPictures";
// Set 0 is divided between this drawer, kCity and kStartup, at places id by id: 200 is drawn here,
// 201 by kCity and 202 here again. Set 179 is divided in the same way. The row 168-189 needs the
// most care, because set 14 covers the same ids: 168, 169, 171-173, 179 and 180 are different
// pictures in the two sets, while the others in the run are shared. A change to a shared one, such
// as 178 or 185, has to show in both sets, and a change to a differing one must not.
constexpr const char* kMain = "AddMainScreenPictures";
// Title captions are spread over three sets, so the id depends on the index: index i is 1005 + i
// in set 84 for 0-53, 1325 + (i - 54) in set 90 for 54-96, and 3578 + (i - 152) in set 198 for
// 152-165. Index 60 is thus 1331 and index 160 is 3586; no row covers 97-151. In set 200,
// character i stands at 3652 + 4 i, which puts character 3 on 3664, the same id as the page
// picture, and character 11 on 3696, the last id of the set.
constexpr const char* kStartup = "AddStartupImageSets";
// The rows with this name are all picture resources, so their first and last numbers are resource
// numbers and not image ids. The two kinds of number overlap: resource 310 is the start map of map
// kind 1, while image 310 in set 180 is one of the foreign tribes' figure frames. The start map
// itself is split the same way, with map kind 0 stored as image 118 of set 0 under kStartup. The
// dialogs' background 355 lies among these numbers but belongs to kResources.
constexpr const char* kTextures = "MakeSampleStartupTextures";
// Marks three picture resource rows: 110-113, 129 and 355. The numbers 110-113 are the same as the
// image ids of the secret-plan button in set 0, and here the pictures are the same too, so a
// change to that button's art in kMain's row has to reach these resources as well. Equal numbers
// don't mean that in general, since image ids and resource numbers are counted apart. Resource 129
// holds seven cursor shapes in a fixed order, the arrow, the hand and then battle shapes 1-5, so
// battle shape 1 is the third.
constexpr const char* kResources = "MakeSampleResources";
// Covers sets 140 and 141. In set 140 the area of city c is 2338 + c, so city 39 is 2377, the last
// id. Set 141's whole range, 1412-1505, lies inside set 97's 1398-1511. Set 97 carries some of
// these pictures alike and replaces others with its own, and those links stand mostly on set 97's
// rows; on this side only 1505 names the other set. The id alone therefore doesn't settle the
// picture: 1438 is part of a map animation in set 141 but the icon for no skill in set 97.
constexpr const char* kEvents = "AddEventScenePictures";
// Shares set 97 with kCity, and over 1412-1505 each row there names set 141, whose range runs
// under it. The runs 1412-1429, 1432-1437, 1493-1498 and 1502-1504 are copies that have to match
// set 141, while the officer marks 1477-1492 and the ability icon 1505 differ from it on purpose
// and are listed in kDiffering. When a run changes from copy to own picture, its row and
// kDiffering have to change together. The rank marks of set 113 group several ranks: rank 57 falls
// in 4-99 and shows 1785, rank 100 shows 1786.
constexpr const char* kPictureLists = "AddPictureListPictures";
// Plan p has its picture at 1555 + p in set 213, so plan 37 is 1592 and plan 59 is 1614. Set 231
// puts its own pictures on 1592-1595, the ids of plans 37-40. Set 213's row doesn't name that
// overlap: the link stands on set 231's row and in kDiffering. Set 210 is similar, since its row
// 3675-3684 names set 220 but the clash of 3675-3693 with set 200 is noted on set 200's side. To
// find the overlaps of a set, read the rows of the others too, not just its own.
constexpr const char* kPlans = "AddSecretPlanPictures";
// In set 85 the territory of city c is 1102 + c, so city 0 is 1102 and city 39 is 1141, directly
// before kStartup's minimap picture 1142; there is no room to add a city without moving other ids.
// In set 170 the city icons come in threes, plain, hovered and dim, which makes the hovered town
// 3052, but the fortress has only two pictures, 3057 and 3058, so a calculation that adds 2 for
// the dim look leaves its run there. Both sets also hold runs of several other drawers between
// these.
constexpr const char* kRegional = "AddRegionalMapPictures";
// Some of these pictures are sheets whose cells don't follow the plain numeric order. In 3868
// tactic ids run down the columns: tactic 70 gives column 70 / 32 = 2 and row 70 mod 32 = 6, so
// its 40 x 32 cell starts at (80, 192). The mini map dots in 2860 stand in the colour order 0, 2,
// 1, 3, which puts colour 1 at x 16 and colour 2 at x 8. The fort emblems use the same order for
// image groups, so emblem B of group 1 is 3842 and not 3841.
constexpr const char* kBattle = "AddBattleImageSets";
// ---- battle steps ----
constexpr const char* kBattleSteps = "AddBattleStepImageSets";
// Its pictures lie in sets that mostly belong to other drawers. Set 130 holds the nameplates 1995
// and 1996 and the spare 1997 from here, and 1998, the tactic band light, from kBattleSteps. In
// set 208 the run 3907-3909 fills the gap that kDuelWindow's rows leave between the kind lamps
// ending at 3906 and the spare 3910. Only set 209 is drawn wholly under this name. Rows of a
// shared set have to give the same resource number whichever drawer they name, here 155 for set
// 130 and 1531 for set 208.
constexpr const char* kDuelScene = "AddDuelSceneImageSets";  // tools/resources/battle/DuelSceneArt.cpp  // tools/resources/battle/BattleStepArt.cpp
// ---- end of battle steps ----
// ---- battle windows ----
constexpr const char* kBattleWindows = "AddBattleWindowPictures";  // tools/resources/battle/BattleWindowArt.cpp
// ---- end of battle windows ----
// ---- battle panels ----
constexpr const char* kBattlePanels = "AddBattlePanelImageSets";  // tools/resources/battle/BattlePanelArt.cpp
// ---- end of battle panels ----
// ---- post-battle dialog ----
constexpr const char* kAfterBattle = "AddAfterBattlePictures";  // tools/resources/battle/AfterBattleArt.cpp
// ---- end of post-battle dialog ----
// ---- duel window ----
constexpr const char* kDuelWindow = "AddDuelWindowImageSets";  // tools/resources/battle/DuelWindowArt.cpp
// ---- end of duel window ----
// ---- deployment scene ----
constexpr const char* kDeployment = "AddDeploymentImageSets";  // tools/resources/battle/DeploymentArt.cpp
// ---- end of deployment scene ----
// ---- battle council ----
constexpr const char* kCouncil = "AddCouncilPictures";  // tools/resources/battle/CouncilArt.cpp
// ---- end of battle council ----
// ---- battle command windows ----
constexpr const char* kBattleCommand = "AddBattleCommandWindowPictures";  // tools/resources/battle/BattleCommandArt.cpp
// ---- end of battle command windows ----
constexpr const char* kListWindows = "AddListWindowPictures";
// Facility kinds are laid out in more than one way, so an offset from one picture run can't be
// reused for another. The strips' icons 203-211 leave 208 unused: kinds 0-4 are 203 + kind and
// kinds 5-7 are 204 + kind, which puts kind 5 at 209. The caption sheets 196 and 197 skip two
// 18-pixel rows, at 90 and 144, so kind 5 starts at 108 and kind 7 at 162. Technology markers use
// two ids apiece: technology 10 is 3241 when not usable and 3242 when usable, and the run ends
// with technology 36.
constexpr const char* kCity = "AddCityViewPictures";  // tools/resources/city/CityViewPictures.cpp
// This name marks three rows, each in a set that other drawers fill as well: 85, 186 and 195. The
// technique frames choose by kind with a fallback: kind 3 takes 1065, kind 4 takes 1066 and any
// other kind 1067. The row 3840-3855 of set 195 repeats sixteen pictures of set 196, which are
// listed there under kBattle, kCouncil and kBattleWindows. If one of those changes, for instance
// the troop icon sheet 3855, the copy in set 195 has to change with it, or the two sets would show
// different pictures for one id.
constexpr const char* kForcePanels = "AddForcePanelPictures";  // tools/resources/details/ForcePanelPictures.cpp
// Several id runs here are calculated. A technology card's icon is 3020 + 3 x icon + state, with
// the states not usable 0, usable 1 and blocked 2, so icon 5 blocked is 3037. Sets 171-174 have
// nine ids each for eight facility kinds, because offset 5 is skipped: kind 5 sits at offset 6,
// which is 3089 in set 171 and 3098 in set 172. In set 178 level n is 3151 + n; its level 0
// picture also serves as the separator of the blocked cards' digits, so redrawing it changes both
// places.
constexpr const char* kCityPanels = "AddCityPanelPictures";  // tools/resources/details/CityPanelPictures.cpp
// The facility pictures of set 183 follow the order of the buttons and not the kind number:
// 3398-3402 show kinds 2, 7, 4, 0 and 5, so kind 0 is 3401 and adding the kind to 3398 would pick
// the wrong picture. The regions of the expedition's cards are regular, region r at 3419 + r, with
// region 5 at 3424. That run sits in set 186 between kInputs' radio marks and the negotiation
// plates, and set 187 is shared too, with kNegotiation's 3403-3405 directly before the title plate
// 3406-3414.
constexpr const char* kTalent = "AddTalentPictures";  // tools/resources/talent/TalentPictures.cpp
// Stands on a single row that covers all of set 188, 3444-3449. The six pictures have fixed roles
// by id: the guide-line overlay 3445 (160 x 160) is smaller than the chart background 3444 (240 x
// 200) it belongs to, so the two can't be laid over each other corner to corner and stay centred.
// Centred on it, the overlay starts 40 pixels in and 20 down.
constexpr const char* kTalentResult = "AddTalentResultPictures";
// ---- the negotiation dialogs ----
constexpr const char* kNegotiationPlates = "AddNegotiationPictures";  // tools/resources/negotiation/NegotiationPictures.cpp
// ---- end of the negotiation dialogs ----
constexpr const char* kNegotiation = "AddNegotiationButtonPictures";  // tools/resources/negotiation/NegotiationPictures.cpp
// ---- the map and city ambience ----
constexpr const char* kAmbience = "AddBannerPictures";  // tools/resources/ambience/BannerArt.cpp
// Stands on a single row, set 151 with the ids 2654 and 2655. The cloud and its shadow are
// separate pictures with neighbouring ids, so a change to the cloud's outline has to be made in
// the shadow too for the two to match.
constexpr const char* kSky = "AddFlyerPictures";  // tools/resources/ambience/SkyArt.cpp
// ---- end of the map and city ambience ----
constexpr const char* kSystemWindow = "AddSystemWindowPictures";  // tools/resources/SampleSystemWindowArt.cpp  // tools/resources/talent/TalentResultPictures.cpp

// The fields run: set, resource, first id, last id, drawer, text and, where ids overlap, one other
// set that holds them. First and last are both included: 596-604 is nine pictures. An id isn't
// unique by itself, since 159 is in sets 0 and 30, but within one set no two rows claim the same
// id; keep that when adding rows. Rows of one set must repeat the same resource, because the
// lookup below takes the first it meets. Rows marked kPictureResourceRow have no set, carry -1 as
// resource and give resource numbers in place of image ids.
constexpr SampleImageRow kRows[] = {
    // ---- post-battle dialog ----
    {127, 1796, 1657, 1657, kAfterBattle, "post-battle emblem of a beaten main army: its record word 15 has any of bits 0-2 set (96 x 52, dull grey crest struck by a dark bar)"},
    {127, 1796, 1658, 1658, kAfterBattle, "spare (1 x 1)"},
    {127, 1796, 1659, 1659, kAfterBattle, "post-battle emblem of a winning main army (96 x 52, gold crest with a light star)"},
    {127, 1796, 1660, 1661, kAfterBattle, "post-battle banners (96 x 36): the attacker's 1660 (red, \"攻\"), the defender's 1661 (blue, \"守\")"},
    {169, 1797, 2623, 2629, kAfterBattle, "post-battle band backgrounds: the strip's bar 2623-2625 (ends 12 x 36, middle 32 x 36), the "
                                          "caption plate 2626 (88 x 24), the value cells' bar 2627-2629 (ends 8 x 28, middle 16 x 28)"},
    // ---- end of post-battle dialog ----
    // ---- the map and city ambience ----
    {142, 1342, 2378, 2381, kAmbience, "the quick battle's banner: the panel frame 2378 (364 x 60), the emblem 2379 (131 x 127), "
                                       "2380 clear, the title plate 2381 (304 x 76)"},
    {151, 1351, 2654, 2655, kSky, "the city view's ambient flyer 2654 (a white cloud, 384 x 192) and its shadow 2655"},
    // ---- end of the map and city ambience ----
    // Window, panel and menu frames; bars.
    {44, 1303, 596, 604, kSets, "panel frame, nine parts"},
    {45, 1304, 605, 613, kSets, "window frame, nine parts"},
    {53, 1309, 651, 659, kSets, "window frame, nine parts"},
    {65, 1310, 699, 707, kSets, "frame of the save comment dialog, nine parts"},
    {69, 1311, 726, 734, kSets, "frame of the save screens' summary, nine parts"},
    {70, 1313, 726, 734, kSets, "the talent screens' plan plates: set 70's range runs over set 69's frame, drawn alike", 69},
    {70, 1313, 735, 743, kSets, "frame, nine parts"},
    {79, 1325, 766, 769, kSets, "pop-up menu entry skin (four looks)"},
    {79, 1325, 770, 773, kInputs, "pull-down strips"},
    {79, 1325, 774, 782, kSets, "pop-up menu frame, nine parts"},
    {80, 1326, 783, 791, kSets, "selection frame, nine parts"},
    {81, 1327, 798, 806, kSets, "frame, nine parts"},
    {50, 1307, 636, 638, kSets, "separator bar, three parts"},
    {71, 1314, 744, 746, kSets, "title bar, three parts"},
    {72, 1315, 747, 749, kSets, "underline, three parts"},
    // ---- the main screen's command dialogs ----
    {73, 1312, 750, 752, kSets, "the court-rank table's column separators, three parts, upright (8 wide, ends 6 high)"},
    {83, 1328, 823, 824, kSets, "the stipend toggle: off 823, on 824 (36 x 36)"},
    // ---- end of the main screen's command dialogs ----
    {96, 1295, 374, 379, kSets, "text button skin, left end (six looks)"},
    {96, 1295, 386, 391, kSets, "text button skin, middle (six looks)"},
    {96, 1295, 398, 403, kSets, "text button skin, right end (six looks)"},
    // Set 83: check pictures, button skins, plates.
    {83, 1328, 820, 822, kSets, "check pictures"},
    {83, 1328, 825, 831, kDialogs, "help and decide skins"},
    {83, 1328, 832, 835, kSets, "list button skin"},
    {83, 1328, 839, 842, kSets, "map button"},
    {83, 1328, 843, 845, kDialogs, "cancel skin"},
    {83, 1328, 846, 846, kSets, "question and notice plate"},
    {83, 1328, 847, 849, kSets, "notice close button"},
    {83, 1328, 851, 851, kLists, "sort mark, ascending"},
    {83, 1328, 853, 853, kLists, "sort mark, descending"},
    {83, 1328, 856, 857, kStartup, "sockets under the start-up dialogs' standard buttons"},
    {83, 1328, 860, 861, kDialogs, "help plate and hint plate"},
    {83, 1328, 863, 878, kSets, "scroll arrows"},
    {83, 1328, 879, 880, kLists, "list window tabs (normal, pressed)"},
    {83, 1328, 881, 881, kDialogs, "message window frame"},
    {83, 1328, 882, 885, kSets, "skin overlays"},
    {83, 1328, 886, 891, kDialogs, "name plate, click marker, choice skin"},
    {83, 1328, 892, 895, kInputs, "number field marker, extra-item marks, slider fill (24 x 36)"},
    {83, 1328, 896, 904, kInputs, "slider step buttons and knob"},
    {83, 1328, 905, 910, kSets, "no and yes buttons"},
    {83, 1328, 913, 916, kDialogs, "decide skin"},
    {83, 1328, 921, 923, kDialogs, "cancel skin"},
    {83, 1328, 925, 956, kDialogs, "decide and cancel skins"},
    {83, 1328, 957, 960, kDialogs, "message window's auto-read skin"},
    {83, 1328, 965, 973, kDialogs, "decide skins, hint plate with a third button"},
    {83, 1328, 982, 985, kDialogs, "third button skin"},
    {83, 1328, 990, 993, kDialogs, "decide skin"},
    {83, 1328, 995, 995, kDialogs, "text entry icon"},
    {83, 1328, 996, 998, kInputs, "close button"},
    {83, 1328, 1000, 1003, kDialogs, "bottom plates and top plate"},
    // Lists.
    {27, 1440, 455, 463, kLists, "hover highlight frame"},
    {28, 1441, 464, 472, kLists, "hover highlight frame, style 2"},
    {29, 1442, 473, 481, kLists, "pressed highlight frame"},
    {30, 1443, 159, 159, kLists, "arrow mark: set 0's production badge carried alike (one picture for both, drawn at 12 x 20 here)", 0},
    {31, 1444, 491, 496, kLists, "header hover and pressed bars"},
    {32, 1445, 1099, 1099, kLists, "check icon"},
    {54, 1446, 660, 662, kLists, "header background"},
    {55, 1447, 663, 665, kLists, "header background"},
    {56, 1448, 666, 668, kLists, "column edge"},
    {57, 1449, 669, 671, kLists, "column edge"},
    {229, 1451, 1200, 1200, kLists, "list title"},
    // Loading view, text entry, scroll bars, sliced frames.
    {89, 1329, 1320, 1324, "AddLoadingPictures", "loading view mark, glow, sweep, shade and emblem"},
    {222, 1330, 3732, 3740, kSets, "text entry frame, nine parts"},
    {218, 1466, 3750, 3757, "AddSkipViewPictures", "event skip view skins: fast-forward 3750-3753 and skip 3754-3757 (four looks each, 64 x 36)"},
    {60, 1316, 678, 680, kSets, "vertical scroll track"},
    {61, 1317, 681, 683, kSets, "vertical scroll thumb"},
    {62, 1318, 684, 686, kSets, "horizontal scroll track"},
    {63, 1319, 687, 689, kSets, "horizontal scroll thumb"},
    {14, 1320, 168, 177, kSets, "sliced frame pictures"},
    {14, 1320, 179, 180, kSets, "sliced frame pictures"},
    {14, 1320, 178, 178, kSets, "set 0's city guide button carried alike", 0},
    {14, 1320, 181, 190, kSets, "set 0's city guide buttons and plain name plate carried alike", 0},
    {14, 1320, 191, 191, kSets, "sliced frame picture; set 0's level-5 name plate lies under it, a different picture", 0},
    {14, 1320, 192, 193, kSets, "set 0's name plates of the dialog kinds carried alike", 0},
    {14, 1320, 194, 194, kSets, "sliced frame picture; set 0's building icon lies under it, a different picture", 0},
    // The list windows (tools/resources/SampleListWindowArt.cpp).
    {103, 1332, 1635, 1643, kListWindows, "information window background frame, nine parts (16-pixel corners)"},
    {153, 1333, 792, 794, kListWindows, "record gauge track, three parts (6-pixel ends, 16 high)"},
    {154, 1334, 795, 797, kListWindows, "record gauge fill, three parts (6-pixel ends, 16 high)"},
    // Set 84: the title captions of indexes 0-53.
    {84, 1321, 1005, 1058, kStartup, "title captions 0-53 (232 x 40)"},
    // ---- the gallery's gauge pictures ----
    {230, 1593, 19900, 19904, kSets, "gauge cells 19900-19903 and fort icon 19904 (sample-only: only the gallery's gauge page holds the set)"},
    // ---- end of the gallery's gauge pictures ----
    // Marker frames and the balloon's cards.
    {33, 1380, 497, 505, kSets, "marker frame"},
    {34, 1381, 506, 514, kSets, "marker frame"},
    {35, 1382, 515, 523, kSets, "marker frame"},
    {36, 1383, 524, 532, kSets, "marker frame"},
    {37, 1384, 533, 541, kSets, "marker frame"},
    {38, 1385, 542, 550, kSets, "marker frame"},
    {39, 1386, 551, 559, kSets, "marker frame"},
    {40, 1387, 560, 568, kSets, "marker frame"},
    {41, 1388, 569, 577, kSets, "marker frame"},
    {42, 1389, 578, 586, kSets, "marker frame"},
    {43, 1390, 587, 595, kSets, "marker frame"},
    {52, 1392, 642, 650, kSets, "balloon card box"},
    {59, 1393, 675, 677, kSets, "balloon card bar"},
    {99, 1398, 1162, 1164, kPictureLists, "balloon card plate, three parts (the balloon holds sets 97 and 99)"},
    // Set 85: the regional map's pictures over the whole range 1059-1161 (ids other screens draw
    // stay 1 x 1 until they do), with the list box's buttons and the pictures of sets 86 and 32.
    {85, 1394, 1059, 1064, kRegional, "selection ring frames (44 x 44)"},
    {85, 1394, 1065, 1067, kForcePanels, "technique view frames by technique kind: 3 1065, 4 1066, the others 1067 (144 x 48)"},
    {85, 1394, 1068, 1075, kLists, "the list box's select-all and clear-all buttons (moved here from set 170 by "
                                   "AddRegionalMapPictures; the list box holds sets 83, 85 and 170)"},
    {85, 1394, 1084, 1085, kRegional, "diplomacy marks: the player's cities and a flagged force's (16 x 16)"},
    {85, 1394, 1086, 1086, kSets, "player officer's mark"},
    {85, 1394, 1099, 1099, kStartup, "the lists' check icon again: set 85's range runs over set 32's picture", 32},
    {85, 1394, 1087, 1092, kRegional, "legend pieces: frame 1087, stripes 1088, frame 1089, fill 1090, frame 1091, diamond 1092"},
    {85, 1394, 1094, 1094, kRegional, "selected-city mark (20 x 20)"},
    {85, 1394, 1096, 1096, kRegional, "colour chip (16 x 16); also the district panel's force colour mark, stretched and tinted"},
    // ---- the city and district panels ----
    {85, 1394, 1076, 1079, kCityPanels, "command buttons' looks: normal, hovered, pressed, disabled (64 x 36)"},
    {85, 1394, 1097, 1097, kCityPanels, "the colour mark's frame (24 x 24)"},
    {85, 1394, 1100, 1100, kRegional, "regional map background: the force map's land scaled to 656 x 410"},
    {85, 1394, 1102, 1141, kRegional, "territory shapes of cities 0-39 at their rectangles' sizes"},
    {85, 1394, 1142, 1143, kStartup, "minimap picture (200 x 145) and city mark (8 x 8)"},
    // ---- the version window ----
    {85, 1394, 1146, 1147, kSystemWindow, "the version window's name plate (241 x 32) and maker's mark (124 x 80)"},
    // ---- end of the version window ----
    {85, 1394, 1153, 1160, kRegional, "origin marker frames (24 x 32)"},
    {85, 1394, 1161, 1161, kRegional, "end of the set's range (1 x 1)"},
    // Set 170: the regional map's city icons and foreign army marker (3020-3082).
    {170, 1450, 3020, 3043, kCityPanels, "the technology cards' icons: eight icons from 3020, three apiece (not usable, usable, blocked; 32 x 32)"},
    {170, 1450, 3044, 3047, kCityPanels, "city state icons: plague, good harvest, locusts, flood (58 x 28)"},
    {170, 1450, 3048, 3058, kRegional, "city icons: small 3048-3050, town 3051-3053, city 3054-3056 (plain, hovered, dim), "
                                       "fortress 3057-3058"},
    {170, 1450, 3064, 3064, kRegional, "foreign army marker (24 x 24)"},
    {170, 1450, 3065, 3066, kRegional, "ids other screens draw (1 x 1)"},
    {170, 1450, 3067, 3072, kCityPanels, "the technology cards' backgrounds 3067-3069 (204 x 124) and level bars 3070-3072 (92 x 8): not usable, usable, blocked"},
    {170, 1450, 3073, 3076, kCityPanels, "the technologies' command button: four looks (64 x 36)"},
    // ---- the version window ----
    {170, 1450, 3077, 3078, kSystemWindow, "the version window's title plate (300 x 152) and strip (520 x 24)"},
    {143, 1521, 1165, 1173, kSystemWindow, "the version window's boxes, nine parts (8-pixel corners)"},
    // ---- end of the version window ----
    {170, 1450, 3079, 3079, kCityPanels, "the construction status's row plate (160 x 24)"},
    {170, 1450, 3080, 3081, kCityPanels, "the officer panel's plan rows: usable, not usable (600 x 63)"},
    {170, 1450, 3082, 3082, kCityPanels, "the construction status's mark of an idle facility (40 x 20)"},
    // ---- the city panel's technology page ----
    {171, 1512, 3083, 3091, kCityPanels, "the cards' facility kind icons, not usable (60 x 20; kinds 0-7 at offsets 0-4 and 6-8)"},
    {172, 1513, 3092, 3100, kCityPanels, "the cards' facility kind icons, usable"},
    {173, 1514, 3101, 3109, kCityPanels, "the cards' facility kind icons, blocked"},
    {174, 1515, 3110, 3118, kCityPanels, "the construction status's facility kind icons"},
    {175, 1516, 3119, 3129, kCityPanels, "the cards' digits 0-9 (8 x 16) and separator (12 x 16), not usable"},
    {176, 1517, 3130, 3140, kCityPanels, "the cards' digits and separator, usable"},
    {177, 1519, 3141, 3150, kCityPanels, "the cards' digits, blocked (the separator is 3151, set 178)"},
    {178, 1520, 3151, 3166, kCityPanels, "the construction status's level icons 0-15; 3151, a slashed zero (12 x 16), is also the blocked cards' separator"},
    // ---- end of the city panel's technology page ----
    {74, 1591, 753, 755, kCityPanels, "the panels' title plate, three parts"},
    {51, 1592, 639, 641, kCityPanels, "the construction status bar, three parts (upright)"},
    {86, 1395, 19905, 19905, kSets, "balloon card separator (sample-only id)"},
    // Value inputs.
    {64, 1424, 690, 698, kInputs, "keypad frame"},
    {46, 1420, 614, 618, kInputs, "value panel bar"},
    {48, 1422, 628, 632, kInputs, "value panel bar"},
    {49, 1423, 633, 635, kInputs, "value panel bar"},
    {75, 1425, 756, 758, kInputs, "slider track"},
    {217, 1431, 3741, 3749, kInputs, "pull-down frame"},
    {186, 1428, 3415, 3418, kInputs, "radio marks and end pieces, style 0"},
    {215, 1429, 3713, 3713, kInputs, "number field marker"},
    {216, 1430, 3723, 3723, kInputs, "number field, disabled"},
    // Sets the value inputs hold without drawing from them: one 1 x 1 picture each.
    {2, 1412, 19002, 19002, kInputs, "placeholder"},
    {3, 1413, 19003, 19003, kInputs, "placeholder"},
    {4, 1414, 19004, 19004, kInputs, "placeholder"},
    {5, 1415, 19005, 19005, kInputs, "placeholder"},
    {6, 1416, 19006, 19006, kInputs, "placeholder"},
    {7, 1417, 19007, 19007, kInputs, "placeholder"},
    {8, 1418, 19008, 19008, kInputs, "placeholder"},
    {9, 1419, 19009, 19009, kInputs, "placeholder"},
    // Sets 10-21 are held together (with set 80) by the menus and dialogs that hold sets 6-9;
    // set 14 has its own pictures, the rest are held without drawing from them.
    {10, 1400, 19010, 19010, kInputs, "placeholder"},
    {11, 1401, 19011, 19011, kInputs, "placeholder"},
    {12, 1402, 19012, 19012, kInputs, "placeholder"},
    {13, 1403, 19013, 19013, kInputs, "placeholder"},
    {15, 1404, 19015, 19015, kInputs, "placeholder"},
    {16, 1405, 19016, 19016, kInputs, "placeholder"},
    {17, 1406, 19017, 19017, kInputs, "placeholder"},
    {18, 1407, 19018, 19018, kInputs, "placeholder"},
    {19, 1408, 19019, 19019, kInputs, "placeholder"},
    {20, 1409, 19020, 19020, kInputs, "placeholder"},
    {21, 1410, 19021, 19021, kInputs, "placeholder"},
    {47, 1421, 619, 619, kInputs, "placeholder"},
    {77, 1426, 19077, 19077, kInputs, "placeholder"},
    {78, 1427, 19078, 19078, kInputs, "placeholder"},
    // Set 88: radio marks, the menu, the cards and the title's prompt, the unknown faces.
    {88, 1331, 1218, 1219, kSets, "radio marks"},
    {88, 1331, 1220, 1220, kStartup, "menu hover marker"},
    {88, 1331, 1227, 1242, kStartup, "menu entry skins 1, 2, 4 and 5 (four looks each, 256 x 168)"},
    {88, 1331, 1251, 1254, kStartup, "scenario card skin (four looks, 164 x 116)"},
    {88, 1331, 1270, 1270, kStartup, "ornament line"},
    {88, 1331, 1272, 1273, kSets, "radio end pieces"},
    {88, 1331, 1276, 1276, kStartup, "menu entry frame"},
    {88, 1331, 1278, 1278, kStartup, "card frame"},
    {88, 1331, 1279, 1279, kStartup, "title prompt (436 x 36)"},
    // ---- configuration and screen modes ----
    {88, 1331, 1282, 1287, kStartup, "configuration tab skin (six looks: normal, hovered, selected, selected and "
                                     "hovered, disabled twice; 208 x 48)"},
    // ---- end of configuration and screen modes ----
    // ---- the title's option menu and its collaboration menu ----
    {88, 1331, 1288, 1303, kStartup, "option menu entry skins: promotion 1288, online check 1292, book 1296, "
                                     "configuration 1300 (four looks each, 164 x 116)"},
    {88, 1331, 1308, 1311, kStartup, "option menu entry skin: achievements (four looks, 164 x 116)"},
    // ---- end of the title's option menu and its collaboration menu ----
    {88, 1331, 1317, 1318, kSets, "unknown faces"},
    // ---- the collaboration and promotion pages ----
    {88, 1331, 1319, 1319, kStartup, "the book page's picture (288 x 364)"},
    // ---- end of the collaboration and promotion pages ----
    // The start-up screens' other sets.
    {90, 1453, 1325, 1367, kStartup, "title captions 54-96"},
    {198, 1456, 3578, 3591, kStartup, "title captions 152-165"},
    {95, 1454, 1380, 1388, kStartup, "confirmation plate frame, nine parts"},
    {197, 1455, 3592, 3599, kStartup, "menu entry skins 3 and 0 (four looks each)"},
    {197, 1455, 3600, 3607, kStartup, "collaboration menu entry skins: second page 3600, first page 3604 (four looks each)"},
    {197, 1455, 3608, 3615, kStartup, "scenario scroll buttons (four looks each, 48 x 116)"},
    {197, 1455, 3616, 3616, kStartup, "scenario card mark (36 x 36)"},
    {197, 1455, 3622, 3623, kStartup, "title logo (652 x 384) and bottom line (740 x 40)"},
    {199, 1457, 3632, 3647, kStartup, "scenario card pictures by kind (four looks each)"},
    // ---- the collaboration and promotion pages ----
    // The pages' sets run over each other and over the plan activation window's sets with
    // different pictures: only one page's set is held at a time, and no page is open while the
    // activation window is; where three sets meet, each names the next.
    {223, 1484, 3624, 3631, kStartup, "entry skins: the third collaboration page 3624 (collaboration menu), the "
                                      "collaboration menu 3628 (option menu), four looks each, 164 x 116"},
    {200, 1467, 3652, 3664, kStartup, "the first collaboration page: characters 0-3 at 3652 + 4 i (186 x 262); 3664, "
                                      "also character 3's id, is the page picture (400 x 300)"},
    {200, 1467, 3665, 3669, kStartup, "the first page's character 4 at 3668 (different pictures)", 221},
    {200, 1467, 3670, 3674, kStartup, "the first page's character 5 at 3672 (different pictures)", 220},
    {200, 1467, 3675, 3693, kStartup, "the first page's characters 6-10 at 3676-3692 (different pictures)", 210},
    {200, 1467, 3694, 3696, kStartup, "the first page's character 11 at 3696 (different pictures)", 211},
    {221, 1469, 3665, 3667, kStartup, "the second collaboration page: character 0 at 3665, the page picture 3667"},
    {221, 1469, 3668, 3669, kStartup, "the second page's character 1 at 3669 (different pictures)", 220},
    {220, 1468, 3668, 3684, kStartup, "the third collaboration page: characters 0-4 at 3668 + 4 i, the page picture "
                                      "3673 (different pictures)", 200},
    {231, 1485, 1592, 1595, kStartup, "the mobile-service page's entry pictures (128 x 128; different pictures)", 213},
    // ---- end of the collaboration and promotion pages ----
    {250, 1458, 19500, 19503, kStartup, "save screens' slot skin (four looks, 520 x 60)"},
    {250, 1458, 19504, 19507, kStartup, "save screens' page skin (four looks, 80 x 36)"},
    {250, 1458, 19508, 19510, kStartup, "newest mark, portrait frame, page highlight"},
    // Set 0: the main screen's buttons, panels and frames, with the start map's pictures.
    {0, 1291, 0, 117, kMain, "the main screen: sub-command buttons 0-67, category buttons 68-87, the panels 88-93, the technology states 94-98, the secret-plan panel's gauges 101-103 (16 x 88) and frames 104-106 (120 x 108, clear inside), the secret-plan button 110-113 and the end-turn button 114-117"},
    {0, 1291, 118, 118, kStartup, "start map picture, map kind 0 (308 x 400)"},
    {0, 1291, 125, 148, kMain, "the right panel's and the spectator's buttons"},
    {0, 1291, 156, 156, kStartup, "start map city marker (8 x 8)"},
    {0, 1291, 159, 160, kCity, "the plates' unit-kind badges (20 x 20): production 159 (an arrow on a disc), any other 160; set 30 "
                              "carries 159 alike as the lists' page arrow", 30},
    {0, 1291, 161, 164, kCity, "the plates' remaining-turns digits 161 (ten 12 x 16 cells), the work overlay's frame 162 (100 x 22), "
                              "bar trough 163 and bar 164 (56 x 8)"},
    {0, 1291, 165, 167, kMain, "the left column's indicator by city type, kinds 0-2"},
    {0, 1291, 168, 189, kMain, "set 14's sliced frames' range: the main screen's indicator 168-169, the secret-plan panel's digit strips "
                              "171-173 (240 x 32: ten 24 x 32 cells) and city guide buttons 178-189 are set 0's own "
                              "(168, 169, 171-173, 179 and 180 differ from set 14's sliced frames; set 14 carries the others); the ids it leaves "
                              "empty carry set 14's pictures (AddStartupImageSets)", 14},
    {0, 1291, 190, 194, kCity, "the plates' name plates 190-193 (72 x 28: plain, level 5, the dialog kinds plain and level 5) and building "
                              "icon 194 (52 x 40); set 14's sliced frames 191 and 194 lie under them, different pictures; set 14 carries 190, "
                              "192 and 193 alike", 14},
    {0, 1291, 195, 199, kCity, "the plates' level-5 building icon 195, kind captions 196 (bright) and 197 (dim) (48 x 198: one 18-pixel row a "
                              "kind at 0, 18, 36, 54, 72, 108, 126, 162 and 180 for none), ability icons 198 (32 x 64: four quarters) and "
                              "ability digits 199 (ten 12 x 16 cells)"},
    {0, 1291, 200, 200, kMain, "the badge overlay 200 (also the plates' face mask)"},
    {0, 1291, 201, 201, kCity, "the work overlay's month digits (ten 10 x 14 cells)"},
    {0, 1291, 202, 202, kMain, "the command frame 202"},
    {0, 1291, 203, 211, kCity, "the strips' facility icons of kinds 0-7 at 203-207 and 209-211 (64 x 64; 208 unused, 1 x 1)"},
    {0, 1291, 229, 268, kStartup, "city shapes 0-39"},
    // ---- the city selection map ----
    {0, 1291, 221, 221, kStartup, "the city selection map's hover ring (14 x 14)"},
    {0, 1291, 222, 228, kStartup, "the city selection map's current-city marker 222 and its animation 223-228 (20 x 20, seven steps)"},
    // ---- end of the city selection map ----
    // The main screen's other sets.
    {179, 1292, 3167, 3216, kMain, "the main screen's command buttons 3167-3182, the city fan 3183-3206, the view-mode tabs 3207-3212 and the stratagem button 3213"},
    // ---- the city selection map ----
    {179, 1292, 3217, 3217, kStartup, "the city selection map's land picture (312 x 316)"},
    // ---- end of the city selection map ----
    {179, 1292, 3218, 3220, kMain, "spare 3218-3219 (1 x 1) and the indicator 3220"},
    {179, 1292, 3221, 3294, kCity, "the city technology markers (84 x 28): technology t at 3221 + 2 t not usable, 3222 + 2 t usable"},
    {179, 1292, 3295, 3297, kMain, "spare (1 x 1)"},
    {179, 1292, 3298, 3300, kMain, "the secret-plan panel's name strips (80 x 300: 15 rows of 20, normal, hovered, the rest)"},
    {179, 1292, 3301, 3303, kMain, "spare (1 x 1)"},
    {179, 1292, 3304, 3312, kCity, "the plates' level bars of base levels 0-5 3304-3309 (44 x 8), the lost-level pip 3310 (12 x 8), the "
                                   "plan's lowering mark 3311 and the notice glow 3312 (84 x 28)"},
    {147, 1461, 2065, 2066, kCity, "the city technology markers' frames (84 x 28): the marker's 2065, the plan's 2066"},
    {1, 1302, 3313, 3383, kMain, "the force map: focus marker 3313-3320, plates 3321-3322 and 3339-3340, castle icons 3323-3338, badge overlay and frames 3341-3343, territory masks 3344-3383"},
    {180, 1293, 301, 313, kMain, "the force map's corner plate 301 and the foreign tribes' figure frames 302-313"},
    {181, 1294, 3384, 3386, kMain, "the city fan's three-part frame"},
    // The event scene: the event map's markers and city areas, the map animations.
    {140, 1340, 2333, 2333, kEvents, "event map marker base (84 x 44)"},
    {140, 1340, 2334, 2334, kEvents, "event map marker strip (nine frames of 44 x 36 side by side)"},
    {140, 1340, 2335, 2337, kEvents, "spare ids (1 x 1)"},
    {140, 1340, 2338, 2377, kEvents, "event map city areas 0-39, light grey, at their rectangles' sizes"},
    {141, 1341, 1412, 1504, kEvents, "map animations: flames, smoke, dust, a burst, arrows, a storm cloud, banners, a dust trail, rain, "
                                     "a smoke plume, fires, a sweep and a whirl, at their kinds' sizes"},
    {141, 1341, 1505, 1505, kEvents, "the whirl's last image: set 141's range runs over set 97's first ability icon, a different "
                                     "picture (the scene builds its animations while set 141 answers)", 97},
    // The picture lists: the buttons' state frames, set 97's cities, facility kinds, marks
    // and ability icons, the tribe-reach mark, the rank marks, the cards' and parts' frames,
    // the collaboration pictures.
    {22, 1488, 410, 418, kPictureLists, "picture button frame, normal (nine parts, clear inside)"},
    {23, 1489, 419, 427, kPictureLists, "picture button frame, hovered"},
    {24, 1490, 428, 436, kPictureLists, "picture button frame, selected"},
    {25, 1491, 437, 445, kPictureLists, "picture button frame, selected and hovered"},
    {26, 1492, 446, 454, kPictureLists, "picture button frame, plain"},
    {97, 1396, 1398, 1402, kPictureLists, "city pictures by city type 0-4 (96 x 96)"},
    {97, 1396, 1403, 1410, kPictureLists, "facility kinds 0-7 (88 x 88)"},
    {97, 1396, 1411, 1411, kPictureLists, "spare (1 x 1)"},
    {97, 1396, 1412, 1429, kPictureLists, "set 141's map animations again, carried alike: set 97's range runs over them", 141},
    {97, 1396, 1430, 1431, kCity, "the technology texts' inline arrows up 1430 and down 1431 (16 x 16); set 141's map animations lie under "
                                  "them, different pictures (each screen builds its pictures while its own set answers)", 141},
    {97, 1396, 1432, 1437, kPictureLists, "set 141's map animations again, carried alike", 141},
    {97, 1396, 1438, 1476, kCity, "skill icons (32 x 16): 1438 no skill, lit 1439-1457 and unlit 1458-1476 for skills 0-19 (12 and 13 share "
                                  "one); set 141's map animations lie under them, different pictures", 141},
    {97, 1396, 1477, 1492, kPictureLists, "officer marks (50 x 18): alliance 1477, holds the target's city 1478, truce 1479, both in the "
                                          "coalition 1480, coalition against him 1481 and against the target 1482, at work in a facility of "
                                          "kind 0-7 1483-1490, stipend above 1491 and below 1492 its target; set 141's rising fire lies "
                                          "under them, a different picture (each screen builds its pictures while its own set answers)", 141},
    {97, 1396, 1493, 1498, kPictureLists, "set 141's map animations again, carried alike", 141},
    {97, 1396, 1499, 1501, kCity, "the technology buttons' frames (216 x 72): frame kind 3 1499, kind 4 1500, others 1501; set 141's map "
                                  "animations lie under them, different pictures", 141},
    {97, 1396, 1502, 1504, kPictureLists, "set 141's map animations again, carried alike", 141},
    {97, 1396, 1505, 1505, kPictureLists, "first ability icon (24 x 24); set 141's last whirl image lies under it, a different picture", 141},
    {97, 1396, 1506, 1507, kPictureLists, "ability icons (24 x 24)"},
    {97, 1396, 1508, 1509, kPictureLists, "spare (1 x 1)"},
    {97, 1396, 1510, 1511, kCity, "the technology buttons' level marks (12 x 12): missing 1510, reached 1511"},
    {186, 1428, 3443, 3443, kPictureLists, "foreign tribe reach mark (66 x 18)"},
    {186, 1428, 3442, 3442, kForcePanels, "the unit cards' treasure mark (50 x 18)"},
    {186, 1428, 3434, 3441, kCity, "a reached but lowered level mark 3434 (12 x 12), the level stars 3435-3439 (32 x 8; 3439 also every place "
                                   "at level 5), the lost level's star 3440 and the construction strip's city panel 3441 (188 x 364)"},
    // ---- the talent screens ----
    {185, 1465, 3389, 3397, kTalent, "talent cards' frame, nine parts (gold rim on dark wood)"},
    {183, 1452, 3398, 3402, kTalent, "facility pictures of the talent discovery's buttons, kinds 2, 7, 4, 0, 5 (148 x 160)"},
    {187, 1499, 3406, 3414, kTalent, "talent training cards' title plate, nine parts"},
    {186, 1428, 3419, 3424, kTalent, "region pictures 0-5 of the expedition's cards (300 x 160: landscape and name)"},
    // ---- end of the talent screens ----
    // ---- the negotiation dialogs ----
    {186, 1428, 3425, 3426, kNegotiationPlates, "the negotiation dialogs' corner plates over the portraits, left and right (100 x 36)"},
    {186, 1428, 3427, 3427, kNegotiationPlates, "the request step's warning plate (240 x 40: a warning mark and the word)"},
    // ---- end of the negotiation dialogs ----
    // ---- the negotiation dialogs' button frames ----
    {187, 1499, 3403, 3405, kNegotiation, "the negotiation's content and deal button frames: normal, hovered, pressed (150 x 64)"},
    // ---- end of the negotiation dialogs' button frames ----
    // The city view's strips.
    {104, 1462, 1644, 1652, kCity, "the strips' frame, nine parts (24-pixel corners)"},
    {106, 1463, 1654, 1654, kCity, "the posting strip's facility panel (188 x 422)"},
    {155, 1464, 2696, 2698, kCity, "the construction strip's button backdrop, three parts (112 high)"},
    {113, 1493, 1782, 1786, kPictureLists, "rank marks (156 x 64): ranks 1, 2, 3, 4-99 and from 100"},
    {114, 1494, 1890, 1898, kPictureLists, "online cards' hover frame, nine parts"},
    {224, 1495, 3985, 3993, kPictureLists, "card parts frame, normal (nine parts, clear inside)"},
    {225, 1496, 3994, 4002, kPictureLists, "card parts frame, hovered"},
    {226, 1497, 4003, 4011, kPictureLists, "card parts frame, selected"},
    {227, 1498, 4012, 4020, kPictureLists, "card parts frame, selected and hovered"},
    {228, 1501, 4021, 4029, kPictureLists, "card parts frame, disabled"},
    {252, 1502, 19600, 19611, kPictureLists, "collaboration pictures 0-11 (186 x 262, numbered; the sample's own ids)"},
    // The secret plans: the 60 plan pictures (set 213; not the picture resources of the same
    // numbers, resource 1556 is an event picture).
    {213, 1473, 1555, 1614, kPlans, "plan pictures 0-59 (240 x 324), each lettering its name over its kind's colour"},
    // The plan activation window.
    {210, 1470, 3675, 3684, kPlans, "activation window: outcome strip 3675, counter roll pieces 3676-3680, pieces 3681-3684 "
                                    "(the third collaboration page's set runs over them, different pictures)", 220},
    {210, 1470, 3685, 3693, kPlans, "activation window: rate gauge 3685 and its cell 3686, result stamps 3687-3690 (624 x 120), "
                                    "wide strip 3691, name plates 3692 and 3693"},
    {211, 1471, 3694, 3699, kPlans, "activation window: backdrop band 3694, strips 3695-3697, roll band 3698, plan banners 3699 "
                                    "(15 rows of 624 x 120)"},
    {212, 1472, 3700, 3708, kPlans, "activation window: framed backdrop, nine parts"},
    // The battle screen (tools/resources/battle/BattleImageSets.cpp); ids without a row's picture
    // inside a set's range are clear 1 x 1 pictures.
    // ---- battle steps ----
    {157, 1587, 2700, 2706, kBattleSteps, "end reason pictures of reasons 0-6 (640 x 120: the reason's words on a dark plate "
                                          "with gold rules; reason 4 shows 3862, 2704 is a shorter look of it)"},
    // ---- end of battle steps ----
    // ---- battle panels ----
    {157, 1587, 2707, 2720, kBattlePanels, "tactic gauge: background 2707 (340 x 24), pip 2708 (20 x 12), light levels 2709-2711 "
                                           "(340 x 26), pip flashes falling 2712-2715 and rising 2717-2720, light mask 2716 "
                                           "(692 x 28, clear over columns 79-373)"},
    {157, 1587, 2721, 2721, kBattlePanels, "spare (1 x 1)"},
    // ---- battle command windows ----
    {157, 1587, 2722, 2725, kBattleCommand, "command window next-army button (40 x 40, round: normal, hovered, pressed, disabled)"},
    // ---- end of battle command windows ----
    {157, 1587, 2726, 2729, kBattlePanels, "spare (1 x 1)"},
    // ---- mini map window ----
    {157, 1587, 2730, 2733, kBattleWindows, "mini map window function button (64 x 44, four looks: three bars)"},
    // ---- end of mini map window ----
    // ---- battle command windows ----
    {157, 1587, 2734, 2736, kBattleCommand, "command window number button strips, normal, hovered, pressed (122 x 104: left cap "
                                            "x 0-31 with the digit's tab, middle piece x 32-89, right cap x 90-121; clear inside)"},
    {157, 1587, 2737, 2737, kBattleCommand, "command window plan button without a plan (120 x 108)"},
    // ---- end of battle command windows ----
    {157, 1587, 2738, 2741, kBattlePanels, "spare (1 x 1)"},
    // ---- battle command windows ----
    {157, 1587, 2742, 2746, kBattleCommand, "command window delegation button (40 x 40, round: normal, hovered, down, down "
                                            "hovered, disabled)"},
    // ---- end of battle command windows ----
    // ---- end of battle panels ----
    // ---- battle windows ----
    {157, 1587, 2747, 2775, kBattleWindows, "totals window buttons (four looks each: normal, hovered, pressed, disabled): speed "
                                            "displays 2747-2750, 2755-2757, 2770-2775 (52 x 26, pips of the speed), slower 2751-2754, "
                                            "resume 2758-2761, faster 2762-2765, pause 2766-2769 (36 x 26)"},
    // ---- end of battle windows ----
    {157, 1587, 2776, 2780, kBattleSteps, "spare (1 x 1)"},
    // ---- mini map window ----
    {157, 1587, 2781, 2784, kBattleWindows, "mini map window zoom out button (64 x 44, four looks: a minus in a lens)"},
    {157, 1587, 2785, 2788, kBattleWindows, "spare (1 x 1)"},
    {157, 1587, 2789, 2800, kBattleWindows, "mini map window action buttons (64 x 44, four looks each): general retreat 2789-2792, "
                                            "back and the online action 2793-2796, skip 2797-2800"},
    // ---- end of mini map window ----
    // ---- battle cards ----
    {157, 1587, 2801, 2804, kBattle, "unit card tactic panel pictures (64 x 40: normal, hovered, pressed, disabled)"},
    // ---- mini map window ----
    {157, 1587, 2805, 2808, kBattleWindows, "mini map window zoom in button (64 x 44, four looks: a plus in a lens)"},
    // ---- end of mini map window ----
    {157, 1587, 2809, 2854, kBattle, "spare (1 x 1)"},
    // ---- battle command windows ----
    {157, 1587, 2855, 2855, kBattleCommand, "compact command window plan button, every state (92 x 84)"},
    // ---- end of battle command windows ----
    {157, 1587, 2856, 2856, kBattle, "spare (1 x 1)"},
    // ---- end of battle cards ----
    // ---- battle panels ----
    {157, 1587, 2857, 2857, kBattlePanels, "tactic gauge held markers (16 x 6: full window's at the left half, compact's at the right)"},
    {157, 1587, 2858, 2859, kBattle, "spare (1 x 1)"},
    // ---- end of battle panels ----
    {157, 1587, 2860, 2860, kBattle, "mini map unit dots (29 x 5: 5 x 5 cells at x 0, 8, 16, 24 for unit colours 0, 2, 1, 3)"},
    // ---- battle cards ----
    {157, 1587, 2861, 2861, kBattle, "spare (1 x 1)"},
    // ---- battle windows ----
    {157, 1587, 2862, 2862, kBattleWindows, "unit focus window status icon (20 x 16)"},
    // ---- end of battle windows ----
    {157, 1587, 2863, 2863, kBattle, "unit card troop icon frame (21 x 21, clear inside)"},
    // ---- battle command windows ----
    {157, 1587, 2864, 2864, kBattleCommand, "order icon: a gate of the player's side (20 x 16)"},
    // ---- end of battle command windows ----
    // ---- battle windows ----
    {157, 1587, 2865, 2865, kBattleWindows, "unit focus window status icon (20 x 16)"},
    // ---- battle command windows ----
    {157, 1587, 2866, 2869, kBattleCommand, "order icons (20 x 16): melee 2866, a camp or fort 2867 and a gate 2868 of a side "
                                            "the player does not command, moved 2869"},
    // ---- end of battle command windows ----
    {157, 1587, 2870, 2870, kBattleWindows, "unit focus window status icon (20 x 16)"},
    // ---- battle command windows ----
    {157, 1587, 2871, 2871, kBattleCommand, "order icon: a lone leader (20 x 16)"},
    // ---- end of battle command windows ----
    {157, 1587, 2872, 2873, kBattleWindows, "unit focus window status icons (20 x 16)"},
    // ---- battle command windows ----
    {157, 1587, 2874, 2874, kBattleCommand, "order icon: another target (20 x 16)"},
    // ---- end of battle command windows ----
    {157, 1587, 2875, 2875, kBattleWindows, "unit focus window status icon (20 x 16)"},
    // ---- end of battle windows ----
    {157, 1587, 2876, 2895, kBattle, "stat icons (24 x 24: ten values, 2k rising, 2k + 1 sinking)"},
    // ---- end of battle cards ----
    {157, 1587, 2896, 2897, kBattle, "side markers (24 x 24)"},
    // ---- battle cards ----
    {157, 1587, 2898, 2900, kBattle, "spare (1 x 1)"},
    // ---- battle council ----
    {157, 1587, 2901, 2901, kCouncil, "council unit card label plate (52 x 20)"},
    // ---- end of battle council ----
    {157, 1587, 2902, 2903, kBattle, "spare (1 x 1)"},
    {157, 1587, 2904, 2904, kBattle, "unit card plate (56 x 72)"},
    // ---- end of battle cards ----
    {157, 1587, 2905, 2905, kBattle, "focus window target mark (32 x 32)"},
    // ---- battle command windows ----
    {157, 1587, 2906, 2906, kBattleCommand, "number button digits (200 x 16: ten opaque 20 x 16 cells, cell n the key 1-9, 0)"},
    {157, 1587, 2907, 2910, kBattleCommand, "plan button charge bars: frame 2907 and fill 2908 (120 x 108), compact frame 2909 "
                                            "and fill 2910 (92 x 84); the fill lights rows 7 to h - 7"},
    // ---- end of battle command windows ----
    // ---- battle windows ----
    {157, 1587, 2911, 2911, kBattleWindows, "totals window background (400 x 140: clock dial, name places, bar troughs, number wells)"},
    // ---- end of battle windows ----
    // ---- mini map window ----
    {157, 1587, 2912, 2912, kBattleWindows, "mini map window background (260 x 280: the picture's well at (44, 29), the button row)"},
    // ---- end of mini map window ----
    {157, 1587, 2913, 2913, kBattle, "focus window face frame (32 x 32, clear inside)"},
    {157, 1587, 2914, 2914, kBattle, "side marker (24 x 24)"},
    {157, 1587, 2915, 2915, kBattle, "status cells (120 x 16: six 20 x 16 cells, the morale icon at x 100)"},
    {157, 1587, 2916, 2916, kBattle, "spare (1 x 1)"},
    {157, 1587, 2917, 2917, kBattle, "pause sprite (240 x 72)"},
    {157, 1587, 2918, 2918, kBattle, "object bar cell (4 x 8)"},
    {157, 1587, 2919, 2919, kBattle, "object bar frame (132 x 16)"},
    {157, 1587, 2920, 2920, kBattle, "gate bar cell once a small fort fell (4 x 8)"},
    // ---- battle steps ----
    {157, 1587, 2921, 2921, kBattleSteps, "the resumption picture (360 x 120, \"再開\")"},
    // ---- end of battle steps ----
    // ---- battle panels ----
    {157, 1587, 2922, 2922, kBattle, "the delegation menu (340 x 236): the captions 移動, 戦法, 秘策, 一騎討ち in its four rows (the switches of moves and attacks, tactics, secret plan, single combats)"},
    {157, 1587, 2923, 2954, kBattlePanels, "tactic gauge bursts (64 x 28): row 1 falling 2923-2928, row 2 falling 2929-2938, "
                                           "rising 16 further (2939-2954)"},
    // ---- end of battle panels ----
    {157, 1587, 2955, 2956, kBattle, "side markers (24 x 24)"},
    {157, 1587, 2957, 2957, kBattle, "mini map view corners (36 x 36: 12 x 12 marks at (0, 0), (24, 0), (0, 24), (24, 24))"},
    // ---- battle cards ----
    {157, 1587, 2958, 2961, kBattle, "unit card side banners (10 x 28: colours 0-2, then any other)"},
    // ---- battle windows ----
    {157, 1587, 2962, 2962, kBattleWindows, "totals window bar cell of the player's side (6 x 18)"},
    {157, 1587, 2963, 2963, kBattleWindows, "spare (1 x 1)"},
    {157, 1587, 2964, 2964, kBattleWindows, "totals window bar cell of the other side (6 x 18)"},
    // ---- end of battle windows ----
    {157, 1587, 2965, 2967, kBattle, "spare (1 x 1)"},
    // ---- end of battle cards ----
    {157, 1587, 2968, 2969, kBattle, "route markers: destination 2968 (24 x 24), waypoint 2969 (16 x 16)"},
    {157, 1587, 2970, 2973, kBattle, "focus window frames of image groups 0-3 (106 x 40, the leash dot's 2 x 2 cell at (64, 4))"},
    {157, 1587, 2974, 2974, kBattle, "tactic mark (24 x 24)"},
    // ---- battle windows ----
    {157, 1587, 2975, 2982, kBattleWindows, "mini map window pop-up and online zoom buttons (64 x 44, four looks each, blue): "
                                            "zoom out 2975-2978, zoom in 2979-2982"},
    {157, 1587, 2983, 2983, kBattleWindows, "totals window background of online battles (400 x 140, blue edge)"},
    // ---- end of battle windows ----
    // ---- battle command windows ----
    {195, 1589, 3821, 3822, kBattleCommand, "unit focus window status icon 3821 and the order icon of a unit in a fort 3822 "
                                            "(20 x 16)"},
    {195, 1589, 3823, 3823, kBattleCommand, "spare (1 x 1)"},
    // ---- end of battle command windows ----
    {195, 1589, 3824, 3824, kBattle, "side marker (24 x 24)"},
    {195, 1589, 3825, 3839, kBattle, "spare (1 x 1)"},
    {195, 1589, 3840, 3855, kForcePanels, "set 196's pictures again, carried alike, up to the troop icon sheet 3855 whose top row "
                                          "the unit cards cut their troop-type icons from (20 x 20 cells side by side)", 196},
    {196, 1588, 3840, 3843, kBattle, "fort defender emblems B of image groups 0, 2, 1, 3 (12 x 12)"},
    {196, 1588, 3844, 3847, kBattle, "fort defender emblems A of image groups 0, 2, 1, 3 (20 x 20)"},
    {196, 1588, 3848, 3848, kBattle, "spare (1 x 1)"},
    // ---- battle council ----
    {196, 1588, 3849, 3849, kCouncil, "council mark between the strategists (52 x 40)"},
    // ---- end of battle council ----
    {196, 1588, 3850, 3850, kBattle, "spare (1 x 1)"},
    {196, 1588, 3851, 3851, kBattle, "mini map object cells (320 x 20: sixteen 20 x 20 cells; the broken fort of colour 2 at x 300)"},
    // ---- battle windows ----
    {196, 1588, 3852, 3854, kBattleWindows, "unit focus window mode status icons: modes 1, 2, others (20 x 16)"},
    // ---- end of battle windows ----
    {196, 1588, 3855, 3856, kBattle, "troop icon sheets: 3855 20 x 20 cells, 3856 16 x 16 cells (18 columns x 4 rows)"},
    // ---- battle panels ----
    // ---- battle command windows ----
    {196, 1588, 3857, 3858, kBattleCommand, "command window backgrounds: full 3857 (536 x 155, drawn 19 rows down the window), "
                                            "compact 3858 (512 x 112, 4 rows down)"},
    // ---- end of battle command windows ----
    {196, 1588, 3859, 3859, kBattlePanels, "tactic gauge fort marker (24 x 10: full window's at the left half, compact's at the right)"},
    {196, 1588, 3860, 3860, kBattle, "spare (1 x 1)"},
    {214, 1474, 3775, 3820, kBattlePanels, "information panels: fort headers 3775-3776, focus window labels 3777, 3778, 3780, "
                                           "3781 (28 x 16), siege mark 3779, point headers 3782-3787, headquarters headers "
                                           "3788-3789 (130 x 22), backgrounds 3790-3794, cells 3795-3820"},
    // ---- end of battle panels ----
    {196, 1588, 3861, 3861, kBattle, "focus window banners (224 x 20: normal at x 0, 112, 56, 168 for groups 0-3, flash 28 on)"},
    // ---- battle cards ----
    // ---- battle steps ----
    {196, 1588, 3862, 3862, kBattleSteps, "end reason 4's picture (640 x 120, the defender withdrew)"},
    // ---- end of battle steps ----
    // ---- battle council ----
    {196, 1588, 3863, 3864, kCouncil, "council combo markers: unit card 3863 (96 x 110), strategist 3864 (48 x 60)"},
    {207, 171, 3976, 3984, kCouncil, "council battlefield thumbnail frame, nine parts (12 x 12 corners, clear inside)"},
    // ---- end of battle council ----
    // ---- battle windows ----
    {196, 1588, 3865, 3865, kBattleWindows, "unit focus window status icon (20 x 16)"},
    // ---- end of battle windows ----
    // ---- battle command windows ----
    {196, 1588, 3866, 3867, kBattleCommand, "plan marker strips, 15 frames stacked: full 3866 (100 x 1350, 90-high frames), "
                                            "compact 3867 (76 x 1020, 68-high frames)"},
    // ---- end of battle command windows ----
    {196, 1588, 3868, 3868, kBattle, "tactic icon sheet (320 x 1024: 8 columns x 32 rows of 40 x 32, tactic id / 32 the column, id mod 32 the row)"},
    // ---- battle command windows ----
    {196, 1588, 3869, 3888, kBattleCommand, "plan buttons of kinds 30-34, four looks each (120 x 108)"},
    {196, 1588, 3889, 3893, kBattleCommand, "command window display-style toggle (65 x 52: off, off hovered, on, on hovered, "
                                            "disabled; clear over the top 12 rows)"},
    // ---- end of battle command windows ----
    // ---- end of battle cards ----
    // ---- battle command windows ----
    {139, 1590, 2292, 2331, kBattleCommand, "plan buttons of kinds 10-19, four looks each: normal, hovered, pressed, disabled "
                                            "(120 x 108)"},
    // ---- end of battle command windows ----
    // ---- duel window ----
    {87, 1530, 1174, 1174, kDuelWindow, "the duel's life bar (640 x 10, red)"},
    {87, 1530, 1175, 1175, kDuelWindow, "the life bar's background (640 x 10, blue)"},
    {87, 1530, 1176, 1176, kDuelWindow, "the choosing countdown (280 x 8, gold)"},
    {87, 1530, 1177, 1177, kDuelWindow, "the wide band behind the duel window (1280 x 448)"},
    {87, 1530, 1178, 1180, kDuelWindow, "spare (1 x 1)"},
    {87, 1530, 1181, 1195, kDuelWindow, "the duel cards of kinds 0 (red, a sword) 1181, 1 (blue, a shield) 1186 and 2 (green, a bow) 1191: "
                                        "normal, hovered, pressed, disabled (60 x 76) and the play panel's picture (64 x 76)"},
    {87, 1530, 1196, 1199, kDuelWindow, "spare (1 x 1)"},
    {87, 1530, 1200, 1200, kDuelWindow, "set 229's list title carried alike", 229},
    {87, 1530, 1201, 1205, kDuelWindow, "spare (1 x 1)"},
    {87, 1530, 1206, 1206, kDuelWindow, "the blank card (60 x 76, its back)"},
    {87, 1530, 1207, 1210, kDuelWindow, "the marks over the opponent's cards (40 x 40): a cross 1207, a triangle 1208, a ring 1209, a double ring 1210"},
    {87, 1530, 1211, 1211, kDuelWindow, "the round number's label (52 x 24)"},
    {87, 1530, 1212, 1212, kDuelWindow, "the life bar's travelling glow (98 x 94)"},
    {87, 1530, 1213, 1217, kDuelWindow, "the round numbers 1-5 (28 x 24)"},
    {208, 1531, 3894, 3894, kDuelWindow, "the life bar's centre mark (12 x 16)"},
    {208, 1531, 3895, 3896, kDuelWindow, "the life bar's scale ticks (4 x 12): short 3895, long 3896"},
    {208, 1531, 3897, 3900, kDuelWindow, "the duel window's panels: side A's lower 3897 (508 x 114), side B's lower 3898 (432 x 114), "
                                         "side A's online lower 3899 (508 x 114), the upper 3900 (680 x 96)"},
    {208, 1531, 3901, 3906, kDuelWindow, "the kind lamps (24 x 24), lit and base per kind: 3901/3902, 3903/3904, 3905/3906"},
    {208, 1531, 3910, 3910, kDuelWindow, "spare (1 x 1); 3907-3909 are the short duel scene's (below)"},
    {208, 1531, 3911, 3922, kDuelWindow, "the strike 3911 (a burst) and counter 3917 (a turning arrow) buttons (64 x 58): normal, hovered, "
                                         "pressed, disabled, inactive, inactive disabled (the last also side B's move place)"},
    {208, 1531, 3923, 3925, kDuelWindow, "the three-kinds bonus lamps (24 x 24, gold)"},
    {82, 172, 807, 815, kDuelWindow, "the duel's movie area frame, nine parts (12 x 12 corners, clear inside)"},
    // ---- end of duel window ----
    // ---- battle effects ----
    {206, 1596, 3931, 3931, kBattle, "the cut-in banners' first panel (560 x 72, red sash at the left)"},
    {206, 1596, 3932, 3938, kBattle, "spare (1 x 1)"},
    {206, 1596, 3939, 3939, kBattle, "the cut-in banners' second panel (560 x 72, blue sash at the right)"},
    // ---- end of battle effects ----
    // ---- battle steps ----
    // The battle presentation steps' cut-ins (tools/resources/battle/BattleStepArt.cpp).
    {124, 150, 1941, 1949, kBattleSteps, "small tactic panel frame of a side played here, nine parts (16-pixel corners, blue rim)"},
    {125, 151, 1950, 1958, kBattleSteps, "small tactic panel frame of any other side, nine parts (16-pixel corners, red rim)"},
    {126, 152, 1959, 1967, kBattleSteps, "small tactic panel face frame, nine parts (8-pixel corners, gold rim, clear inside)"},
    {128, 153, 1969, 1969, kBattleSteps, "victory title (560 x 280)"},
    {128, 153, 1970, 1993, kBattleSteps, "victory strokes: the title's parts inside the 24 stroke rectangles"},
    {129, 154, 1994, 1994, kBattleSteps, "defeat title (520 x 200)"},
    {130, 155, 1998, 1998, kBattleSteps, "tactic band light (1280 x 448, clear but for slanted light strips)"},
    {131, 156, 1999, 2002, kBattleSteps, "death: closing title 1999 (480 x 180), falling banner 2000 (160 x 240), rising light "
                                          "2001 (48 x 48), band 2002 (1280 x 448)"},
    {132, 157, 2003, 2003, kBattleSteps, "capture stamp (320 x 200, a red seal)"},
    {133, 158, 2004, 2004, kBattleSteps, "opening title (560 x 200)"},
    {134, 159, 2005, 2007, kBattleSteps, "retreat title halves 2005 and 2006 (200 x 200), band 2007 (1280 x 448)"},
    {135, 160, 2382, 2382, kBattleSteps, "draw title (520 x 200)"},
    {136, 161, 2383, 2384, kBattleSteps, "officer banner name plates (300 x 80): the player's side 2383 (blue), the other 2384 (red)"},
    // ---- battle windows ----
    {137, 162, 2385, 2392, kBattleWindows, "unit focus window labels: leadership, war, intelligence, attack, defence, siege "
                                            "(28 x 16), tactic value 2391 (56 x 16), target 2392 (32 x 16)"},
    // ---- battle command windows ----
    {137, 162, 2393, 2407, kBattleCommand, "plan info panel pictures (150 x 28): 2383 + kind for kinds 10-19, 2373 + kind for "
                                            "kinds 30-34"},
    // ---- end of battle command windows ----
    {137, 162, 2408, 2427, kBattleWindows, "unit focus window battle skill cells (36 x 16): 2408 + 2k the leader has skill 10 + k, "
                                            "2409 + 2k he lacks it"},
    {137, 162, 2428, 2508, kBattleWindows, "unit focus window tactic names 2428 + tactic id (76 x 16)"},
    // ---- end of battle windows ----
    {137, 162, 2509, 2589, kBattleSteps, "small tactic panel pictures 2509 + tactic id (180 x 36)"},
    // ---- battle windows ----
    {137, 162, 2590, 2610, kBattleWindows, "unit focus window troop kinds 2590 + kind (42 x 16) and modes 2608 + mode "
                                            "(28 x 16): close combat, missiles, missiles at a target"},
    // ---- end of battle windows ----
    {kPictureResourceRow, -1, 420, 439, "MakeBattleStepPictures", "tactic band pictures (1280 x 448): 420 + 2k the player's side, 421 + 2k "
                                                      "the other side (mirrored), tactic category k"},
    {kPictureResourceRow, -1, 440, 446, "MakeBattleStepPictures", "cut-in bands and lights: capture 440, death light 441 (1280 x 900), defeat "
                                                      "442, draw 443, victory 444, retreat light 445 (1500 x 448), opening 446"},
    // ---- end of battle steps ----
    // ---- duel presentation ----
    // The duel's pictures (tools/resources/battle/DuelSceneArt.cpp).
    {130, 155, 1995, 1996, kDuelScene, "short duel scene's nameplate frames (380 x 80): side A's 1995 (blue), side B's 1996 (red)"},
    {130, 155, 1997, 1997, kDuelScene, "spare (1 x 1)"},
    {208, 1531, 3907, 3909, kDuelScene, "short duel scene's banner 3907 (800 x 120, a red sash, 一騎), panel 3908 (1280 x 540 "
                                        "lacquer, gold rules, two portrait wells), emblem 3909 (130 x 130, a ring and crossed blades)"},
    {209, 164, 3926, 3927, kDuelScene, "short duel scene's war label frame 3926 (200 x 44) and title plate 3927 (800 x 44)"},
    // ---- deployment scene ----
    // The deployment scene's pictures (tools/resources/battle/DeploymentArt.cpp).
    {189, 165, 3450, 3458, kDeployment, "deployment overview's map frame, nine parts (16-pixel corners: ink, gold and ink rims)"},
    {190, 166, 3459, 3461, kDeployment, "deployment unit row frame, three parts (12-pixel caps, slate blue)"},
    {191, 167, 3462, 3464, kDeployment, "deployment unit row frame of a reinforcement, three parts (moss green)"},
    {192, 168, 3465, 3473, kDeployment, "deployment position panel frame, nine parts (10-pixel corners, steel rim)"},
    {193, 169, 3474, 3482, kDeployment, "deployment position panel frame hovered, nine parts (gold rim)"},
    {194, 170, 3483, 3488, kDeployment, "deployment marker gauge: bars 3483 (keeps, camps not swapped; amber) and 3484 (the others; green), "
                                        "38 x 10; 3485, 3486 spare; background 3487 (60 x 20); digits 3488 (80 x 14, cells 8 x 14)"},
    {194, 170, 3489, 3507, kDeployment, "deployment legend icons (32 x 32) and marker images, own side then the other: "
                                        "watchtower 3489 / strip 3491, battery 3493 / 3495, storehouse 3497 / 3499, keep strip "
                                        "3501 (strips 72 x 38), camp icon 3503, camp marker 3505, no-side marker 3507 (32 x 32)"},
    {194, 170, 3508, 3528, kDeployment, "deployment marker frames (72 x 64): camps 3508-3513, 3514-3516 spare, no side "
                                        "3517-3518, posts 3519-3524, keeps 3525-3527; extra legend line 3528 (160 x 32)"},
    // ---- end of deployment scene ----
    {kPictureResourceRow, -1, 452, 467, "MakeDuelPictures", "duel pictures by the leaders' pair (320 x 180, shown at 640 x 360): "
                                                         "452 + 4 x pair + still 0, side B won 1, side A won 2, draw 3"},
    {kPictureResourceRow, -1, 672, 672, "MakeDuelPictures", "the duel help (780 x 572: three cards of a kind, the moves, the lamps)"},
    // ---- end of duel presentation ----
    // Picture resources of the battle.
    {kPictureResourceRow, -1, 4, 4, "BuildBattleShadows", "the five figure shadows (56 x 24, 80 x 32, 104 x 40, 128 x 48, 40 x 20)"},
    {kPictureResourceRow, -1, 110, 113, kResources, "the secret-plan button's plain pieces (120 x 108): set 0's images 110-113 carried alike"},
    {kPictureResourceRow, -1, 129, 129, kResources, "the program's cursors: arrow, hand, then the battle's shapes 1-5 (32 x 32)"},
    {kPictureResourceRow, -1, 1557, 1571, "AddSoldierImageTable", "soldier sheets of image kinds 0-14 (one surface each)"},
    {kPictureResourceRow, -1, 54, 62, "MakeBattlefieldPictures", "demo battlefields 45-47: base 54-56, overlay 57-59, depth 60-62"},
    {kPictureResourceRow, -1, 81, 83, "MakeBattlefieldPictures", "demo battlefields 45-47: mini map pictures"},
    {kPictureResourceRow, -1, 531, 531, "MakeBattlefieldPictures", "map 14's base picture"},
    {kPictureResourceRow, -1, 604, 607, "MakeBattlefieldPictures", "demo battlefields 48-49: base 604-605, overlay 606-607"},
    {kPictureResourceRow, -1, 620, 623, "MakeBattlefieldPictures", "demo battlefields 48-49: depth 620-621, mini map 622-623"},
    {kPictureResourceRow, -1, 748, 882, "MakeBattlefieldPictures", "battlefields 0-44: base 748-792, overlay 793-837, depth 838-882"},
    {kPictureResourceRow, -1, 1072, 1116, "MakeBattlefieldPictures", "battlefields 0-44: mini map pictures"},
    {kPictureResourceRow, -1, 594, 598, "MakeMarkerArchives", "marker archives of special terrains 1-5"},
    {kPictureResourceRow, -1, 1688, 1714, "MakeMarkerArchives", "marker archives of terrains 1-27"},
    // Picture resources of the city view (tools/resources/city/CityMapPictures.cpp).
    {kPictureResourceRow, -1, 1164, 1203, "MakeCityMapPictures", "city layouts 0-19: base pictures 1164-1183 (1920 x 1440 RGB565), depth "
                                                                 "pictures 1184-1203 (960 x 720)"},
    {kPictureResourceRow, -1, 1204, 1204, "MakeCityBuildingArchive", "the city buildings: 40 pictures and their depth images (160 x 128)"},
    // The talent result screen.
    {188, 1437, 3444, 3449, kTalentResult, "radar chart background with four labelled axes 3444 (240 x 200), its guide-line "
                                           "overlay 3445 (160 x 160), sweep bars 3446 (training, 244 x 56) and 3447 (stage, "
                                           "244 x 36), success mark 3448 (48 x 32), stage title 3449 (232 x 40)"},
    // Picture resources of the start-up screens.
    {kPictureResourceRow, -1, 310, 310, kTextures, "start map, map kind 1 (308 x 400)"},
    {kPictureResourceRow, -1, 311, 322, kTextures, "menu map tiles 311-318 and side banners 319-322"},
    {kPictureResourceRow, -1, 328, 330, kTextures, "band 328, map tiles 329 and 330"},
    {kPictureResourceRow, -1, 334, 338, kTextures, "pieces 334-337, illustration 338"},
    {kPictureResourceRow, -1, 343, 343, kTextures, "illustration"},
    {kPictureResourceRow, -1, 345, 347, kTextures, "illustrations 345 and 346, scenario emblem 347"},
    {kPictureResourceRow, -1, 355, 355, kResources, "start-up dialogs' background (1920 x 1200)"},
    {kPictureResourceRow, -1, 359, 359, kTextures, "title's tall backdrop (1920 x 1924)"},
    // The secret-plan window's still pictures (drawn at 512 x 288, shown at 1024 x 576).
    {kPictureResourceRow, -1, 468, 468, "MakeSampleMovieStills", "plan still overlay of the type-2 plans (a gold band and a red seal, see-through)"},
    {kPictureResourceRow, -1, 479, 480, "MakeSampleMovieStills", "broken-gate stills: 479 with the gate form flag, 480 without"},
    {kPictureResourceRow, -1, 570, 582, "MakeSampleMovieStills", "plan stills of plans 10-19 (570-579) and 30-32 (580-582); 576 also for 35-59"},
    {kPictureResourceRow, -1, 1506, 1506, "MakeSampleMovieStills", "plan still overlay of the other plans (a gold band and an indigo seal)"},
    {kPictureResourceRow, -1, 1643, 1659, "MakeSampleMovieStills", "plan stills of plans 33-34 (1643-1644), 0-9 and 25-29 (1645-1654), 20-24 (1655-1659) but 1656, the event result's "
                                                            "background, which plan 21's still form shows"},
};

// The ids the game gives two pictures in two sets: each screen that draws one of them takes
// its own set while it builds its pictures.
constexpr SampleDifferingRun kDiffering[] = {
    {0, 14, 168, 169, "the main screen's indicator by city type; the sliced frame pictures 168-170 (three slices, 192 x 44)"},
    {0, 14, 171, 173, "the secret-plan panel's digit strips (240 x 32); the sliced frame pictures 171-173"},
    {0, 14, 179, 180, "the city guide button's states; the sliced frame pictures 179 (three slices across) and 180 (stacked)"},
    {0, 14, 191, 191, "the plates' level-5 name plate (72 x 28); the nine-slice frame picture (148 x 108)"},
    {0, 14, 194, 194, "the plates' building icon (52 x 40); the nine-slice frame picture (124 x 24)"},
    {97, 141, 1430, 1431, "the technology texts' and rank notice's arrows (16 x 16); the map animations' burst and column of arrows"},
    {97, 141, 1438, 1476, "the skill icons (32 x 16); the map animations' arrows, rain, smoke plume, fires"},
    {97, 141, 1477, 1492, "the officer marks (50 x 18); the map animations' rising fire"},
    {97, 141, 1499, 1501, "the technology buttons' frames (216 x 72); the map animations' whirl"},
    {97, 141, 1505, 1505, "the first ability icon (24 x 24); the map animations' last whirl image"},
    // The mobile-service page's entry pictures on the plan pictures' ids.
    {213, 231, 1592, 1595, "the plan pictures 37-40; the mobile-service page's entries (128 x 128)"},
    // The collaboration pages' characters and page pictures on each other's ids and on the plan
    // activation window's pieces (only one page's set is held at a time, never with the window).
    {200, 210, 3675, 3693, "the first page's characters; the plan activation window's strips, rolls, stamps and plates"},
    {200, 211, 3694, 3696, "the first page's characters; the plan activation window's backdrop band and strips"},
    {200, 220, 3668, 3668, "the first page's character 4; the third page's character 0"},
    {200, 220, 3672, 3673, "the first page's character 5 and its neighbour; the third page's character 1 and page picture"},
    {200, 220, 3676, 3676, "the first page's character 6; the third page's character 2"},
    {200, 220, 3680, 3680, "the first page's character 7; the third page's character 3"},
    {200, 220, 3684, 3684, "the first page's character 8; the third page's character 4"},
    {200, 221, 3665, 3665, "the first page's characters; the second page's character 0"},
    {200, 221, 3667, 3669, "the first page's characters; the second page's page picture and character 1"},
    {210, 220, 3675, 3684, "the plan activation window's pieces; the third page's characters"},
    {220, 221, 3668, 3669, "the third page's character 0; the second page's character 1"},
};

}  // namespace

// The span points at static constant data, so it stays valid for the whole run, owns nothing and
// can be copied freely; the texts in the rows are literals with the same lifetime. Rows stand
// grouped by screen and not sorted by set or id, so a binary search over them would fail. The
// picture resource rows are included: a caller has to look at the set field before reading first
// and last as image ids. Without that check resource 468, a plan still overlay, would be taken for
// image 468, part of the highlight frame of set 28.
std::span<const SampleImageRow> SampleImageTable() { return kRows; }

// A run names two sets, the lower number first, and its text describes their pictures in that
// order, parted by a semicolon. Runs are finer than the rows' overlap links: sets 200 and 221 both
// cover 3665-3669, yet 3666 is in none of their runs. Where three sets meet, the pairs are listed
// separately, so 3668 appears for 200 with 220, for 200 with 221 and for 220 with 221. A caller
// checking a pair has to go through all the runs and not stop at the first that contains the id.
std::span<const SampleDifferingRun> SampleDifferingPictures() { return kDiffering; }

// Set numbers and resource numbers are separate series that share values, so one can't stand in
// for the other: set 170 gives 1450, while 170 is itself the resource of set 194, and set 171
// gives 1512, while 171 is the resource of set 207. The result is signed so that -1 can mean that
// no row has the set; test it before turning it into an unsigned resource number. Each call walks
// the table from the start, so a caller that needs many sets may prefer to keep the results.
int32_t SampleImageSetResource(uint32_t setId) {
    // The table isn't ordered by set, hence the plain walk. Stopping at the first match is enough
    // because the rows of a set agree on the resource: set 0's rows, for instance, all say 1291. A
    // row whose resource differed from its set's first row would be ignored here without notice.
    // The sign is tested before the cast because a negative set would wrap to a large unsigned
    // value, -1 becoming 4294967295, and could then equal a setId passed in.
    for (const SampleImageRow& r : kRows)
        if (r.set >= 0 && static_cast<uint32_t>(r.set) == setId) return r.resource;
    // Reached when no row belongs to the set, as with 58 or 76, which the table doesn't use. No
    // row with a real set has a negative resource, so -1 can't be mistaken for a found one.
    return -1;
}

}  // namespace restools
