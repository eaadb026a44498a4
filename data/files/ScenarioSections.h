// Section ids of the scenario files and of the balance file.
#pragma once

#include <cstdint>

namespace Section {
// Each number identifies a section inside the data files, so an id changed here would no longer
// match files already written. The numbers have gaps (131 and 145, for example), so a loop from
// the first to the last would meet ids with no name.
inline constexpr uint16_t AdjustParam = 127;  // balance file only
// Goes as a template argument to the collection of action units, which ties that collection to its
// section.
inline constexpr uint16_t ActionUnit = 128;
inline constexpr uint16_t Butai = 129;
inline constexpr uint16_t City = 130;
inline constexpr uint16_t CityType = 132;
inline constexpr uint16_t District = 133;
inline constexpr uint16_t EventSaveData = 134;
inline constexpr uint16_t Force = 135;
inline constexpr uint16_t ForceState = 136;
inline constexpr uint16_t Progress = 137;
inline constexpr uint16_t Gunzei = 138;
inline constexpr uint16_t Heika = 139;
inline constexpr uint16_t Hisaku = 140;
inline constexpr uint16_t House = 141;
inline constexpr uint16_t HouseDesign = 142;
inline constexpr uint16_t Item = 143;
inline constexpr uint16_t Kingdom = 144;
inline constexpr uint16_t Person = 146;
inline constexpr uint16_t Rank = 147;
inline constexpr uint16_t Result = 148;
inline constexpr uint16_t Header = 149;
inline constexpr uint16_t SingleCombatCard = 150;
inline constexpr uint16_t Skill = 151;
inline constexpr uint16_t Tactics = 152;
inline constexpr uint16_t Technology = 153;
inline constexpr uint16_t MakeName = 155;
inline constexpr uint16_t KaisouData = 156;
inline constexpr uint16_t KaisouDataKind = 157;
inline constexpr uint16_t Petition = 159;
inline constexpr uint16_t BattekiTraining = 165;
inline constexpr uint16_t BattekiExpedition = 166;
inline constexpr uint16_t CityTech = 169;
inline constexpr uint16_t Foreigner = 170;
inline constexpr uint16_t ForeignerGunzei = 172;
inline constexpr uint16_t Combo = 174;
inline constexpr uint16_t ForeignerForce = 184;
inline constexpr uint16_t ForeignerForceState = 185;
inline constexpr uint16_t ForeignerCity = 187;
inline constexpr uint16_t ForeignerDistrict = 189;
inline constexpr uint16_t CityTechEntity = 194;
}  // namespace Section

// Sizes of the database's own blocks.
inline constexpr uint32_t kScenarioHeaderBytes = 668;
// StateHash.cpp patches the save format and play time into a copy of exactly this size. A progress
// block of any other size would be hashed unpatched, so two games differing only in play time
// would then hash differently.
inline constexpr uint32_t kProgressRecordBytes = 788;
