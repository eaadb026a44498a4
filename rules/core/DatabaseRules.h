// Installs the database's relink steps and the rule services of the city
// distances, derived lists, officer lists and shared small operations in one
// call (at start-up, after the other rule modules have installed theirs or
// before: the city-technology test is looked up at each use).
#pragma once

void InstallDatabaseRules();
