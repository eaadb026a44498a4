// CGameData: the one game database. It holds all 51 record collections, the
// scenario header block, the game progress record and the online objects.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "data/records/UserMade.h"

class CSaveDataFile;

// Why a save body could not be loaded (LoadGameData).
enum class LoadResult : int {
    Ok = 0,
    NotOpen,           // the file is not open for reading
    LengthMismatch,    // the body length differs from what this database expects
    ReadFailed,        // a block could not be read in full
    ChecksumMismatch,  // byte count or byte sum differ from the save header
    ScenarioMismatch,  // the save belongs to another scenario than the one loaded
    FormatMismatch,    // the body's format byte is not this version's
    NoMemory,          // the staging buffer could not be allocated
    RecordsDamaged,    // a record holds an id, a link or a value the game cannot take (data/files/RecordCheck.h)
};
const char* LoadResultText(LoadResult r);

class CGameData {
public:
    static constexpr int kCollectionCount = 51;

    CGameData();
    ~CGameData() = default;
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    // --- collections --------------------------------------------------------
    CCityElement& GetCityElement() { return cities_; }
    CCityTypeElement& GetCityTypeElement() { return cityTypes_; }
    CDistrictElement& GetDistrictElement() { return districts_; }
    CForceElement& GetForceElement() { return forces_; }
    CGunzeiElement& GetGunzeiElement() { return gunzei_; }
    CItemElement& GetItemElement() { return items_; }
    CButaiElement& GetButaiElement() { return butai_; }
    CKingdomElement& GetKingdomElement() { return kingdoms_; }
    CPersonElement& GetPersonElement() { return persons_; }
    CRankElement& GetRankElement() { return ranks_; }
    CActionUnitElement& GetActionUnitElement() { return actionUnits_; }
    CHouseElement& GetHouseElement() { return houses_; }
    CHouseDesignElement& GetHouseDesignElement() { return houseDesigns_; }
    CHisakuElement& GetHisakuElement() { return hisaku_; }
    CHeikaElement& GetHeikaElement() { return heika_; }
    CResultElement& GetResultElement() { return results_; }
    CSingleCombatCardElement& GetSingleCombatCardElement() { return singleCombatCards_; }
    CSkillElement& GetSkillElement() { return skills_; }
    CTacticsElement& GetTacticsElement() { return tactics_; }
    CTechnologyElement& GetTechnologyElement() { return technologies_; }
    CNetUserCardElement& GetNetUserCardElement() { return netUserCards_; }
    CNetUserItemElement& GetNetUserItemElement() { return netUserItems_; }
    CNetUserHisakuElement& GetNetUserHisakuElement() { return netUserHisaku_; }
    CNetUserPartsElement& GetNetUserPartsElement() { return netUserParts_; }
    CNetUserCardGetElement& GetNetUserCardGetElement() { return netUserCardGets_; }
    CNetHistoryElement& GetNetHistoryElement() { return netHistory_; }
    CNetRankingElement& GetNetRankingElement() { return netRanking_; }
    CNetCardElement& GetNetCardElement() { return netCards_; }
    CNetItemElement& GetNetItemElement() { return netItems_; }
    CNetPartsElement& GetNetPartsElement() { return netParts_; }
    CNetComposeElement& GetNetComposeElement() { return netCompose_; }
    CBattekiTrainingElement& GetBattekiTrainingElement() { return battekiTrainings_; }
    CBattekiPersonElement& GetBattekiPersonElement() { return battekiPersons_; }
    CBattekiExpeditionElement& GetBattekiExpeditionElement() { return battekiExpeditions_; }
    CKaisouDataKindElement& GetKaisouDataKindElement() { return kaisouKinds_; }
    CKaisouDataElement& GetKaisouDataElement() { return kaisou_; }
    CPetitionElement& GetPetitionElement() { return petitions_; }
    CMakeNameElement& GetMakeNameElement() { return makeNames_; }
    CMakePersonElement& GetMakePersonElement() { return makePersons_; }
    CPersonBiographyElement& GetPersonBiographyElement() { return personBiographies_; }
    CMakeItemElement& GetMakeItemElement() { return makeItems_; }
    CItemBiographyElement& GetItemBiographyElement() { return itemBiographies_; }
    CCityTechElement& GetCityTechElement() { return cityTechs_; }
    CForeignerElement& GetForeignerElement() { return foreigners_; }
    CForeignerGunzeiElement& GetForeignerGunzeiElement() { return foreignerGunzei_; }
    CComboElement& GetComboElement() { return combos_; }
    CForeignerCityElement& GetForeignerCityElement() { return foreignerCities_; }
    CForeignerDistrictElement& GetForeignerDistrictElement() { return foreignerDistricts_; }
    CForeignerForceElement& GetForeignerForceElement() { return foreignerForces_; }
    CCityTechEntityElement& GetCityTechEntityElement() { return cityTechEntities_; }
    CEventSaveDataElement& GetEventSaveDataElement() { return eventSaveData_; }

