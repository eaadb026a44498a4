// The runner an editor puts into its record list's editor slot. On a details request for a
// row whose record is a `Record` it opens the editor over the list's rows through `open`
// (which answers the row the editor showed last and sets the back flag); a row without a
// record keeps the row shown. Leaving through the back button closes the list for good.
#pragma once

#include <cstdint>

#include "lists/selection/ListViews.h"

template <class Record>
class CEditorListRunner final : public IListDetailsRunner {
public:
    using Open = int32_t (*)(const Record& record, const ListDetailsArgs& args, int32_t* back);

    explicit constexpr CEditorListRunner(Open open) : open_(open) {}

    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ListDetailsOutcome out;
        out.shownRow = a.row;
        const auto* record = static_cast<const Record*>(a.record);
        if (!record) return out;
        int32_t back = 0;
        out.shownRow = open_(*record, a, &back);
        out.closedForGood = back != 0;
        return out;
    }

private:
    Open open_;
};
