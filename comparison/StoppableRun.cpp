/*
 * Creates a StoppableReads on construction, keeps it until destruction and forwards stop() to it.
 */
#include "StoppableRun.h"

#include "platform/files/ProgramServices.h"

namespace comparison {

StoppableRun::StoppableRun() : reads_(std::make_unique<files::StoppableReads>()) {}

StoppableRun::~StoppableRun() = default;

void StoppableRun::stop() noexcept { reads_->stop(); }

}  // namespace comparison
