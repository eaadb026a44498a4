// What the negotiation dialog's pickers share: the favour panel with the
// prospect after "→", the "成功見込" panel, the background band, and the one
// way they are run over the negotiation dialog (its priority plus 10, its base
// control id plus 0x2000) with the record copied in and, on a decision, out.
#pragma once

#include <cstdint>
#include <array>
#include <span>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"

// Where a picker opens: the negotiation dialog's priority and base control id.
struct NegotiationSubDialogPlace {
    int32_t priority = kCommandDialogPriority;
    int32_t clientId = kCommandDialogControlBase;
    zngl::IMemoryAllocator* allocator = nullptr;
};
inline constexpr int32_t kSubDialogPriorityStep = 10;
inline constexpr int32_t kSubDialogControlStep = 0x2000;

class CNegotiationSubDialog : public CCityCmdDialog {
public:
    explicit CNegotiationSubDialog(CGameData& db) : CCityCmdDialog(db) {}

    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    int32_t PanelCount() const { return panelCount_; }
    bool DecideEnabled() const;

protected:
    // The panels (0 the favour, 1 the prospect), each at its rectangle; the offer
    // direction gives panel 0 its "→" and chance items.
    void BuildPanels(std::span<const VxRect> rects, bool offer);
    // The background band behind the panels (the separator bar, images 636-638).
    void BuildBackground(const VxRect& rect);
    // Panel 0 and panel 1 from a prospect; nothing while it is not valid.
    void ShowProspect(const NegotiationProspect& prospect, bool offer);
    void ReleaseParts();

    static constexpr int32_t kMaxPanels = 8;
    std::array<CParamView2, kMaxPanels> panels_{};
    int32_t panelCount_ = 0;
    CImageSprite background_;
    bool built_ = false;
};

// Sets up the picker over the negotiation dialog with its size and screen id.
void SetUpNegotiationSubDialog(CVexorDialog& dialog, const NegotiationSubDialogPlace& place, int32_t height,
                               int32_t screenId);
