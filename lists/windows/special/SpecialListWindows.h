// The special list windows: list windows that add value panels, gauges, a budget or
// selection rules of their own to the plain list window.
//
//   class                      list                                stack        drawer
//   CResultListBase            82 facility results of a district   none         plain, no tabs
//   CHouseListBase             54 facilities within a budget       none         CListHouseDL
//   CNetUserCardListBase       76 online officer cards             user cards   CListNetUserCardDL
//   CCityEditCityTechListBase  120 in the city editor              none         CListCityTechDL
//   CPersonEditHisakuListBase  58 in the officer editor            plans        CListHisakuDL
//   CHisakuJissekiListBase     58, the encyclopedia's records      plans        plain
//   CPersonJissekiListBase     78, the encyclopedia's records      officers     plain
//   CHisakuHatsudouListBase    58 for a plan activation            plans        plain
//
// Each is built over a bound ListData (on its launcher's stack) and opened by Create,
// which takes ListWindowCreate's arguments without the picture kind (the window's own
// stack); ListWindowCreate with that kind does the same. Its drawer comes from
// CreateDrawer, and its panels and gauges are made with its tabs, once the list box
// stands. The launcher runs it modally and closes it with ListWindowClose (which lets go
// of the panels and gauges too). The running list context supplies the district, budget,
// card option, force and record source.
//
// InstallSpecialListWindows registers the eight as the special launchers' windows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "lists/windows/ListBase.h"
#include "lists/windows/special/SpecialPanels.h"

class CSpecialListBase : public CListBase {
public:
    static constexpr int32_t kEditorPlanNarration = 5246;

    explicit CSpecialListBase(ListData* data) : CListBase(data) {}
    ~CSpecialListBase() override;

    bool Create(zngl::IMemoryAllocator* allocator, int32_t selectionMode, int32_t selectionLimit, int32_t displayKind,
                int32_t priority, int32_t cancelStyle);
    void ListWindowClose() override;
    // The tabs (CreatePageTabs), then the window's panels and gauges.
    void ListWindowCreateTabs(int32_t priority, int32_t x, int32_t y) final;
    void AttachSprites() override;
    bool DetachSprites() override;
    // After every selection change (and once the window is made) the list box updates its
    // buttons; the windows that recount their panels hear it here.
    void UpdateButtons() override;
    virtual void OnSelectionChanged() {}

    const CSpecialViews& Views() const { return views_; }
    CParamView2* Panel(std::size_t i) const { return views_.Panel(i); }
    CRecordGauge* Gauge(std::size_t i) const { return views_.Gauge(i); }

    virtual ListPictureKind FixedPictureKind() const { return ListPictureKind::None; }

protected:
    virtual void CreatePageTabs(int32_t priority, int32_t x, int32_t y) { CListBase::ListWindowCreateTabs(priority, x, y); }
    // The window's own panels and gauges, after the list box, tabs and stack.
    virtual void CreateExtraViews() {}
    SpecialPlace Place() const;
    std::span<const ListItem> Rows() const;

    CSpecialViews views_;
    bool extrasMade_ = false;
};

class CResultListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;
    // The sums the total panel shows.
    const speciallist::ResultSums& Sums() const { return sums_; }

protected:
    // The result list shows its first page without tabs.
    void CreatePageTabs(int32_t /*priority*/, int32_t /*x*/, int32_t /*y*/) override { pageCount_ = 0; }
    void CreateExtraViews() override;

private:
    speciallist::ResultSums sums_{};
};

class CHouseListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;
    void OnSelectionChanged() override;
    // What the count and budget panels show now.
    const speciallist::FacilityBudgetState& BudgetState() const { return budget_; }

protected:
    // The budget panels stand where the tabs would: a table of one page shows no tab.
    void CreatePageTabs(int32_t priority, int32_t x, int32_t y) override;
    std::unique_ptr<CListBaseDL> CreateDrawer() override;
    void CreateExtraViews() override;

private:
    speciallist::FacilityBudgetState budget_{};
};

class CNetUserCardListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;
    void OnSelectionChanged() override;
    // What the cost panel shows now.
    const speciallist::CardCostState& CostState() const { return cost_; }

    ListPictureKind FixedPictureKind() const override { return ListPictureKind::OnlineUserCards; }

protected:
    std::unique_ptr<CListBaseDL> CreateDrawer() override;
    void CreateExtraViews() override;

private:
    speciallist::CardCostState cost_{};
};

class CCityEditCityTechListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;

protected:
    std::unique_ptr<CListBaseDL> CreateDrawer() override;
};

class CPersonEditHisakuListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;

    ListPictureKind FixedPictureKind() const override { return ListPictureKind::Plans; }

protected:
    std::unique_ptr<CListBaseDL> CreateDrawer() override;
    void CreateExtraViews() override;
};

class CHisakuJissekiListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;

    ListPictureKind FixedPictureKind() const override { return ListPictureKind::Plans; }

protected:
    void CreateExtraViews() override;
};

class CPersonJissekiListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;

    ListPictureKind FixedPictureKind() const override { return ListPictureKind::Officers; }

protected:
    void CreateExtraViews() override;
};

class CHisakuHatsudouListBase : public CSpecialListBase {
public:
    using CSpecialListBase::CSpecialListBase;

    ListPictureKind FixedPictureKind() const override { return ListPictureKind::Plans; }

protected:
    void CreateExtraViews() override;
};

// Registers the eight windows with their special launchers; Remove puts back what was
// registered before.
void InstallSpecialListWindows();
void RemoveSpecialListWindows();
