// The main screen's secret-plan buttons and the commands given on the regional map, and
// the one call that installs them: buttons 2 and 7 (the running plans on the map), button
// 14 (ending the running plan, or the activation command, with its check), command row
// 30's organisation runner and the city technology list's map view.
#pragma once

class CTacMainBase;

// Buttons 2 and 7: the regional map of the running plans (mode 7) with the parts hidden.
void OpenSecretPlanMap(CTacMainBase& screen);
// Button 14: with a plan running, 10223 asks whether to end it (yes: it ends this month);
// otherwise, when the check passes for the player's city, ActivateSecretPlan.
void SecretPlanButton(CTacMainBase& screen);
// The activation command with the screen's input off and the city buttons switched off;
// an executed plan leaves its result in the request block for the turn.
void ActivateSecretPlan(CTacMainBase& screen);

void InstallMapCommands();
void RemoveMapCommands();
