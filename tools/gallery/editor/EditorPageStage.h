// What the gallery's editor pages share.
//
// EditorPageStage: the pages of the data editors over the command world. It keeps the
// display size for the regions, starts the page services (message texts, faces, no work
// surfaces), builds the command world with its list words, and names the regions the
// editors show alike: the tabs, the reset buttons, the value dialog's rows and its two
// buttons.
//
// SampleDataPageStage and the free helpers below serve the pages of the player's own data
// over the sample world: the world built and reset, and a dialog closed and let go of its
// sprites.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "lists/ListReferences.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "ui/details/DetailsInfoBase.h"

class EditorPageStage : public IGalleryPage {
protected:
    explicit EditorPageStage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}

    // The size kept, the services started, the command world built and its list words set.
    void StartCommandWorld(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
        services_.Start(allocator_, {false, true});
        BuildPlayerCommandWorld(world_);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
    }
    // Puts back what StartCommandWorld set, after the page's screens are gone.
    void StopCommandWorld() {
        words_.reset();
        services_.Stop();
    }

    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    // One list entry for each valid record among the first count, in id order.
    template <class Record, class Lookup>
    static std::vector<ListItem> ValidRecordItems(int32_t count, Lookup lookup) {
        std::vector<ListItem> items;
        for (uint32_t id = 0; id < static_cast<uint32_t>(count); ++id)
            if (Record* r = lookup(id); r && r->IsValid()) {
                ListItem item;
                InitListItem(item);
                item.record = r;
                items.push_back(item);
            }
        return items;
    }

    // The editor set up on its screen's record over the page's list.
    template <class Editor>
    void SetUpEditorList(Editor& editor, int32_t screenId, std::vector<ListItem>& items) const {
        editor.Setup(DetailsCreateRecord(allocator_, screenId));
        editor.SetItemList(items.data());
        editor.SetItemCount(static_cast<int32_t>(items.size()));
    }

    template <class Editor>
    void AddTabs(std::vector<GalleryRegion>& out, const Editor& editor, int32_t pages) const {
        for (int32_t t = 0; t < pages; ++t)
            if (const CVexorStrButton* tab = editor.Tab(t)) out.push_back({"tab " + std::to_string(t), Clip(tab->GetAbsoluteRect())});
    }
    template <class Editor>
    void AddResetButtons(std::vector<GalleryRegion>& out, const Editor& editor) const {
        for (int32_t b = 0; b < 2; ++b)
            if (const CVexorStrButton* r = editor.ResetButton(b)) out.push_back({"reset " + std::to_string(b), Clip(r->GetAbsoluteRect())});
    }

    // A value dialog's title and, for each row, its caption, slider and number.
    template <class Dialog>
    void AddValueRows(std::vector<GalleryRegion>& out, Dialog& dialog) const {
        out.push_back({"dialog title", Clip(dialog.Title()->GetAbsoluteRect())});
        for (int32_t i = 0; i < dialog.Rows(); ++i) {
            out.push_back({"caption " + std::to_string(i), Clip(dialog.Caption(i)->GetAbsoluteRect())});
            out.push_back({"slider " + std::to_string(i), Clip(dialog.Slider(i)->GetAbsoluteRect())});
            out.push_back({"number " + std::to_string(i), Clip(dialog.Number(i)->GetAbsoluteRect())});
        }
    }
    template <class Dialog>
    void AddDecideBack(std::vector<GalleryRegion>& out, Dialog& dialog) const {
        out.push_back({"decide", Clip(dialog.DecideButton()->GetAbsoluteRect())});
        out.push_back({"back", Clip(dialog.BackButton()->GetAbsoluteRect())});
    }

    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    int32_t width_ = 0, height_ = 0;
};

// The game's own data built as the sample world and reset, for the pages of the player's data.
inline CGameData& BuildSampleGameData() {
    CGameData& db = GetGameData();
    CWorldBuilder(StandardWorldOptions()).Build(db);
    db.ResetGameData();
    return db;
}

// A page's dialog closed when still open, its sprites let go, and the dialog itself released.
template <class Dialog>
void ReleasePageDialog(std::unique_ptr<Dialog>& dialog) {
    if (dialog) {
        if (dialog->IsOpen()) dialog->Close();
        dialog->DetachSprites();
    }
    dialog.reset();
}

// The pages of the player's own data: the size kept, the page services started (all of
// them) and the sample world built into the game's data. Pages call services_.Stop() in
// their teardown, after their dialog is gone.
class SampleDataPageStage : public IGalleryPage {
protected:
    explicit SampleDataPageStage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}

    CGameData& StartSampleWorld(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
        services_.Start(allocator_);
        return BuildSampleGameData();
    }

    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    GalleryPageServices services_;
    int32_t width_ = 0, height_ = 0;
};
