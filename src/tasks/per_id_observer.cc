/*
 * Supplies a shared do-nothing PerIdObserver, the default for the per-id commands.
 */
#include "tasks/per_id_observer.h"

namespace tavrin {

PerIdObserver& unobserved() {
  class Unobserved final : public PerIdObserver {
    void started(PerIdWork, std::size_t) override {}
    void sending(std::size_t) override {}
    bool stop_requested() override { return false; }
    void finished() override {}
  };
  // One function-local static, built on the first call.
  static Unobserved instance;
  return instance;
}

}  // namespace tavrin
