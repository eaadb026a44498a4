// The modal list selection as the rules see it. The list window plugs in
// behind IListSelectionService; without one the headless service cancels.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

// ListItem, the row of every list, is the column record's (it depends on <cstdint> only).
#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListContextHolder.h"

// Selection modes and the display kinds the callers use.
inline constexpr int kSingleChoice = 0;
inline constexpr int kSeveralChoices = 1;
inline constexpr int kDisplayChooseByClick = 0;
inline constexpr int kDisplayWithDecide = 1;
inline constexpr int kDisplayWithDetails = 3;  // a click on a line asks for its details
inline constexpr int kDisplayOpensEditor = 4;  // a click on a line opens its data editor
inline constexpr int kDisplayViewOnly = 5;

// ---- row hints ----
// The hint of one row of a list (empty: none).
using ListRowHint = std::function<std::string(const ListItem& row)>;
// ---- end of row hints ----

struct ListSelectionRequest {
    std::span<ListItem> items;
    int code = -1;  // the list code: 78 officers, 193 city technologies, ...
    int selectionMode = kSingleChoice;
    // The most rows that may be selected; 0 or below: 1 for a single choice, every row
    // for several.
    int selectionLimit = 0;
    int displayKind = kDisplayChooseByClick;
    int priority = 0;  // 0: the list's own
    int budget = 0;    // what the rows chosen may spend (facilities)
    ListPageTable pageTable;  // the views the list opens with; empty: the code's own
    // The encyclopedia's lists: the officer list takes its encyclopedia variant and a click
    // on an officer opens his encyclopedia page.
    bool encyclopedia = false;
    // The view the selection opens on: 0 the list window, 1 the command map view (the rows
    // on the regional map, for the lists that have one), 2 the start-up map view, 3 the list
    // window whose map switch leads to the start-up map view.
    int startView = 0;
    // Out: on accept the index of the last row selected (the count when none), -1 on
    // cancel. Null: not wanted.
    int* lastSelected = nullptr;
    // ---- row hints ----
    // The hint line's text for a row of the caller's list (its record and flags), empty
    // for none: the list window shows it while the pointer rests on the row and hides it
    // when the pointer leaves. Empty callback: no row hints.
    ListRowHint rowHint;
    // ---- end of row hints ----
    // ---- the decide button's narration ----
    // A message the list window shows in its hint line while the pointer rests on its
    // decide button, 0 none. With decideRefused the decide button stays disabled and the
    // message tells why.
    int decideNarration = 0;
    bool decideRefused = false;
    // ---- end of the decide button's narration ----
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
        // The rows become the whole selection: rows selected before are deselected first.
        bool exact = false;
    };
    struct Seen {
        int code;
        int selectionMode;
        int selectionLimit;
        int displayKind;
        int priority;
        int budget;
        int count;
        int topScreenCode;  // the holder's top screen code while the list is open
        ListPageTable pageTable;
        bool encyclopedia = false;
        int startView = 0;
        // ---- row hints ----
        std::vector<std::string> rowHints;  // each row's hint as the request's callback gives it
        // ---- end of row hints ----
        std::vector<const void*> records;  // the rows' records, in the order shown
        // ---- the decide button's narration ----
        int decideNarration = 0;
        bool decideRefused = false;
        // ---- end of the decide button's narration ----
    };
    std::deque<Step> script;
    std::vector<Seen> seen;

    int Run(const ListSelectionRequest& request) override {
        seen.push_back({request.code, request.selectionMode, request.selectionLimit, request.displayKind,
                        request.priority, request.budget, static_cast<int>(request.items.size()),
                        GetListContextHolder().CurrentCode(), request.pageTable, request.encyclopedia, request.startView, {}, {}});
        for (const ListItem& item : request.items) seen.back().records.push_back(item.record);
        // ---- row hints ----
        if (request.rowHint)
            for (const ListItem& item : request.items) seen.back().rowHints.push_back(request.rowHint(item));
        // ---- end of row hints ----
        // ---- the decide button's narration ----
        seen.back().decideNarration = request.decideNarration;
        seen.back().decideRefused = request.decideRefused;
        // ---- end of the decide button's narration ----
        if (script.empty()) return -1;
        Step step = script.front();
        script.pop_front();
        if (step.cancel) return -1;
        if (step.exact)
            for (ListItem& item : request.items) item.selected = 0;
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
