// The help dialog's gallery page "help": topic 409 of the sample data's help texts, its
// first link under the pointer. The regions: the index, the title plate, the explanation and
// the three buttons.
#include <algorithm>
#include <memory>

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "graphics/messages/MessageStore.h"
#include "tools/gallery/GalleryPages.h"
#include "ui/help/HelpDialog.h"

namespace {

class HelpPage final : public IGalleryPage {
public:
    explicit HelpPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    // The dialog is closed, stripped of its widgets and destroyed before the message store is shut
    // down, and the store is shut down only if this page started it.
    ~HelpPage() override {
        if (dialog_) {
            if (dialog_->IsOpen()) dialog_->Close();
            dialog_->ReleaseWidgets();
            dialog_->Destroy();
        }
        dialog_.reset();
        if (store_) ShutdownMessageStore();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        // A zero from Mount counts as success. If mounting or the store fails, store_ stays false
        // and Build still goes on; the checks at its end decide the result.
        if (files_.Mount("program", VEXOR_GALLERY_DATA) == 0) store_ = InitMessageStore(files_);
        dialog_ = std::make_unique<CHelpDlg>(409);
        dialog_->Setup(HelpCreateRecord(allocator_));
        dialog_->Open();
        // The first link under the pointer.
        for (const LinkSegment& s : dialog_->LinkText().Segments())
            if (s.kind == LinkSegment::kLink) {
                // Four pixels in from the link's top left corner, so that the point falls within
                // the rectangle and not on its edge: a link at 40, 20 is hovered at 44, 24.
                dialog_->HoverExplanation({s.rect.x + 4, s.rect.y + 4});
                break;
            }
        return dialog_->IndexList() != nullptr && dialog_->HoveredSegment() != nullptr;
    }

    std::vector<GalleryRegion> Regions() const override {
        const VxRect area = dialog_->AreaRect(), d = dialog_->DialogRect();
        const auto at = [&](const VxRect& x) {
            const int32_t x0 = std::max(0, area.x + d.x + x.x), y0 = std::max(0, area.y + d.y + x.y);
            const int32_t x1 = std::min(width_, area.x + d.x + x.x + x.w), y1 = std::min(height_, area.y + d.y + x.y + x.h);
            return VxRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        };
        return {{"index", at({31, 32, 236, 320})},
                {"title plate", at({328, 17, 230, 36})},
                {"explanation", at({336, 60, 524, 100})},
                {"buttons", at({6, -38, 270, 36})}};
    }

private:
    zngl::IMemoryAllocator* allocator_;
    zngl::CFileSystem files_;
    bool store_ = false;
    std::unique_ptr<CHelpDlg> dialog_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeHelpPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<HelpPage>(allocator);
}
