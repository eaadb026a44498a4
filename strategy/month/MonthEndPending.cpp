/*
 * Gives month-end steps declared in MonthEnd.h empty bodies, so calling one reads and changes
 * nothing and reports no step name; a program can link just one definition of each.
 */
#include "strategy/month/MonthEnd.h"

void PlaceForeignCityOfficers(MonthEndContext&) {}
void BringOfAgeOfficers(MonthEndContext&) {}
void ProcessOldAgeDeaths(MonthEndContext&) {}
void ProcessIllness(MonthEndContext&) {}
void ProcessStipendRaises(MonthEndContext&) {}
void PayStipends(MonthEndContext&) {}
void ProcessDesertions(MonthEndContext&) {}
void UpdateCityFacilityValues(MonthEndContext&) {}
void CollectMonthlyIncome(MonthEndContext&) {}
void UpdateCityTroops(MonthEndContext&) {}
void ProcessSeasonalCityEvents(MonthEndContext&) {}
void ProcessPrisonerEscapes(MonthEndContext&) {}
void MoveWanderingOfficers(MonthEndContext&) {}
void RunSpecialVisitorEvent(MonthEndContext&) {}
