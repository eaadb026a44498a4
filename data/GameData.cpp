/*
 * Keeps one game's records in memory and carries them through reset, monthly step, save and load.
 * The raw records, the scenario header and the progress block are the stored truth; worker ids,
 * pending goods and cut-off marks are derived from them by the relink, partly through hooks that
 * other code installs. A load reads the save body into a staging buffer, checks it, copies it over
 * the live blocks and leaves the derived state stale until ResetGameData runs. Saving and loading
 * both walk the block list of CollectSaveBlocks, so that one list defines the body layout. The
 * calendar, force order and petition methods work directly on fields of the progress block.
 */
#include "data/GameData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/DatabaseLink.h"
#include "data/GameDataHooks.h"
#include "data/files/RecordCheck.h"
#include "data/files/SaveDataFile.h"
#include "engine/SafeAllocators.h"
#include "frame/text/FormatText.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "platform/Clock.h"

namespace {

// One slot per relink or reset step, all null at program start. A null slot means that step is
// skipped, so the database also works with no hooks installed.
std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> g_hooks{};
EndForceCeasefireFn g_endCeasefire = nullptr;

// Indexes without a range check, so it may only be given a real step, not Count.
void RunHook(GameDataHook which, CGameData& data) {
    if (GameDataHookFn fn = g_hooks[static_cast<std::size_t>(which)]) fn(data);
}

// Division rounding down, where C++ rounds toward zero. For -1 and 12 the quotient is 0 with
// remainder -1; the signs differ, so the result becomes -1. The calendar needs this for month
// totals below zero.
int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

// Returns the previous hook so that a caller can put it back later. Passing null switches the step
// off. An index outside the table changes nothing and also returns null, so null alone does not
// tell whether the hook was stored.
GameDataHookFn SetGameDataHook(GameDataHook which, GameDataHookFn fn) {
    const auto i = static_cast<std::size_t>(which);
    if (i >= g_hooks.size()) return nullptr;
    GameDataHookFn old = g_hooks[i];
    g_hooks[i] = fn;
    return old;
}

GameDataHookFn GetGameDataHook(GameDataHook which) {
    const auto i = static_cast<std::size_t>(which);
    return i < g_hooks.size() ? g_hooks[i] : nullptr;
}

const char* GameDataHookName(GameDataHook which) {
    switch (which) {
        case GameDataHook::RebuildOfficerLinks: return "RebuildOfficerLinks";
        case GameDataHook::RebuildDistrictCityLists: return "RebuildDistrictCityLists";
        case GameDataHook::RebuildDistrictPrisonerLists: return "RebuildDistrictPrisonerLists";
        case GameDataHook::RebuildForceDistrictLists: return "RebuildForceDistrictLists";
        case GameDataHook::RecomputeForceDependencies: return "RecomputeForceDependencies";
        case GameDataHook::LoadCityDistanceTable: return "LoadCityDistanceTable";
        case GameDataHook::RefreshCityLinks: return "RefreshCityLinks";
        case GameDataHook::UpdateCutOffCities: return "UpdateCutOffCities";
        case GameDataHook::ResetEventManager: return "ResetEventManager";
        case GameDataHook::ResetScreenState: return "ResetScreenState";
        case GameDataHook::Count: break;
    }
    // Reached for Count and for numbers outside the enum; the result is never null and can go
    // straight into a log line.
    return "?";
}

// Same replace-and-return contract as SetGameDataHook. UpdateForcePairs is the code here that
// calls it, and tests it for null first.
EndForceCeasefireFn SetEndForceCeasefireHook(EndForceCeasefireFn fn) {
    EndForceCeasefireFn old = g_endCeasefire;
    g_endCeasefire = fn;
    return old;
}
EndForceCeasefireFn GetEndForceCeasefireHook() { return g_endCeasefire; }


const char* LoadResultText(LoadResult r) {
    switch (r) {
        case LoadResult::Ok: return "ok";
        case LoadResult::NotOpen: return "save file not open for reading";
        case LoadResult::LengthMismatch: return "body length does not match the loaded scenario";
        case LoadResult::ReadFailed: return "a block could not be read";
        case LoadResult::ChecksumMismatch: return "byte count or byte sum does not match the header";
        case LoadResult::ScenarioMismatch: return "save belongs to another scenario";
        case LoadResult::FormatMismatch: return "unsupported body format";
        case LoadResult::NoMemory: return "no memory for the staging buffer";
        case LoadResult::RecordsDamaged: return "a record holds an id, a link or a value the game cannot take";
    }
    return "?";
}

// Built on the first call and then kept until the program ends. Other CGameData objects may exist
// beside it, and AdoptLoadedGame moves a game from one to another.
CGameData& GetGameData() {
    static CGameData data;
    return data;
}

// The table holds pointers to this object's own members, which is one reason the class cannot be
// copied. AdoptLoadedGame pairs two databases by position in this table, and Clear and
// FindCollectionBySection walk it. A new collection must be added here, in the order list of
// ResetGameData and in kCollectionCount.
CGameData::CGameData()
    : collections_{&cities_,
                   &cityTypes_,
                   &districts_,
                   &forces_,
                   &gunzei_,
                   &items_,
                   &butai_,
                   &kingdoms_,
                   &persons_,
                   &ranks_,
                   &actionUnits_,
                   &houses_,
                   &houseDesigns_,
                   &hisaku_,
                   &heika_,
                   &results_,
                   &singleCombatCards_,
                   &skills_,
                   &tactics_,
                   &technologies_,
                   &netUserCards_,
                   &netUserItems_,
                   &netUserHisaku_,
                   &netUserParts_,
                   &netUserCardGets_,
                   &netHistory_,
                   &netRanking_,
                   &netCards_,
                   &netItems_,
                   &netParts_,
                   &netCompose_,
                   &battekiTrainings_,
                   &battekiPersons_,
                   &battekiExpeditions_,
                   &kaisouKinds_,
                   &kaisou_,
                   &petitions_,
                   &makeNames_,
                   &makePersons_,
                   &personBiographies_,
                   &makeItems_,
                   &itemBiographies_,
                   &cityTechs_,
                   &foreigners_,
                   &foreignerGunzei_,
                   &combos_,
                   &foreignerCities_,
                   &foreignerDistricts_,
                   &foreignerForces_,
                   &cityTechEntities_,
                   &eventSaveData_} {
    actionUnits_.Clear();  // every action unit starts free
    AttachRecordsToDatabase(*this);  // wrappers whose queries reach other collections
}

CElement* CGameData::FindCollectionBySection(uint16_t sectionId) const {
    // A collection fed by no scenario section reports 0, so a search for 0 would return one of
    // those instead of nothing.
    if (sectionId == 0) return nullptr;
    for (CElement* e : collections_)
        if (e->ScenarioSection() == sectionId) return e;
    return nullptr;
}

void CGameData::Clear() {
    // All collections are emptied before the first one is bound again at the end, so no wrapper is
    // bound while another collection still holds old records.
    for (CElement* e : collections_) e->Clear();
    scenarioHeader_.fill(0);
    progress_.fill(0);
    progressPtr_ = nullptr;
    netEvent_.ClearData();
    netUser_.ClearData();
    netUser2_.ClearData();
    netDeck_.ClearData();
    netConfig_.ClearData();
    resetTime_ = 0;
    for (CElement* e : collections_) e->Reset();  // bind wrappers (no relink)
}

void CGameData::ResetGameData() {
    // From here GetProgressRecord returns a pointer; until the first reset, and again after Clear,
    // it returns null.
    progressPtr_ = progress_.data();

    // Treasures are bound before officers: the officers' reset builds their treasure chains.
    CElement* const order[] = {
        &actionUnits_, &butai_, &cities_, &cityTypes_, &districts_, &forces_, &gunzei_, &houses_,
        &houseDesigns_, &hisaku_, &heika_, &items_, &kingdoms_, &persons_, &ranks_, &results_,
        &singleCombatCards_, &skills_, &tactics_, &technologies_, &netUserCards_, &netUserItems_,
        &netUserHisaku_, &netUserParts_, &netUserCardGets_, &netHistory_, &netRanking_, &netCards_,
        &netItems_, &netParts_, &netCompose_, &kaisouKinds_, &kaisou_, &eventSaveData_,
        &personBiographies_, &battekiExpeditions_, &battekiPersons_, &battekiTrainings_,
        &itemBiographies_, &cityTechs_, &foreigners_, &foreignerGunzei_, &combos_, &foreignerCities_,
        &foreignerDistricts_, &foreignerForces_, &cityTechEntities_, &petitions_, &makeNames_,
        &makePersons_, &makeItems_};
    // Checks only the number of entries. A collection listed twice in place of another would still
    // compile and leave the other one without its reset.
    static_assert(std::size(order) == kCollectionCount);
    for (CElement* e : order) e->Reset();

    // SaveGameData stamps the format into the live progress record, and LoadGameData accepts no
    // other value than the current format. A game that has been saved or loaded therefore keeps
    // these two force values through a reset, while one with format 0 starts them at zero.
    if (GetProgress(ProgressField::saveFormat) == 0) {
        for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
            CForce* force = forces_.Slot(f);
            force->SetState(ForceStateField::hisakuUses, 0);
            force->SetState(ForceStateField::techResearch, 0);
        }
    }

