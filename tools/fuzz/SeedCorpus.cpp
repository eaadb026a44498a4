// vexor-fuzzseeds: writes the seed corpus of every fuzz target, small valid inputs made
// with the program's own writers, one folder per target:
//   vexor-fuzzseeds --out tools/fuzz/corpus
// The corpus is kept in the repository (scripts/fuzz-smoke runs the targets over it);
// rerun this after a format changes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "frame/system/SettingScrambler.h"
#include "tools/events/EventWriter.h"
#include "tools/fuzz/UserFileImages.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/sound/SoundWriters.h"
#include "tools/updater/UpdateWriters.h"
#include "tools/world/BattleMapWriters.h"
#include "updater/VersionRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Writer {
    std::string root;
    bool ok = true;
    void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
        const std::filesystem::path dir = std::filesystem::path(root) / target;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        FILE* f = std::fopen((dir / name).string().c_str(), "wb");
        if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) ok = false;
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) std::fprintf(stderr, "vexor-fuzzseeds: cannot write %s\n", (dir / name).string().c_str());
    }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

restools::Image Picture(uint32_t w, uint32_t h, uint32_t seed) {
    restools::Image image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) image.At(x, y) = 0x80000000u | (seed * 0x10203u + x * 0x1111u + y * 0x70707u);
    return image;
}

void GraphicsSeeds(Writer& w) {
    // Textures: plain, packed without compression, alpha only, two pictures.
    const restools::Image a = Picture(4, 3, 1), b = Picture(2, 5, 2);
    const restools::Image both[] = {a, b};
    w.Put("fuzz_texture", "bgra", restools::BuildTextureContainer(std::span(&a, 1)));
    w.Put("fuzz_texture", "bgr-stored", restools::BuildTextureContainer(std::span(&a, 1), {600, false, 1}));
    w.Put("fuzz_texture", "alpha-v200", restools::BuildTextureContainer(std::span(&b, 1), {200, false, 2}));
    w.Put("fuzz_texture", "two", restools::BuildTextureContainer(both));

    // Animation records: one clip, and twelve direction rows of three frames each.
    w.Put("fuzz_anime_record", "one-clip", restools::BuildAnimeRecord({{{{100, 0, 0, 8, 8, 4, 7}}}}));
    std::vector<std::vector<std::vector<restools::AnimeRecordFrame>>> rows(12, std::vector<std::vector<restools::AnimeRecordFrame>>(1));
    for (int r = 0; r < 12; ++r)
        for (int f = 0; f < 3; ++f)
            rows[static_cast<std::size_t>(r)][0].push_back({static_cast<uint32_t>(120 * (f + 1)), static_cast<int16_t>(f * 16),
                                                            static_cast<int16_t>(r * 20), 16, 20, 2, 19});
    w.Put("fuzz_anime_record", "twelve-rows", restools::BuildAnimeRecord(rows));

    // Archives: a top-level archive, an image set (nested archive) and the directory.
    restools::LinkArchiveBuilder archive;
    archive.SetEntry(0, {1, 2, 3, 4, 5});
    archive.SetEntry(2, Bytes(40, 7));
    w.Put("fuzz_link_archive", "archive", archive.Build(16));
    w.Put("fuzz_link_archive", "image-set", restools::BuildImageSet(both, 100, 64));
    w.Put("fuzz_link_archive", "directory", restools::BuildImageSetDirectory({{1, 20, 100, 2}, {2, 21, 200, 1}}));

    // A font of two sizes with a few glyphs.
    std::vector<restools::FontSizeSource> sizes(2);
    for (int s = 0; s < 2; ++s) {
        restools::FontSizeSource& size = sizes[static_cast<std::size_t>(s)];
        size.cellWidth = static_cast<uint8_t>(4 + s);
        size.cellHeight = static_cast<uint8_t>(6 + s);
        size.compress = s == 1;
        const std::size_t cells = std::size_t{size.cellWidth} * size.cellHeight;
        std::vector<uint8_t> glyph(cells, 0), wide(2 * cells, 0);
        for (std::size_t i = 0; i < cells; i += 3) glyph[i] = 255;
        for (std::size_t i = 0; i < wide.size(); i += 2) wide[i] = static_cast<uint8_t>(i * 7);
        size.glyphs['A'] = glyph;
        size.glyphs['?'] = glyph;
        size.glyphs[0x82A0] = wide;
    }
    w.Put("fuzz_font", "font", restools::BuildBitmapFont(sizes));

    // Message files with every kind of tag and escape.
    std::map<uint32_t, std::string> messages;
    std::vector<restools::SourceError> errors;
    const char* source =
        "5000 {P0}は{C0}へ向かった。\n"
        "5001 {P0:1}と{P1}{{ {F0:52} {#2}人 {$3}\n"
        "5002 {?0:よい|{D0}が|{?1:x|y}} {c12}色{c} {g1}大{g} {h8}列\n"
        "5003 はいそうです……わかりました「はい」。\n";
    if (restools::CompileMessageSource(source, messages, errors)) {
        for (const auto& [number, bytes] : restools::BuildMessageFiles(messages))
            w.Put("fuzz_messages", "file" + std::to_string(number), bytes);
    } else {
        w.ok = false;
        std::fprintf(stderr, "vexor-fuzzseeds: the message seed does not compile\n");
    }
}

