#pragma once
// The application's peer on Windows. The main window carries the program's
// taskbar entry, with the window's caption and the MAINICON resource, and
// owns the error boxes.

#include "Win32Wait.h"
#include "platform/toolkit/Backend.h"

namespace toolkit::win32 {

class Win32Application final : public ApplicationPeer {
public:
    void setTitle(std::string_view title) override;
    void setIcon(const std::vector<std::string_view>& images) override;
    ShowCommand startupShowCommand() const override;
    void runEventLoop() override;
    void quit() override;
    void releaseMouseCapture() override;
    void showErrorBox(std::string_view text, std::string_view caption, FormPeer* owner) override;
    void runResponsiveWait(ResponsiveWait& wait) override { wait_.run(wait); }
    void wake() noexcept override { wait_.wake(); }

private:
    Win32Wait wait_;
};

}  // namespace toolkit::win32
