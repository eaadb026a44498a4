// The pieces the talent screens share: a group of up to six picture cards (facility
// buttons, candidates, trainings, regions), each a narration button with six state
// pictures made from one drawn face; the plain stand-in face of a card whose picture
// is missing; and the two text buttons ("情報", "抜擢武将") on the bottom plate row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "graphics/surface/Geometry.h"
#include "strategy/dialogs/cards/CardButtonGroup.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

namespace zngl {
class IMemoryAllocator;
}
class CGameData;
class CVexorDialog;
class CVexorSurface;
class CView;

inline constexpr int32_t kTalentCardCapacity = 6;
// The text buttons' ids and the skin they wear.
inline constexpr int32_t kTalentInfoButtonId = 0x30000;
inline constexpr int32_t kTalentStatusButtonId = 0x30001;
inline constexpr int32_t kTalentTextButtonSkin = 362;
// The set whose framed plate (783-791) the text-button skin is drawn from.
inline constexpr int32_t kTextButtonPlateSet = 80;

// The composed text of a message id (no tags).
std::string TalentMessage(CGameData& db, int32_t messageId);

// The stand-in face of a card whose picture is missing: a plain panel, the window
// frame and the label centred. Logs the missing picture once per id.
void DrawTalentStandInFace(CVexorSurface& face, int32_t missingImage, const std::string& label);

// How the state pictures come from the face.
enum class TalentCardLooks {
    // States 0-3 the face as it is, the disabled states 4 and 5 darker; the window frame
    // over each.
    Framed,
    // As Framed, with the card overlays: 410-418 over states 0 and 1, 446-454 over 4 and 5.
    Overlaid,
};
// The six state surfaces of a card: one new surface of the face's size per look, shared
// by the states of that look (a button owning them frees a shared one once); null where
// no memory was left.
std::array<CVexorSurface*, kButtonStates> MakeTalentCardStates(CVexorSurface& face, TalentCardLooks looks,
                                                               zngl::IMemoryAllocator* allocator);

class CTalentCardGroup : public CCardButtonGroup<kTalentCardCapacity> {
public:
    // One card per place (at most six) under the parent, each drawn once by `draw`
    // (card index, the cleared face surface) and given its six state pictures; card i
    // gets ids[i]. The group spans the cards and passes their clicks on.
    bool Build(CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority, std::span<const VxRect> places,
               std::span<const int32_t> ids, TalentCardLooks looks,
               const std::function<void(int32_t, CVexorSurface&)>& draw);
};

// The "情報" and (optionally) "抜擢武将" buttons. They stand on the dialog's bottom plate
// row, at their x from the dialog's left, centred on the standard buttons' row, so
// that they lie inside the dialog's window and take clicks.
class CTalentPlateButtons {
public:
    CTalentPlateButtons() = default;
    ~CTalentPlateButtons() { Release(); }
    CTalentPlateButtons(const CTalentPlateButtons&) = delete;
    CTalentPlateButtons& operator=(const CTalentPlateButtons&) = delete;

    void Build(CVexorDialog& dialog, bool withStatus);
    void Release();
    CVexorStrButton* Info() { return info_.get(); }
    CVexorStrButton* Status() { return status_.get(); }

private:
    std::unique_ptr<CVexorStrButton> info_;
    std::unique_ptr<CVexorStrButton> status_;
    CVexorDialog* owner_ = nullptr;
};

// What the "情報" and "抜擢武将" buttons open: the information window on the player's
// city and the active candidate's status screen (a test may put others in; an unset one
// does nothing).
struct TalentScreenLinks {
    std::function<void(CGameData&)> showCityInfo;
    std::function<void(CGameData&)> showCandidateStatus;
};
TalentScreenLinks DefaultTalentScreenLinks();
TalentScreenLinks& GetTalentScreenLinks();

// The talent dialogs' first control id.
inline constexpr int32_t kTalentDialogClientId = 4096;
// Sets the dialog up (size, screen id, help topic, style) on the system allocators,
// runs it modally without a window to hide and destroys it. Returns the result word.
int32_t RunTalentDialog(CStrategyBaseCmdDialog2& dialog, int32_t width, int32_t height, int32_t screenId,
                        int32_t helpTopic, uint32_t style);

// Escape acts as a right click does: the dialog's cancel when it has an enabled cancel
// button (with the cancel sound). True when the notification was the Escape key.
bool HandleTalentEscape(CVexorDialog& dialog, const ViewNotification& n);
