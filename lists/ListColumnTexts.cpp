#include "lists/ListColumnTexts.h"

#include "data/records/City.h"
#include "frame/text/SjisTexts.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"

namespace {

constexpr int32_t kCityList = 28;

// Where a set has two columns of one caption, the one the cards read: the city cards'
// "実行期間" is the march from the reference city (column 48), not the transport.
struct CaptionColumn {
    ColumnList list;
    const char* caption;
    int32_t column;
};
constexpr CaptionColumn kCardColumns[] = {
    {ColumnList::City, SJ("実行期間"), 48},
};

}  // namespace

const ListRegistryEntry* CListColumnTexts::SetOf(ColumnList list) {
    switch (list) {
        case ColumnList::City: return FindListByCode(kCityList);
        default: return nullptr;
    }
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
    if (!set) return fallback_ ? fallback_->ColumnText(list, caption, record, context) : std::string();
    const int32_t column = ColumnOfCaption(list, caption);
    if (column < 0 || !record) return {};
    ListReferences words = GetListReferences();
    if (list == ColumnList::City) {
        const auto* reference = static_cast<const CCity*>(context);
        words.cityListReferenceCity = reference ? reference->GetId() : -1;
    }
    const ListReferenceScope scope(words);
    return ::ColumnText(set->column(column), record);  // copied at once
}
