// The officer set's tab sets and command pages, as constant tables.
#include <array>

#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/OfficerColumns.h"

namespace {

// Fixed tables for the officer lists: column number lists make up pages, pages make up the tab
// sets, and a second table holds the pages that command dialogs open on. Sets and command pages
// are numbered from 1 and stored from index 0, so a table's order is its numbering.
// OfficerCommandViews joins the two by putting a command page in the first place of tab set 7.
// Column lists are shared between pages, so an edit to one list can show in several sets.
constexpr ListRowStyleHook kInjured = &GetInjuredOfficerRowStyle;

// The pages that recur.
constexpr int32_t kBasic[] = {0, 1, 69, 97, 29, 15, 16, 17, 18, 56, 98, -1};
// Holds the tactics columns 24 and 151. The sets without this page (2, 3 and 6, and the plain ones
// but for 11) take the tactics page instead, which adds the description, 25.
constexpr int32_t kState[] = {0, 28, 67, 23, 168, 24, 151, 99, 101, -1};
constexpr int32_t kSkills1[] = {0, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, -1};
constexpr int32_t kSkills2[] = {0, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, -1};
// The three plan pages together cover columns 177-201 and 207-211, ten to a page. The order here
// is the display order and does not follow the column numbers.
constexpr int32_t kPlans1[] = {0, 177, 186, 182, 184, 181, 180, 198, 178, 179, 185, -1};
constexpr int32_t kPlans2[] = {0, 183, 197, 199, 200, 201, 188, 194, 193, 196, 189, -1};
constexpr int32_t kPlans3[] = {0, 191, 192, 187, 195, 190, 207, 208, 209, 210, 211, -1};
constexpr int32_t kDefence[] = {0, 218, 219, 225, 223, 227, 229, 230, 231, -1};
constexpr int32_t kTactic[] = {0, 24, 151, 25, -1};

constexpr ListPage A{kBasic, SJ("基本"), kInjured};
constexpr ListPage B{kState, SJ("状態"), kInjured};
constexpr ListPage C{kSkills1, SJ("特技１"), kInjured};
constexpr ListPage D{kSkills2, SJ("特技２"), kInjured};
constexpr ListPage E{kPlans1, SJ("秘策１"), kInjured};
constexpr ListPage F{kPlans2, SJ("秘策２"), kInjured};
constexpr ListPage G{kPlans3, SJ("秘策３"), kInjured};
constexpr ListPage H{kDefence, SJ("防策"), kInjured};
constexpr ListPage I{kTactic, SJ("戦法"), kInjured};
// The same pages without the row style (tab sets 8-14).
constexpr ListPage Ip{kTactic, SJ("戦法")};
// Shares its column list with C, as the plain pages below do with theirs, so a column change
// reaches the styled and the plain page alike.
constexpr ListPage Cp{kSkills1, SJ("特技１")};
constexpr ListPage Dp{kSkills2, SJ("特技２")};
constexpr ListPage Ep{kPlans1, SJ("秘策１")};
constexpr ListPage Fp{kPlans2, SJ("秘策２")};
constexpr ListPage Gp{kPlans3, SJ("秘策３")};
constexpr ListPage Hp{kDefence, SJ("防策")};

constexpr int32_t kArmy[] = {0, 105, 175, 15, 16, 17, 174, 108, 169, 24, 151, -1};
constexpr int32_t kRoster[] = {0, 19, 20, 21, 22, 23, 24, 10, 32, 33, -1};
constexpr int32_t kTalks[] = {0, 146, 15, 16, 17, 18, 56, -1};
// kTalks with column 147 put in front of 146; the rest should stay in step with it.
constexpr int32_t kTalksChance[] = {0, 147, 146, 15, 16, 17, 18, 56, -1};
constexpr int32_t kBasic6[] = {0, 1, 69, 29, 15, 16, 17, 18, 23, 168, 66, -1};
constexpr int32_t kFirstOnly[] = {0, -1};
constexpr int32_t kMade8[] = {0, 1, 15, 16, 17, 18, 23, 168, 12, 13, 10, -1};
constexpr int32_t kKin8[] = {0, 32, 33, 35, 109, 110, 41, 47, -1};
constexpr int32_t kMade9[] = {0, 1, 15, 16, 17, 18, 23, 12, 13, 10, 102, -1};
constexpr int32_t kKin9[] = {0, 32, 33, 38, 39, -1};
constexpr int32_t kKin10[] = {0, 32, 33, 41, 47, -1};
constexpr int32_t kMade11[] = {0, 1, 15, 16, 17, 18, 12, 13, 10, 4, 9, -1};
constexpr int32_t kImport12[] = {0, 69, 97, 23, 15, 16, 17, 18, 65, 11, 10, -1};
constexpr int32_t kMade13[] = {0, 1, 15, 16, 17, 18, 23, 168, 12, 13, 10, 237, -1};
// The same columns as kMade8, but a separate list: a change to kMade8 reaches sets 8 and 10, not
// set 14.
constexpr int32_t kMade14[] = {0, 1, 15, 16, 17, 18, 23, 168, 12, 13, 10, -1};

// Macros, because an array cannot be spliced into another array's initializer.
#define VX_OFFICER_LATER_PAGES C, D, E, F, G, H
#define VX_OFFICER_PLAIN_PAGES Ip, Cp, Dp, Ep, Fp, Gp, Hp
constexpr ListPage kSet1[] = {A, B, VX_OFFICER_LATER_PAGES};
constexpr ListPage kSet2[] = {{kArmy, SJ("関連"), kInjured}, I};
constexpr ListPage kSet3[] = {{kRoster, SJ("関連"), kInjured}, I, VX_OFFICER_LATER_PAGES};
constexpr ListPage kSet4[] = {{kTalks, SJ("基本")}, B, VX_OFFICER_LATER_PAGES};
constexpr ListPage kSet5[] = {{kTalksChance, SJ("基本")}, B, VX_OFFICER_LATER_PAGES};
constexpr ListPage kSet6[] = {{kBasic6, SJ("基本"), kInjured}, I, VX_OFFICER_LATER_PAGES};
// The first page is a placeholder with the name column alone. OfficerCommandViews overwrites it,
// so it must stay at index 0; OfficerTabSet(7) returns it as it stands.
constexpr ListPage kSet7[] = {{kFirstOnly, SJ("関連"), kInjured}, A, B, VX_OFFICER_LATER_PAGES};
constexpr ListPage kSet8[] = {{kMade8, SJ("基本")}, VX_OFFICER_PLAIN_PAGES, {kKin8, SJ("血縁")}};
constexpr ListPage kSet9[] = {{kMade9, SJ("基本")}, VX_OFFICER_PLAIN_PAGES, {kKin9, SJ("血縁")}};
constexpr ListPage kSet10[] = {{kMade8, SJ("基本")}, VX_OFFICER_PLAIN_PAGES, {kKin10, SJ("血縁")}};
constexpr ListPage kSet11[] = {{kMade11, SJ("関連")}};
constexpr ListPage kSet12[] = {{kImport12, SJ("関連")}, VX_OFFICER_PLAIN_PAGES, {kKin9, SJ("血縁")}};
constexpr ListPage kSet13[] = {{kMade13, SJ("関連")}, VX_OFFICER_PLAIN_PAGES};
constexpr ListPage kSet14[] = {{kMade14, SJ("関連")}, VX_OFFICER_PLAIN_PAGES};
#undef VX_OFFICER_LATER_PAGES
#undef VX_OFFICER_PLAIN_PAGES

constexpr ListPageTable kTabSets[] = {kSet1, kSet2,  kSet3,  kSet4,  kSet5,  kSet6,  kSet7,
                                      kSet8, kSet9, kSet10, kSet11, kSet12, kSet13, kSet14};
// Checks the count only: two sets swapped in the table would still compile and answer to each
// other's number.
static_assert(std::size(kTabSets) == kOfficerTabSetCount);

// The command pages, in the order the command dialogs number them.
constexpr int32_t kCmd1[] = {0, 18, 116, 118, 99, 100, 101, 15, 16, 17, 29, -1};
constexpr int32_t kCmd2[] = {0, 18, 117, 118, 99, 100, 101, 15, 16, 17, 29, -1};
constexpr int32_t kCmd3[] = {0, 15, 120, 119, 99, 100, 101, 16, 17, 18, 29, -1};
constexpr int32_t kCmd4[] = {0, 17, 99, 100, 101, 15, 16, 18, 29, -1};
constexpr int32_t kCmd5[] = {0, 17, 134, 135, 99, 100, 101, 15, 16, 18, 29, -1};
// Pages 6-9 lead with columns 15, 16, 17 and 18 in turn, as callers add the ability (0-3) to
// kResearchOfficerPage. Ability 2 gives page 8, which leads with 17, so these four must stay
// together and in this order.
constexpr int32_t kCmd6[] = {0, 15, 99, 100, 101, 16, 17, 18, 29, -1};
constexpr int32_t kCmd7[] = {0, 16, 99, 100, 101, 15, 17, 18, 29, -1};
constexpr int32_t kCmd8[] = {0, 17, 99, 100, 101, 15, 16, 18, 29, -1};
constexpr int32_t kCmd9[] = {0, 18, 99, 100, 101, 15, 16, 17, 29, -1};
constexpr int32_t kCmd10[] = {0, 17, 121, 122, 99, 100, 101, 15, 16, 18, 29, -1};
constexpr int32_t kCmd11[] = {0, 85, 111, 56, 97, 69, 15, 16, 17, 18, 29, -1};
constexpr int32_t kCmd12[] = {0, 16, 124, 123, 99, 100, 101, 15, 17, 18, 29, -1};
constexpr int32_t kCmd13[] = {0, 67, 15, 16, 17, 18, 99, 100, 101, 29, -1};
constexpr int32_t kCmd14[] = {0, 67, 15, 16, 17, 23, 24, 151, 99, 171, -1};
constexpr int32_t kCmd15[] = {0, 29, 15, 16, 17, 18, 99, 100, 101, -1};
constexpr int32_t kCmd16[] = {0, 103, 97, 15, 16, 17, 18, 99, 100, 101, -1};
constexpr int32_t kCmd17[] = {0, 18, 125, 29, 15, 16, 17, 99, 100, 101, -1};
// Differs from page 19 only by column 104.
constexpr int32_t kCmd18[] = {0, 98, 56, 104, 27, 15, 16, 17, 18, 58, -1};
constexpr int32_t kCmd19[] = {0, 98, 56, 27, 15, 16, 17, 18, 58, -1};
constexpr int32_t kCmd20[] = {0, 66, 15, 16, 17, 18, 56, 29, -1};
constexpr int32_t kCmd21[] = {0, 80, 15, 16, 17, 18, 67, 56, 29, 28, 114, -1};
// Repeats page 21's columns, yet needs its own entry, since dropping it would shift the number of
// each later page.
constexpr int32_t kCmd22[] = {0, 80, 15, 16, 17, 18, 67, 56, 29, 28, 114, -1};
constexpr int32_t kCmd23[] = {0, 69, 15, 16, 17, 18, 56, -1};
constexpr int32_t kCmd24[] = {0, 80, 15, 16, 17, 18, 27, 98, 56, 97, 99, 101, -1};
constexpr int32_t kCmd25[] = {0, 15, 16, 17, 18, 65, -1};
constexpr int32_t kCmd26[] = {0, 80, 15, 16, 17, 18, 66, 69, 56, -1};
constexpr int32_t kCmd27[] = {0, 29, 56, 15, 16, 17, 18, 23, 99, 100, 101, -1};
// The month end's choices by one ability, that ability first.
constexpr int32_t kCmd28[] = {0, 15, 16, 17, 18, -1};
// Pages 28-31 keep the ability order of pages 6-9, so page 28 + ability leads with column 15 +
// ability.
constexpr int32_t kCmd29[] = {0, 16, 15, 17, 18, -1};
constexpr int32_t kCmd30[] = {0, 17, 15, 16, 18, -1};
constexpr int32_t kCmd31[] = {0, 18, 15, 16, 17, -1};

// Pastes the number into the list's name: VX_CMD(4) is a page over kCmd4. The command pages all
// share one title and the injured row style.
#define VX_CMD(n) ListPage{kCmd##n, SJ("関連"), kInjured}
constexpr ListPage kCommandPages[] = {
    VX_CMD(1),  VX_CMD(2),  VX_CMD(3),  VX_CMD(4),  VX_CMD(5),  VX_CMD(6),  VX_CMD(7),  VX_CMD(8),
    VX_CMD(9),  VX_CMD(10), VX_CMD(11), VX_CMD(12), VX_CMD(13), VX_CMD(14), VX_CMD(15), VX_CMD(16),
    VX_CMD(17), VX_CMD(18), VX_CMD(19), VX_CMD(20), VX_CMD(21), VX_CMD(22), VX_CMD(23), VX_CMD(24),
    VX_CMD(25), VX_CMD(26), VX_CMD(27), VX_CMD(28), VX_CMD(29), VX_CMD(30), VX_CMD(31),
};
#undef VX_CMD
static_assert(std::size(kCommandPages) == kOfficerCommandPageCount);

}  // namespace

