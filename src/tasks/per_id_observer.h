#pragma once

#include <cstddef>

namespace tavrin {

// The work that check, uncheck and delete do one id at a time.
enum class PerIdWork { kChecking, kUnchecking, kDeleting };

// Watches the per-id requests as they go, and says between two of them
// whether the user asked to stop. Whoever shows progress or catches an
// interrupt implements it; the requests themselves print nothing.
class PerIdObserver {
 public:
  virtual ~PerIdObserver() = default;

  // Before the first of `total` requests.
  virtual void started(PerIdWork work, std::size_t total) = 0;
  // Before each request, `done` of them answered so far.
  virtual void sending(std::size_t done) = 0;
  // Before each request: true when no further request may be sent.
  virtual bool stop_requested() = 0;
  // After the last request sent, before the outcome is reported.
  virtual void finished() = 0;
};

// Shows nothing and never stops.
PerIdObserver& unobserved();

}  // namespace tavrin
