// The court-rank dialog: the player builds a list of pending rank changes for the
// officers of the force with five tools (automatic promotion, automatic new appointment,
// individual appointment, dismissal, dismissal of all); each row shows the officer's
// values before and after. The ranks change live in a CRankPreview, which puts every
// rank back as the dialog closes, however it closes; the runner then applies the
// decision with ApplyRankDecision.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "strategy/dialogs/orders/OrderDialogParts.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int32_t kRankDialogWidth = 1024;
inline constexpr int32_t kRankDialogHeight = 400;
inline constexpr int32_t kRankDialogScreen = 19;
inline constexpr int32_t kRankHelpTopic = 60;
inline constexpr int32_t kRankControlBase = 0x10000;
inline constexpr int32_t kRankToolSkin = 362;

// Draws one pending change: name, rank at opening, new rank with its icon, troops,
// loyalty and the four abilities, each before and after.
class CRenderKanshaku final : public CRenderScrollSpriteBase {
public:
    // The rows are the preview's while it lives (none once it has put the ranks back).
    CRenderKanshaku(CGameData& db, const std::unique_ptr<CRankPreview>* preview) : db_(db), preview_(preview) {}
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override;
    // The nine cells' texts of a row (Shift-JIS).
    std::array<std::string, 9> CellTexts(const RankChangeRow& row) const;

private:
    CGameData& db_;
    const std::unique_ptr<CRankPreview>* preview_;
};

inline constexpr int32_t kDismissDialogWidth = 976;
inline constexpr int32_t kDismissDialogHeight = 182;
inline constexpr int32_t kDismissDialogScreen = 21;
inline constexpr int32_t kDismissControlOffset = 4096;

// The dismissal dialog: the officers who hold a rank, any number of whom the player
// chooses to dismiss; run over the court-rank dialog, which it hides while it runs.
class CKanshakuKaininDialog final : public CMainCmdDialog {
public:
    explicit CKanshakuKaininDialog(CGameData& db) : CMainCmdDialog(db) {}
    ~CKanshakuKaininDialog() override;

    void Init(std::span<const int32_t> officers);
    std::vector<int32_t> Chosen() const { return chosen_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    CPickStrip& Officers() { return officers_; }
    CVexorNarButton& ListButton() { return listButton_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    CPickStrip officers_;
    CVexorNarButton listButton_;
    CParamView2 count_;
    std::vector<int32_t> chosen_;
    bool built_ = false;
};

class CKanshakuCmdDialog final : public CMainCmdDialog {
public:
    enum Tool { kAutoPromote = 0, kAutoAppoint, kIndividual, kDismiss, kDismissAll, kToolCount };
    explicit CKanshakuCmdDialog(CGameData& db) : CMainCmdDialog(db) {}
    ~CKanshakuCmdDialog() override;

    void Init(int32_t district);
    RankDecision GetDecision() const { return decision_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    // Every rank goes back to the opening snapshot here, before the runner applies.
    void Close() override;
    void DestroyStandardButtons() override;

    // Inspection.
    CRankPreview* Preview() const { return preview_.get(); }
    CVexorStrNarButton& ToolButton(int32_t i) { return tools_[static_cast<std::size_t>(i)]; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    CScrollView* Rows() const { return rows_.get(); }
    const CRenderKanshaku* Renderer() const { return renderer_.get(); }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    void RedrawRows();
    int32_t Force() const;
    void RunIndividualAppointment();
    void RunDismissal();

    int32_t district_ = -1;
    std::unique_ptr<CRankPreview> preview_;
    std::array<CVexorStrNarButton, kToolCount> tools_{};
    std::array<CParamView2, 3> panels_{};
    std::array<CParamView2, 9> headings_{};
    std::unique_ptr<CRenderKanshaku> renderer_;
    std::unique_ptr<CScrollView> rows_;
    CImageSprite background_;
    CImageSetHold sets_;
    RankDecision decision_{};
    bool built_ = false;
};

// The whole command from the main screen for the district (allocators null: the system
// allocator). Returns the result word.
int32_t RunKanshakuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t district);
