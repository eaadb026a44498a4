/*
 * Keeps a table of save slots in step with the numbered files in the save folder, writes the
 * running game into a slot and loads a game back from a save file. Listing rebuilds the table from
 * the file headers, while a successful save updates just its own slot's entry. Saving goes in a
 * fixed order: create the file, fill the header, write the body, finish the file, then touch the
 * table. Loading checks the body against its header first, and changes the running game after the
 * data has been accepted. The table, the last error code and the play-time stamp are shared by
 * these functions as file-level state.
 */
#include "startup/SaveSlots.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/files/ScenarioLoad.h"
#include "engine/FileFind.h"
#include "frame/text/FormatText.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"

namespace {

SaveSlotTable g_slots;
// The clock second up to which play time has been counted; it means nothing until g_playStampSet
// is true.
uint32_t g_lastPlayStamp = 0;
int g_lastSaveError = 0;
bool g_playStampSet = false;

uint32_t NowSeconds() { return platform::NowMs() / 1000u; }

// The player force: the first force whose player flag is set.
CForce* FindPlayerForce(CGameData& data) {
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        CForce* force = data.GetForceElement().GetForce(f);
        if (force && force->Get(ForceField::isPlayer)) return force;
    }
    return nullptr;
}

// The force holding a city (through its district), null when none.
CForce* CityForce(CGameData& data, CCity& city) {
    // Ownership is looked up in two steps, city to district to force; a missing or invalid
    // district means the city has no owner.
    CDistrict* d = data.GetDistrictElement().GetDistrict(static_cast<uint32_t>(city.Get(CityField::district)));
    if (!d || !d->IsValid()) return nullptr;
    return data.GetForceElement().GetForce(static_cast<uint32_t>(d->Get(DistrictField::force)));
}

// Copies at most n bytes of a text field and a terminating zero.
void CopyTextField(uint8_t* dst, std::string_view text, std::size_t n) {
    // The destination needs n + 1 bytes, because the zero goes after the copied text even when the
    // text is cut at n.
    const std::size_t k = std::min(text.size(), n);
    std::memcpy(dst, text.data(), k);
    dst[k] = 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SaveSlotTable& GetSaveSlotTable() { return g_slots; }

// Slot 7 gives "SaveDat_07.VXR". A slot out of range gives an empty string, which IsSaveSlotValid
// takes as "no such slot".
std::string SaveSlotFileName(int slot) {
    if (slot < 0 || slot >= kSaveSlotCount) return {};
    char name[32];
    FormatText(name, "SaveDat_%02u.VXR", static_cast<uint32_t>(slot));
    return name;
}

int SaveSlotFromFileName(const char* name) {
    // The exact length, 8 for the stem, 2 digits and 4 for the extension, makes every fixed index
    // below valid.
    if (!name || std::strlen(name) != 14) return -1;
    static constexpr char kStem[] = "savedat_";
    for (int i = 0; i < 8; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kStem[i]) return -1;
    if (!IsDigit(name[8]) || !IsDigit(name[9])) return -1;
    static constexpr char kExt[] = ".vxr";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(name[10 + i])) != kExt[i]) return -1;
    const int slot = (name[8] - '0') * 10 + (name[9] - '0');
    // Two digits can name a number past the table, so the range is checked here and callers may
    // index with any result that is not -1.
    return slot < kSaveSlotCount ? slot : -1;
}

int ListSaveSlots() {
    for (SaveSlotEntry& e : g_slots.slots) e = SaveSlotEntry{};
    const std::string folder = GetPathKindFolder(kPathSave);
    if (folder.empty()) return g_slots.count;
    g_slots.count = 0;
    g_slots.newest = -1;
    zngl::CFileFind find;
    const std::string pattern = folder + "\\SaveDat_??.vxr";
    for (int r = find.FindFirst(pattern.c_str()); r == 0 && g_slots.count < kSaveSlotCount; r = find.FindNext()) {
        if (find.IsDirectory()) continue;
        // The wildcard lets any two characters through, so the name is parsed strictly before it
        // is used as a slot number.
        const int slot = SaveSlotFromFileName(find.GetFileName());
        if (slot < 0) continue;
        CSaveDataFile file;
        if (!ReadSaveHeader(find.GetFileName(), file, true)) continue;
        SaveSlotEntry& e = g_slots.slots[static_cast<std::size_t>(slot)];
        // Names that differ only in letter case map to the same slot; such a slot is counted once
        // and the file found later fills the entry.
        if (!e.occupied) ++g_slots.count;
        e.occupied = true;
        e.fileName = find.GetFileName();
        e.header = file.Header();
        int64_t t = 0;
        // A file whose time can't be read counts as time 0, so it loses to any file with a later
        // time.
        e.writeTime = file.GetTime(t) ? t : 0;
        CloseSaveFile(file);
    }
    find.Close();
    // The comparison is strict, so of two files with equal times the lower slot is the newest.
    // With no occupied slot, newest stays -1.
    for (int s = 0; s < kSaveSlotCount; ++s) {
        const SaveSlotEntry& e = g_slots.slots[static_cast<std::size_t>(s)];
        if (e.occupied &&
            (g_slots.newest < 0 || e.writeTime > g_slots.slots[static_cast<std::size_t>(g_slots.newest)].writeTime))
            g_slots.newest = s;
    }
    return g_slots.count;
}

