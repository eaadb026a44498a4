// The details panels at 1920 x 1200, each figure a ratio to one full-screen opaque copy
// timed alternately with it in the same run (bench/BenchRatio.h):
//   opening the city panel over the 40 cities and closing it       goal: at most 10 copies
//   switching the city as a list click does                          goal: at most 3 copies
//   the first frame of a page slide (both pages drawn)               goal: at most 2 copies
//   each further slide frame                                         goal: at most 0.5 copies
//   an idle frame with the minimap pulsing                           goal: at most 0.2 copies
//   opening the force panel on its technique page and closing it     goal: at most 10 copies
//   opening the officer panel over 1000 officers and closing it       goal: at most 10 copies
//   switching the officer as a list click does                       goal: at most 3 copies
//   opening the officer encyclopedia on 900 rows and closing it       goal: at most 10 copies
//   a face switch in the encyclopedia                                goal: at most 2 copies
//   opening help on a full 2048-byte text and closing it             goal: at most 10 copies
//   a link hover in the help explanation                             goal: at most 0.5 copies
//   parsing a full 2048-byte help text                                goal: at most 0.05 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR) over the command world, force 0 the player's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "tools/world/World.h"
#include "ui/details/CityDetails.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ModalWait.h"
// ---- part 2: the officer panel, the encyclopedia and help ----
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "graphics/messages/MessageStore.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/details/PersonDetails.h"
#include "ui/encyclopedia/PersonDictionary.h"
#include "ui/help/HelpDialog.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/LinkTextMgr.h"
#include "ui/widgets/pictures/FaceCache.h"
// ---- end of part 2 ----

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> cities;
    std::vector<ListItem> forces;
    // What the windowed program's strategy phase holds while a month runs, when the panels
    // open from its lists: its shared sets and the tooltip balloon (with its cards' sets).
    CImageSetHold strategyPhase;
    BalloonHolder balloon;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        strategyPhase.Hold({97, 0, 1, 96, 180});
        CreateBalloonInfo(balloon, nullptr);
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*world);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(world.get()));
        for (uint32_t c = 0; c < 40; ++c)
            if (CCity* city = world->GetCityElement().GetCity(c)) {
                ListItem i;
                i.record = city;
                cities.push_back(i);
            }
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f); force && force->IsValid()) {
                ListItem i;
                i.record = force;
                forces.push_back(i);
            }
        ok = cities.size() == 40 && !forces.empty();
    }
    ~SampleData() {
        words.reset();
        DestroyBalloonInfo(balloon);
        strategyPhase.Release();
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// Times `work` alternately with a full-screen copy and reports both under `label`.
template <class Work>
void TimeAgainstCopy(benchmark::State& state, const char* label, Work&& work) {
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, std::forward<Work>(work), copy);
    pair.Report(state, {.a = label, .b = "copy_us", .scale = 1e6});
}

// An open city panel over the 40 cities.
struct OpenPanel {
    CDetailsInfoCity panel{*Data().world};
    OpenPanel() {
        panel.Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        panel.SetItemList(Data().cities.data());
        panel.SetItemCount(static_cast<int32_t>(Data().cities.size()));
        panel.SetCurrentCity(0);
        ResetModalState();
        panel.Open();
    }
    ~OpenPanel() { panel.DestroyPanel(); }
};

void BM_OpenCityPanel(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    TimeAgainstCopy(state, "open_us", [&] {
        OpenPanel p;
        benchmark::DoNotOptimize(&p);
    });
}

void BM_SwitchCity(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OpenPanel p;
    int32_t city = 0;
    TimeAgainstCopy(state, "switch_us", [&] {
        city = (city + 1) % 40;
        p.panel.SetCurrentCity(city);
        p.panel.RefreshCity();
    });
}

// One slide frame timed: the first (both pages drawn into the double-width surface) or a
// later one (the source rectangle moves); the slide is run to its end untimed.
void SlideFrames(benchmark::State& state, bool first) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenPanel p;
    benchratio::Interleaved pair;
    int32_t page = 0;
    for (auto _ : state) {
        page = page == 0 ? 1 : 0;
        p.panel.SelectPage(page);
        if (!first) p.panel.OnFrame(16);
        pair.A([&] { p.panel.OnFrame(16); });
        pair.B(copy);
        pair.EndRound();
        p.panel.OnFrame(500);
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
void BM_FirstSlideFrame(benchmark::State& state) { SlideFrames(state, true); }
void BM_LaterSlideFrame(benchmark::State& state) { SlideFrames(state, false); }

void BM_IdleFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OpenPanel p;
    TimeAgainstCopy(state, "idle_us", [&] { p.panel.OnFrame(16); });
}

