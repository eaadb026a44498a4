// Fuzzes the program's load of a saved game and the game that goes on from it.
// Once per process: the program is started headless on the sample data set, a
// new game of computer forces is played for a few months and saved between
// months. Each input is a list of 6-byte patches laid over that save's body:
//   byte 0     block of the body (modulo the block count)
//   bytes 1-2  record inside the block (little-endian, modulo its records)
//   bytes 3-4  byte inside the record (little-endian)
//   byte 5     bits XOR-ed into that byte
// The body is stored as a plain XOR stream, so a stored byte flipped flips the
// same byte of the record; the header's byte sum is mended so the changed body
// passes the sum and reaches the load's record checks. The save then goes
// through LoadSavedGame, and when it loads the game plays one month with its
// month end. A refused save must leave the running game exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "data/files/StateHash.h"
#include "frame/Game.h"
#include "frame/system/File.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignProgram.h"
#include "tools/campaign/CampaignRunner.h"

#ifndef VEXOR_FUZZ_SAVE_DATA
#define VEXOR_FUZZ_SAVE_DATA ""
#endif

namespace {

constexpr const char* kSaveName = "FuzzSave.vxr";
constexpr int32_t kSeed = 31337;
constexpr int32_t kMonthsBeforeSave = 3;

struct Block {
    std::size_t offset = 0;  // in the body
    std::size_t size = 0;
    std::size_t record = 0;  // bytes of one record
};

// Stops a session after one month.
class OneMonth final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData&, int32_t) override { return false; }
};

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "fuzz_save_body: %s\n", why);
    std::abort();
}

// The body's blocks with the record size of each: a collection's blocks hold
// its used records one after the other.
std::vector<Block> BodyBlocks(CGameData& db) {
    SaveBlockList all;
    db.CollectSaveBlocks(all);
    std::vector<Block> blocks;
    std::size_t offset = 0;
    for (int i = 0; i < all.Count(); ++i) {
        Block b;
        b.offset = offset;
        b.size = all[i].size;
        b.record = all[i].size;
        for (CElement* e : db.Collections()) {
            SaveBlockList own;
            e->AppendSaveBlocks(own);
            for (int k = 0; k < own.Count(); ++k) {
                if (own[k].data != all[i].data || e->UsedCount() == 0) continue;
                const std::size_t perRecord = own[k].size / e->UsedCount();
                b.record = perRecord > 0 ? perRecord : own[k].size;
            }
        }
        if (b.record == 0) b.record = 1;
        blocks.push_back(b);
        offset += all[i].size;
    }
    return blocks;
}

// The save file through the program's own file layer (the save folder).
std::vector<uint8_t> ReadSave() {
    CFile file;
    if (!file.OpenRead(kSaveName, 1, kPathSave)) Fail("the sample save could not be opened");
    std::vector<uint8_t> bytes(static_cast<std::size_t>(file.GetSize()));
    if (!file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) Fail("the sample save could not be read");
    file.Close();
    return bytes;
}

void WriteSave(const std::vector<uint8_t>& bytes) {
    CFile file;
    if (!file.OpenWrite(kSaveName, 0, kPathSave) || !file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ||
        !file.Close())
        Fail("the mutated save could not be written");
}

// A data folder of our own whose entries lead to the sample data's: the
// program writes its log into its data folder, and the sample data stay clean.
class DataFolder {
public:
    explicit DataFolder(const std::string& sample) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vxfuzzsave-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Fail("no temporary data folder");
        root_ = tmpl;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(sample, ec)) {
            if (e.path().filename() == "Vexor.log") continue;
            std::filesystem::create_symlink(e.path(), root_ / e.path().filename(), ec);
            if (ec) Fail("the sample data could not be linked");
        }
        if (ec) Fail("the sample data folder could not be read");
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string Path() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

std::string SampleFolder() {
    const char* folder = std::getenv("VEXOR_FUZZ_SAVE_DATA");
    return folder && *folder ? folder : VEXOR_FUZZ_SAVE_DATA;
}

struct State {
    DataFolder data{SampleFolder()};
    CCampaignProgram program;
    std::vector<uint8_t> save;
    std::vector<Block> blocks;
    std::unordered_set<uint64_t> played;  // bodies whose month was played
    int32_t refused = 0, loaded = 0;

    ~State() { std::fprintf(stderr, "fuzz_save_body: %d saves refused, %d loaded\n", refused, loaded); }
    State() {
        std::string error;
        if (!program.Start(data.Path(), &error)) Fail(error.c_str());
        if (!StartSpectatorGame(0, kSeed, SpectatorGameOptions{})) Fail("the sample game could not be set up");
        CampaignOptions options;
        options.months = kMonthsBeforeSave;
        options.seed = kSeed;
        if (RunCampaign(GetGameData(), options, nullptr).exitCode != 0) Fail("the sample game failed");
        if (!WriteBetweenMonthsSave(GetGameData(), kSaveName)) Fail("the sample game could not be saved");
        save = ReadSave();
        blocks = BodyBlocks(GetGameData());
        if (save.size() <= kSaveHeaderBytes || blocks.empty()) Fail("the sample save is empty");
        if (LoadSavedGame(kSaveName) != GameLoadResult::Ok) Fail("the sample save does not load");
    }
};

State& Get() {
    static State s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    State& s = Get();
    std::vector<uint8_t> bytes = s.save;
    uint8_t* body = bytes.data() + kSaveHeaderBytes;
    const std::size_t bodySize = bytes.size() - kSaveHeaderBytes;
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
        const Block& b = s.blocks[data[at] % s.blocks.size()];
        if (b.size == 0) continue;
        const std::size_t records = b.size / b.record > 0 ? b.size / b.record : 1;
        const std::size_t record = (static_cast<std::size_t>(data[at + 1]) | (data[at + 2] << 8)) % records;
        const std::size_t byte = static_cast<std::size_t>(data[at + 3]) | (data[at + 4] << 8);
        const std::size_t where = b.offset + (record * b.record + byte) % b.size;
        if (where < bodySize) body[where] ^= data[at + 5];
    }
    uint32_t sum = 0;
    for (std::size_t i = 0; i < bodySize; ++i) sum += body[i];
    StoreWordLE(bytes.data() + SaveHeaderField::byteSum.ByteOffset(), sum);
    WriteSave(bytes);

    CGameData& db = GetGameData();
    const uint64_t before = StateHash(db);
    if (LoadSavedGame(kSaveName) != GameLoadResult::Ok) {
        if (StateHash(db) != before) Fail("a refused save changed the running game");
        ++s.refused;
        return 0;
    }
    ++s.loaded;
    // The month a body that was played already would play is the same month.
    uint64_t key = 1469598103934665603ull;
    for (uint8_t c : bytes) key = (key ^ c) * 1099511628211ull;
    if (!s.played.insert(key).second) return 0;
    OneMonth observer;
    StrategySessionServices services = GetStrategySessionServices();
    services.observer = &observer;
    RunStrategySession(db, GetSessionStart(), services);
    GetGame().SetGameState(0);
    return 0;
}