    // Whole seconds, rounded down from the millisecond clock: 12999 ms gives 12.
    resetTime_ = platform::NowMs() / 1000u;
    RelinkGameData();
    RunHook(GameDataHook::ResetEventManager, *this);

    netUser_.ClearData();
    netUser2_.ClearData();
    netDeck_.ClearData();
    netConfig_.ClearData();
    RunHook(GameDataHook::ResetScreenState, *this);
}

void CGameData::RelinkGameData() {
    // The officers' treasure chains first: the steps below may ask who holds what.
    persons_.RebuildItemChains();
    // These three hooks run after the treasure chains and before the worker and goods loops below.
    // Code installed here must not count on worker ids, pending goods or cut-off marks, which are
    // still those of the previous relink.
    RunHook(GameDataHook::RebuildOfficerLinks, *this);
    RunHook(GameDataHook::RebuildDistrictCityLists, *this);
    RunHook(GameDataHook::RebuildDistrictPrisonerLists, *this);

    // Facility workers: every member of every action unit in use works in his facility.
    for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) houses_.Slot(h)->SetWorkerId(-1);
    // All worker ids were set to -1 just before, so a facility nobody works in any more does not
    // keep its old worker. If several members share a facility, the last one visited stays as its
    // worker.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = actionUnits_.Slot(u);
        if (!unit->InUse()) continue;
        for (int m = 0; m < ActionUnitField::members.count; ++m) {
            const int32_t member = unit->Get(ActionUnitField::members, m);
            const CPerson* person = persons_.GetPerson(static_cast<uint32_t>(member));
            // A member id that finds no officer is passed over, and so is an officer whose house
            // id finds no facility.
            if (!person) continue;
            if (CHouse* house = houses_.GetHouse(static_cast<uint32_t>(person->Get(PersonField::house))))
                house->SetWorkerId(member);
        }
    }

    // Goods on the road: transports and returns count against their home city.
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        CCity* city = cities_.Slot(c);
        // Zeroed before anything is added, because a relink can run many times on the same
        // records. With a transport carrying 500 troops, two relinks still give 500 pending, not
        // 1000.
        city->SetPendingTroops(0);
        for (int t = 0; t < kCityAmountKinds; ++t) city->ClearPendingAmount(t);
    }
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = actionUnits_.Slot(u);
        const int32_t command = unit->Get(ActionUnitField::command);
        // Other commands carry nothing that counts for the home city. Two transports with 300 and
        // 200 troops for the same home add up to 500 pending there.
        if (command != kCommandTransport && command != kCommandReturn) continue;
        CCity* home = cities_.GetCity(static_cast<uint32_t>(unit->Get(ActionUnitField::homeCity)));
        if (!home) continue;
        // A carried value of -1 means none and adds nothing.
        const int32_t troops = unit->Get(ActionUnitField::troops);
        if (troops > 0) home->SetPendingTroops(home->GetPendingTroops() + troops);
        for (int t = 0; t < kCityAmountKinds; ++t) {
            const int32_t a = unit->GetAmount(t);
            if (a > 0) home->AddPendingAmount(a, t);
        }
    }

    RunHook(GameDataHook::RebuildForceDistrictLists, *this);
    RunHook(GameDataHook::RecomputeForceDependencies, *this);
    RunHook(GameDataHook::LoadCityDistanceTable, *this);
    RunHook(GameDataHook::RefreshCityLinks, *this);

    // Every mark goes back to 0 first, so a city the hook does not mark counts as connected to
    // nothing older than this relink. With no hook installed all marks stay 0.
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) cities_.Slot(c)->SetCutOff(0);
    RunHook(GameDataHook::UpdateCutOffCities, *this);
}