ListPageTable OfficerTabSet(int32_t set) {
    return set >= 1 && set <= kOfficerTabSetCount ? kTabSets[set - 1] : ListPageTable{};
}

const ListPage* OfficerCommandPage(int32_t page) {
    // Points into a constant table, so the pointer stays valid for the whole run and the caller
    // must not free it.
    return page >= 1 && page <= kOfficerCommandPageCount ? &kCommandPages[page - 1] : nullptr;
}

ListPageTable OfficerCommandViews(int32_t page) {
    if (page < 1 || page > kOfficerCommandPageCount) return {};
    using Views = std::array<ListPage, std::size(kSet7)>;
    // Built once, on the first call with a valid page, then reused. It is static because the
    // returned table must not outlive the pages it covers.
    static const std::array<Views, kOfficerCommandPageCount> kViews = [] {
        std::array<Views, kOfficerCommandPageCount> views{};
        for (std::size_t n = 0; n < views.size(); ++n) {
            // The copy comes first and the override second; the other way round, the placeholder
            // would replace the command page. For page 4, row 3 gets kCommandPages[3] followed by
            // the eight standard views.
            std::copy(std::begin(kSet7), std::end(kSet7), views[n].begin());
            views[n][0] = kCommandPages[n];
        }
        return views;
    }();
    // The range check above keeps this index within 0..30.
    return kViews[static_cast<std::size_t>(page - 1)];
}
