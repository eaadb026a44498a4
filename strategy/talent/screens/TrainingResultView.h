// CBattekiTrainingResultView: the animated effect list of the talent result dialog. For
// a training it lists the lessons in rate order and reveals row by row whether each
// succeeded; for an expedition stage it shows the stage's title and name and reveals its
// gains (ability rises, skills, secret plans, tactics). It only shows what it is given:
// the gains come from the dialog's gain record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/view/View.h"
#include "strategy/talent/TalentUi.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CBattekiPerson;

// One row of the list: its label ("統率 + 3", or a skill's, plan's or tactic's name with
// "修得"), its rate text (training rows) and whether the lesson succeeded (-1 on stage rows).
struct TrainingResultRow {
    std::string label;
    std::string rate;
    int32_t success = -1;
    bool onPlate = false;  // a skill, plan or tactic row: the name stands on a plate
};

// The rows of a training: each lesson in rate order but kind -1, with its success flag.
// A missing training gives none.
std::vector<TrainingResultRow> TrainingResultRows(CGameData& db, const CBattekiPerson* candidate, int32_t training,
                                                  const std::array<int32_t, 4>& flags);
// The rows of a stage, at most six: ability rises in gain order (small below balance
// parameter 559, large above 560, else middle), then the skills, plans and tactics learned.
std::vector<TrainingResultRow> StageResultRows(CGameData& db, const TalentGainRecord& gains);

struct TrainingResultSetup {
    int32_t slot = -1;
    int32_t training = -1;
    int32_t expedition = -1;
    std::array<int32_t, 4> flags{};
    const TalentGainRecord* stage = nullptr;  // null: the training layout
};

class CBattekiTrainingResultView : public CView {
public:
    static constexpr int kMaxRows = 6;
    static constexpr int32_t kWidth = 252;
    static constexpr int32_t kHeight = 388;
    static constexpr int32_t kTrainingPitch = 60;
    static constexpr int32_t kStagePitch = 40;
    enum State : int32_t { kWaiting = 0, kSweeping = 1, kMarks = 2, kStageTitle = 3, kStageBars = 4,
                           kStageReveal = 5, kDone = 6 };

    CBattekiTrainingResultView() = default;
    ~CBattekiTrainingResultView() override;

    // Builds the list at `pos` of the parent (rows, texts and pictures, all hidden until
    // their step). False without an allocator.
    bool Create(CGameData& db, CView* parent, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                VxPoint pos, const TrainingResultSetup& setup);
    void Release() override;
    void OnFrame(uint32_t elapsedMs) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;
    // Jumps to the final state.
    void Finish();

    // Inspection.
    int32_t State() const { return state_; }
    int64_t ClockMs() const { return clock_; }
    bool IsStage() const { return stage_; }
    int32_t RowCount() const { return static_cast<int32_t>(rowData_.size()); }
    const TrainingResultRow& Row(int32_t i) const { return rowData_[static_cast<std::size_t>(i)]; }
    const std::string& Title() const { return titleText_; }
    // Row i's outcome text ("成功" / "失敗"), success mark and sweep bar sprites.
    const CFontSprite& Outcome(int32_t i) const { return rows_[static_cast<std::size_t>(i)].outcome; }
    const CImageSprite& Mark(int32_t i) const { return rows_[static_cast<std::size_t>(i)].mark; }
    const CImageSprite& Bar(int32_t i) const { return rows_[static_cast<std::size_t>(i)].bar; }
    const CFontSprite& Label(int32_t i) const { return rows_[static_cast<std::size_t>(i)].label; }
    const CImageSprite& StageTitleSprite() const { return stageTitle_; }
    // The display rectangle of row i (label line).
    VxRect RowRect(int32_t i) const;

private:
    struct RowSprites {
        CFontSprite label, rate, outcome;
        CImageSprite mark, bar, plate, separator;
        bool soundPlayed = false;
    };
    void StepTraining();
    void StepStage();
    void SetBar(int32_t row, int32_t x, int32_t width, uint8_t alpha);
    std::vector<CImageSprite*> AllSprites();

    std::vector<TrainingResultRow> rowData_;
    std::array<RowSprites, kMaxRows> rows_;
    CImageSprite panel_;
    CFontSprite title_;
    CImageSprite stageTitle_;
    CFontSprite stageName_;
    std::string titleText_;
    VxRect stageTitleRect_{};
    VxPoint origin_{};
    bool stage_ = false;
    int32_t state_ = kWaiting;
    int64_t clock_ = 0;
    bool firstTick_ = true;
    bool built_ = false;
    bool setHeld_ = false;
};
