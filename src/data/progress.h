#pragma once
// Progress of the long operations on a data table (reading a source, sorting, finding): they
// report how far they are to whoever listens on the same thread, and stop when asked to.

#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace strellis::data {

// Raised when the listener stops an operation; what the operation was changing is left as it
// was.
class OperationCancelled : public std::runtime_error {
public:
    OperationCancelled() : std::runtime_error("The operation was cancelled.") {}
};

// Receives `done` of `total` steps (total 0: not known in advance); returns false to stop.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

// Routes the progress of the operations run on this thread to `callback` while it lives.
// Scopes nest; the innermost one listens.
class ProgressScope {
public:
    explicit ProgressScope(ProgressCallback callback);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressCallback FCallback;
    ProgressScope* FOuter;
};

// Called by the long operations now and then. Raises OperationCancelled when the listener
// asks to stop; does nothing when nobody listens.
void ReportProgress(qint64 done, qint64 total);

// True when a listener is present (operations may skip counting otherwise).
bool ProgressListened();

} // namespace strellis::data
