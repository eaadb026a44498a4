// The monthly result panel: for one city, one row per facility slot with what the facility
// produced last month (the city, the facility and its level, the officer in charge and a
// sentence). It has no list of records and no pages; the rows are filled once on opening.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "rules/core/RuleRequest.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CCity;
class CGameData;
class CParamView2;
class CResult;

inline constexpr int32_t kResultScreenId = 26;
inline constexpr int32_t kResultRows = 12;  // the facility slots of a city
inline constexpr int32_t kResultHeaderCells = 4;
inline constexpr int32_t kResultNoDesign = 127;
inline constexpr VxPoint kResultRowSize{912, 30};

// The results a city's panel lists: its slots' results up to its slot count (at most 12)
// that have a facility design and count for the city's district, in slot order. Answers
// how many were written.
int32_t CollectCityResults(CGameData& db, int32_t city, std::span<const CResult*, kResultRows> out);
// The sentence of a result: the message by its facility design's category with its tags and
// numbers; false (the request untouched) for a missing design or a category above 7.
bool BuildResultOutcome(CGameData& db, const CResult& result, RuleRequest& request);
// The detail value (word 1 bits 12-16, signed) and the two values (words 2 and 3).
int32_t ResultDetail(const CResult& result);
int32_t ResultValue(const CResult& result, int which);

class CRenderResult final : public CRenderScrollSpriteBase {
public:
    explicit CRenderResult(CGameData& db) : db_(db) {}
    ~CRenderResult() override { ReleaseResultRowBackground(); }
    CRenderResult(const CRenderResult&) = delete;
    CRenderResult& operator=(const CRenderResult&) = delete;

    void BindRows(std::span<const CResult* const> rows) { rows_ = rows; }
    // The 912 x 30 background with its four underlines; holds image set 97 until released.
    bool CreateResultRowBackground(zngl::IMemoryAllocator* allocator);
    void ReleaseResultRowBackground();
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override { DrawEmptyRow(sprite); }
    void DrawRow(CImageSprite& sprite, const CResult* result);
    void DrawEmptyRow(CImageSprite& sprite);
    // The outcome text of the last row drawn.
    const std::string& LastOutcome() const { return lastOutcome_; }

private:
    CGameData& db_;
    std::span<const CResult* const> rows_;
    CVexorSurface* background_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    bool holdsSet_ = false;
    std::string lastOutcome_;
};

class CDetailsInfoResult final : public CStrategyBaseCmdDialog2 {
public:
    explicit CDetailsInfoResult(CGameData& db);
    ~CDetailsInfoResult() override;

    void SetResultCity(int32_t id);
    void AttachSprites() override;
    bool DetachSprites() override;
    void Refresh() override {}
    // Frees the panel's widgets (the frame, header cells, list and renderer).
    void ReleaseWidgets();

    int32_t CityId() const { return cityId_; }
    int32_t RowCount() const { return rowCount_; }
    const CResult* Row(int i) const { return i >= 0 && i < rowCount_ ? rows_[static_cast<size_t>(i)] : nullptr; }
    CParamView2* HeaderCell(int i) const;
    CScrollView* ListView() const { return list_.get(); }
    CRenderResult* Renderer() const { return renderer_.get(); }
    const CImageSprite& Frame() const { return frame_; }

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    int32_t cityId_ = -1;
    std::array<const CResult*, kResultRows> rows_{};
    int32_t rowCount_ = 0;
    std::array<std::unique_ptr<CParamView2>, kResultHeaderCells> cells_;
    std::unique_ptr<CScrollView> list_;
    std::unique_ptr<CRenderResult> renderer_;
    CImageSprite frame_;
};

// Runs the result panel of a city over `window` (only its second standard button).
void OpenResultDetails(zngl::IMemoryAllocator* allocator, CView* window, int32_t city, CGameData& db);
