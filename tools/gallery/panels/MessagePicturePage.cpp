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
                       "\x90\xEC\x82\xAA\x92\xE7\x82\xF0\x89\x7A\x82\xA6\x82\xC4\x93\x63\x94\xA8\x82\xC9\x82\xA0\x82\xD3\x82\xEA\x81\x41\n"
                       "\x8A\xDD\x95\xD3\x82\xCC\x91\xBA\x81\x58\x82\xAA\x90\x85\x82\xC9\x90\x5A\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42",  // "川が堤を越えて田畑にあふれ、" / "岸辺の村々が水に浸かりました。"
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
