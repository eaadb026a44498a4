/*
 * Plays the ending's recollection. The picked entries are turned into flat descriptions once, then
 * a clock hands out timed actions, which a player carries out on the event scene as map commands,
 * portraits, pictures and message text. Each pass of the run loop steps the program one frame,
 * measures the time since the last pass and feeds it to the clock, until the clock ends or the
 * frame step returns nonzero. The message window is not owned here, so its settings are saved
 * before the run and put back after it.
 */
#include "events/scene/RecollectionWindow.h"

#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "data/records/Force.h"
#include "events/flow/EventManager.h"
#include "events/scene/RecollectionClock.h"
#include "events/scene/WindowEventScene.h"
#include "events/script/ScriptText.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Recollection.h"
#include "sound/SoundService.h"
#include "ui/widgets/MessageWindow.h"

namespace {

// The kind codes whose portrait gets the extra move of the TonePortrait step; other codes pass
// that step unchanged.
constexpr int32_t kSepiaCodeA = 10;
constexpr int32_t kSepiaCodeB = 11;
constexpr int32_t kPortraitAlone = 0;   // slot without a picture: the centre
constexpr int32_t kPortraitBeside = 2;  // beside a picture: the right
constexpr int32_t kMarkerCodeOffset = 2;  // the place commands' codes count from 2

// A snapshot of one record and its kind, taken before play starts. -1 stands for absent in the
// number fields, so the steps test with >= 0. During play only portraitShown changes.
struct Entry {
    int32_t index = -1;
    int32_t code = -1;
    int32_t officer = -1;
    int32_t city = -1;
    int32_t force = -1;
    bool flag = false;
    bool portraitKind = false;
    int32_t picture = -1;
    bool portraitShown = false;
};

// The range test must come before the cast: -1 as uint32_t would become 4294967295. Null covers a
// bad index as well as an invalid record.
CKaisouData* Record(CGameData& db, int32_t index) {
    if (index < 0 || index >= kRecollectionSlots) return nullptr;
    CKaisouData* e = db.GetKaisouDataElement().GetKaisouData(static_cast<uint32_t>(index));
    return e && e->IsValid() ? e : nullptr;
}

const CKaisouDataKind* KindOf(CGameData& db, const CKaisouData& e) {
    const int32_t k = e.Get(KaisouDataField::kaisouKind);
    if (k < 0 || IsFieldNone(KaisouDataField::kaisouKind, k)) return nullptr;
    const CKaisouDataKind* kind = db.GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
    return kind && kind->IsValid() ? kind : nullptr;
}

// Each field has its own value for none; folding them into -1 leaves the callers one test to make.
int32_t OrNone(const FieldSpec& f, int32_t v) { return IsFieldNone(f, v) ? -1 : v; }

// A missing record or kind gives the default entry. It still takes its turn in the run, but its
// text is empty and its marker and picture steps do nothing.
Entry Describe(CGameData& db, int32_t index) {
    Entry out;
    const CKaisouData* e = Record(db, index);
    const CKaisouDataKind* k = e ? KindOf(db, *e) : nullptr;
    if (!k) return out;
    out.index = index;
    out.code = k->Get(RecollectionKindField::code);
    out.officer = OrNone(RecollectionField::officer, e->Get(RecollectionField::officer));
    out.city = OrNone(RecollectionField::city, e->Get(RecollectionField::city));
    out.force = OrNone(RecollectionField::force, e->Get(RecollectionField::force));
    out.flag = e->Get(RecollectionField::flag) != 0;
    out.portraitKind = k->Get(RecollectionKindField::portrait) != 0;
    out.picture = OrNone(RecollectionKindField::picture, k->Get(RecollectionKindField::picture));
    return out;
}

bool ForceExists(CGameData& db, int32_t force) {
    if (force < 0) return false;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    return f && f->IsValid();
}

// The recollection's steps on the scene.
class Player {
public:
    Player(CGameData& db, CWindowEventScene& scene, const std::vector<Entry>& entries)
        : db_(db), scene_(scene), entries_(entries) {}

