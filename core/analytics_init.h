#pragma once
// Brings the analytics service up once when its object is created: begins the dependency check
// and returns at once. The check's completion runs on a worker thread and touches only the log
// and the service: on success it creates the default app, otherwise it logs the status as an
// error (no retry). Events may be logged before the check completes.

#include "platform/engine/component.h"

namespace lw {

class AnalyticsInit : public Component {
  protected:
    void awake() override;
};

}  // namespace lw