void CGameData::AdoptLoadedGame(const CGameData& loaded) {
    // Adopting from itself is a no-op. The progress pointer is deliberately absent from the copies
    // below: it must point into this object's own block, never into the other database.
    if (&loaded == this) return;
    scenarioHeader_ = loaded.scenarioHeader_;
    progress_ = loaded.progress_;
    for (std::size_t i = 0; i < collections_.size(); ++i) {
        CElement* e = collections_[i];
        SaveBlockList saved;
        // Used only as a question here: a list that stays empty shows that the collection adds
        // nothing to a save body. The block addresses themselves are not used.
        e->AppendSaveBlocks(saved);
        if (e->ScenarioSection() != 0 || saved.Count() > 0) e->CopyRecordsFrom(*loaded.collections_[i]);
    }
}

void CGameData::MonthTick() {
    // No current month is stored anywhere; month and year are computed from this counter plus the
    // start offset in the scenario header. Once the counter stops at 32767 the calendar stands
    // still too.
    const int32_t m = GetProgress(ProgressField::monthCounter);
    // Saturating: 32767 stays, a negative value becomes 0.
    SetProgress(ProgressField::monthCounter, m < 0 ? 0 : (m >= 32767 ? 32767 : m + 1));
    for (uint32_t i = 0; i < CCityTechEntityElement::kCapacity; ++i)
        if (CCityTechEntity* e = cityTechEntities_.GetCityTechEntity(i)) e->ClearChange();
}

