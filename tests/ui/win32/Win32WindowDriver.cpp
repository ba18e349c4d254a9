// The window's driver on the Windows backend: the program's window in this
// process, started through the shell's start-up, driven with real input
// through the system's input queue and the program's own message handling.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "Win32DragAndDrop.h"
#include "Win32TestSupport.h"
#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Edit.h"
#include "platform/toolkit/win32/Win32Memo.h"
#include "ui/FormDriver.h"

namespace {

// Counts the WM_PAINT messages of windows, as the thread's hooks see them
// handed out from the queue or sent: the windows' own procedures stay as
// they are, since the toolkit knows its controls by theirs.
class PaintCounts {
public:
    void watch(HWND window, std::size_t& count) {
        if (watched_.empty()) {
            queued_ = SetWindowsHookExW(WH_GETMESSAGE, &handedOut, nullptr, GetCurrentThreadId());
            sent_ = SetWindowsHookExW(WH_CALLWNDPROC, &sentTo, nullptr, GetCurrentThreadId());
        }
        watched_[window] = &count;
    }
    void forgetAll() {
        if (watched_.empty()) return;
        UnhookWindowsHookEx(queued_);
        UnhookWindowsHookEx(sent_);
        watched_.clear();
    }

private:
    static void painting(HWND window) {
        if (const auto found = watched_.find(window); found != watched_.end()) ++*found->second;
    }
    static LRESULT CALLBACK handedOut(int code, WPARAM removed, LPARAM message) {
        const auto* handed = reinterpret_cast<const MSG*>(message);
        if (code == HC_ACTION && removed == PM_REMOVE && handed->message == WM_PAINT) painting(handed->hwnd);
        return CallNextHookEx(nullptr, code, removed, message);
    }
    static LRESULT CALLBACK sentTo(int code, WPARAM fromThisThread, LPARAM message) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(message);
        if (code == HC_ACTION && sent->message == WM_PAINT) painting(sent->hwnd);
        return CallNextHookEx(nullptr, code, fromThisThread, message);
    }

    static inline std::map<HWND, std::size_t*> watched_;
    static inline HHOOK queued_ = nullptr;
    static inline HHOOK sent_ = nullptr;
};

// Watches the windows of a control's parts.
struct Watching {
    PaintCounts& counts;
    std::size_t& count;

    static BOOL CALLBACK part(HWND window, LPARAM context) {
        auto& watching = *reinterpret_cast<Watching*>(context);
        watching.counts.watch(window, watching.count);
        return TRUE;
    }
};

// Greyed as the system greys a disabled control: nothing of it shows in
// the colour of text that takes input, and its ground, the colour it shows
// most, is not the colour of a field that takes input.
bool greyed(HWND control) {
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const ClientPixels shot = capture(control);
    std::map<COLORREF, std::size_t> counts;
    for (const COLORREF pixel : shot.pixels) ++counts[pixel];
    if (counts.count(GetSysColor(COLOR_WINDOWTEXT)) || counts.count(GetSysColor(COLOR_BTNTEXT))) return false;
    const auto ground = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return ground != counts.end() && ground->first != GetSysColor(COLOR_WINDOW);
}

class Win32WindowDriver final : public FormDriver {
public:
    // The window shows in the way the program shows it, and takes the paths
    // it was started with at its first activation.
    explicit Win32WindowDriver(std::vector<std::string> startPaths)
        : FormDriver(startApplication(), std::move(startPaths)) {
        // Only the places that show results: the path boxes and buttons are
        // left to their own window procedures.
        for (const auto& control : form().controls()) {
            if (!dynamic_cast<toolkit::TMemo*>(control.get()) && !dynamic_cast<toolkit::TLabel*>(control.get()))
                continue;
            Watching watching{paintCounts_, paints_[control->name()]};
            const HWND window = windowOf(form(), control->name());
            paintCounts_.watch(window, watching.count);
            EnumChildWindows(window, &Watching::part, reinterpret_cast<LPARAM>(&watching));
        }
        act([&] { form().peer().show(toolkit::ShowCommand::Normal); });
    }

    std::size_t paints(std::string_view control) override { return paints_.at(std::string(control)); }

    ~Win32WindowDriver() override {
        for (auto due = scheduled().begin(); due != scheduled().end();) {
            if (due->second.driver != this) {
                ++due;
                continue;
            }
            KillTimer(nullptr, due->first);
            due = scheduled().erase(due);
        }
        paintCounts_.forgetAll();
        if (current_ == this) current_ = nullptr;
    }

