/*
 * Holds the pointer to the installed choices, with a static headless object standing in while it
 * is null, and the scripted answers. The caller keeps ownership of what it installs.
 */
#include "ui/MonthEndChoices.h"

#include <algorithm>

namespace {
CHeadlessMonthEndChoices g_headlessChoices;
IMonthEndChoices* g_choices = nullptr;
}  // namespace

std::vector<int32_t> CScriptedMonthEndChoices::ChooseStipendRaises(std::span<const int32_t> candidates,
                                                                   int32_t district) {
    calls.push_back({std::vector<int32_t>(candidates.begin(), candidates.end()), district});
    std::vector<int32_t> chosen;
    if (answers.empty()) return chosen;
    for (int32_t id : answers.front())
        if (std::find(candidates.begin(), candidates.end(), id) != candidates.end()) chosen.push_back(id);
    // The answer's order is kept: candidates {3, 7} and the answer {7, 9, 3} give {7, 3}.
    answers.pop_front();
    return chosen;
}

IMonthEndChoices& GetMonthEndChoices() { return g_choices ? *g_choices : g_headlessChoices; }

IMonthEndChoices* SetMonthEndChoices(IMonthEndChoices* choices) {
    IMonthEndChoices* old = g_choices;
    g_choices = choices;
    return old;
}
