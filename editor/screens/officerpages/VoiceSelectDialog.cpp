/*
 * Runs a modal voice choice for one officer and changes his record only when 決定 is clicked.
 * BuildControls loads the officer's present voice into chosen_, a click in the choice group
 * replaces it, and the play and decide buttons both read it. OnEvent tells the controls apart by
 * their offset from the client id and passes everything else to the base dialog. ReleaseControls
 * undoes BuildControls, and built_ keeps the two paired however often either is called.
 */
#include "editor/screens/officerpages/VoiceSelectDialog.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "sound/SoundService.h"

using namespace officerpages;

namespace {

constexpr VxRect kCaptionRect{40, 20, 484, 40};
constexpr VxRect kEdgeRect{40, 60, 484, 8};
// The choices' panel; each choice is placed by its dialog position.
constexpr VxRect kChoicesRect{60, 70, 470, 120};
constexpr VxRect kPlayRect{40, 236, 130, 44};
constexpr VxRect kDecideRect{250, 236, 130, 44};
constexpr VxRect kBackRect{394, 236, 130, 44};
constexpr ValuePanelLayout kCaptionLayout{16, 452, 0, 0, 0, 0, 0};
constexpr int32_t kViewId = 0x7FFF;
constexpr int32_t kPriority = 0x50100;
// Upper bound of the stored value, not of the choices: an officer who came in with voice 30 and is
// decided without a new choice keeps 30 instead of being cut to 13.
constexpr int32_t kHighestVoice = 44;
// The voice line the sample plays.
constexpr int kSampleLine = 0;

}  // namespace

CBattekiVoiceSelectDlg::CBattekiVoiceSelectDlg(CGameData& db, int32_t officer) : db_(db), officer_(officer) {}

CBattekiVoiceSelectDlg::~CBattekiVoiceSelectDlg() {
    Destroy();
    ReleaseControls();
}

void CBattekiVoiceSelectDlg::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || built_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t base = record_.clientId;
    const int32_t priority = client->Priority() + 1;
    const VxRect area = client->Rect();
    backdrop_.Build(*client, a, {0, 0, area.w, area.h}, priority, kCaptionRect, kEdgeRect);
    caption_.Create(a, kCaptionRect, base + kFirstPanelId, priority + 2, kCaptionLayout, client);
    caption_.SetCaption(SJ("声"));
    // The sets are held before the first button is made and released only after the last button is
    // gone, see ReleaseControls.
    buttonSets_.Hold();
    decide_ = MakePageButton(client, base + kDecideId, priority + 2, kDecideRect, SJ("決定"), false, a);
    back_ = MakePageButton(client, base + kBackId, priority + 2, kBackRect, SJ("戻る"), true, a);
    play_ = MakePageButton(client, base + kPlayId, priority + 2, kPlayRect, SJ("再生"), false, a);
    // The places are given in dialog coordinates but options are set relative to the panel, so its
    // origin is subtracted: type 5 at (207, 103) lands at (147, 33).
    if (choices_.Create(a, kChoicesRect, base + kFirstGroupId, priority + 2, client))
        for (const VoiceChoicePlace& c : kVoiceChoicePlaces)
            choices_.SetOption(c.type, {c.at.x - kChoicesRect.x, c.at.y - kChoicesRect.y}, GetVoiceTypeName(c.type));
    // An officer without a record starts at voice 0, and deciding then writes nothing.
    const CPerson* p = OfficerRecord(db_, officer_);
    chosen_ = p ? p->Get(PersonField::voice) : 0;
    choices_.Select(chosen_);
    built_ = true;
}

void CBattekiVoiceSelectDlg::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t base = record_.clientId;
        if (n.id == base + kFirstGroupId) {
            // A negative selection means no option is marked, and the earlier voice stays in
            // force.
            if (choices_.Selected() >= 0) chosen_ = choices_.Selected();
            return;
        }
        if (n.id == base + kDecideId) {
            // The record is written before OnDecide.
            if (CPerson* p = OfficerRecord(db_, officer_)) p->Set(PersonField::voice, std::clamp(chosen_, 0, kHighestVoice));
            OnDecide();
            return;
        }
        if (n.id == base + kBackId) {
            OnCancel();
            return;
        }
        if (n.id == base + kPlayId) {
            VoiceSpeaker speaker;
            speaker.voiceType = chosen_;
            PlayOfficerVoice(speaker, kSampleLine);
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CBattekiVoiceSelectDlg::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    backdrop_.SetVisible(on);
}

void CBattekiVoiceSelectDlg::AttachSprites() {
    backdrop_.AttachSprites();
    CStrategyBaseCmdDialog2::AttachSprites();
}

// Clearing built_ first makes a repeated call, such as the destructor's after Destroy, return at
// once. With a client the controls are dropped from it as children; without one they are released
// directly. The buttons are owned by pointer and also reset.
void CBattekiVoiceSelectDlg::ReleaseControls() {
    if (!built_) return;
    built_ = false;
    CView* client = Client();
    for (auto* b : {&decide_, &back_, &play_})
        if (*b) {
            if (client) DropChild(*client, **b);
            else (*b)->Release();
            b->reset();
        }
    for (CView* v : {static_cast<CView*>(&choices_), static_cast<CView*>(&caption_)}) {
        if (client) DropChild(*client, *v);
        else v->Release();
    }
    backdrop_.Release();
    buttonSets_.Release();
}

void CBattekiVoiceSelectDlg::DestroyStandardButtons() {
    ReleaseControls();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// A null allocator is replaced by the system allocator before it is copied into both fields.
DialogCreateRecord VoiceSelectDialogRecord(zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord record;
    record.allocator = allocator ? allocator : &zngl::SystemAllocator();
    record.reserved1 = record.allocator;
    record.id = kViewId;
    record.priority = kPriority;
    record.width = CBattekiVoiceSelectDlg::kSize.x;
    record.height = CBattekiVoiceSelectDlg::kSize.y;
    record.clientId = CBattekiVoiceSelectDlg::kIdBase;
    record.screenId = -1;
    record.framePreference = 0;
    return record;
}

int32_t RunVoiceSelectDialog(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator) {
    CBattekiVoiceSelectDlg dialog(db, officer);
    dialog.Setup(VoiceSelectDialogRecord(allocator));
    dialog.SetStyle(0);
    const int32_t result = dialog.DoModal(nullptr);
    dialog.Destroy();
    return result;
}
