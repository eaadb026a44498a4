// The regional map widget as the start-up region dialog uses it: a map of the 40 cities that
// marks the entries of a 40-item list (indexed by record id), lets the player choose one
// (writing the selected flags into the list) and tells which city the pointer is over. The
// strategic main screen provides the real map; until it installs its factory there is none,
// and the screens that need one give up (logged once). CScriptedMiddleMap answers from a
// script (tests and the gallery).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "graphics/view/View.h"
#include "ui/ListSelection.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kMiddleMapItems = 40;

class IMiddleMap {
public:
    virtual ~IMiddleMap() = default;
    // Places the map under the parent and marks the items (exactly 40, by record id; the
    // map writes their selected flags when the player chooses). False when it cannot be built.
    virtual bool Init(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t priority, CView* parent,
                      std::span<ListItem, kMiddleMapItems> items, int32_t count) = 0;
    // The record id chosen, -1 none.
    virtual int32_t ChosenId() const = 0;
    // The city under the pointer, -1 none; the city of the last choice, -1 none.
    virtual int32_t HoveredCity() const = 0;
    virtual int32_t ChosenCity() const = 0;
    virtual void SetAlpha(uint8_t alpha) = 0;
    // A notification the owner passes on (every one it receives).
    virtual void HandleNotification(const ViewNotification& n) = 0;
    virtual void AttachSprites() = 0;
    virtual void Release() = 0;
};

using MiddleMapFactory = std::unique_ptr<IMiddleMap> (*)();
// The factory the program installs (null: no map widget yet).
void SetMiddleMapFactory(MiddleMapFactory factory);
MiddleMapFactory GetMiddleMapFactory();
// A new map from the installed factory; null without one.
std::unique_ptr<IMiddleMap> CreateMiddleMap();

// A map that answers from a script: each click notification it is handed takes the next step
// (choose a record id, or hover a city); it draws a plain panel with one dot per item
// (enabled items bright, selected ones ringed), so it can be seen in screenshots.
class CScriptedMiddleMap : public IMiddleMap {
public:
    static constexpr int32_t kKeepHover = -2;
    struct Step {
        int32_t choose = -1;    // record id to choose (its item is selected unless `select` is off), -1 none
        int32_t hover = kKeepHover;  // city to hover (-1 none)
        bool select = true;
    };
    std::deque<Step> script;
    int32_t initCount = 0;     // the count Init was given
    int32_t inits = 0;
    int32_t notifications = 0;
    uint8_t lastAlpha = 255;

    bool Init(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t priority, CView* parent,
              std::span<ListItem, kMiddleMapItems> items, int32_t count) override;
    int32_t ChosenId() const override { return chosen_; }
    int32_t HoveredCity() const override { return hovered_; }
    int32_t ChosenCity() const override { return chosen_; }
    void SetAlpha(uint8_t alpha) override;
    void HandleNotification(const ViewNotification& n) override;
    void AttachSprites() override;
    void Release() override;
    // Takes the next step at once.
    void Advance();
    ListItem* Items() const { return items_; }

private:
    void Draw();
    ListItem* items_ = nullptr;
    CImageSprite panel_;
    int32_t chosen_ = -1;
    int32_t hovered_ = -1;
};