void SoundSeeds(Writer& w) {
    const soundtools::Pcm tone = soundtools::MakeTone(8000, 1, 300, 440.0, 0.5);
    const soundtools::Pcm stereo = soundtools::MakeTone(8000, 2, 200, 330.0, 0.4);
    // ADPCM: channels, samples per block and frames in the first five bytes.
    const Bytes adpcm = soundtools::EncodeImaAdpcm(tone, 65);
    w.Put("fuzz_adpcm", "mono", Concat({{0, 65, 0, 44, 1}, adpcm}));
    w.Put("fuzz_adpcm", "stereo", Concat({{1, 33, 0, 200, 0}, soundtools::EncodeImaAdpcm(stereo, 33)}));

    // A bank of a PCM sound and an ADPCM sound: header length, header, data.
    soundtools::BankDesc desc;
    soundtools::SoundSpec pcm, packed;
    pcm.elements.push_back(soundtools::MakePcmElement(tone, 16));
    packed.elements.push_back(soundtools::MakeAdpcmElement(stereo, 33));
    packed.elements.back().flags = 1;
    desc.sounds = {pcm, packed};
    const soundtools::BankBlocks bank = soundtools::BuildBank(desc);
    const Bytes split = {static_cast<uint8_t>(bank.header.size() >> 8), static_cast<uint8_t>(bank.header.size())};
    w.Put("fuzz_sound_bank", "bank", Concat({split, bank.header, bank.data}));

    // Streams: plain Ogg Vorbis and the wrapped form with a loop.
    const Bytes ogg = soundtools::EncodeVorbis(tone, 0.0f, 100);
    w.Put("fuzz_stream_loader", "ogg", ogg);
    w.Put("fuzz_stream_loader", "qswf", soundtools::WrapQswf(soundtools::EncodeVorbis(stereo, 0.0f, -1), 50, false));

    // Game sound files: selector byte (0 bank header file, 1 bank data file, 2 stream set), the file.
    w.Put("fuzz_sound_files", "bank-header", Concat({{0}, soundtools::WrapBankFile(bank.header, true)}));
    w.Put("fuzz_sound_files", "bank-data", Concat({{1}, soundtools::WrapBankFile(bank.data, false)}));
    w.Put("fuzz_sound_files", "streamset", Concat({{2}, soundtools::BuildStreamset({ogg, ogg})}));

    // Music heads: a sectioned tune of two sections with a rule each way, and a segment graph.
    std::vector<soundtools::AtslSectionSpec> sections(2);
    for (uint32_t s = 0; s < 2; ++s) {
        sections[s].id = s;
        sections[s].audio = ogg;
        sections[s].rate = 8000;
        sections[s].loopLength = 200;
        sections[s].transitions.push_back({1 - s, {{1, 0, 100, 0, 50, 50}}});
    }
    w.Put("fuzz_music_head", "atsl", soundtools::BuildAtsl(sections, 1000));
    w.Put("fuzz_music_head", "atsp",
          soundtools::BuildAtsp({{0, 0, 1, -1}, {0, 1, 0, 0}}, {{ogg, 0, 100}, {ogg, 10, 100}}, 500));
}