    void type(std::string_view utf8) override {
        for (const wchar_t unit : toolkit::win32::widen(utf8)) act([unit] { sendCharacters({&unit, 1}); });
    }

    void press(Key key, unsigned modifiers) override {
        act([&] { sendKey(virtualKeyOf(key), modifiers); });
    }

    // One click: a second one on the same control within the system's
    // double-click time would be taken as a double click, which moves no
    // focus, so it waits that time out first, but while a run holds the
    // window.
    void click(std::string_view control) override {
        const HWND window = windowOf(form(), control);
        const DWORD sinceLast = GetTickCount() - lastClickTime_;
        if (!scheduled_ && window == lastClicked_ && sinceLast <= GetDoubleClickTime())
            Sleep(GetDoubleClickTime() - sinceLast + 50);
        act([window] { sendClick(window); });
        lastClicked_ = window;
        lastClickTime_ = GetTickCount();
    }

    void runEventLoop(std::function<void()> input) override {
        whenActive(windowOf(form()), [this, input = std::move(input)] {
            ++scheduled_;
            input();
            --scheduled_;
        });
        application().run();
    }

    void at(int ms, std::function<void()> action) override {
        const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(ms), &runScheduled);
        scheduled()[timer] = {this, std::move(action)};
    }

    // Alt+F4, which the system turns into the close command of the frame.
    void closeWindow() override {
        act([] { sendKey(VK_F4, Held_Alt); });
    }

    void putOnClipboard(std::string_view utf8) override { setClipboardText(toolkit::win32::widen(utf8)); }

    void pointAt(std::string_view control) override {
        const HWND window = windowOf(form(), control);
        RECT client{};
        GetClientRect(window, &client);
        act([&] { sendMouse(window, {client.right / 2, client.bottom / 2}, MouseAction::Move); });
    }

    void rightClick(std::string_view control) override {
        const HWND window = windowOf(form(), control);
        act([window] { sendRightClick(window); });
    }

    void handleEventsFor(int ms) override {
        const DWORD start = GetTickCount();
        do {
            settle();
            MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        } while (GetTickCount() - start < static_cast<DWORD>(ms));
        settle();
    }

    bool enabled(std::string_view control) override { return IsWindowEnabled(windowOf(form(), control)) != 0; }

    bool looksDisabled(std::string_view control) override { return greyed(windowOf(form(), control)); }

    bool busyCursor() override { return GetCursor() == LoadCursorW(nullptr, IDC_WAIT); }

    Picture picture() override {
        const HWND window = windowOf(form());
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const ClientPixels shot = capture(window);
        Picture picture{shot.width, shot.height, {}};
        // A COLORREF is 0x00BBGGRR.
        for (const COLORREF pixel : shot.pixels)
            picture.pixels.push_back((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel));
        return picture;
    }

    Place shownPlace(std::string_view control) override {
        const toolkit::Bounds place = ::shownPlace(form(), control);
        return {place.left, place.top, place.width, place.height};
    }

    Extent textExtent(std::string_view control, std::string_view text) override {
        const SIZE size = ::textExtent(windowOf(form(), control), toolkit::win32::widen(text));
        return {size.cx, size.cy};
    }

    bool drag(const Dragged& what, std::string_view onto) override {
        DWORD effect = DROPEFFECT_NONE;
        act([&] { effect = dragWithTheSystem(what, screenPointOf(onto), false); });
        return effect == DROPEFFECT_COPY;
    }

    // As the system drops files that were dragged from the shell: an HDROP
    // posted to the window.
    void drop(const Dragged& what, std::string_view onto) override {
        if (!what.remoteUrls.empty() || !what.text.empty())
            throw std::invalid_argument("only files can be dropped as WM_DROPFILES");
        const HWND window = windowOf(form());
        act([&] {
            PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(newDropFiles(what.files, clientPointOf(onto))),
                         0);
        });
    }

    void clickSuggestion(std::string_view pathBox, std::size_t row) override {
        const HWND list = listOf(pathBox);
        const std::size_t rows = componentSuggestions(pathBox).size();
        RECT client{};
        GetClientRect(list, &client);
        const int rowHeight = client.bottom / static_cast<int>(std::min<std::size_t>(rows, 8));
        act([&] {
            sendMouse(list, {client.right / 2, rowHeight * static_cast<int>(row) + rowHeight / 2}, MouseAction::Click);
        });
    }

    std::vector<std::string> pickFromContextMenu(std::string_view control, std::size_t item) override {
        const HWND window = windowOf(form(), control);
        menuPick_ = item;
        menuItems_.clear();
        act([window] { sendRightClick(window); });
        menuPick_.reset();
        return menuItems_;
    }

    bool closeShownMenu() override {
        const HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu)) return false;
        EndMenu();
        return true;
    }

    // Labels and buttons as their system controls show them.
    std::string text(std::string_view control) override {
        const std::string text = FormDriver::text(control);
        for (const auto& candidate : form().controls()) {
            if (candidate->name() == control && !dynamic_cast<toolkit::TEdit*>(candidate.get())) {
                EXPECT_EQ(toolkit::win32::narrow(windowText(windowOf(form(), control))), text)
                    << control << " does not show its text";
            }
        }
        return text;
    }

    std::vector<std::pair<std::size_t, std::size_t>> marks(std::string_view memo, std::size_t line) override {
        auto& pane = dynamic_cast<toolkit::win32::Win32Memo&>(form().find<toolkit::TMemo>(memo).peer());
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const auto& span : pane.editor().markedSpans(line)) spans.emplace_back(span.begin, span.end);
        return spans;
    }
    std::size_t firstVisibleLine(std::string_view memo) override {
        return static_cast<std::size_t>(SendMessageW(windowOf(form(), memo), EM_GETFIRSTVISIBLELINE, 0, 0));
    }

    // The memo's lines as its component gives them back, which its system
    // control must show.
    std::vector<std::string> lines(std::string_view memo) override {
        std::vector<std::string> lines = FormDriver::lines(memo);
        std::u16string shown;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) shown += u"\r\n";
            shown += toolkit::displayText(lines[i]);
        }
        const std::wstring inControl = windowText(windowOf(form(), memo));
        EXPECT_EQ(std::u16string(inControl.begin(), inControl.end()), shown)
            << memo << " does not show the lines it gives back";
        return lines;
    }

