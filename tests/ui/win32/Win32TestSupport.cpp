#include "Win32TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <commctrl.h>

#include "platform/toolkit/TCheckBox.h"
#include "platform/toolkit/TForm.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/win32/Dpi.h"
#include "ui/Shell.h"

// The members are initialised in the order of their declaration, application before form, so
// startUp() receives a finished application. The constructor throws if the window does not become
// active, because keys sent later would go to some other window.
StartedWindow::StartedWindow() : application(startApplication()), form(startUp(*application)) {
    form.peer().show(toolkit::ShowCommand::Normal);
    if (!waitUntilActive(windowOf(form))) throw std::runtime_error("the window did not become active");
}

namespace {

void CALLBACK reportBox(HWND, UINT, UINT_PTR timer, DWORD) {
    try {
        const auto box = shownBox();
        // The box is read before Enter is queued, and the report is printed from that copy. Until
        // a box is there and active, each tick ends here and the timer stays on.
        if (!box || !pressEnterOn(box->window)) return;
        KillTimer(nullptr, timer);
        std::fprintf(stderr, "[box caption=%s text=%s owner=%s icon=%s]\n", box->caption.c_str(), box->text.c_str(),
                     box->owner ? "some" : "none", box->stopIcon ? "stop" : "other");
    } catch (...) {
        std::fputs("the box could not be read\n", stderr);
    }
}

}  // namespace

// Returns at once, so it can be called before the box opens; the call that shows a modal box does
// not return until the box is gone.
void reportNextBoxOnStandardError() { SetTimer(nullptr, 0, 10, &reportBox); }

std::vector<WayToClose> waysToClose() {
    // Captured by copy below, since the returned functions are run after this function has ended.
    const auto shown = [](TForm1& form) {
        form.peer().show(toolkit::ShowCommand::Normal);
        return windowOf(form);
    };
    // Each way only queues its message or sets a timer, so the form closes when messages are
    // handled later. Alt+F4 is a real key and has to wait for the window to be active; the posted
    // messages do not.
    return {
        {"WM_CLOSE", [](TForm1& form) { PostMessageW(windowOf(form), WM_CLOSE, 0, 0); }},
        {"Alt+F4", [shown](TForm1& form) { whenActive(shown(form), [] { sendKey(VK_F4, Held_Alt); }); }},
        {"the system menu's Close", [shown](TForm1& form) { PostMessageW(shown(form), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
}

void showAndSettle(TForm1& form) {
    form.peer().show(toolkit::ShowCommand::Normal);
    if (!waitUntilActive(windowOf(form))) throw std::runtime_error("the window did not become active");
    settle();
}

double shownScale(const toolkit::TForm& form) {
    // The cast comes before the division, which would otherwise drop the fraction of a scale such
    // as 1.5.
    return static_cast<double>(toolkit::win32::dpiOf(windowOf(form))) / toolkit::win32::kDesignDpi;
}

toolkit::Size shownClientSize(const toolkit::TForm& form) {
    RECT client{};
    GetClientRect(windowOf(form), &client);
    return {client.right, client.bottom};
}

toolkit::Bounds shownPlace(const toolkit::TForm& form, std::string_view control) {
    // Turns edges into a place and a size: edges 10, 20, 110, 45 become left 10, top 20, width
    // 100, height 25.
    const RECT place = placeInParent(windowOf(form, control));
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

namespace {

// One past the last column of a control's client area that shows anything
// but its background (as its top right corner shows it), as drawn now.
int inkRight(HWND control) {
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    settle();
    const ClientPixels shot = capture(control);
    const COLORREF background = shot.at(shot.width - 1, 0);
    // Goes from the right edge inwards, so the first column with ink is the last one drawn: ink up
    // to column 41 gives 42, and a blank control gives 0.
    for (int x = shot.width - 1; x >= 0; --x)
        for (int y = 0; y < shot.height; ++y)
            if (shot.at(x, y) != background) return x + 1;
    return 0;
}

}  // namespace

// A button tells the room that it needs for its text and its frame. A
// label's or check box's text fits when it reaches no further with room to
// spare than it does as shown: what the system draws is the measure.
TextRoom shownTextRoom(const toolkit::TForm& form, std::string_view control) {
    const HWND window = windowOf(form, control);
    RECT client{};
    GetClientRect(window, &client);
    const auto& component = form.find<toolkit::TControl>(control);
    if (dynamic_cast<const toolkit::TLabel*>(&component) || dynamic_cast<const toolkit::TCheckBox*>(&component)) {
        // Measured before the control is widened, as the second measurement changes its size.
        const int shown = inkRight(window);
        // Room to spare, as far as the window reaches.
        RECT parent{};
        GetClientRect(GetParent(window), &parent);
        // Twice the width, but not past the parent's edge, where nothing would be drawn: a control
        // 80 wide at 100 in a parent 220 wide gets the smaller of 160 and 120.
        const int roomyWidth = std::min<int>(client.right * 2, parent.right - placeInParent(window).left);
        const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        SetWindowPos(window, nullptr, 0, 0, roomyWidth, client.bottom, flags);
        const int roomy = inkRight(window);
        // Puts the old size back before returning, so that later measurements find the form as it
        // was.
        SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom, flags);
        settle();
        return {roomy, shown};
    }
    SIZE ideal{};
    // A control that does not answer this button message returns zero, and the caller gets an
    // error instead of a width of 0.
    if (!SendMessageW(window, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
        throw std::runtime_error("the control tells no room for its text");
    // The same order as above: the room that the text needs, then the room that it has.
    return {ideal.cx, client.right};
}
