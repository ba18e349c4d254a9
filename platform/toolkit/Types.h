#pragma once
// Small value types shared by the toolkit's components and its backends.

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

// One of the system's colours, which follow the desktop's scheme, or a
// fixed red, green and blue.
class Color {
public:
    enum class System { ButtonFace, WindowText, Window };

    static constexpr Color system(System which) { return Color(true, which, 0); }
    static constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return Color(false, System::ButtonFace, (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue);
    }

    bool isSystem() const { return isSystem_; }
    System systemColor() const { return system_; }
    std::uint8_t red() const { return static_cast<std::uint8_t>(rgb_ >> 16); }
    std::uint8_t green() const { return static_cast<std::uint8_t>(rgb_ >> 8); }
    std::uint8_t blue() const { return static_cast<std::uint8_t>(rgb_); }

    friend bool operator==(const Color&, const Color&) = default;

private:
    constexpr Color(bool isSystem, System which, std::uint32_t rgb) : isSystem_(isSystem), system_(which), rgb_(rgb) {}

    bool isSystem_;
    System system_;      // meaningful when isSystem_
    std::uint32_t rgb_;  // 0xRRGGBB, meaningful when not isSystem_
};

struct FontDescription {
    std::string name;
    int height = 0;  // negative: the height of the characters in pixels at 96 pixels per inch
    Color color = Color::system(Color::System::WindowText);
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

enum class Cursor { Default, Arrow };

// How the program was asked to show its window when it started.
enum class ShowCommand { Normal, Maximized, MinimizedWithoutActivation };

// What is dragged onto a window from another program, as the backend read it.
struct DraggedFiles {
    std::vector<std::string> paths;  // the local files, in the order given
    // False when anything else came along: a folder, a remote address, or
    // data that is no file at all.
    bool onlyLocalFiles = false;
};

// What gave a control the focus.
enum class FocusCause { Keyboard, Mouse, Code, WindowActivation };

// What assistive technology takes a label for: a caption (its kind's own
// role), or the window's status, which screen readers read out on demand.
enum class AccessibleRole { Caption, Status };

}  // namespace toolkit
