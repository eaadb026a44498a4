// CNewItemMenuDialog: the new-item menu of the title's edit menu. It lists the created items
// (items 250-299 in use) with name, reading, kind, effect, the skill they teach, value and
// owner, counts them against the 50 slots, and offers five commands: create, change, delete,
// export to exchange files, import from them (Command() 0-4 after an accepted run, 5 none).
#pragma once

#include "editor/ItemFiles.h"
#include "editor/screens/menus/UserDataMenuDialog.h"

enum NewItemMenuCommand : int32_t {
    kNewItemCreate = 0,
    kNewItemChange,
    kNewItemDelete,
    kNewItemExport,
    kNewItemImport,
    kNewItemNoCommand
};

inline constexpr int32_t kNewItemMenuTitle = 154;
inline constexpr int32_t kNewItemMenuHelpTopic = 252;
inline constexpr int32_t kNewItemCapacity = 50;
// From this many item exchange files on, nothing more is exported.
inline constexpr int32_t kItemExportFileLimit = 255;
// The hover texts of the disabled buttons.
inline constexpr int32_t kNewItemFullMessage = 5260;
inline constexpr int32_t kNewItemNoneMessage = 5261;
inline constexpr int32_t kNewItemExportLimitMessage = 5262;
inline constexpr int32_t kNewItemNoFilesMessage = 5263;

const UserDataMenuLayout& NewItemMenuLayout();

class CRenderScrollSpriteNIMenu final : public CUserDataMenuLineRenderer {
public:
    using CUserDataMenuLineRenderer::CUserDataMenuLineRenderer;
};

class CNewItemMenuDialog final : public CUserDataMenuDialog {
public:
    CNewItemMenuDialog();

    // The item exchange files found when the menu opened.
    int32_t ExchangeFileCount() const { return files_; }
    std::vector<std::string> LineTexts(int32_t itemId) const override;

protected:
    void CollectRows(std::vector<int32_t>& rows, int32_t& counted) const override;
    void CountFiles() override;
    void UpdateMenuButtons() override;
    const char* ColumnCaption(int column) const override;
    std::unique_ptr<CUserDataMenuLineRenderer> MakeRenderer() override {
        return std::make_unique<CRenderScrollSpriteNIMenu>(this);
    }

private:
    int32_t files_ = 0;
};