// --- save body ----------------------------------------------------------------

void CGameData::CollectSaveBlocks(SaveBlockList& blocks) {
    // These two must stay first and in this order. LoadGameData reads the scenario number at the
    // start of the staged body and the save format kScenarioHeaderBytes further on.
    blocks.Add(scenarioHeader_.data(), kScenarioHeaderBytes);
    blocks.Add(progress_.data(), kProgressRecordBytes);
    // This order is the file layout. Swapping two entries leaves the total length and the byte sum
    // unchanged, so the length and checksum tests would still accept an existing save while its
    // bytes landed in the wrong collections. The online collections, the petitions and the
    // user-made officer and treasure records are not part of the body; the names and biographies
    // are.
    CElement* const order[] = {
        &actionUnits_, &butai_, &cities_, &cityTypes_, &districts_, &forces_, &gunzei_, &houses_,
        &houseDesigns_, &hisaku_, &heika_, &items_, &kingdoms_, &persons_, &ranks_, &results_,
        &singleCombatCards_, &skills_, &tactics_, &technologies_, &kaisouKinds_, &kaisou_,
        &eventSaveData_, &makeNames_, &personBiographies_, &battekiExpeditions_, &battekiPersons_,
        &battekiTrainings_, &itemBiographies_, &cityTechs_, &foreigners_, &foreignerGunzei_, &combos_,
        &foreignerCities_, &foreignerDistricts_, &foreignerForces_, &cityTechEntities_};
    for (CElement* e : order) e->AppendSaveBlocks(blocks);
}