    CNetEvent& GetNetEvent() { return netEvent_; }
    CNetUser& GetNetUser() { return netUser_; }
    CNetUser2& GetNetUser2() { return netUser2_; }
    CNetDeck& GetNetDeck() { return netDeck_; }
    CNetConfig& GetNetConfig() { return netConfig_; }

    // The 51 collections in the order the database holds them.
    std::span<CElement* const> Collections() const { return {collections_.data(), collections_.size()}; }
    // The collection that reads a scenario section id, null for none.
    CElement* FindCollectionBySection(uint16_t sectionId) const;

    // --- own blocks ---------------------------------------------------------
    std::span<uint8_t> ScenarioHeader() { return {scenarioHeader_.data(), scenarioHeader_.size()}; }
    std::span<uint8_t> ProgressBlock() { return {progress_.data(), progress_.size()}; }
    // The progress record once the database has been reset, null before.
    uint8_t* GetProgressRecord() { return progressPtr_; }
    int32_t GetScenarioNumber() const { return ReadField(scenarioHeader_.data(), ScenarioHeaderField::scenarioNumber); }
    // Whether the loaded scenario places the user's officers regardless of age and death year.
    bool PlacesOfficersOfEveryAge() const {
        return ReadField(scenarioHeader_.data(), ScenarioHeaderField::placesEveryAge) != 0;
    }
    int32_t GetProgress(const FieldSpec& f, int i = 0) const { return ReadField(progress_.data(), f, i); }
    int32_t SetProgress(const FieldSpec& f, int32_t v, int i = 0) { return WriteField(progress_.data(), f, v, i); }
    uint32_t GetResetTime() const { return resetTime_; }

    // --- lifecycle ----------------------------------------------------------
    // Back to the state at program start: every record, count and own block zero,
    // every action unit free, the progress pointer null. (Tests and tools.)
    void Clear();
    // Resets every collection, then relinks (see data/GameDataHooks.h).
    void ResetGameData();
    // Rebuilds every piece of run-time state derived from the records.
    void RelinkGameData();
    // Takes over a game loaded into another database: the scenario header, the
    // progress record, and the records and counts of every collection that a
    // scenario file or a save body fills (the online data stay). The caller
    // then runs ResetGameData. Nothing here can fail.
    void AdoptLoadedGame(const CGameData& loaded);
    // The monthly step.
    void MonthTick();

    // --- save body ----------------------------------------------------------
    // The blocks of a save body in order, with the current variable counts.
    void CollectSaveBlocks(SaveBlockList& blocks);
    uint64_t SaveBodyBytes();
    // Writes the body (saveFormat becomes 2); false when any block fails.
    bool SaveGameData(CSaveDataFile& file);
    // Reads the body into a staging buffer, checks it against the save header
    // (length, byte count and sum), the loaded scenario and the format, checks
    // every staged record (CheckDatabaseRecords: ids, links, ranges; the first
    // bad record and field go to the log), and only then copies it into the
    // records. The caller then runs ResetGameData.
    LoadResult LoadGameData(CSaveDataFile& file);

    // --- user-made officers and treasures ------------------------------------
    // The bodies of the user's created-officer and created-treasure files.
    // Officers: the records of ids 1000-1299, the 300 slot words, the 200
    // officer biographies (293600 bytes). Treasures: the records of ids
    // 250-299, the 50 slot words, the 50 treasure biographies (9200 bytes).
    static constexpr uint32_t kCreatedOfficerBytes = 300 * 292 + 300 * 4 + 200 * 1024;
    static constexpr uint32_t kOldCreatedOfficerBytes = 300 * 264 + 300 * 4 + 200 * 1024;
    static constexpr uint32_t kCreatedItemBytes = 50 * 76 + 50 * 4 + 50 * 104;
    void WriteCreatedOfficers(std::vector<uint8_t>& out);
    // Reads a body of exactly kCreatedOfficerBytes. The keep marks (savedFlag)
    // of officers 1150-1299 are noted first; a record whose slot carries the
    // keep mark, or (protectUpper) of ids 1150-1299, is dropped, any other
    // replaces its slot with the keep mark cleared; then the slot words and the
    // biographies. Every officer 1150-1299 whose keep mark was clear ends dead,
    // in no place and no district. Everything is checked before the first live
    // byte changes: false with *why set leaves the database as it was.
    bool ReadCreatedOfficers(std::span<const uint8_t> bytes, bool protectUpper, std::string* why = nullptr);
    // The base edition's body (exactly kOldCreatedOfficerBytes): the records of
    // ids 1000-1149 converted, the others dropped; then the slot words and the
    // biographies. Keep marks are not looked at.
    bool ReadOldCreatedOfficers(std::span<const uint8_t> bytes, std::string* why = nullptr);
    void WriteCreatedItems(std::vector<uint8_t>& out);
    // Reads a body of exactly kCreatedItemBytes, checked before anything changes.
    bool ReadCreatedItems(std::span<const uint8_t> bytes, std::string* why = nullptr);

