// The gallery page "message-picture": the message window with the picture of a message
// shown beside its text (the flood's illustration, picture 73, from the item bank through
// the program's picture provider), over a dark screen. The regions named for the check:
// the picture and the window.
#include <memory>

#include "app/ProgramPresentations.h"
#include "graphics/display/DisplayManager.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "ui/widgets/MessageWindow.h"

namespace {

constexpr int32_t kShownPicture = 73;

class MessagePicturePage final : public IGalleryPage {
public:
    explicit MessagePicturePage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~MessagePicturePage() override {
        if (window_) {
            if (window_->IsOpen()) window_->Close();
            SetMessageWindow(nullptr);
            window_->Destroy();
        }
        SetMessagePictureProvider(nullptr, nullptr);
        services_.Stop();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        services_.Start(allocator_, {.workSurfaces = false});
        SetMessagePictureProvider(&ProgramMessagePicture, nullptr);
        window_ = std::make_unique<CMesWin>();
        if (!window_->Create(allocator_)) return false;
        SetMessageWindow(window_.get());
        window_->Open(kMessageWindowPriority, true);
        // As a message shown with a picture: no speaker, the picture, the text without a wait.
        window_->ClearSpeaker();
        window_->SetPicture(kShownPicture);
        window_->SayBy(-1, kPortraitVariants, nullptr,
                       "The river has risen over the fields;\nthe villages on its banks are flooded.",
                       false);
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        const VxRect at = MessagePortraitRect(0, width_, height_);
        const VxRect picture{at.x + (kMessagePictureWidth - 240) / 2, at.y + kMessagePictureTop, 240, 240};
        return {{"picture", ClipToDisplay(picture, width_, height_)},
                {"window", ClipToDisplay(MessageWindowDefaultRect(width_, height_), width_, height_)}};
    }

private:
    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    std::unique_ptr<CMesWin> window_;
    GalleryPageServices services_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeMessagePicturePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<MessagePicturePage>(allocator);
}