// Counts by name pattern alone and opens nothing, so the result can be higher than that of
// ListSaveSlots, which drops files with a bad number or an unreadable header.
int CountSaveFiles() {
    const std::string folder = GetPathKindFolder(kPathSave);
    if (folder.empty()) return 0;
    zngl::CFileFind find;
    const std::string pattern = folder + "\\SaveDat_??.vxr";
    int n = 0;
    for (int r = find.FindFirst(pattern.c_str()); r == 0; r = find.FindNext())
        if (!find.IsDirectory()) ++n;
    find.Close();
    return n;
}

// Checks the header only; a damaged body is not noticed until LoadGameFromSaveFile reads it.
bool IsSaveSlotValid(int slot) {
    const std::string name = SaveSlotFileName(slot);
    if (name.empty()) return false;
    CSaveDataFile file;
    if (!ReadSaveHeader(name.c_str(), file, true)) return false;
    CloseSaveFile(file);
    return true;
}

// The text is kept in the progress block, from which FillSaveHeader copies it into the next save.
// Null stores an empty comment.
void SetSaveComment(const char* text) {
    uint8_t* progress = GetGameData().ProgressBlock().data();
    std::string_view t = text ? std::string_view(text) : std::string_view();
    WriteText(progress, ProgressField::saveComment, t);
}

void ResetPlayTimeStamp() {
    g_lastPlayStamp = NowSeconds();
    g_playStampSet = true;
}

