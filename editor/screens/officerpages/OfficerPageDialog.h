// COfficerPageDialog: a start-up dialog that shows one officer page centred in its client. It
// holds the modal image sets while open, builds its standard buttons and the page on opening,
// shows the page's sprites with its own, and takes the page down with its sprites.
#pragma once

#include <cstdint>
#include <utility>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"

namespace officerpages {

// The record of a page dialog over the display: ids from 0x10000, drawn at 0x50000.
inline DialogCreateRecord PageDialogRecord(zngl::IMemoryAllocator* allocator, VxPoint size) {
    DialogCreateRecord record;
    record.allocator = allocator;
    record.priority = 0x50000;
    record.width = size.x;
    record.height = size.y;
    record.clientId = 0x10000;
    record.screenId = -1;
    return record;
}

template <class View>
class COfficerPageDialog : public CStartupBaseDialog {
public:
    void Close() override {
        if (!IsOpen()) return;
        CStartupBaseDialog::Close();
        sets_.Release();
    }
    void AttachSprites() override {
        CStartupBaseDialog::AttachSprites();
        if (pageBuilt_) page_.AttachSprites();
    }
    bool DetachSprites() override {
        if (pageBuilt_) {
            page_.DetachSprites();
            page_.Release();
            pageBuilt_ = false;
        }
        DestroyStandardButtons();
        return CStartupBaseDialog::DetachSprites();
    }

    View& Page() { return page_; }
    bool PageBuilt() const { return pageBuilt_; }

protected:
    // Opens the dialog; on the first opening `build(client, idBase, at)` makes the page at its
    // centred place (true when built), the title image is set, and `fill()` runs once the page
    // stands.
    template <class Build, class Fill>
    void OpenPage(int32_t titleImage, int32_t pageIdOffset, Build&& build, Fill&& fill) {
        if (IsOpen()) {
            CStartupBaseDialog::Open();
            return;
        }
        sets_.Hold({kStartupModalImageSet, kStartupOpenImageSet});
        Create();
        CreateStandardButtons();
        if (CStartupBaseView* client = Client()) {
            const VxRect d = client->Rect();
            const VxPoint size = View::Size();
            const VxRect at{(d.w - size.x) / 2, (d.h - size.y) / 2, size.x, size.y};
            pageBuilt_ = std::forward<Build>(build)(client, record_.clientId + pageIdOffset, at);
        }
        SetTitleImage(titleImage);
        if (pageBuilt_) std::forward<Fill>(fill)();
        CStartupBaseDialog::Open();
    }

    View page_;
    bool pageBuilt_ = false;
    CImageSetHold sets_;
};

}  // namespace officerpages