void BM_OpenForceTechniques(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    const auto* first = static_cast<const CForce*>(Data().forces[0].record);
    TimeAgainstCopy(state, "open_us", [&] {
        CDetailsInfoForce panel;
        panel.SetDatabase(Data().world.get());
        panel.Setup(DetailsCreateRecord(nullptr, kForceScreenId));
        panel.SetItemList(Data().forces.data());
        panel.SetItemCount(static_cast<int32_t>(Data().forces.size()));
        panel.SetCurrentForce(first->GetId());
        panel.SetCurrentPage(1);
        ResetModalState();
        panel.Open();
        benchmark::DoNotOptimize(&panel);
        panel.DestroyPanel();
    });
}

// ---- part 2: the officer panel, the encyclopedia and help ----

// The officers of the world, the faces of the sample banks, the edit table (the face switch
// needs a free slot) and a help text of 2048 bytes (a link every few words) for topic 409.
struct Part2Data {
    std::vector<ListItem> officers1000;
    std::vector<ListItem> officers900;
    CVexorFrameBuffer faces;
    CEditPersonElement edits;
    std::string helpText;
    bool ok = false;
    bool messages = false;
    Part2Data() {
        if (!Data().ok) return;
        CGameData& db = *Data().world;
        std::vector<CPerson*> valid;
        for (int32_t id = 0; id < kPersonCount; ++id)
            if (CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); p && p->IsValid()) valid.push_back(p);
        if (valid.empty()) return;
        for (size_t i = 0; i < 1000; ++i) officers1000.push_back({valid[i % valid.size()], 1, 0});
        for (size_t i = 0; i < 900; ++i) officers900.push_back({valid[i % valid.size()], 1, 0});
        if (faces.Initialise() && faces.LoadBanks()) SetFrameBuffer(&faces);
        if (edits.Build(db)) SetCurrentEditPersons(&edits);
        RevealPerson(152);
        // A full buffer: words and links up to 2047 bytes.
        int n = 0;
        while (helpText.size() < 1990) {
            char head[16];
            std::snprintf(head, sizeof head, "\x1C[\x1CI%08d", n % 500);
            helpText += "words of the text ";
            helpText += std::string(head) + "link " + std::to_string(n) + "\x1C]" + (n % 4 == 3 ? "\n" : " ");
            ++n;
        }
        helpText.resize(2047, 'a');
        messages = InitMessageStore();
        const HelpTopic* topic = FindHelpTopic(409);
        if (messages && topic)
            for (auto& [number, bytes] : restools::BuildMessageFiles({{static_cast<uint32_t>(topic->message), helpText}}))
                GetMessageManager()->AddFile(static_cast<int>(number), bytes);
        ok = messages && topic;
    }
    ~Part2Data() {
        SetCurrentEditPersons(nullptr);
        if (GetFrameBuffer() == &faces) SetFrameBuffer(nullptr);
        if (messages) ShutdownMessageStore();
    }
};
Part2Data& Part2() {
    static Part2Data data;
    return data;
}

int32_t FirstOfficer(const std::vector<ListItem>& items) { return static_cast<const CPerson*>(items[0].record)->GetId(); }

struct OpenPerson {
    CDetailsInfoPerson panel{*Data().world};
    OpenPerson() {
        panel.Setup(DetailsCreateRecord(nullptr, kPersonScreenId));
        panel.SetItemList(Part2().officers1000.data());
        panel.SetItemCount(static_cast<int32_t>(Part2().officers1000.size()));
        panel.SetCurrentPerson(FirstOfficer(Part2().officers1000));
        ResetModalState();
        panel.Open();
    }
    ~OpenPerson() { panel.DestroyPanel(); }
};

void BM_OpenPersonPanel(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    TimeAgainstCopy(state, "open_us", [&] {
        OpenPerson p;
        benchmark::DoNotOptimize(&p);
    });
}

void BM_SwitchPerson(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    OpenPerson p;
    size_t i = 0;
    const auto& items = Part2().officers1000;
    TimeAgainstCopy(state, "switch_us", [&] {
        i = (i + 1) % 40;
        p.panel.SetCurrentPerson(static_cast<const CPerson*>(items[i].record)->GetId());
        p.panel.RefreshPerson();
    });
}