    // Carries out one action of the clock. An entry number outside the list leaves e null, so the
    // steps about an entry do nothing, while Begin and the map and music parts of Ending still
    // run.
    void Do(const RecollectionAction& a) {
        Entry* e = a.entry >= 0 && a.entry < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(a.entry)] : nullptr;
        const bool last = a.entry == static_cast<int>(entries_.size()) - 1;
        switch (a.step) {
            case RecollectionStep::Begin:
                scene_.SceneCommand(30, std::vector<int32_t>{kEventMapCode});
                if (EventMapState* m = Map()) m->BeginFadeIn();
                break;
            case RecollectionStep::Ending:
                if (EventMapState* m = Map()) m->BeginFadeOut();
                if (e) {
                    // Pictures alternate between two slots: entry 3 uses slot 1, entry 4 slot 0.
                    // One can so fade out while the next fades in. Hiding must use the same
                    // remainder as showing.
                    if (e->picture >= 0) scene_.Layers()->pictures.HidePicture(a.entry % 2, kRecollectionEndFadeMs);
                    scene_.Layers()->portraits.RemovePortrait(e->officer, kRecollectionEndFadeMs);
                    RemoveMarker(*e);
                }
                StopBgm(kRecollectionMusicFadeMs);
                break;
            case RecollectionStep::SetMap:
                if (e) SetMap(*e);
                break;
            case RecollectionStep::ShowText:
                if (e) ShowText(*e);
                break;
            case RecollectionStep::ShowPortrait:
                if (e) ShowPortrait(*e, a.entry, last ? kRecollectionLastFadeMs : kRecollectionFadeMs);
                break;
            case RecollectionStep::TonePortrait:
                // Moves only a portrait that ShowPortrait has put up; portraitShown stays false
                // for a kind without a portrait or an officer who is not found.
                if (e && e->portraitShown && (e->code == kSepiaCodeA || e->code == kSepiaCodeB))
                    scene_.Layers()->portraits.MovePortrait(e->officer, Slot(*e), 14);
                break;
            case RecollectionStep::ReleaseText:
                if (CMesWin* w = GetMessageWindow(); w && w->IsOpen()) w->Close();
                break;
            case RecollectionStep::RemovePortrait:
                if (!e) break;
                scene_.Layers()->portraits.RemovePortrait(e->officer, kRecollectionFadeMs);
                if (e->picture >= 0) scene_.Layers()->pictures.HidePicture(a.entry % 2, kRecollectionFadeMs);
                break;
            case RecollectionStep::RemoveMarker:
                if (e) RemoveMarker(*e);
                break;
            case RecollectionStep::Close: break;
        }
    }

private:
    EventMapState* Map() { return scene_.EventMap(); }
    static int Slot(const Entry& e) { return e.picture >= 0 ? kPortraitBeside : kPortraitAlone; }

    // Each city gets command 78 first; then, if the entry's flag is set, those with a nonzero city
    // word get 77 with the force. The loops must keep this order, or 78 would reach cities already
    // given their force.
    void SetMap(const Entry& e) {
        for (int c = 0; c < kMapCityCount; ++c) scene_.SceneCommand(78, std::vector<int32_t>{c});
        const CKaisouData* r = Record(db_, e.index);
        if (e.flag && r) {
            // An entry whose force is unset or not valid falls back to the player's force.
            const int32_t force = ForceExists(db_, e.force) ? e.force : RulePlayerForceId(db_);
            for (int c = 0; c < kMapCityCount; ++c)
                if (r->Get(RecollectionField::cityWords, c) != 0) scene_.SceneCommand(77, std::vector<int32_t>{c, force});
        }
        if (e.city >= 0) scene_.SceneCommand(79, std::vector<int32_t>{e.city, 1});
    }
    // Command 79 takes the plain city and 80 the shifted code: city 5 is marked with 5 and removed
    // with 7.
    void RemoveMarker(const Entry& e) {
        if (e.city >= 0) scene_.SceneCommand(80, std::vector<int32_t>{e.city + kMarkerCodeOffset});
    }
    void ShowText(const Entry& e) {
        const std::string text = RecollectionText(db_, e.index);
        CMesWin* w = GetMessageWindow();
        if (!w || text.empty()) return;
        if (!w->IsOpen()) w->Open();
        w->Say(text.c_str(), false, 0, false);
    }
    // The portrait and the picture are independent, and either may be absent. The entry comes by
    // reference because portraitShown must last until the TonePortrait step.
    void ShowPortrait(Entry& e, int i, int32_t ms) {
        PortraitLayer& portraits = scene_.Layers()->portraits;
        if (e.portraitKind && FindPerson(db_, e.officer)) {
            portraits.ShowPortrait(e.officer, Slot(e));
            portraits.MovePortrait(e.officer, Slot(e), 3, ms);
            e.portraitShown = true;
        }
        if (e.picture >= 0) scene_.ShowScenePicture(i % 2, e.picture, 0, ms);
    }

    CGameData& db_;
    CWindowEventScene& scene_;
    // A copy, so portraitShown is set here and not in the list that State holds.
    std::vector<Entry> entries_;
};

}  // namespace

