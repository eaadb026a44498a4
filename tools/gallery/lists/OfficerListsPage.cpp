// The gallery page "lists-3": three officer lists over a sample world of 1300 officers,
// each a list control with the column sets' plain line drawer: tab set 1 on its page
// "基本", sorted by "武力" through a header click, injured officers in text style 3; the
// roster of all officers that hides unrevealed officers (tab set 3), whose unrevealed rows
// show empty cells and take no injured style; and command page 11 over tab set 7 with a
// recruiter in scope, so that "見込" shows the recruitment bands.
#include <optional>
#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Callback.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListControl.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// A named namespace: the gallery builds its pages as one unit.
namespace officer_lists_page {

constexpr int32_t kOfficerListCode = 78;
constexpr int32_t kWarColumn = 6;  // "武力" on page "基本"
constexpr int32_t kLineHeight = 32;
constexpr int32_t kMaxLines = 14;
constexpr uint32_t kBackground = 0xFF1A1E26u;
constexpr uint32_t kRowText = 0xFFE8E0D0u, kHoveredText = 0xFFF0D070u;

// A drawer that makes its own list context current while it answers, as each list window
// does for the list it shows: the roster hides unrevealed officers, the others do not.
class CContextDrawer final : public CColumnListDrawer {
public:
    CContextDrawer(ColumnPageModel& model, IListContext& context) : CColumnListDrawer(model, 0), context_(context) {}
    std::string GetCellText(int32_t line, int32_t column, int32_t* colour, int32_t textLine) const override {
        const Current c(context_);
        return CColumnListDrawer::GetCellText(line, column, colour, textLine);
    }
    bool Sort(int32_t column, bool descending, int32_t* currentLine) override {
        const Current c(context_);
        return CColumnListDrawer::Sort(column, descending, currentLine);
    }
    void PrepareLine(int32_t line, bool highlighted, int32_t style) override {
        const Current c(context_);
        CColumnListDrawer::PrepareLine(line, highlighted, style);
    }

private:
    struct Current {
        explicit Current(IListContext& context) : saved(GetListContextHolder().CurrentContext()) {
            GetListContextHolder().SetCurrentContext(&context);
        }
        ~Current() { GetListContextHolder().SetCurrentContext(saved); }
        IListContext* saved;
    };
    IListContext& context_;
};

struct ShownList {
    std::vector<ListItem> rows;
    std::unique_ptr<ColumnPageModel> model;
    std::unique_ptr<CContextDrawer> drawer;
    ListContext context;
    CListCtrlWin control;
    VxRect frame{}, list{};
};

void Caption(CVexorSurface* s, int32_t x, int32_t y, const char* text) {
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(7);
    area.SetFontSize(0);
    area.DrawTextAt(x, y, text, 0);
}

class OfficerListsPage final : public IGalleryPage {
public:
    explicit OfficerListsPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~OfficerListsPage() override {
        for (ShownList* l : {&basic_, &roster_, &command_}) l->control.Release();
        backdrop_.ReleaseSurface();
        words_.reset();
        GetListContextHolder().SetCurrentContext(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        rules_.reset();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        if (!BuildWorld()) return false;
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.AddToCurrentScreen();
        CVexorSurface* bg = backdrop_.OwnSurface();
        bg->FillRect({0, 0, width, height}, kBackground, 0);

        const int32_t half = height / 2;
        basic_.frame = {4, 20, width - 8, half - 24};
        roster_.frame = {4, half + 20, width / 2 - 8, height - half - 24};
        command_.frame = {width / 2 + 4, half + 20, width / 2 - 8, height - half - 24};
        Caption(bg, 12, 2, "\x95\x90\x8F\xAB\x88\xEA\x97\x97 (officers)");                 // 武将一覧
        Caption(bg, 12, half + 2, "\x95\x90\x8F\xAB\x96\xBC\x95\xEB (roster)");            // 武将名簿
        Caption(bg, width / 2 + 12, half + 2, "\x93\x6F\x97\x70 (recruitment)");           // 登用
        MarkSurfaceWritten(*bg);

        std::vector<ListItem> all;
        for (uint32_t id = 0; id < 1300; ++id)
            if (const CPerson* p = world_.GetPersonElement().GetPerson(id); p && p->IsValid()) all.push_back({p});
        basic_.rows = all;
        roster_.rows = all;
        roster_.context.hidesUnrevealed = true;
        // The candidates of a recruitment: the officers outside every force.
        for (const ListItem& r : all)
            if (static_cast<const CPerson*>(r.record)->GetForceId() == -1) command_.rows.push_back(r);
        if (!Show(basic_, OfficerTabSet(1), nullptr, 0x1000) || !Show(roster_, OfficerTabSet(3), nullptr, 0x2000) ||
            !Show(command_, OfficerTabSet(7), OfficerCommandPage(11), 0x3000))
            return false;
        // A header click on "武力": its first direction (strongest first).
        basic_.control.SortByColumn(kWarColumn);
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const struct {
            const char* name;
            const ShownList* list;
        } lists[] = {{"officers", &basic_}, {"roster", &roster_}, {"recruitment", &command_}};
        for (const auto& l : lists) {
            const VxRect list{l.list->frame.x + l.list->list.x, l.list->frame.y + l.list->list.y, l.list->list.w,
                              l.list->list.h};
            out.push_back({std::string(l.name) + " header", {list.x - 57, list.y - 32, list.w + 57, 32}});
            out.push_back({std::string(l.name) + " lines", list});
        }
        // The first row's "見込" cell, the column after the name.
        const ShownList& c = command_;
        out.push_back({"recruitment band cell", {c.frame.x + c.list.x + 80, c.frame.y + c.list.y, 70, kLineHeight}});
        return out;
    }

private:
    bool BuildWorld() {
        rules_.emplace();
        WorldOptions o = StandardWorldOptions();
        o.officerCount = 1300;
        const CWorldBuilder builder(o);
        builder.Build(world_);
        builder.ApplyBalance();
        // Injured and ill officers (every odd id); the even ids revealed to the roster.
        for (uint32_t id = 0; id < 1300; ++id) {
            CPerson& p = *world_.GetPersonElement().GetPerson(id);
            if (id % 2 == 1) p.Set(PersonField::injury, id % 4 == 1 ? 1 : 2);
            if (id % 2 == 0) RevealPerson(static_cast<int32_t>(id));
        }
        world_.ResetGameData();
        ListReferences words = GetListReferences();
        words.database = &world_;
        words.listRecruiter = builder.RulerOf(0);
        words_ = std::make_unique<ListReferenceScope>(words);
        return world_.GetPersonElement().GetPerson(0) != nullptr;
    }

    bool Show(ShownList& l, ListPageTable pages, const ListPage* pageZero, int32_t priority) {
        const ListRegistryEntry* set = FindListByCode(kOfficerListCode);
        if (!set) return false;
        l.model = std::make_unique<ColumnPageModel>(*set, pages, l.rows);
        l.model->SetPageZero(pageZero);
        l.model->SetPage(0);
        l.drawer = std::make_unique<CContextDrawer>(*l.model, l.context);
        l.drawer->SetRowColours(kRowText, kHoveredText);
        const int32_t lines = std::clamp((l.frame.h - 48) / kLineHeight, 1, kMaxLines);
        l.list = {60, 40, l.frame.w - 90, lines * kLineHeight};
        return l.control.Create(allocator_, priority, l.frame, l.list, static_cast<uint32_t>(l.rows.size()), kLineHeight,
                                false, l.drawer.get());
    }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    CGameData world_;
    ShownList basic_, roster_, command_;
    std::unique_ptr<ListReferenceScope> words_;
    std::optional<CWorldRulesScope> rules_;
};

}  // namespace officer_lists_page

std::unique_ptr<IGalleryPage> MakeOfficerListsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<officer_lists_page::OfficerListsPage>(allocator);
}
