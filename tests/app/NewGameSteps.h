// A person's way from the title into a new game, one screen at a time: the title clicked,
// the menu's new game, the first scenario's card, the configuration and the start
// confirmation taken as they stand.
#pragma once

#include "graphics/view/View.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/MenuHost.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "tests/app/ScriptedPerson.h"

namespace programwalk {

// Acts once on the start-up screen `modal` when it is one of those and ready for the
// click; true when it clicked.
inline bool ActOnNewGameScreen(CView* modal) {
    using Person = ScriptedPerson;
    if (dynamic_cast<CStartupTitleDialog*>(modal)) {
        Person::ClickAt({400, 300});
        return true;
    }
    if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
        if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return false;
        Person::Click(host->View().Entry(1));
        return true;
    }
    if (auto* scenario = dynamic_cast<CVexOpeningScenarioSelectionDialog*>(modal)) {
        if (scenario->View().ScenarioCount() == 0 || scenario->View().IsFading()) return false;
        Person::Click(scenario->View().Card(0));
        return true;
    }
    if (auto* config = dynamic_cast<CStartupConfigurationDlg*>(modal)) {
        Person::Click(*config->StandardButton(CStartupBaseDialog::kFirst));
        return true;
    }
    if (auto* confirm = dynamic_cast<CStartupConfirmationDialog*>(modal)) {
        Person::Click(*confirm->StandardButton(CStartupBaseDialog::kFirst));
        return true;
    }
    return false;
}

}  // namespace programwalk
