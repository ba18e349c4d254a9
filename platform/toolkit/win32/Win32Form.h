#pragma once
// The form's peer: a top-level window with the sizeable frame, which paints
// its background, gives its controls their colours, hands their
// notifications to them, and takes part in the keyboard navigation of the
// message loop. It shows its designed places, sizes and font at the pixels
// per inch of its screen, and again when it moves to a screen of another
// scale.

#include <windows.h>

#include <memory>
#include <optional>

#include "ColorBrush.h"
#include "Dpi.h"
#include "FileDrop.h"
#include "Handles.h"
#include "platform/toolkit/Backend.h"

namespace toolkit::win32 {

class Win32Form final : public FormPeer {
public:
    explicit Win32Form(PeerEvents& events);
    ~Win32Form() override;

    HWND handle() const { return window_; }
    // The peer of a form window; null for any other window.
    static Win32Form* fromHandle(HWND window);

    HFONT font() const { return font_.get(); }
    // The pixels per inch that the window is shown at.
    UINT dpi() const { return dpi_; }
    COLORREF textColor() const { return toColorRef(textColor_); }
    const ColorBrush& background() const { return background_; }
    int nextControlId() { return nextControlId_++; }
    // Controls tell the form where the focus is, so that the form can put
    // it back when it takes the activation back.
    void controlFocused(HWND control) { lastFocus_ = control; }
    void controlGone(HWND control);

    void setCaption(std::string_view caption) override;
    void setBounds(const Bounds& bounds) override;
    void setColor(const Color& color) override;
    void setFont(const FontDescription& font) override;
    void setTabOrder(const std::vector<ControlPeer*>& controls) override;
    void show(ShowCommand how) override;
    void hide() override;
    void setBusy(bool busy) override;
    void setAcceptsFiles(bool accepts) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT activated(WPARAM wParam);
    LRESULT focusEntered();
    LRESULT closeRequested();
    LRESULT commanded(LPARAM lParam, WORD code);
    LRESULT controlColor(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT eraseBackground(HDC dc);
    LRESULT filesDropped(HDROP drop);
    LRESULT destroyed();
    LRESULT cursorAsked(WPARAM wParam, LPARAM lParam);
    LRESULT dpiChanged(WPARAM wParam, LPARAM lParam);
    LRESULT moved();
    void restoreFocus();
    void makeFont();

    PeerEvents& events_;
    HWND window_ = nullptr;  // from WM_NCCREATE on
    UniqueWindow owner_;     // the same window, destroyed with the peer
    UniqueFont font_;
    FontDescription designedFont_;
    UINT dpi_ = kDesignDpi;
    ColorBrush background_{Color::system(Color::System::ButtonFace)};
    Color textColor_ = Color::system(Color::System::WindowText);
    HWND lastFocus_ = nullptr;
    bool busy_ = false;  // the busy cursor shows over the window
    std::unique_ptr<FormDropTarget> dropTarget_;
    bool dropRegistered_ = false;  // the system asks dropTarget_ about drags
    int nextControlId_ = 100;      // clear of IDOK and IDCANCEL, which the navigation sends
};

}  // namespace toolkit::win32