uint64_t CGameData::SaveBodyBytes() {
    SaveBlockList blocks;
    // Counted afresh on each call, since the blocks depend on the current record counts.
    CollectSaveBlocks(blocks);
    return blocks.TotalBytes();
}

bool CGameData::SaveGameData(CSaveDataFile& file) {
    // Stamped before the progress block is written, otherwise the file would carry the old format
    // and LoadGameData would refuse it. The stamp stays in the live record even if a write fails.
    SetProgress(ProgressField::saveFormat, kCurrentSaveFormat);
    SaveBlockList blocks;
    CollectSaveBlocks(blocks);
    for (int i = 0; i < blocks.Count(); ++i) {
        // Stops at the first failure with the earlier blocks already written, so after false the
        // caller must treat the file as incomplete.
        if (!file.WriteBlock(blocks[i].data, blocks[i].size)) {
            GetErrLog().Write(FormatToString("save: block %d (%u bytes) could not be written\n", i,
                                             blocks[i].size)
                                  .c_str());
            return false;
        }
    }
    return true;
}

LoadResult CGameData::LoadGameData(CSaveDataFile& file) {
    // Every refusal goes through here, so each leaves one log line with its reason. All of them
    // happen before the first live byte is written.
    auto fail = [](LoadResult r) {
        GetErrLog().Write(FormatToString("load: save refused: %s\n", LoadResultText(r)).c_str());
        return r;
    };
    if (file.GetState() != SaveFileState::Reading) return fail(LoadResult::NotOpen);

    SaveBlockList blocks;
    // The expected sizes come from the live database, so the save's scenario has to be loaded
    // first. The comparison is done in 64 bits so that a large sum cannot wrap, and the header's
    // total includes the header itself.
    CollectSaveBlocks(blocks);
    const uint64_t body = blocks.TotalBytes();
    if (static_cast<uint64_t>(file.Header().TotalLength()) != body + kSaveHeaderBytes)
        return fail(LoadResult::LengthMismatch);

    zngl::IMemoryAllocator& alloc = zngl::GameAllocator();
    auto* staging = static_cast<uint8_t*>(alloc.Allocate(static_cast<std::size_t>(body)));
    if (!staging) return fail(LoadResult::NoMemory);
    // Gives the staging buffer back on every way out, including the many early returns below.
    struct Free {
        zngl::IMemoryAllocator& a;
        void* p;
        ~Free() { a.Free(p); }
    } freeStaging{alloc, staging};

    // The file's counters may already include bytes read before the body, so only the difference
    // is compared. Unsigned subtraction stays right across a wrap: a sum going from 4294967290 to
    // 10 gives 16.
    const uint32_t count0 = file.ByteCount();
    const uint32_t sum0 = file.ByteSum();
    uint64_t offset = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        if (!file.ReadBlock(staging + offset, blocks[i].size)) return fail(LoadResult::ReadFailed);
        offset += blocks[i].size;
    }
    if (file.ByteCount() - count0 != static_cast<uint32_t>(body) ||
        file.ByteSum() - sum0 != file.Header().ByteSum())
        return fail(LoadResult::ChecksumMismatch);

    // Tested after the checksum, so that a damaged body is reported as damaged and not as
    // belonging to another scenario.
    const int32_t savedScenario = ReadField(staging, ScenarioHeaderField::scenarioNumber);
    if (savedScenario != GetScenarioNumber()) return fail(LoadResult::ScenarioMismatch);
    if (ReadField(staging + kScenarioHeaderBytes, ProgressField::saveFormat) != kCurrentSaveFormat)
        return fail(LoadResult::FormatMismatch);

    // Every staged record, read where the body put it (the blocks a save does
    // not carry are the database's own and stay as they are).
    const StagedBlockFn staged = [&](const uint8_t* live) -> const uint8_t* {
        // Adds up the sizes of the blocks in front: with blocks of 100, 40 and 60 bytes the third
        // one starts at 140. Only a block's first address matches; a pointer into its middle gives
        // null, just like a block the save does not carry.
        uint64_t at = 0;
        for (int i = 0; i < blocks.Count(); ++i) {
            if (blocks[i].data == live) return staging + at;
            at += blocks[i].size;
        }
        return nullptr;
    };
    RecordFault fault;
    if (!CheckDatabaseRecords(*this, staged, &fault)) {
        GetErrLog().Write(FormatToString("load: the record check found %s\n", fault.Text().c_str()).c_str());
        return fail(LoadResult::RecordsDamaged);
    }

    // Past the last check; nothing below returns a failure, so the records are replaced as a whole
    // or not at all. The block list is still valid because no record count has changed since it
    // was collected.
    offset = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        std::memcpy(blocks[i].data, staging + offset, blocks[i].size);
        offset += blocks[i].size;
    }
    // The game object keeps the loaded save's scenario as the current one.
    GetGame().SetScenarioNumber(static_cast<uint8_t>(savedScenario));
    return LoadResult::Ok;
}

