/*
 * Queues presentation requests and plays them one at a time. A request enters the ring; once that
 * is full, effect-bearing kinds wait in an overflow queue and other kinds are dropped, and when
 * the overflow is full too, the request is applied at once on a spare step. RunBtlDirectionQueue
 * takes the oldest request, starts its step and ticks it until it ends, after which Finish
 * refreshes the units and the frame time. InitBtlDirectionSteps has to run before any step starts,
 * and nothing plays until Connect has supplied a target.
 */
#include "battle/directions/BtlDirectionManager.h"

#include "frame/system/Log.h"

namespace battle {

namespace {
constexpr int32_t kResumptionPauseMs = 500;
// The ring recognises a free slot by kind -1, so a default request must keep that kind.
DirectionRequest FreeSlot() { return DirectionRequest{}; }
}  // namespace

CBtlDirectionManager::CBtlDirectionManager() {
    table_ = steps_.Table();
    // With the headless presentation as the fallback here and in Connect, env_.shown is never null
    // and its users need no test.
    env_.shown = &headless_;
    // The ring is full whenever requests wait behind it, so its count alone
    // tells a step whether anything follows.
    env_.waiting = &count_;
    env_.pictures = &pictures_;
    ResetBtlDirectionQueue();
}

void CBtlDirectionManager::Connect(IBtlDirectionTarget* target, IBtlDirectionPresentation* shown) {
    env_.target = target;
    env_.shown = shown ? shown : &headless_;
}

int32_t CBtlDirectionManager::InitBtlDirectionSteps() {
    int32_t ok = 1;
    // The &= form still calls Init on every step after one has failed, while a single 0 makes the
    // result 0.
    for (CBtlDirectionBase* s : table_) ok &= s->Init(&env_);
    auto spare = spare_.Table();
    for (CBtlDirectionBase* s : spare) ok &= s->Init(&env_);
    return ok;
}

void CBtlDirectionManager::ReleaseBtlDirectionSteps() {
    // Releases in the reverse of the order used for Init.
    for (int32_t k = kDirectionKinds - 1; k >= 0; --k) table_[static_cast<std::size_t>(k)]->Release();
    running_ = nullptr;
}

void CBtlDirectionManager::ResetBtlDirectionQueue() {
    ring_.fill(FreeSlot());
    count_ = readIndex_ = writeIndex_ = 0;
    overflowHead_ = overflowCount_ = 0;
    // A step still playing is dropped without Finish: it gets no journal entry and no closing
    // refresh.
    running_ = nullptr;
    runningApplies_ = false;
    dropped_ = refused_ = forced_ = cutRuns_ = 0;
    pictures_.Clear();
}

int32_t CBtlDirectionManager::GetRunningBtlDirectionKind() const { return running_ ? running_->kind : -1; }

void CBtlDirectionManager::EnqueueBtlDirection(const DirectionRequest& r) {
    if (r.kind < 0 || r.kind >= kDirectionKinds) {
        ++refused_;
        GetErrLog().Writef("presentation request of kind %d refused\n", r.kind);
        return;
    }
    // The overflow must be empty as well, or a new request could overtake those already waiting
    // there.
    const bool ringOpen = overflowCount_ == 0 && count_ < kDirectionRingSize && ring_[static_cast<std::size_t>(writeIndex_)].kind == -1;
    if (ringOpen) {
        ring_[static_cast<std::size_t>(writeIndex_)] = r;
        writeIndex_ = (writeIndex_ + 1) % kDirectionRingSize;
        ++count_;
        return;
    }
    if (!IsEffectBearingKind(r.kind)) {
        ++dropped_;
        return;
    }
    if (overflowCount_ < kDirectionOverflowSize) {
        // The write position follows from head and count, so no separate tail has to be kept in
        // step.
        overflow_[static_cast<std::size_t>((overflowHead_ + overflowCount_) % kDirectionOverflowSize)] = r;
        ++overflowCount_;
        return;
    }
    GetErrLog().Writef("presentation queue full: request of kind %d applied at once\n", r.kind);
    // This request takes effect ahead of everything still queued.
    ApplyForced(r);
}

void CBtlDirectionManager::PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) {
    DirectionRequest r;
    r.kind = kind;
    r.brief = brief;
    r.param[0] = p0;
    r.param[1] = p1;
    r.param[2] = p2;
    EnqueueBtlDirection(r);
}

void CBtlDirectionManager::PostBtlDirectionData(const std::array<int32_t, 8>& data) {
    DirectionRequest r;
    r.kind = kDirEffectArrow;
    r.param = data;
    EnqueueBtlDirection(r);
}

void CBtlDirectionManager::PostBattleEndReason(int32_t reason) {
    PostBtlDirection(kDirEndReason, reason, 0, 0);
    env_.shown->PostEndOfBattleAdvice();
}

// Runs on a spare step because the table's object for this kind may be in the middle of playing.
// The kind is used as an index unchecked; EnqueueBtlDirection has already tested it.
void CBtlDirectionManager::ApplyForced(const DirectionRequest& r) {
    ++forced_;
    CBtlDirectionBase* s = spare_.Table()[static_cast<std::size_t>(r.kind)];
    if (!env_.target) return;
    s->Start(r);
    if (s->CanFinishAtOnce()) s->Apply();
}

