// CNewBushouMenuDialog: the new-officer menu of the title's edit menu. It lists the new
// officers 1000-1149 in use (counted against 150) and after them the special officers
// 1150-1299 in use (1150-1297 only once unlocked; listed, not counted) with full name, years
// of birth and death and the four abilities, and offers seven commands (Command() 0-6 after
// an accepted run, 7 none): create, change, delete, the birth years of several officers,
// export to exchange files, import from them, import from the previous title.
#pragma once

#include "editor/screens/menus/UserDataMenuDialog.h"

enum NewBushouMenuCommand : int32_t {
    kNewBushouCreate = 0,
    kNewBushouChange,
    kNewBushouDelete,
    kNewBushouBirthYears,
    kNewBushouExport,
    kNewBushouImport,
    kNewBushouImportPrevious,
    kNewBushouNoCommand
};

inline constexpr int32_t kNewBushouMenuTitle = 66;
inline constexpr int32_t kNewBushouMenuHelpTopic = 245;
inline constexpr int32_t kNewBushouCapacity = 150;
inline constexpr int32_t kNewBushouMaxRows = 300;
// From this many officer exchange files on, nothing more is exported.
inline constexpr int32_t kOfficerExportFileLimit = 5000;
// The hover texts of the disabled buttons.
inline constexpr int32_t kNewBushouFullMessage = 5220;
inline constexpr int32_t kNewBushouNoneMessage = 5221;
inline constexpr int32_t kNewBushouExportLimitMessage = 5222;
inline constexpr int32_t kNewBushouNoFilesMessage = 5223;
inline constexpr int32_t kNewBushouNoPreviousMessage = 5224;

const UserDataMenuLayout& NewBushouMenuLayout();

class CRenderScrollSpriteNBMenu final : public CUserDataMenuLineRenderer {
public:
    using CUserDataMenuLineRenderer::CUserDataMenuLineRenderer;
};

class CNewBushouMenuDialog final : public CUserDataMenuDialog {
public:
    CNewBushouMenuDialog();

    // The officer exchange files and the previous title's officer files found on opening.
    int32_t ExchangeFileCount() const { return files_; }
    int32_t PreviousTitleFileCount() const { return previous_; }
    std::vector<std::string> LineTexts(int32_t officerId) const override;

protected:
    void CollectRows(std::vector<int32_t>& rows, int32_t& counted) const override;
    void CountFiles() override;
    void UpdateMenuButtons() override;
    const char* ColumnCaption(int column) const override;
    std::unique_ptr<CUserDataMenuLineRenderer> MakeRenderer() override {
        return std::make_unique<CRenderScrollSpriteNBMenu>(this);
    }

private:
    int32_t files_ = 0;
    int32_t previous_ = 0;
};
