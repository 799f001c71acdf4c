/*
 * Keeps a per-thread chain of scopes linked through FOuter, plus a pointer to the innermost
 * callback; ReportProgress calls that callback and throws OperationCancelled when it returns
 * false.
 */
#include "data/progress.h"

namespace strellis::data {

namespace {
thread_local ProgressScope* current = nullptr;
thread_local const ProgressCallback* currentCallback = nullptr;
} // namespace

ProgressScope::ProgressScope(ProgressCallback callback)
    : FCallback(std::move(callback)), FOuter(current) {
    current = this;
    // An empty callback silences reporting while this scope lives.
    currentCallback = FCallback ? &FCallback : nullptr;
}

ProgressScope::~ProgressScope() {
    current = FOuter;
    currentCallback = nullptr;
    if (FOuter && FOuter->FCallback)
        currentCallback = &FOuter->FCallback;
}

void ReportProgress(qint64 done, qint64 total) {
    if (currentCallback && !(*currentCallback)(done, total))
        throw OperationCancelled();
}

bool ProgressListened() {
    return currentCallback != nullptr;
}

} // namespace strellis::data