// --- calendar -----------------------------------------------------------------

int32_t CGameData::GetCurrentMonth() const {
    const int32_t total = ReadField(scenarioHeader_.data(), ScenarioHeaderField::startMonthOffset) +
                          GetProgress(ProgressField::monthCounter);
    // The result is 0 to 11 even for a negative total. Start offset 10 and counter 5 give 15, so
    // 15 - 12 = 3, the fourth month; a total of -1 gives 11.
    return total - FloorDiv(total, 12) * 12;
}

int32_t CGameData::GetCurrentYear() const {
    const int32_t total = ReadField(scenarioHeader_.data(), ScenarioHeaderField::startMonthOffset) +
                          GetProgress(ProgressField::monthCounter);
    // Uses the same total as GetCurrentMonth, so the two change together. With start year 190, a
    // total of 15 gives 191 and a total of -1 gives 189.
    return ReadField(scenarioHeader_.data(), ScenarioHeaderField::startYear) + FloorDiv(total, 12);
}

int32_t CGameData::GetSeason(int32_t monthIndex) {
    // Brings the index into 0 to 11 first, so a running month count or a negative one works as
    // well: months 0 to 2 give 0, 11 gives 3, and -1 counts as 11 and also gives 3.
    const int32_t m = monthIndex - FloorDiv(monthIndex, 12) * 12;
    return m / 3;
}

char* CGameData::FormatYearText(std::span<char> out) const {
    if (out.empty()) return nullptr;
    const int32_t y = GetCurrentYear();
    // A year before the era is written as a prefix and its positive size, so -5 prints 5 after the
    // prefix. Negating in 64 bits keeps the smallest 32-bit year from overflowing. Year 0 takes
    // the plain branch.
    if (y < 0) FormatTextN(out.data(), out.size(), "%s%u", SJ("紀元前"), static_cast<uint32_t>(-static_cast<int64_t>(y)));
    else FormatTextN(out.data(), out.size(), "%u", static_cast<uint32_t>(y));
    return out.data();
}

