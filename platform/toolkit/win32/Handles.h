/*
 * Wraps window and GDI handles so that leaving a scope releases them, with a traits type choosing
 * the call that does it. WindowDc does the same for a borrowed device context and also restores
 * what was selected into it.
 */
#pragma once
// Owners of the system's handles: each gives its handle back exactly once.

#include <windows.h>

#include <utility>

namespace toolkit::win32 {

// Null means that nothing is held. Declaring the move operations removes the copying ones, so two
// owners cannot share a handle.
template <class Handle, class Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // The source is emptied before reset() runs, so moving an owner onto itself finds nothing
        // to release and puts the same handle back.
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(Handle handle = nullptr) {
        if (handle_) Traits::release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

struct WindowTraits {
    // DestroyWindow works only on the thread that created the window, so the owner must be reset
    // or destroyed there.
    static void release(HWND window) { DestroyWindow(window); }
};
struct GdiObjectTraits {
    static void release(HGDIOBJ object) { DeleteObject(object); }
};

using UniqueWindow = UniqueHandle<HWND, WindowTraits>;
using UniqueFont = UniqueHandle<HFONT, GdiObjectTraits>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectTraits>;

// A device context of a window, with one object selected into it for as
// long as it lives.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        // The first object goes back before the context is released. A font or brush selected here
        // must outlive this WindowDc, as GDI objects may not be deleted while selected.
        if (previous_) SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }
    void select(HGDIOBJ object) {
        const HGDIOBJ was = SelectObject(dc_, object);
        // Only the first replaced object is kept; later calls replace objects that the caller
        // selected.
        if (!previous_) previous_ = was;
    }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace toolkit::win32
