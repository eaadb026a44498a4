// CPersonalityEditView: the personality page of the new-officer editor. Four groups of choices
// set the officer's sex, voice type (the fourteen generic voices), bravery (shown 1-4) and
// righteousness (shown 1-5); "再生" plays a line of the chosen voice. "決定" writes the four
// values into the officer's record and marks the page finished; when the sex changed, the
// family ties are reviewed first and a refusal applies nothing. "戻る" is left to the host.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/screens/officerpages/OfficerPageParts.h"
#include "ui/inputs/RadioButtonView.h"
#include "ui/inputs/ValuePanel.h"

class CGameData;

// Reviews the officer's family ties before his sex changes: 1 to go on, 0 when the player
// declined. The host passes the tie rules' review; none means there is nothing to review.
using SexChangeReview = std::function<int(int32_t officer)>;

class CPersonalityEditView : public CView {
public:
    enum Group : int32_t { kSex = 0, kVoice, kBravery, kRighteousness, kGroupCount };
    static constexpr int32_t kRowCount = 5;  // the four groups' captions and the heading
    static constexpr int32_t kHeadingRow = 4;
    static constexpr int32_t kVoiceChoices = 14;

    CPersonalityEditView();
    ~CPersonalityEditView() override;
    CPersonalityEditView(const CPersonalityEditView&) = delete;
    CPersonalityEditView& operator=(const CPersonalityEditView&) = delete;

    static VxPoint Size();
    // Builds rows, sprites, buttons and the four groups at `rect` under the parent (allocator
    // null: the system allocator).
    bool Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent, const VxRect& rect,
                SexChangeReview review = {});
    // As the host turns to the page: clears the finished flag and takes the officer's four
    // values (all 0 for -1 or an officer without a record) into the groups; a voice the group
    // does not offer is kept until another is chosen.
    void Prepare(int32_t officer);
    // The working values into the officer's record, each clamped to its field.
    void Apply();
    bool Finished() const { return finished_; }
    void ClearFinished() { finished_ = false; }

    int32_t Officer() const { return officer_; }
    int32_t Value(Group g) const { return values_[static_cast<std::size_t>(g)]; }
    CRadioButtonView& Choices(Group g) { return groups_[static_cast<std::size_t>(g)]; }
    CParamView2& Row(int32_t i) { return rows_[static_cast<std::size_t>(i)]; }
    CVexorStrNarButton* DecideButton() { return decide_.get(); }
    CVexorStrNarButton* BackButton() { return back_.get(); }
    CVexorStrNarButton* PlayButton() { return play_.get(); }

    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    // The group's selection into its working value.
    void ReadChoice(Group g);
    void Decide();

    CGameData* db_ = nullptr;
    int32_t idBase_ = 0;
    int32_t officer_ = -1;
    SexChangeReview review_;
    std::array<CParamView2, kRowCount> rows_;
    officerpages::PageBackdrop backdrop_;
    std::unique_ptr<CVexorStrNarButton> decide_;
    std::unique_ptr<CVexorStrNarButton> back_;
    std::unique_ptr<CVexorStrNarButton> play_;
    std::array<CRadioButtonView, kGroupCount> groups_;
    officerpages::PageButtonSets buttonSets_;
    std::array<int32_t, kGroupCount> values_{};
    bool finished_ = false;
    bool built_ = false;
};