void UpdaterSeeds(Writer& w) {
    updtools::PatchHeader header;
    header.installInfoName = "VexorQZ";
    header.companyName = "Marbledun";
    header.productName = "VexorQZ";
    header.programName = "vexorqz";
    header.requiredVersion = 0x01000000;
    header.newVersion = 0x01000100;
    updtools::FileRecord file;
    file.first = "QZ\\readme.txt";
    file.data = {'h', 'e', 'l', 'l', 'o'};
    updtools::RegistryRecord value;
    value.subkey = "Software\\Marbledun";
    value.valueName = "Version";
    value.type = 2;
    value.dword = 0x01000100;
    const Bytes patch = updtools::MakePatchData(header, {file}, {value});
    w.Put("fuzz_updater_patchdata", "patch", patch);

    // An unsigned package around the split archive of that patch.
    const Bytes program(64, 0x90);
    w.Put("fuzz_updater_updatepackage", "package",
          updtools::MakePackage(program, updtools::MakeSplitArchive(patch, 64), nullptr));
    w.Put("fuzz_updater_updatepackage", "container", updtools::MakeContainer(patch, 1));

    Bytes source(300), result;
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131);  // as the target's source
    result.assign(source.begin() + 20, source.begin() + 120);
    result.insert(result.end(), {1, 2, 3, 4});
    result.insert(result.end(), source.begin() + 200, source.end());
    w.Put("fuzz_updater_delta", "delta", updtools::MakeDelta("QZ\\data.bin", source, result));

    const uint32_t key = 0x5A17C3E1u;
    const uint32_t words[2] = {0x01000100u, 0x00000007u};
    const Bytes keyBytes = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key >> 16),
                            static_cast<uint8_t>(key >> 24)};
    // The record salts both layers from the clock (seconds and the low byte of the
    // milliseconds): fixed here so the seeds are the same on every run.
    scrambler::SetSecondsSource([]() -> uint32_t { return 0x5F000000u; });
    for (int count = 1; count <= 2; ++count) {
        const std::string text = updater::BuildVersionText(key, words, count, 0x2D);
        w.Put("fuzz_updater_versionrecord", "words" + std::to_string(count),
              Concat({keyBytes, Bytes(text.begin(), text.end())}));
    }
    scrambler::SetSecondsSource(nullptr);
}

