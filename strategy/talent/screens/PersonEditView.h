// CPersonEditView in its talent mode: the page on which the player names a promoted
// talent. Five text fields (surname, given name, reading, courtesy name, courtesy-name
// reading, chained for Tab in that order), the officer's portrait and the values the
// player is shown beside the names (sex, voice, bravery, righteousness, the four
// abilities). The fields edit copies of the record's name texts; WriteTalentNames
// puts them into the record, and only the dialog's decision calls it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "editor/screens/officerpages/OfficerPageParts.h"
#include "graphics/view/View.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CPerson;

// The five name texts in the page's order.
enum TalentNameIndex : int32_t {
    kTalentSurname = 0,
    kTalentGivenName,
    kTalentReading,
    kTalentCourtesyName,
    kTalentCourtesyReading,
    kTalentNameCount,
};
using TalentNames = std::array<std::string_view, kTalentNameCount>;

// The hints that hold the decision back: a surname, given name or reading is empty;
// a name text uses a character its field does not allow.
inline constexpr int32_t kTalentNamesMissingHint = 5238;
inline constexpr int32_t kTalentNamesBadCharacterHint = 5239;

// The voice button's id relative to the page's id base: it opens the voice choice.
inline constexpr int32_t kTalentVoiceButtonId = 4610;
// The name field ids relative to the page's id base, one per name text.
inline constexpr int32_t kTalentNameFieldId = 5120;
// The bytes each name field takes (the record's text length without its terminator).
inline constexpr std::array<int32_t, kTalentNameCount> kTalentNameBytes{4, 4, 24, 4, 12};

// Surname, given name and reading all filled in.
bool HasTalentNames(const TalentNames& names);
// 0 when the names may be decided; otherwise the hint that says why not: 5239 when a
// surname, given name or courtesy name holds anything but whole double-byte characters
// (or a full-width blank), or a reading anything but half-width katakana; else 5238
// when a required name is empty.
int32_t TalentNamesHint(const TalentNames& names);
// Writes the names into the officer's record, each cut on whole characters to its
// field. Nothing is written, and false returned, while TalentNamesHint objects.
bool WriteTalentNames(CPerson& person, const TalentNames& names);

class CPersonEditView final : public CView {
public:
    CPersonEditView() = default;
    ~CPersonEditView() override;
    CPersonEditView(const CPersonEditView&) = delete;
    CPersonEditView& operator=(const CPersonEditView&) = delete;

    // The mode is chosen before Create; only the talent mode is built.
    void SetTalentMode(bool on) { talentMode_ = on; }
    bool TalentMode() const { return talentMode_; }
    // Builds the page over the officer's record in `parent` at `rect`: the name fields
    // start from the record's names. False (nothing made) outside the talent mode or
    // for an officer without a record.
    bool Create(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator, int32_t idBase, int32_t priority,
                CView* parent, const VxRect& rect);
    // Redraws the shown values from the record.
    void Refresh() override;
    // Called after a frame in which a name text changed.
    void SetChangeHandler(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    TalentNames Names() const;
    CIMEInput& NameField(int32_t index) { return fields_[static_cast<std::size_t>(index)]; }
    CParamView2& ValuePanel(int32_t index) { return values_[static_cast<std::size_t>(index)]; }
    CVexorStrNarButton* VoiceButton() { return voiceButton_.get(); }
    static constexpr int32_t kValueCount = 8;
    int32_t Officer() const { return officer_; }
    VxRect PortraitRect() const;

    void Release() override;
    void OnFrame(uint32_t elapsedMs) override;
    // The voice button runs the voice choice over the officer and shows his voice again.
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    using NameBuffer = std::array<char, 26>;  // the longest name (reading) and its terminator

    void DrawPortrait();

    CGameData* db_ = nullptr;
    int32_t officer_ = -1;
    bool talentMode_ = false;
    bool built_ = false;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<NameBuffer, kTalentNameCount> buffers_{};
    std::array<NameBuffer, kTalentNameCount> seen_{};
    std::array<CIMEInput, kTalentNameCount> fields_;
    std::array<CParamView2, kTalentNameCount> captions_;
    std::array<CParamView2, kValueCount> values_;
    CImageSprite portrait_;
    std::unique_ptr<CVexorStrNarButton> voiceButton_;
    officerpages::PageButtonSets buttonSets_;
    std::function<void()> onChange_;
};