struct OpenDictionary {
    CPersonDictionaryDialog dialog{*Data().world};
    explicit OpenDictionary(int32_t officer) {
        DialogCreateRecord r;
        r.priority = kDictionaryPriority;
        r.width = kDictionarySize.x;
        r.height = kDictionarySize.y;
        r.clientId = kDictionaryDialogId;
        dialog.SetUp(r);
        dialog.SetList(Part2().officers900.data(), static_cast<int32_t>(Part2().officers900.size()), officer);
        ResetModalState();
        dialog.Open();
    }
    ~OpenDictionary() {
        dialog.Close();
        dialog.DetachSprites();
    }
};

void BM_OpenEncyclopedia(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    const int32_t officer = FirstOfficer(Part2().officers900);
    TimeAgainstCopy(state, "open_us", [&] {
        OpenDictionary d(officer);
        benchmark::DoNotOptimize(&d);
    });
}

void BM_FaceSwitch(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    OpenDictionary d(152);
    if (d.dialog.View().CurrentOfficer() != 152 || !d.dialog.View().FaceSwitchShown())
        return state.SkipWithError("officer 152 shows no face switch");
    TimeAgainstCopy(state, "face_us", [&] { d.dialog.View().NextFace(); });
}

CHelpDlg* MakeHelp(std::unique_ptr<CHelpDlg>& dialog) {
    dialog = std::make_unique<CHelpDlg>(409);
    dialog->Setup(HelpCreateRecord(nullptr));
    ResetModalState();
    dialog->Open();
    return dialog.get();
}
void FreeHelp(std::unique_ptr<CHelpDlg>& dialog) {
    if (dialog->IsOpen()) dialog->Close();
    dialog->ReleaseWidgets();
    dialog->Destroy();
    dialog.reset();
}

void BM_OpenHelp(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    TimeAgainstCopy(state, "open_us", [&] {
        std::unique_ptr<CHelpDlg> d;
        benchmark::DoNotOptimize(MakeHelp(d));
        FreeHelp(d);
    });
}

void BM_LinkHover(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    Screen s;
    std::unique_ptr<CHelpDlg> d;
    CHelpDlg* help = MakeHelp(d);
    std::vector<VxPoint> links;
    for (const LinkSegment& seg : help->LinkText().Segments())
        if (seg.kind == LinkSegment::kLink && seg.rect.y + seg.rect.h < 300) links.push_back({seg.rect.x + 2, seg.rect.y + 2});
    if (links.size() < 2) {
        FreeHelp(d);
        return state.SkipWithError("the text shows fewer than two links");
    }
    size_t i = 0;
    TimeAgainstCopy(state, "hover_us", [&] {
        i = (i + 1) % links.size();
        help->HoverExplanation(links[i]);
    });
    FreeHelp(d);
}

void BM_ParseHelpText(benchmark::State& state) {
    if (!Part2().ok) return state.SkipWithError("no sample data");
    CLinkTextMgr text;
    text.Init();
    const char* source = Part2().helpText.c_str();
    TimeAgainstCopy(state, "parse_us", [&] { benchmark::DoNotOptimize(text.Parse(source)); });
    text.Free();
}

BENCHMARK(BM_OpenPersonPanel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SwitchPerson)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenEncyclopedia)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FaceSwitch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenHelp)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LinkHover)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParseHelpText)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of part 2 ----

BENCHMARK(BM_OpenCityPanel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SwitchCity)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FirstSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LaterSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenForceTechniques)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the city panel over 40 cities / copy", "BM_OpenCityPanel", 10.0},
                                     {"switching the city by a list click / copy", "BM_SwitchCity", 3.0},
                                     {"the first frame of a page slide / copy", "BM_FirstSlideFrame", 2.0},
                                     {"a further slide frame / copy", "BM_LaterSlideFrame", 0.5},
                                     {"an idle frame with the minimap pulsing / copy", "BM_IdleFrame", 0.2},
                                     {"opening the force panel on its technique page / copy", "BM_OpenForceTechniques", 10.0},
                                     // ---- part 2 ----
                                     {"opening the officer panel over 1000 officers / copy", "BM_OpenPersonPanel", 10.0},
                                     {"switching the officer by a list click / copy", "BM_SwitchPerson", 3.0},
                                     {"opening the encyclopedia on 900 rows / copy", "BM_OpenEncyclopedia", 10.0},
                                     {"a face switch / copy", "BM_FaceSwitch", 2.0},
                                     {"opening help on a full 2048-byte text / copy", "BM_OpenHelp", 10.0},
                                     {"a link hover / copy", "BM_LinkHover", 0.5},
                                     {"parsing 2048 bytes / copy", "BM_ParseHelpText", 0.05}});
}