protected:
    // The box's list shows, under the box, which keeps the focus in the
    // active window.
    void checkShownList(std::string_view pathBox, const std::vector<std::string>& rows) override {
        const HWND list = listOf(pathBox);
        EXPECT_EQ(list && IsWindowVisible(list), !rows.empty()) << pathBox;
        if (rows.empty()) return;
        const HWND box = windowOf(form(), pathBox);
        RECT listPlace{}, boxPlace{};
        GetWindowRect(list, &listPlace);
        GetWindowRect(box, &boxPlace);
        EXPECT_EQ(listPlace.left, boxPlace.left) << "under the box";
        EXPECT_EQ(listPlace.top, boxPlace.bottom) << "under the box";
        EXPECT_EQ(GetFocus(), box) << "the box keeps the focus";
        EXPECT_EQ(GetActiveWindow(), windowOf(form()));
    }

private:
    // In the middle of the window, as for its context menu.
    static void sendRightClick(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        sendMouse(window, {client.right / 2, client.bottom / 2}, MouseAction::RightClick);
    }

    struct Scheduled {
        Win32WindowDriver* driver;
        std::function<void()> action;
    };
    static std::map<UINT_PTR, Scheduled>& scheduled() {
        static std::map<UINT_PTR, Scheduled> actions;
        return actions;
    }

    static void CALLBACK runScheduled(HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        const auto found = scheduled().find(timer);
        if (found == scheduled().end()) return;
        const Scheduled due = std::move(found->second);
        scheduled().erase(found);
        ++due.driver->scheduled_;
        try {
            due.action();
        } catch (...) {
            ADD_FAILURE() << "a scheduled action failed";
        }
        --due.driver->scheduled_;
    }

    int scheduled_ = 0;  // inside an action of at(): input is only sent

    HWND listOf(std::string_view pathBox) const {
        auto* edit = dynamic_cast<toolkit::win32::Win32Edit*>(&form().find<toolkit::TEdit>(pathBox).peer());
        if (!edit || !edit->pathBox()) throw std::invalid_argument("no path box named " + std::string(pathBox));
        return edit->pathBox()->listWindow();
    }

    HWND lastClicked_ = nullptr;  // the control clicked last, and when
    DWORD lastClickTime_ = 0;
    std::map<std::string, std::size_t> paints_;
    PaintCounts paintCounts_;

    POINT clientPointOf(std::string_view onto) const {
        const toolkit::Bounds place = placeOf(onto);
        return {place.left + place.width / 2, place.top + place.height / 2};
    }

    POINT screenPointOf(std::string_view onto) const {
        POINT point = clientPointOf(onto);
        ClientToScreen(windowOf(form()), &point);
        return point;
    }

    // Runs one piece of input until the window has handled it. An error box
    // that it brings up is read and dismissed with Enter from a timer,
    // whose messages the box's own loop hands out while it holds the
    // input's handling.
    template <class Input>
    void act(Input input) {
        if (scheduled_) {
            input();
            return;
        }
        current_ = this;
        dismissing_ = nullptr;
        const UINT_PTR watcher = SetTimer(nullptr, 0, 10, &watchForBox);
        input();
        settle();
        KillTimer(nullptr, watcher);
        // After an error box the window takes the activation back, and with
        // it the focus, before the next input.
        if (!waitUntilActive(windowOf(form()))) throw std::runtime_error("the window did not take the activation back");
    }

    static void CALLBACK watchForBox(HWND, UINT, UINT_PTR, DWORD) {
        try {
            if (!current_) return;
            current_->dismissErrorBox();
            current_->pickFromMenu();
            current_->answerFileDialog();
        } catch (...) {
            ADD_FAILURE() << "reading the error box, a menu or a dialog failed";
        }
    }

    void pickFromMenu() {
        const HWND popup = FindWindowW(L"#32768", nullptr);
        if (!menuPick_ || !popup || !IsWindowVisible(popup)) return;
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        if (!menu) return;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
            wchar_t label[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), label, 128, MF_BYPOSITION);
            menuItems_.push_back(toolkit::win32::narrow(label));
        }
        for (std::size_t i = 0; i <= *menuPick_; ++i) sendKey(VK_DOWN);
        menuPick_.reset();
        sendKey(VK_RETURN);
    }

    // Types the answer into the dialog's name box once the dialog is active.
    void answerFileDialog() {
        const std::optional<ShownFileDialog> dialog = shownFileDialog();
        if (!dialog || dialog->window == answered_ || GetForegroundWindow() != dialog->window) return;
        answered_ = dialog->window;
        FileDialog seen;
        seen.filters = dialog->filters;
        const std::optional<std::string> answer = fileDialogShown(seen);
        if (!answer) {
            sendKey(VK_ESCAPE);
            return;
        }
        if (GetFocus() != dialog->nameBox) SetFocus(dialog->nameBox);
        sendCharacters(toolkit::win32::widen(*answer));
        sendKey(VK_RETURN);
    }

    void dismissErrorBox() {
        const auto box = shownBox();
        if (!box) {
            dismissing_ = nullptr;
            return;
        }
        if (box->window == dismissing_ || !pressEnterOn(box->window)) return;
        dismissing_ = box->window;
        const HWND window = windowOf(form());
        EXPECT_EQ(box->owner, window) << "the main window owns the error box";
        EXPECT_FALSE(IsWindowEnabled(window)) << "the program's window is disabled while the box is up";
        errorBoxShown({box->caption, box->text, box->stopIcon});
    }

    static WORD virtualKeyOf(Key key) {
        switch (key) {
        case Key::Enter: return VK_RETURN;
        case Key::Tab: return VK_TAB;
        case Key::Space: return VK_SPACE;
        case Key::Backspace: return VK_BACK;
        case Key::Home: return VK_HOME;
        case Key::End: return VK_END;
        case Key::Escape: return VK_ESCAPE;
        case Key::A: return 'A';
        case Key::V: return 'V';
        case Key::O: return 'O';
        case Key::Down: return VK_DOWN;
        case Key::Up: return VK_UP;
        case Key::PageDown: return VK_NEXT;
        }
        throw std::invalid_argument("a key without a virtual key");
    }

    static inline Win32WindowDriver* current_ = nullptr;  // the driver whose input is being handled

    std::optional<std::size_t> menuPick_;  // the item of the next context menu to pick
    std::vector<std::string> menuItems_;   // what it offered
    HWND answered_ = nullptr;              // the Open dialog answered last

    HWND dismissing_ = nullptr;  // the box that Enter was sent to
};

}  // namespace

std::unique_ptr<WindowDriver> startWindow(std::vector<std::string> startPaths) {
    return std::make_unique<Win32WindowDriver>(std::move(startPaths));
}
