#include "lists/ListColumnTexts.h"

#include "data/records/City.h"
#include "data/records/Force.h"
#include "frame/text/SjisTexts.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"

namespace {

constexpr int32_t kCityList = 28;
constexpr int32_t kForceList = 43;
constexpr int32_t kTroopTypeList = 52;
constexpr int32_t kOfficerList = 78;
constexpr int32_t kTacticList = 92;

// Where a set has two columns of one caption, the one the cards read: the city cards'
// "実行期間" is the march from the reference city (column 48), not the transport.
struct CaptionColumn {
    ColumnList list;
    const char* caption;
    int32_t column;
};
constexpr CaptionColumn kCardColumns[] = {
    {ColumnList::City, SJ("実行期間"), 48},
    // The force cards' prisoners are those held in the force's cities (not the viewing
    // force's officers there).
    {ColumnList::Force, SJ("捕虜"), 14},
};

}  // namespace

const ListRegistryEntry* CListColumnTexts::SetOf(ColumnList list) {
    switch (list) {
        case ColumnList::City: return FindListByCode(kCityList);
        case ColumnList::Force: return FindListByCode(kForceList);
        case ColumnList::TroopType: return FindListByCode(kTroopTypeList);
        case ColumnList::Officer: return FindListByCode(kOfficerList);
        case ColumnList::Tactic: return FindListByCode(kTacticList);
    }
    return nullptr;
}

int32_t CListColumnTexts::ColumnOfCaption(ColumnList list, std::string_view caption) {
    const ListRegistryEntry* set = SetOf(list);
    if (!set || caption.empty()) return -1;
    for (const CaptionColumn& c : kCardColumns)
        if (c.list == list && caption == c.caption) return c.column;
    for (int32_t c = 0; c < set->ColumnCount(); ++c)
        if (const ColumnDescriptor* d = set->column(c); d && caption == ColumnCaption(d)) return c;
    return -1;
}

std::string CListColumnTexts::ColumnText(ColumnList list, std::string_view caption, const void* record,
                                         const void* context) {
    const ListRegistryEntry* set = SetOf(list);
    const int32_t column = ColumnOfCaption(list, caption);
    if (!set || column < 0 || !record) return {};
    ListReferences words = GetListReferences();
    if (list == ColumnList::City) {
        const auto* reference = static_cast<const CCity*>(context);
        words.cityListReferenceCity = reference ? reference->GetId() : -1;
    } else if (list == ColumnList::Force) {
        const auto* viewer = static_cast<const CForce*>(context);
        words.listReferenceForce = viewer ? viewer->GetId() : -1;
    }
    const ListReferenceScope scope(words);
    return ::ColumnText(set->column(column), record);  // copied at once
}