// Bypasses the queue altogether, so requests that are waiting keep their places and take effect
// later than this one.
void CBtlDirectionManager::ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) {
    if (kind < 0 || kind >= kDirectionKinds || !env_.target) {
        ++refused_;
        return;
    }
    DirectionRequest r;
    r.kind = kind;
    r.param[0] = p0;
    r.param[1] = p1;
    // A step that is playing keeps its object; this request uses a spare one.
    CBtlDirectionBase* s = table_[static_cast<std::size_t>(kind)];
    if (s == running_) s = spare_.Table()[static_cast<std::size_t>(kind)];
    s->Start(r);
    const bool applies = s->CanFinishAtOnce() != 0;
    if (applies) s->Apply();
    // The request is recorded even when its effect was not applied; the flag tells the two apart.
    if (journal_) journal_->push_back({r, applies});
}

void CBtlDirectionManager::RefillRing() {
    // Moves the oldest waiting requests first, which keeps the order of posting across both
    // queues.
    while (overflowCount_ > 0 && count_ < kDirectionRingSize && ring_[static_cast<std::size_t>(writeIndex_)].kind == -1) {
        ring_[static_cast<std::size_t>(writeIndex_)] = overflow_[static_cast<std::size_t>(overflowHead_)];
        overflowHead_ = (overflowHead_ + 1) % kDirectionOverflowSize;
        --overflowCount_;
        writeIndex_ = (writeIndex_ + 1) % kDirectionRingSize;
        ++count_;
    }
}

void CBtlDirectionManager::StartBtlDirection(DirectionRequest& slot) {
    if (slot.kind < 0 || slot.kind >= kDirectionKinds) return;
    running_ = table_[static_cast<std::size_t>(slot.kind)];
    // Both copies are taken before the slot is freed, because slot refers into the ring itself.
    // This one lasts until Finish writes it to the journal.
    runningRequest_ = slot;
    runningApplies_ = false;
    // The slot is free again before Start, so the step may post behind itself.
    const DirectionRequest r = slot;
    slot = FreeSlot();
    --count_;
    readIndex_ = (readIndex_ + 1) % kDirectionRingSize;
    // Refilling before Start lets requests already in the overflow go ahead of anything the step
    // posts.
    RefillRing();
    running_->Start(r);
    // Input is locked only for a step that plays in full; TickBtlDirection unlocks it when such a
    // step ends.
    if (!Quick() && !r.brief) env_.shown->SetBattleWindowsInput(false);
    env_.shown->ResetClickLatch();
}

void CBtlDirectionManager::Finish() {
    if (journal_) journal_->push_back({runningRequest_, runningApplies_});
    running_ = nullptr;
    // Quick battles skip the unwinding, just as they skip Update.
    if (!Quick()) env_.shown->UnwindScreenEffects();
    if (env_.target) {
        env_.target->RefreshUnitStates();
        env_.target->ResetBattleFrameTime();
    }
}

void CBtlDirectionManager::TickBtlDirection(int32_t* elapsedMs) {
    CBtlDirectionBase* s = running_;
    if (!s) return;
    // Asked before the step acts and stored for the journal; a step playing over many ticks is
    // asked again on each, so the last answer counts.
    runningApplies_ = s->CanFinishAtOnce() != 0;
    // Quick takes precedence over brief: a brief request in a quick battle gets Apply, not
    // ApplyBrief.
    if (Quick()) {
        if (runningApplies_) s->Apply();
    } else if (runningRequest_.brief) {
        if (runningApplies_) s->ApplyBrief();
    } else {
        // A nonzero result means the step is still playing, so running_ stays set for the next
        // call.
        if (s->Update(elapsedMs) != 0) return;
        env_.shown->SetBattleWindowsInput(true);
    }
    Finish();
}

void CBtlDirectionManager::RunBtlDirectionQueue(int32_t* elapsedMs) {
    if (!env_.target) return;
    // Quick and brief steps end within one tick, so one call can work through many requests. The
    // limit ends the call even if steps keep posting new ones.
    for (int32_t pass = 0; pass < kDirectionPassLimit; ++pass) {
        if (!running_) {
            DirectionRequest& slot = ring_[static_cast<std::size_t>(readIndex_)];
            if (slot.kind != -1) {
                // The resumption picture only plays when nothing follows it.
                if (slot.kind == kDirResumption && Waiting() != 1) {
                    // Only the brief flag is carried over; the reset clears the old parameters
                    // before the slot becomes a 500 ms wait.
                    const int32_t brief = slot.brief;
                    slot = FreeSlot();
                    slot.brief = brief;
                    slot.kind = kDirWait;
                    slot.param[0] = kResumptionPauseMs;
                }
                env_.shown->SilenceForStep();
                StartBtlDirection(slot);
            }
        }
        if (!running_) return;
        // ConsumeClick comes last so that a click is used up only when the step can be skipped.
        // The skip just sets the closing state, and the step still ends through its own Update.
        if (env_.target->BattleKind() == 0 && running_->IsClickSkippable() && env_.shown->ConsumeClick())
            running_->state = kStepClosingState;
        TickBtlDirection(elapsedMs);
        // Still playing, so the requests behind it wait for a later call.
        if (running_) return;
    }
    ++cutRuns_;
    GetErrLog().Write("presentation queue: pass limit reached, the rest waits for the next frame\n");
}

}  // namespace battle
