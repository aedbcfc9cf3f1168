/*
 * Runs an activity's named steps on the scheduler of its root layer, dropping the elapsed time the
 * scheduler passes in. Scheduling and cancelling need a root that build() has already made; only
 * hasPendingStep accepts a null one.
 */
#include "Classes/playarea/Activity.h"

#include "engine/scene/Layer.h"

bool Activity::hasPendingStep(const char* key) const {
    const ww::Layer* r = root();
    return r && r->isScheduled(key);
}

void Activity::every(const char* key, float interval, std::function<void()> step) {
    root()->schedule(key, [step = std::move(step)](float) { step(); }, interval);
}

void Activity::after(const char* key, float delay, std::function<void()> step) {
    root()->scheduleOnce(key, [step = std::move(step)](float) { step(); }, delay);
}

void Activity::timer(const char* key, float interval, unsigned repeat, float delay, std::function<void()> step) {
    root()->schedule(key, [step = std::move(step)](float) { step(); }, interval, repeat, delay);
}

void Activity::cancel(const char* key) { root()->unschedule(key); }