char* CGameData::FormatYearTextWithUnit(std::span<char> out) const {
    if (out.empty()) return nullptr;
    const int32_t y = GetCurrentYear();
    if (y < 0)
        FormatTextN(out.data(), out.size(), "%s%u%s", SJ("紀元前"), static_cast<uint32_t>(-static_cast<int64_t>(y)),
                    SJ("年"));
    else FormatTextN(out.data(), out.size(), "%u%s", static_cast<uint32_t>(y), SJ("年"));
    return out.data();
}

char* CGameData::FormatMonthText(std::span<char> out) const {
    if (out.empty()) return nullptr;
    // The stored month counts from 0, so 0 is shown as 1 and 11 as 12.
    FormatTextN(out.data(), out.size(), "%u%s", static_cast<uint32_t>(GetCurrentMonth() + 1), SJ("月"));
    return out.data();
}

// --- flags, force order, petitions ----------------------------------------------

void CGameData::SetFlagBit(int n) {
    // Also protects the shift, which is undefined for a count of 32 or more or below 0. Other bits
    // are kept: setting bit 3 in 0001 gives 1001.
    if (n < 0 || n >= 32) return;
    const uint32_t v = static_cast<uint32_t>(GetProgress(ProgressField::flagBits)) | (1u << n);
    WriteFieldRaw(progress_.data(), ProgressField::flagBits, v);
}

int CGameData::TestFlagBit(int n) const {
    if (n < 0 || n >= 32) return 0;
    // The cast to unsigned makes the shift bring in zeros, and the mask leaves exactly 0 or 1.
    return (static_cast<uint32_t>(GetProgress(ProgressField::flagBits)) >> n) & 1u;
}

void CGameData::AddToForceOrder(int force) {
    // Ids outside the range are pulled in rather than refused: 45 is stored as 39 and -3 as 0. The
    // whole list is then searched for the id before a free slot is taken, so no force is entered
    // twice. A full list stays as it is.
    const int32_t id = std::clamp(force, 0, 39);
    const int n = ProgressField::forceOrder.count;
    for (int i = 0; i < n; ++i)
        if (GetProgress(ProgressField::forceOrder, i) == id) return;
    for (int i = 0; i < n; ++i) {
        if (GetProgress(ProgressField::forceOrder, i) == -1) {
            SetProgress(ProgressField::forceOrder, id, i);
            return;
        }
    }
}

void CGameData::RemoveFromForceOrder(int force) {
    const int n = ProgressField::forceOrder.count;
    for (int i = 0; i < n; ++i) {
        if (GetProgress(ProgressField::forceOrder, i) != force) continue;
        // Closes the gap so the order of the remaining forces is kept and the free slots stay at
        // the end: 5, 2, 7, -1 without 2 becomes 5, 7, -1, -1. The last slot has to be emptied
        // separately, since the shift only copies out of it. The id is compared as given, without
        // the clamping done when adding.
        for (int j = i; j + 1 < n; ++j)
            WriteFieldRaw(progress_.data(), ProgressField::forceOrder,
                          static_cast<uint32_t>(GetProgress(ProgressField::forceOrder, j + 1)), j);
        SetProgress(ProgressField::forceOrder, -1, n - 1);
        return;
    }
}

// Takes the first free slot and returns 0 when there is none. It does not look for the id first,
// so a caller that wants no duplicates asks IsPetitionOffered. The slot's handled mark is left
// alone, so marks from an earlier round must be cleared with ClearPetitionMarks.
int CGameData::AddPetitionOffer(int id) {
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i) {
        if (GetProgress(ProgressField::petitionOffers, i) == -1) {
            WriteFieldRaw(progress_.data(), ProgressField::petitionOffers, static_cast<uint32_t>(id), i);
            return 1;
        }
    }
    return 0;
}

bool CGameData::IsPetitionOffered(int id) const {
    // -1 marks a free slot, so without this test any list with room left would report it as
    // offered.
    if (id == -1) return false;
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i)
        if (GetProgress(ProgressField::petitionOffers, i) == id) return true;
    return false;
}

