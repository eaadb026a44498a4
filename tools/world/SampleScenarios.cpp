/*
 * Turns a fixed table of invented scenarios into small scenario files that carry a header and
 * nothing else. SampleScenarioShapes joins each table row with the world's city owners,
 * BuildScenarioHeaderBlock lays the result out as bytes, BuildHeaderOnlyScenario wraps those in a
 * container and WriteHeaderOnlyScenario stores it. The world builder is only read, so it must
 * already know its owners, which its constructor sees to.
 */
#include "tools/world/SampleScenarios.h"

#include <cstring>

#include "data/GameProgress.h"
#include "data/files/ScenarioSections.h"
#include "platform/TextCodec.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/World.h"
#include "tools/world/SampleText.h"

namespace {

// The text fields and the map adjoin: 4 + 21 = 25, 25 + 467 = 492, and 40 cities of 4 bytes end at
// 652, inside the 668. Changing one size moves everything behind it.
constexpr std::size_t kHeaderBytes = 668;
constexpr std::size_t kTitleOffset = 4;
constexpr std::size_t kTitleBytes = 21;
constexpr std::size_t kDescriptionOffset = 25;
constexpr std::size_t kDescriptionBytes = 467;
constexpr std::size_t kStartMapOffset = 492;

// Copies at most room - 1 bytes and writes no terminator itself: the block must be zeroed
// beforehand, so the byte after the text ends it. A title of 30 bytes would keep its first 20.
void PutText(uint8_t* at, std::size_t room, const std::string& utf8) {
    // A character that Shift-JIS cannot hold ends the program here, before any byte is copied.
    const std::string sjis = world::SampleSjis(utf8);
    std::memcpy(at, sjis.data(), std::min(sjis.size(), room - 1));
}

struct SampleRow {
    // monthField counts from zero, so 11 in the rows for 184 means December.
    int32_t number, year, monthField, kind;
    const char* title;
    const char* description;
    int32_t placementFlags = 0;
};
// Invented titles and histories.
constexpr SampleRow kSampleRows[] = {
    {1, -3, 0, 0, "遠き黎明", "まだ国の名も定まらぬ昔、いくつもの部族が大河のほとりに集った。"},
    {2, 184, 11, 1, "天下動乱", "各地で反乱が起こり、諸侯はそれぞれの道を選ぶ。"},
    {3, 184, 11, 2, "群雄並び立つ", "同じ冬、北の平原では若い君主たちが兵を挙げた。"},
    {4, 190, 0, 3, "盟約の結成", "東の諸侯が盟約を結び、都を目指して進軍する。"},
    {5, 194, 5, 4, "東方の覇者", "海沿いの国々をまとめた覇者が、西へと目を向ける。"},
    {6, 200, 9, 5, "大河の決戦", "大河を挟んで二つの大勢力がにらみ合う。"},
    {7, 207, 2, 6, "三勢並立", "天下は三つに分かれ、長い均衡が始まった。"},
    {8, 230, 6, 7, "幻の一戦", "記録に残らなかった戦いを描く、もう一つの物語。"},
    {11, 215, 3, 0, "英傑集結", "時代を越えて名だたる英傑たちが一堂に会する。", 1},
};

}  // namespace

std::vector<uint8_t> BuildScenarioHeaderBlock(const ScenarioHeaderShape& shape) {
    std::vector<uint8_t> h(kHeaderBytes, 0);
    WriteField(h.data(), ScenarioHeaderField::scenarioNumber, shape.number);
    WriteField(h.data(), ScenarioHeaderField::scenarioKind, shape.kind);
    WriteField(h.data(), ScenarioHeaderField::startYear, shape.year);
    WriteField(h.data(), ScenarioHeaderField::startMonthOffset, shape.monthField);
    WriteField(h.data(), ScenarioHeaderField::placementFlags, shape.placementFlags);
    PutText(h.data() + kTitleOffset, kTitleBytes, shape.titleUtf8);
    PutText(h.data() + kDescriptionOffset, kDescriptionBytes, shape.descriptionUtf8);
    for (std::size_t i = 0; i < shape.startMap.size(); ++i) {
        const uint32_t v = static_cast<uint32_t>(shape.startMap[i]);
        // Low byte first, whatever the host's byte order; an unowned city's -1 becomes four bytes
        // of 255.
        for (int b = 0; b < 4; ++b) h[kStartMapOffset + 4 * i + static_cast<std::size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
    }
    return h;
}

std::vector<uint8_t> BuildHeaderOnlyScenario(const ScenarioHeaderShape& shape) {
    const std::vector<uint8_t> header = BuildScenarioHeaderBlock(shape);
    CContainerWriter writer;
    writer.AddSection(Section::Header, header);
    return writer.Build();
}

bool WriteHeaderOnlyScenario(const std::string& folder, const std::string& fileName, const ScenarioHeaderShape& shape) {
    return WriteNativeFile(folder + "/QZ/Scenario/" + fileName, BuildHeaderOnlyScenario(shape));
}

std::vector<ScenarioHeaderShape> SampleScenarioShapes(const CWorldBuilder& world) {
    std::vector<ScenarioHeaderShape> out;
    for (const SampleRow& r : kSampleRows) {
        ScenarioHeaderShape s;
        s.number = r.number;
        s.year = r.year;
        s.monthField = r.monthField;
        s.kind = r.kind;
        s.titleUtf8 = r.title;
        s.descriptionUtf8 = r.description;
        s.placementFlags = r.placementFlags;
        // The world's owners, each force in a colour of the scenario's own; every fifth
        // scenario leaves a few cities without owner.
        for (int c = 0; c < 40; ++c) {
            // Cities beyond a smaller world's count get -1, the same value as unowned ones, so all
            // 40 entries are filled.
            const int32_t f = c < world.Options().cityCount ? world.ForceOfCity(c) : -1;
            const bool free = (c + r.number) % 9 == 0;
            // In scenario 1, cities 8, 17, 26 and 35 lose their owner. Elsewhere the scenario
            // number shifts the colour and wraps at 16: force 7 in scenario 11 gets (7 + 11) % 16
            // = 2.
            s.startMap[static_cast<std::size_t>(c)] = f < 0 || free ? -1 : (f + r.number) % 16;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Stops at the first file that fails; those written before it stay on disk.
bool WriteSampleScenarios(const std::string& folder, const CWorldBuilder& world) {
    for (const ScenarioHeaderShape& s : SampleScenarioShapes(world))
        if (!WriteHeaderOnlyScenario(folder, "Scenario" + std::to_string(s.number) + ".dat", s)) return false;
    return true;
}
