#include "TControl.h"

#include "TApplication.h"
#include "TForm.h"

namespace toolkit {

void TControl::setBounds(const Bounds& bounds) {
    bounds_ = bounds;
    peer().setBounds(bounds);
}

void TControl::runHandler(const std::function<void()>& handler) noexcept {
    owner_.application().guard(handler);
}

void TControl::peerFailed(std::exception_ptr error) noexcept {
    runHandler([&error] { std::rethrow_exception(error); });
}

}  // namespace toolkit