    // --- calendar -----------------------------------------------------------
    int32_t GetCurrentMonth() const;  // 0..11
    int32_t GetCurrentYear() const;   // negative before the era
    static int32_t GetSeason(int32_t monthIndex);
    // Shift-JIS texts into the caller's buffer (at least 16 bytes); return it.
    char* FormatYearText(std::span<char> out) const;
    char* FormatYearTextWithUnit(std::span<char> out) const;
    char* FormatMonthText(std::span<char> out) const;

    // --- flags, force order, petitions --------------------------------------
    void SetFlagBit(int n);
    int TestFlagBit(int n) const;
    void AddToForceOrder(int force);
    void RemoveFromForceOrder(int force);
    int AddPetitionOffer(int id);
    bool IsPetitionOffered(int id) const;
    void MarkPetitionHandled(int id);
    int CountPetitionOffers(int handled) const;
    int CountHandledPetitions() const;
    void ClearPetitionOffers();
    void ClearPetitionMarks();
    // Ends a coalition of forces (see data/GameDataHooks.h for the ceasefire end).
    void UpdateForcePairs(int a);

private:
    // Collections in the order the database holds them.
    CCityElement cities_;
    CCityTypeElement cityTypes_;
    CDistrictElement districts_;
    CForceElement forces_;
    CGunzeiElement gunzei_;
    CItemElement items_;
    CButaiElement butai_;
    CKingdomElement kingdoms_;
    CPersonElement persons_;
    CRankElement ranks_;
    CActionUnitElement actionUnits_;
    CHouseElement houses_;
    CHouseDesignElement houseDesigns_;
    CHisakuElement hisaku_;
    CHeikaElement heika_;
    CResultElement results_;
    CSingleCombatCardElement singleCombatCards_;
    CSkillElement skills_;
    CTacticsElement tactics_;
    CTechnologyElement technologies_;
    CNetUserCardElement netUserCards_;
    CNetUserItemElement netUserItems_;
    CNetUserHisakuElement netUserHisaku_;
    CNetUserPartsElement netUserParts_;
    CNetUserCardGetElement netUserCardGets_;
    CNetHistoryElement netHistory_;
    CNetRankingElement netRanking_;
    CNetCardElement netCards_;
    CNetItemElement netItems_;
    CNetPartsElement netParts_;
    CNetComposeElement netCompose_;
    CBattekiTrainingElement battekiTrainings_;
    CBattekiPersonElement battekiPersons_;
    CBattekiExpeditionElement battekiExpeditions_;
    CKaisouDataKindElement kaisouKinds_;
    CKaisouDataElement kaisou_;
    CPetitionElement petitions_;
    CMakeNameElement makeNames_;
    CMakePersonElement makePersons_;
    CPersonBiographyElement personBiographies_;
    CMakeItemElement makeItems_;
    CItemBiographyElement itemBiographies_;
    CCityTechElement cityTechs_;
    CForeignerElement foreigners_;
    CForeignerGunzeiElement foreignerGunzei_;
    CComboElement combos_;
    CForeignerCityElement foreignerCities_;
    CForeignerDistrictElement foreignerDistricts_;
    CForeignerForceElement foreignerForces_;
    CCityTechEntityElement cityTechEntities_;
    CEventSaveDataElement eventSaveData_;

    std::array<uint8_t, kScenarioHeaderBytes> scenarioHeader_{};
    std::array<uint8_t, kProgressRecordBytes> progress_{};
    uint8_t* progressPtr_ = nullptr;
    CNetEvent netEvent_;
    CNetUser netUser_;
    CNetUser2 netUser2_;
    CNetDeck netDeck_;
    CNetConfig netConfig_;
    uint32_t resetTime_ = 0;

    std::array<CElement*, kCollectionCount> collections_{};
};

// The one database of the program.
CGameData& GetGameData();