// Besides filling the header, this advances the play time in the live progress block, so it has to
// run before the game data is written.
void FillSaveHeader(CSaveDataFile& file) {
    CGameData& data = GetGameData();
    SaveHeader& h = file.Header();
    uint8_t* progress = data.ProgressBlock().data();

    // Play time: add the seconds since the last stamp; never negative.
    const uint32_t now = NowSeconds();
    // With no stamp yet, counting starts here. The clock may tick between the two readings, making
    // the difference -1; the signed cast keeps it -1 instead of 4294967295, and the clamp below
    // turns a total of -1 into 0.
    if (!g_playStampSet) ResetPlayTimeStamp();
    const int64_t played = static_cast<int64_t>(data.GetProgress(ProgressField::playTime)) +
                           static_cast<int32_t>(now - g_lastPlayStamp);
    const int32_t playTime = played < 1 ? 0 : (played > INT32_MAX ? INT32_MAX : static_cast<int32_t>(played));
    WriteFieldRaw(progress, ProgressField::playTime, static_cast<uint32_t>(playTime));
    // Moving the stamp on keeps the next save from adding the same seconds twice.
    g_lastPlayStamp = NowSeconds();

    h.SetRaw(SaveHeaderField::progressWord, LoadWordLE(progress) & 0x7FFFFFFFu);
    const uint32_t year = static_cast<uint32_t>(data.GetCurrentYear()) & 0xFFFu;
    const uint32_t month = static_cast<uint32_t>(data.GetCurrentMonth()) & 0x1Fu;
    // Byte 4 of the progress block fills bits 0 to 7, the year starts at bit 10 and the month at
    // bit 22. Year 200 and month 3 add 204800 + 12582912 = 12787712.
    h.SetRaw(SaveHeaderField::dateWord, static_cast<uint32_t>(progress[4]) | (year << 10) | (month << 22));
    std::memset(h.data() + SaveHeaderField::comment.offset, 0, SaveHeaderField::comment.length);
    h.SetRaw(SaveHeaderField::playTime, static_cast<uint32_t>(playTime));
    h.SetRaw(SaveHeaderField::flags, IsSavingBetweenMonths() ? kSaveFlagBetweenMonths : 0u);
    h.SetRaw(SaveHeaderField::version, static_cast<uint32_t>(kSaveVersion));
    std::memset(h.data() + SaveHeaderField::rulerName.offset, 0, SaveHeaderField::rulerName.length);
    h.SetRaw(SaveHeaderField::portrait, 0);
    // Without a player force these 40 bytes stay 0; with one, a city that has no owner gets 255
    // instead.
    std::memset(h.data() + SaveHeaderField::kCityColourOffset, 0, 40);

    if (CForce* player = FindPlayerForce(data)) {
        if (CPerson* ruler = data.GetPersonElement().GetPerson(static_cast<uint32_t>(player->Get(ForceField::ruler)))) {
            std::string full(ruler->GetText(PersonField::familyName));
            full += ruler->GetText(PersonField::givenName);
            CopyTextField(h.data() + SaveHeaderField::rulerName.offset, full, 10);
            h.SetRaw(SaveHeaderField::portrait, static_cast<uint32_t>(ruler->Get(PersonField::face)));
        }
        for (uint32_t c = 0; c < 40; ++c) {
            uint8_t colour = 255;
            if (CCity* city = data.GetCityElement().GetCity(c))
                if (CForce* force = CityForce(data, *city)) colour = static_cast<uint8_t>(force->Get(ForceField::colour));
            h.data()[SaveHeaderField::kCityColourOffset + c] = colour;
        }
    }

    CopyTextField(h.data() + SaveHeaderField::comment.offset, ReadText(progress, ProgressField::saveComment), 81);
    const uint8_t* header = data.ScenarioHeader().data();
    h.SetRaw(SaveHeaderField::scenarioNumber, static_cast<uint32_t>(data.GetScenarioNumber()));
    std::memset(h.data() + SaveHeaderField::scenarioTitle.offset, 0, SaveHeaderField::scenarioTitle.length);
    CopyTextField(h.data() + SaveHeaderField::scenarioTitle.offset, ReadText(header, ScenarioHeaderField::title), 21);
    const uint32_t w0 = LoadWordLE(header);
    // Moves the 10 bits from bit 12 down to bit 0 and the 5 bits from bit 22 down to bit 10.
    // Values 190 and 4 give 190 + 4096 = 4286.
    h.SetRaw(SaveHeaderField::scenarioStart, ((w0 >> 12) & 0x3FFu) | (((w0 >> 22) & 0x1Fu) << 10));
}

// Holds the file error of the last SaveGameToSlot call; it is 0 after a success and also after
// BadSlot.
int GetLastSaveErrorCode() { return g_lastSaveError; }

SaveSlotResult SaveGameToSlot(int slot) {
    g_lastSaveError = 0;
    if (slot < 0 || slot >= kSaveSlotCount) {
        PlaySound(21);
        return SaveSlotResult::BadSlot;
    }
    const std::string name = SaveSlotFileName(slot);
    CSaveDataFile file;
    if (!CreateSaveFile(name.c_str(), file)) {
        g_lastSaveError = file.GetLastError();
        PlaySound(21);
        return SaveSlotResult::OpenFailed;
    }
    FillSaveHeader(file);
    if (!GetGameData().SaveGameData(file)) {
        // A failed write makes the file system drop the new file; the old slot stays.
        g_lastSaveError = file.GetLastError();
        CloseSaveFile(file);
        PlaySound(21);
        return SaveSlotResult::WriteFailed;
    }
    // Copied once the body is written and before the file is finished; the table entry uses this
    // copy rather than reading the header back.
    const SaveHeader header = file.Header();
    if (!FinishSaveFile(file)) {
        g_lastSaveError = file.GetLastError();
        GetErrLog().Writef("save: %s could not be completed (err [%d])\n", name.c_str(), file.GetLastError());
        PlaySound(21);
        return SaveSlotResult::WriteFailed;
    }
    SaveSystemData();
    SaveSlotEntry& e = g_slots.slots[static_cast<std::size_t>(slot)];
    if (!e.occupied) ++g_slots.count;
    e.occupied = true;
    e.fileName = name;
    e.header = header;
    // The finished file is opened again just to learn its write time. If that fails, the entry
    // keeps its former time, but the slot still becomes the newest.
    CSaveDataFile probe;
    int64_t t = 0;
    if (ReadSaveHeader(name.c_str(), probe, true)) {
        if (probe.GetTime(t)) e.writeTime = t;
        CloseSaveFile(probe);
    }
    g_slots.newest = slot;
    return SaveSlotResult::Ok;
}

