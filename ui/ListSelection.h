// The modal list selection as the rules see it. The list window plugs in
// behind IListSelectionService; without one the headless service cancels.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// ListItem, the row of every list, is the column record's (it depends on <cstdint> only).
#include "rules/sorting/ColumnDescriptor.h"

struct ListSelectionRequest {
    std::span<ListItem> items;
    int columnSet = 0;  // e.g. 78 officer choice, 193 city technology changes
    int mode = 0;
    int flags = 0;
};

class IListSelectionService {
public:
    virtual ~IListSelectionService() = default;
    // Runs the selection and writes the selected flags into the items; -1 when
    // cancelled, otherwise the number of rows selected.
    virtual int Run(const ListSelectionRequest& request) = 0;
};

// Selects nothing: every selection is cancelled.
class CHeadlessListSelectionService final : public IListSelectionService {
public:
    int Run(const ListSelectionRequest&) override { return -1; }
};

// Answers selections from a script: each step selects the given row indices
// (enabled rows only) or cancels; records every request.
class CScriptedListSelectionService final : public IListSelectionService {
public:
    struct Step {
        bool cancel = false;
        std::vector<int> rows;
    };
    struct Seen {
        int columnSet;
        int mode;
        int flags;
        int count;
    };
    std::deque<Step> script;
    std::vector<Seen> seen;

    int Run(const ListSelectionRequest& request) override {
        seen.push_back({request.columnSet, request.mode, request.flags, static_cast<int>(request.items.size())});
        if (script.empty()) return -1;
        Step step = script.front();
        script.pop_front();
        if (step.cancel) return -1;
        int n = 0;
        for (int r : step.rows) {
            if (r < 0 || static_cast<std::size_t>(r) >= request.items.size()) continue;
            ListItem& item = request.items[static_cast<std::size_t>(r)];
            if (!item.enabled || item.selected) continue;
            item.selected = 1;
            ++n;
        }
        return n;
    }
};

IListSelectionService& GetListSelectionService();
IListSelectionService* SetListSelectionService(IListSelectionService* service);
int RunListSelection(const ListSelectionRequest& request);
