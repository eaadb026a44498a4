// CBattekiPersonEditDialog: the dialog in which the player names a promoted talent. It
// hosts the officer edit page in its talent mode over the new officer and has only the
// decide button, enabled while the surname, given name and reading are filled in and
// every name text uses the characters its field allows (the disabled button's
// narration says which is wrong). Deciding writes the names into the record; a run
// that ends without the decision (the program closing) leaves the record as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "strategy/talent/screens/PersonEditView.h"
#include "strategy/talent/screens/TalentCards.h"

class CGameData;

inline constexpr VxPoint kPersonEditDialogSize{1024, 368};
inline constexpr int32_t kPersonEditScreen = 124;
inline constexpr int32_t kPersonEditHelp = 442;

class CBattekiPersonEditDialog final : public CStrategyBaseCmdDialog2 {
public:
    CBattekiPersonEditDialog(CGameData& db, int32_t officer);
    ~CBattekiPersonEditDialog() override;

    CPersonEditView* Page() { return page_.get(); }
    // Enables the decide button exactly when the page's names may be decided, with the
    // hint of what holds it back as the disabled narration.
    void UpdateDecideButton();
    // Whether the last run wrote the names.
    bool NamesWritten() const { return written_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    void DestroyPage();

    CGameData& db_;
    int32_t officer_;
    bool written_ = false;
    std::unique_ptr<CPersonEditView> page_;
};

// Names the promoted officer: the record's current names (the drawn default) are offered
// and stay unless the player decides others. Returns whether new names were written.
bool RunBattekiPersonEditDialog(CGameData& db, int32_t officer);
