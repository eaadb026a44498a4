// The start-up region choice's map: the regional map widget in the city mode, one pick
// ending the choice.
#include "data/GameData.h"
#include "data/Object.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "ui/MiddleMap.h"

namespace {

// Adapts CMiddleMap to the IMiddleMap interface. items_ views the same caller-owned list that the
// map marks, so that list must outlive the use of this object.
class CRegionalMiddleMap final : public IMiddleMap {
public:
    CRegionalMiddleMap() : map_(GetGameData()) {}
    ~CRegionalMiddleMap() override { Release(); }

    bool Init(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t priority, CView* parent,
              std::span<ListItem, kMiddleMapItems> items, int32_t count) override {
        items_ = items;
        MiddleMapSetup s;
        s.rect = rect;
        s.priority = priority;
        s.parent = parent;
        s.mode = kMapCities;
        s.items = items;
        s.itemCount = count;
        // With a maximum of 1 a click on a city deselects the others, and autoDecide 0 lets that
        // click clear the pending state ChosenId waits for.
        s.minimum = 1;
        s.maximum = 1;
        s.autoDecide = 0;
        map_.Setup(allocator, s);
        map_.SetActive(true);
        built_ = true;
        return true;
    }
    // Gives -1 until the first click and again when the chosen city has been clicked off;
    // otherwise the id is the low seven bits of the first record byte of the first selected item
    // that has a record.
    int32_t ChosenId() const override {
        if (map_.PickPending()) return -1;
        for (const ListItem& it : items_) {
            if (!it.selected || !it.record) continue;
            const uint8_t* r = static_cast<const CObject*>(it.record)->Record();
            return r ? static_cast<int32_t>(r[0] & 0x7F) : -1;
        }
        return -1;
    }
    int32_t HoveredCity() const override { return map_.HoveredCity(); }
    int32_t ChosenCity() const override { return map_.CurrentCity(); }
    void SetAlpha(uint8_t alpha) override { map_.SetAlpha(alpha); }
    void HandleNotification(const ViewNotification& n) override {
        if (built_) map_.OnEvent(n);
    }
    void AttachSprites() override { map_.AttachSprites(); }
    void Release() override {
        // built_ turns a second call into a no-op, which the destructor relies on after an
        // explicit Release.
        if (!built_) return;
        built_ = false;
        map_.Release();
    }

private:
    CMiddleMap map_;
    std::span<ListItem> items_;
    bool built_ = false;
};

}  // namespace

std::unique_ptr<IMiddleMap> CreateRegionalMiddleMap() { return std::make_unique<CRegionalMiddleMap>(); }