void CGameData::MarkPetitionHandled(int id) {
    if (id == -1) return;
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i) {
        if (GetProgress(ProgressField::petitionOffers, i) == id) {
            // Marks and offers are parallel arrays: the mark at index i belongs to the offer at
            // index i. Only the first slot holding the id is marked.
            SetProgress(ProgressField::petitionMarks, 1, i);
            return;
        }
    }
}

int CGameData::CountPetitionOffers(int handled) const {
    // Any nonzero argument asks for the handled ones, which MarkPetitionHandled stores as exactly
    // 1. Free slots are never counted, whatever their mark.
    const int want = handled != 0 ? 1 : 0;
    int n = 0;
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i)
        if (GetProgress(ProgressField::petitionOffers, i) != -1 && GetProgress(ProgressField::petitionMarks, i) == want)
            ++n;
    return n;
}

int CGameData::CountHandledPetitions() const {
    int n = 0;
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i)
        if (GetProgress(ProgressField::petitionOffers, i) != -1 && GetProgress(ProgressField::petitionMarks, i) != 0)
            ++n;
    return n;
}

void CGameData::ClearPetitionOffers() {
    // The marks stay as they are. They do not show in the counts while the slots are free, but
    // would apply again to new offers in the same slots.
    for (int i = 0; i < ProgressField::petitionOffers.count; ++i) SetProgress(ProgressField::petitionOffers, -1, i);
}

void CGameData::ClearPetitionMarks() {
    for (int i = 0; i < ProgressField::petitionMarks.count; ++i) SetProgress(ProgressField::petitionMarks, 0, i);
}

void CGameData::UpdateForcePairs(int a) {
    // Read once up front, as the field is zeroed at the end. Each ceasefire between two coalition
    // members is reduced by this many months: with 3, a ceasefire of 5 becomes 2, and one of 3 or
    // less is ended through the hook.
    const int32_t c = GetProgress(ProgressField::coalitionMonths);
    for (uint32_t i = 0; i < CForceElement::kCapacity; ++i) {
        CForce* fi = forces_.Slot(i);
        if (fi->Get(ForceField::ruler) == 4095 || !fi->GetState(ForceStateField::inCoalition)) continue;
        // Each pair once: shortening both directions when (i, j) and again when
        // (j, i) came up would shorten the ceasefire twice.
        for (uint32_t j = i + 1; j < CForceElement::kCapacity; ++j) {
            CForce* fj = forces_.Slot(j);
            if (fj->Get(ForceField::ruler) == 4095 || !fj->GetState(ForceStateField::inCoalition)) continue;
            // Only the direction from i to j is read, and the result is written to both sides, so
            // the two entries agree afterwards.
            const int32_t t = fi->Get(ForceField::ceasefireMonths, static_cast<int>(j));
            if (t <= c) {
                // With no hook installed the months of this pair stay unchanged. The higher force
                // index is passed first.
                if (g_endCeasefire) g_endCeasefire(*this, static_cast<int>(j), static_cast<int>(i), a);
            } else {
                const int32_t v = static_cast<int32_t>(static_cast<int64_t>(t) - c);
                fi->Set(ForceField::ceasefireMonths, v, static_cast<int>(j));
                fj->Set(ForceField::ceasefireMonths, v, static_cast<int>(i));
            }
        }
    }
    // The coalition is dissolved only after the pair loop, because that loop picks its forces by
    // the inCoalition mark; clearing it earlier would skip pairs. The mark is cleared in every
    // force slot, including those the loop passed over.
    SetProgress(ProgressField::coalitionMonths, 0);
    SetProgress(ProgressField::coalitionTarget, -1);
    for (uint32_t i = 0; i < CForceElement::kCapacity; ++i)
        forces_.Slot(i)->SetState(ForceStateField::inCoalition, 0);
}
