#include "tools/sound/SampleSound.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "sound/game/GameSound.h"
#include "sound/game/SoundTable.h"
#include "tools/sound/SoundWriters.h"

namespace soundtools {

namespace {

std::string HostPath(const std::string& root, std::string gamePath) {
    std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
    return root + "/" + gamePath;
}

bool Write(const std::string& root, const std::string& gamePath, const std::vector<uint8_t>& bytes,
           std::string* error) {
    const std::string path = HostPath(root, gamePath);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!WriteFileBytes(path, bytes)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// One bank: every entry up to the largest one the sound table names. Entries
// share a few generated elements (tones, sweeps, clicks, noise bursts; PCM 16
// and 8 bit and IMA ADPCM); the first entry of bank 0 loops.
BankBlocks MakeSampleBank(int bank, int entries) {
    const uint32_t rate = 22050;
    std::vector<ElementSpec> kinds;
    kinds.push_back(MakePcmElement(MakeTone(rate, 1, rate / 8, 660.0 + 40 * bank, 0.5), 16));
    kinds.push_back(MakeAdpcmElement(MakeSweep(rate, 1, rate / 4, 300.0, 1200.0, 0.5), 505));
    kinds.push_back(MakePcmElement(MakeNoiseBurst(rate, 1, rate / 10, 17u + bank, 0.6), 8));
    kinds.push_back(MakePcmElement(MakeChord(rate, 2, rate / 5, {440.0, 550.0, 660.0}, 0.4), 16));
    Pcm click;
    click.rate = rate;
    click.channels = 1;
    click.samples.assign(rate / 50, 0);
    for (size_t i = 0; i < click.samples.size(); i += 40) click.samples[i] = 20000;
    kinds.push_back(MakePcmElement(click, 16));
    BankDesc desc;
    for (int e = 0; e < entries; ++e) {
        SoundSpec s;
        const int kind = e % static_cast<int>(kinds.size());
        ElementSpec el = kinds[kind];
        if (bank == 6 && kind == 3) el = kinds[0];  // 3-D sounds are mono
        if (e >= static_cast<int>(kinds.size())) {
            el.data.clear();
            el.shareDataOf = kind;
        }
        el.frequencyFactor = static_cast<uint16_t>(3600 + 97 * (e % 9));
        if (bank == 0 && e == 0) {
            el.flags = 1;  // a looping sound
            el.loopStart = 0;
        }
        s.elements.push_back(el);
        s.minDistance = 1.0f;
        s.maxDistance = 80.0f;
        desc.sounds.push_back(s);
    }
    return BuildBank(desc);
}

// A short voice line: a vowel-like chord gliding in pitch, mono.
std::vector<uint8_t> MakeVoice(int id) {
    const uint32_t rate = 22050;
    const double base = 140.0 + (id % 23) * 9.0;
    Pcm glide = MakeSweep(rate, 1, rate * 6 / 10, base, base * 1.3, 0.35);
    const Pcm formant = MakeChord(rate, 1, glide.Frames(), {base * 4.0, base * 7.0}, 0.15);
    for (size_t i = 0; i < glide.samples.size(); ++i)
        glide.samples[i] = static_cast<int16_t>(std::clamp(glide.samples[i] + formant.samples[i], -32767, 32767));
    return BuildStreamset({EncodeVorbis(glide, 0.0f, -1)});
}

// A few seconds of chords that loop from their start.
std::vector<uint8_t> MakeTuneAudio(int seed, double seconds) {
    static const double kRoots[] = {196.0, 220.0, 246.9, 261.6, 293.7, 329.6, 349.2};
    const uint32_t rate = 22050;
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const double root = kRoots[seed % 7];
    Pcm a = MakeChord(rate, 2, frames / 2, {root, root * 1.25, root * 1.5}, 0.25);
    const Pcm b = MakeChord(rate, 2, frames - frames / 2, {root * 4 / 3, root * 5 / 3, root * 2}, 0.25);
    a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
    return EncodeVorbis(a, -0.1f, 0);
}

AtslSectionSpec TuneSection(uint32_t id, int seed, uint32_t count) {
    AtslSectionSpec s;
    s.id = id;
    s.audio = MakeTuneAudio(seed, 3.0);
    s.rate = 22050;
    s.loopStart = 0;
    s.loopLength = 22050 * 3;
    s.lead = 200;
    for (uint32_t t = 0; t < count; ++t) {
        if (t == id) continue;
        AtslTransitionSpec tr;
        tr.target = t;
        // Any time: cross-fade over half a second; on a bar line (every 1.5 s): a plain cut.
        tr.rules.push_back({0x100 | 0x2000 | 0x2 | 0x20, 0, 1000, 0, 500, 300});
        tr.rules.push_back({0, 0, 1500, 0, 0, 0});
        tr.rules.push_back({0x100 | 0x2000, 1000, 3000, 0, 500, 0});
        s.transitions.push_back(tr);
    }
    return s;
}

}  // namespace

std::vector<int> SampleVoiceIds() {
    std::vector<int> ids;
    for (int id = 1532; id <= 1551; ++id) ids.push_back(id);
    for (int id = 956; id <= 961; ++id) ids.push_back(id);
    for (int id : {942, 884, 885, 818, 734, 786, 842, 972, 1234, 1057, 1058, 1060, 1065, 1064, 999})
        ids.push_back(id);
    for (int id : {2308, 2346, 2404, 2806, 2841, 2886, 3246, 3282}) ids.push_back(id);
    // ---- battle steps ----
    // The battle voice kinds 0-7 the presentation steps play (columns 0-8: kind 1 has a
    // ruler's and a retainer's column), of every voice type.
    for (int type = 0; type < soundgame::kVoiceTypes; ++type)
        for (int column = 0; column <= soundgame::BattleKindColumn(7, false); ++column)
            if (const int id = soundgame::BattleVoiceCell(type, column); id >= soundgame::kFirstVoiceId) ids.push_back(id);
    // ---- end of battle steps ----
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool WriteSampleSound(const std::string& outDir, std::string* error) {
    // Banks: as many entries as the sound table's largest one in each.
    int entries[soundgame::kBankCount] = {};
    for (int id = 0; id < soundgame::kFirstVoiceId; ++id) {
        const soundgame::SoundEntry& e = soundgame::GetSoundEntry(id);
        entries[e.bank] = std::max(entries[e.bank], e.entry + 1);
    }
    for (int b = 0; b < soundgame::kBankCount; ++b) {
        const BankBlocks bank = MakeSampleBank(b, entries[b]);
        const std::string base = soundgame::BankBasePath(b);
        if (!Write(outDir, base + ".whd", WrapBankFile(bank.header, true), error) ||
            !Write(outDir, base + ".wbd", WrapBankFile(bank.data, false), error))
            return false;
    }
    for (int id : SampleVoiceIds())
        if (!Write(outDir, soundgame::VoiceFilePath(id), MakeVoice(id), error)) return false;
    // Music: every file the tune table names, once.
    std::set<std::string> done;
    int seed = 0;
    for (int t = 0; t < soundgame::kTuneCount; ++t) {
        const std::string file = soundgame::TuneFile(t);
        if (!done.insert(file).second) continue;
        ++seed;
        std::vector<uint8_t> bytes;
        if (!soundgame::IsSectionedTune(t)) {
            bytes = WrapQswf(MakeTuneAudio(seed, 4.0), 0, false);
        } else {
            const uint32_t count = file.find("VEXOR_BATTLE") != std::string::npos ? 10 : 3;
            std::vector<AtslSectionSpec> sections;
            for (uint32_t s = 0; s < count; ++s) sections.push_back(TuneSection(s, seed + static_cast<int>(s), count));
            bytes = BuildAtsl(sections, 1000);
        }
        if (!Write(outDir, file, bytes, error)) return false;
    }
    return true;
}

}  // namespace soundtools