void NetSeeds(Writer& w) {
    // The maximum message size (two bytes), then length-prefixed messages.
    w.Put("fuzz_net_framing", "two-messages", {0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c', 0x01, 0x00, 0x00, 0x00, 'z'});
    w.Put("fuzz_net_framing", "short", {0x00, 0x10, 0x05});
}

void EventSeeds(Writer& w) {
    // Selector byte (0 event file, 1 script file, 2 the structural walk), the id, the bytes.
    constexpr uint32_t kId = 0x00F00001u;
    EventSource source(kId);
    ScriptBlock condition, effect, scene;
    condition.Condition(5, Var(3), Lit(200));
    effect.Line(19, 0, 0, 0, "\x82\xa0\x82\xa2");
    scene.Line(17, 1, 0, 0, "\x82\xa4").If(1023, ScriptBlock().Store(0, 5, Var(1)));
    source.AddEvent(3, EventDesc{1, 0, 7, 0}, condition, {}, effect);
    source.AddScene(scene);
    const Bytes id = {static_cast<uint8_t>(kId), static_cast<uint8_t>(kId >> 8), static_cast<uint8_t>(kId >> 16),
                      static_cast<uint8_t>(kId >> 24)};
    w.Put("fuzz_event_file", "events", Concat({{0}, id, source.EventFileBytes()}));
    w.Put("fuzz_event_file", "scripts", Concat({{1}, id, source.ScriptFileBytes()}));
    Bytes words;
    for (uint32_t word : scene.Finished())
        for (int b = 0; b < 32; b += 8) words.push_back(static_cast<uint8_t>(word >> b));
    w.Put("fuzz_event_file", "walk", Concat({{2}, id, words}));
}

void BattleSeeds(Writer& w) {
    // Selector byte (0-4 the map view's tables, 5 the path tables), then the table.
    w.Put("fuzz_battle_maps", "picture-lookup", Concat({{2}, world::WritePictureLookup({0, 1, 2, -1})}));
    w.Put("fuzz_battle_maps", "point-table", Concat({{4}, world::WritePointTable({})}));
    w.Put("fuzz_battle_maps", "paths-empty", {5, 0, 0, 0, 0});
}

void UserFileSeeds(Writer& w) {
    // Selector byte; selectors 0-2 (new officers, base edition's new officers,
    // officer edits) take three offset bytes and a patch over a valid image,
    // the others the whole file.
    auto db = std::make_unique<CGameData>();
    userfiles::PrepareUserRanges(*db);
    const Bytes at20 = {20, 0, 0};
    const Bytes record3 = {static_cast<uint8_t>((20 + 3 * 292) & 0xFF), static_cast<uint8_t>((20 + 3 * 292) >> 8), 0};
    const Bytes officer(db->GetPersonElement().GetPerson(1003)->Record(),
                        db->GetPersonElement().GetPerson(1003)->Record() + 292);
    w.Put("fuzz_user_files", "make-unchanged", {0, 0, 0, 0});
    w.Put("fuzz_user_files", "make-keep-flag", {0x87, 0, 0, 0});  // selector 0 (135 % 9) with the flag bit
    w.Put("fuzz_user_files", "make-record", Concat({{0}, record3, officer}));
    w.Put("fuzz_user_files", "make-header", Concat({{0}, {0, 0, 0}, {'V', 'E', 'X', 'O', 'R', 'E', 'D', 'I', 'T'}}));
    w.Put("fuzz_user_files", "base-make", {1, 0, 0, 0});
    w.Put("fuzz_user_files", "base-make-troop", Concat({{1}, {static_cast<uint8_t>((20 + 72) & 0xFF), 0, 0}, {0x1D, 0x19, 0, 0}}));
    w.Put("fuzz_user_files", "edit", {2, 0, 0, 0});
    w.Put("fuzz_user_files", "edit-entry", Concat({{2}, at20, {0, 0x80, 0xFF, 0x80, 0x0C, 0x10, 0, 0}}));
    w.Put("fuzz_user_files", "base-edit", Concat({{3}, userfiles::BaseEditDataImage()}));
    w.Put("fuzz_user_files", "items", Concat({{4}, userfiles::MakeItemDataImage(*db)}));
    w.Put("fuzz_user_files", "tactics", Concat({{5}, userfiles::EditTacticsImage(*db)}));
    w.Put("fuzz_user_files", "exchange", Concat({{6}, userfiles::ExchangeImage(*db, 1003)}));
    w.Put("fuzz_user_files", "base-exchange", Concat({{6}, userfiles::BaseExchangeImage(*db, 1003)}));
    w.Put("fuzz_user_files", "previous-title", Concat({{7}, userfiles::PreviousTitleImage()}));
    w.Put("fuzz_user_files", "item-exchange", Concat({{8}, userfiles::ItemExchangeImage(*db, 252)}));
}

void SaveBodySeeds(Writer& w) {
    // Six-byte patches over a real save's body: block, record (2), byte (2),
    // bits to flip. The untouched save, then one patch that changes nothing at
    // the first byte of every block, for the mutations to start from.
    w.Put("fuzz_save_body", "untouched", {});
    auto db = std::make_unique<CGameData>();
    SaveBlockList blocks;
    db->CollectSaveBlocks(blocks);
    int cities = -1;
    for (int b = 0; b < blocks.Count(); ++b) {
        char name[16];
        std::snprintf(name, sizeof name, "block%02d", b);
        w.Put("fuzz_save_body", name, {static_cast<uint8_t>(b), 0, 0, 0, 0, 0});
        if (blocks[b].data == db->GetCityElement().Block().data()) cities = b;
    }
    // City 13's own id (13) turned into 45 and into 127 (-1 as the 7-bit field reads).
    const auto b = static_cast<uint8_t>(cities);
    w.Put("fuzz_save_body", "city13-id45", {b, 13, 0, 0, 0, 13 ^ 45});
    w.Put("fuzz_save_body", "city13-id127", {b, 13, 0, 0, 0, 13 ^ 127});
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: vexor-fuzzseeds --out FOLDER\n");
        return 2;
    }
    Writer w{out};
    GraphicsSeeds(w);
    SoundSeeds(w);
    UpdaterSeeds(w);
    NetSeeds(w);
    EventSeeds(w);
    BattleSeeds(w);
    UserFileSeeds(w);
    SaveBodySeeds(w);
    return w.ok ? 0 : 1;
}
