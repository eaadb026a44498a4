// The world of the order dialogs' tests: the city dialogs' world (the player's ruler city,
// a scripted list service, the recording message service) with helpers that read the
// recorded messages and the units an order left.
#pragma once

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

class OrderDialogWorld : public CityDialogWorld {
protected:
    explicit OrderDialogWorld(int32_t w = kW, int32_t h = kH) : CityDialogWorld(w, h) {}
    // The order dialog in its shape (its controls numbered from the client id), set on the
    // key (a city or a district), with decide and cancel, opened.
    template <class D>
    static void OpenOrderDialog(D& d, const CommandDialogShape& shape, int32_t key, int32_t clientId = kCommandDialogControlBase) {
        SetUpCommandDialog(d, shape, nullptr, nullptr, clientId);
        d.Init(key);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // The recorded texts of one kind that start with "m<message>".
    std::vector<std::string> Said(int32_t message, CRecordingMessageService::Kind kind) const {
        std::vector<std::string> out;
        const std::string head = "m" + std::to_string(message);
        for (const auto& e : messages.entries)
            if (e.kind == kind && e.text.rfind(head, 0) == 0 &&
                (e.text.size() == head.size() || e.text[head.size()] == ' '))
                out.push_back(e.text);
        return out;
    }
    // Every recorded text that starts with "m<message>", whatever its kind.
    int32_t CountSaid(int32_t message) const {
        int32_t n = 0;
        const std::string head = "m" + std::to_string(message);
        for (const auto& e : messages.entries)
            if (e.text.rfind(head, 0) == 0 && (e.text.size() == head.size() || e.text[head.size()] == ' ')) ++n;
        return n;
    }
    int32_t UnitsInUse() {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->InUse()) ++n;
        }
        return n;
    }
    // The decide button's narration, "enabled" when it is enabled.
    static std::string Narration(CVexorDialog& d) {
        CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
        if (!decide) return "none";
        return decide->IsEnabled() ? std::string("enabled") : std::string(decide->Narration(false));
    }
};
