// Installs the negotiations where the diplomatic mission's arrival calls them.
#pragma once

void InstallDiplomacyRules();
