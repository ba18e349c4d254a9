/*
 * Passes stop() on to the StoppableReads it owns.
 */
#include "StopHandle.h"

#include "platform/files/ProgramServices.h"

namespace comparison {

StopHandle::StopHandle() : reads_(std::make_unique<files::StoppableReads>()) {}

// Defined here because the unique_ptr's deleter needs StoppableReads complete.
StopHandle::~StopHandle() = default;

void StopHandle::stop() noexcept { reads_->stop(); }

}  // namespace comparison