namespace {

// Reads the whole body as stored and compares its length and byte sum with the
// header; the file is left at the start of the body with fresh counts.
bool VerifySaveBody(CSaveDataFile& file) {
    const uint32_t body = file.Header().TotalLength() - kSaveHeaderBytes;
    uint8_t buffer[16384];
    uint32_t left = body;
    uint32_t sum = 0;
    while (left > 0) {
        // A body of 40000 bytes is read as 16384, 16384 and 7232. A short read means the file ends
        // before the length its header gives.
        const uint32_t n = left < sizeof(buffer) ? left : static_cast<uint32_t>(sizeof(buffer));
        uint32_t got = 0;
        if (!file.Read(buffer, n, &got) || got != n) return false;
        for (uint32_t i = 0; i < n; ++i) sum += buffer[i];
        left -= n;
    }
    uint8_t extra = 0;
    uint32_t got = 0;
    // One more byte is asked for to detect data after the stated end; getting nothing is the good
    // case, so the call's own result is not looked at.
    file.Read(&extra, 1, &got);
    if (got != 0 || sum != file.Header().ByteSum()) return false;
    return file.Seek(kSaveHeaderBytes) == kSaveHeaderBytes;
}

// A body the database refused: damaged when its records do not hold together,
// refused for any other reason.
LoadSaveResult RefusedBody(LoadResult r) {
    return r == LoadResult::RecordsDamaged ? LoadSaveResult::Damaged : LoadSaveResult::Refused;
}

}  // namespace

// Once the file is open, each way out closes it. The caller's header, which may be null, is
// written only on Ok.
LoadSaveResult LoadGameFromSaveFile(const char* name, SaveHeader* header) {
    CSaveDataFile file;
    if (!OpenSaveFile(file, name)) return LoadSaveResult::OpenFailed;
    if (!VerifySaveBody(file)) {
        GetErrLog().Writef("save %s refused: the body does not match its header\n", name);
        CloseSaveFile(file);
        return LoadSaveResult::Damaged;
    }
    CGameData& data = GetGameData();
    const SaveHeader loadedHeader = file.Header();
    // The header's scenario number is not covered by the body's sum: it only
    // says which scenario to stage; the body's own scenario header must agree.
    const int32_t scenario = file.Header().ScenarioNumber();
    if (scenario < 0 || scenario >= CGame::kNoScenario) {
        GetErrLog().Writef("save %s refused: scenario %d\n", name, scenario);
        CloseSaveFile(file);
        return LoadSaveResult::ScenarioFailed;
    }
    if (GetGame().IsScenarioLoaded() && data.GetScenarioNumber() == scenario &&
        GetGame().GetScenarioNumber() == static_cast<uint8_t>(scenario)) {
        // The same scenario: the database stages the body and checks it whole
        // before any record changes.
        const LoadResult r = data.LoadGameData(file);
        // Closed before the result is examined, so refusal and success both release the file.
        CloseSaveFile(file);
        if (r != LoadResult::Ok) return RefusedBody(r);
    } else {
        // Another scenario: load it and the body into a second database; the
        // running game changes only once both were accepted.
        std::unique_ptr<CGameData> staged = std::make_unique<CGameData>();
        // Scenario 0 is loaded first into the fresh database and any other one on top of it:
        // scenario 3 loads 0 and then 3, while scenario 0 loads just once.
        if (!LoadScenarioFile(*staged, 0) || (scenario >= 1 && !LoadScenarioFile(*staged, scenario))) {
            GetErrLog().Writef("save %s refused: scenario %d could not be loaded\n", name, scenario);
            CloseSaveFile(file);
            return LoadSaveResult::ScenarioFailed;
        }
        const LoadResult r = staged->LoadGameData(file);
        CloseSaveFile(file);
        if (r != LoadResult::Ok) return RefusedBody(r);
        data.AdoptLoadedGame(*staged);
    }
    data.ResetGameData();
    // Restarts the count, so that time spent before the load is not added to the loaded game's
    // play time at its next save.
    ResetPlayTimeStamp();
    if (header) *header = loadedHeader;
    return LoadSaveResult::Ok;
}
