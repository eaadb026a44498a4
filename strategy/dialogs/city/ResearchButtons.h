// The buttons of the research pages: a technique's button with its frame, level marks,
// requirements, cost, name and description, and an officer widget with his face, name
// and the ability the technique asks for. Both make their six state pictures from one
// drawn face (the hovered state brightened, the disabled ones darkened, a border per
// state) and own them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "strategy/commands/Research.h"
#include "ui/widgets/controls/Buttons.h"

class CGameData;
class CView;

inline constexpr VxPoint kTechniqueButtonSize{216, 72};
inline constexpr VxPoint kOfficerWidgetSize{220, 150};
// The techniques that share the one place of the force's own technique.
inline constexpr int32_t kFirstOwnTechnique = 17;

// Where technique i's button stands on the page: 0-8 in rows of three from (106, 46),
// 9-16 in rows of four from (106, 266) with their columns shifted by one, 17-21 all at
// (768, 116). Steps of 214 across and 70 down.
VxPoint TechniqueButtonPlace(int32_t technique);
// Which buttons show: 0-16 unless closed to the force (state 1); of 17-21 only the
// first that is not closed.
std::array<bool, kResearchTechniques> ShownTechniques(std::span<const int32_t, kResearchTechniques> states);
// The narration of a technique that cannot be researched: 11030 at the maximum, 11031
// officers, 11032 facilities, 11033 gold; -1 for the other states.
int32_t TechniqueRefusalMessage(int32_t state);
// A technique's description with each "↑" and "↓" turned into two blanks; the places
// (byte offsets) of the arrows go into ups and downs.
std::string ArrowFreeDescription(const char* text, std::vector<int32_t>* ups, std::vector<int32_t>* downs);

// The strips' icon of the facility kind an officer in an action unit works in (kinds 0-4
// at 203-207, 5-7 at 209-211); -1 for an officer outside any unit or any facility.
int32_t WorkingFacilityIcon(CGameData& db, int32_t officer);

class CTechnoButton final : public CVexorNarButton {
public:
    CTechnoButton() = default;
    ~CTechnoButton() override;
    // Places the button (the technique's id as its index) and draws its face for the
    // force's level in the city; the state enables, hides or disables it.
    void Build(CGameData& db, CView* parent, int32_t id, int32_t priority, VxPoint at, int32_t city, int32_t technique,
               int32_t state, zngl::IMemoryAllocator* allocator);
    // A technique the page does not show: only its id and state are kept (no face drawn).
    void Leave(int32_t technique, int32_t state) {
        Release();
        technique_ = technique;
        state_ = state;
        shown_ = false;
    }
    void Release() override;
    int32_t Technique() const { return technique_; }
    int32_t TechniqueState() const { return state_; }
    bool Shown() const { return shown_; }
    void SetShown(bool on);

private:
    int32_t technique_ = -1;
    int32_t state_ = kResearchClosed;
    bool shown_ = false;
    bool built_ = false;
};

class CBushouSelectionWidget final : public CVexorNarButton {
public:
    CBushouSelectionWidget() = default;
    ~CBushouSelectionWidget() override;
    void Place(CView* parent, int32_t id, int32_t priority, VxPoint at, zngl::IMemoryAllocator* allocator);
    // Shows the officer with his ability of the type (-1 none) and, in the highlight style,
    // when it reaches the threshold.
    void SetOfficer(CGameData& db, int32_t officer, int32_t abilityType, int32_t threshold);
    int32_t Officer() const { return officer_; }
    void Release() override;

private:
    void FreeStates();
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t officer_ = -1;
    bool placed_ = false;
};