std::string RecollectionText(CGameData& db, int32_t index) {
    const CKaisouData* e = Record(db, index);
    const CKaisouDataKind* k = e ? KindOf(db, *e) : nullptr;
    if (!k) return {};
    const int32_t year = RecollectionYear(db, e->Get(RecollectionField::month));
    const std::string yearText = RecollectionYearText(year);
    RuleRequest tags;
    const int32_t officer = OrNone(RecollectionField::officer, e->Get(RecollectionField::officer));
    const int32_t city = OrNone(RecollectionField::city, e->Get(RecollectionField::city));
    if (officer >= 0) tags.Tag(RecordKind::Person, officer, 0);
    if (city >= 0) tags.Tag(RecordKind::City, city, 0);
    tags.Number(0, year).Number(1, e->Get(RecollectionField::flag)).Number(2, e->Get(RecollectionField::number));
    // The tags are given raw pointers, so the strings are named locals that live until
    // BuildTaggedMessage has returned.
    const std::string names[] = {std::string(e->GetText(RecollectionField::name1)), std::string(e->GetText(RecollectionField::name2)),
                                 std::string(e->GetText(RecollectionField::name3))};
    for (int i = 0; i < 3; ++i) tags.Text(i, names[i].c_str());
    tags.Text(3, yearText.c_str());
    // Kind code 12 gives message 5082 + 12 = 5094.
    return BuildTaggedMessage(db, kRecollectionMessageBase + k->Get(RecollectionKindField::code), tags);
}

struct RecollectionShow::State {
    // Members initialise in declaration order, so entries must stay declared before clock and
    // player, which read it. The parameter e is already moved from by then and would count as
    // empty.
    State(CGameData& d, CWindowEventScene& s, std::vector<Entry> e)
        : entries(std::move(e)), clock(static_cast<int>(entries.size())), player(d, s, entries) {}
    std::vector<Entry> entries;
    RecollectionClock clock;
    Player player;
    CMesWin* window = nullptr;
    bool savedNoFrame = false;
    int32_t savedMode = 0;
};

namespace {

std::vector<Entry> PickEntries(CGameData& db) {
    std::vector<Entry> entries;
    // Places after the last pick hold -1 and are skipped, so the list may be shorter than eight or
    // empty.
    for (int32_t id : SelectRecollection(db))
        if (id >= 0) entries.push_back(Describe(db, id));
    return entries;
}

}  // namespace

RecollectionShow::RecollectionShow(CGameData& db, CWindowEventScene& scene)
    : state_(std::make_unique<State>(db, scene, PickEntries(db))) {
    scene.SceneCommand(39, std::vector<int32_t>{kRecollectionLayout});
    state_->window = GetMessageWindow();
    if (CMesWin* w = state_->window) {
        // Both words are read before they are overwritten; the destructor puts these values back.
        state_->savedNoFrame = w->NoFrameStep();
        state_->savedMode = w->ModeWord();
        w->SetNoFrameStep(true);
        w->SetModeWord(1);
    }
    PlayBgm(kRecollectionMusic);
}

// Closes the window while the run's own settings still apply, then restores them. The pointer is
// the one taken at construction, so the window must outlive this object.
RecollectionShow::~RecollectionShow() {
    if (CMesWin* w = state_->window) {
        if (w->IsOpen()) w->Close();
        w->SetNoFrameStep(state_->savedNoFrame);
        w->SetModeWord(state_->savedMode);
    }
}

int RecollectionShow::Entries() const { return static_cast<int>(state_->entries.size()); }

// Ended is read after the actions are done, so the closing actions still run in the call that
// returns false.
bool RecollectionShow::Advance(uint32_t ms) {
    for (const RecollectionAction& a : state_->clock.Frame(ms)) state_->player.Do(a);
    return !state_->clock.Ended();
}

int RunRecollection(CGameData& db, bool onScreen) {
    CVexorDisplayManager* display = GetDisplayManager();
    if (!display || !onScreen) {
        GetErrLog().Writef("recollection: %d entries picked; no display to show them\n", static_cast<int>(PickEntries(db).size()));
        return static_cast<int>(PickEntries(db).size());
    }
    CWindowEventScene scene(&db);
    scene.BeginScene();
    scene.CreateLayers();
    int picked = 0;
    {
        // The inner block ends the show, and so restores the message window, before the layers and
        // the scene it refers to are torn down.
        RecollectionShow show(db, scene);
        picked = show.Entries();
        uint32_t last = platform::NowMs();
        // A step of 0 ms carries out what is due at the start before the first frame is stepped.
        bool running = show.Advance(0);
        while (running && StepFrame() == 0) {
            const uint32_t now = platform::NowMs();
            // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 4 is 10
            // ms.
            running = show.Advance(now - last);
            last = now;
        }
    }
    scene.DestroyLayers();
    scene.EndScene(true);
    return picked;
}

// The work memory is held across both the events and the recollection, and released only if the
// reservation here succeeded. The number of picked entries is dropped; the result speaks of the
// events alone.
int PlayGameEnding(CGameData& db, bool onScreen) {
    CEventManager& events = GetEventInterface();
    const bool reserved = events.ReserveEventWorkMemory();
    GetGame().SetGameState(GameStateCode::Play);
    TriggerRecord r;
    InitTriggerRecordKind(r, 2);
    const int played = events.TriggerEvents(db, r);
    RunRecollection(db, onScreen);
    if (reserved) events.ReleaseEventWorkMemory();
    return played;
}
