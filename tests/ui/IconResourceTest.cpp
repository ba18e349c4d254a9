// The Windows program's icon as the system sees it: the resource made from
// ui/MAINICON.xpm at build time, loaded back from this program's own
// resources, must be one 32x32 image that shows the drawing.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ui/MAINICON.xpm"

namespace {

constexpr int kIconSize = 32;
constexpr WORD kIconType = 3;        // RT_ICON
constexpr WORD kIconGroupType = 14;  // RT_GROUP_ICON
constexpr const wchar_t* kIconName = L"MAINICON";

// Colours as 0xRRGGBB, pixels row by row from the top left.
using Rgb = std::uint32_t;
using Pixels = std::vector<Rgb>;

Rgb at(const Pixels& pixels, int x, int y) { return pixels[y * kIconSize + x]; }

// The drawing, read straight from the XPM that the resource was made from.
Pixels xpmPixels() {
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    std::istringstream(MAINICON_xpm[0]) >> width >> height >> colours >> charsPerPixel;
    EXPECT_EQ(width, kIconSize);
    EXPECT_EQ(height, kIconSize);
    EXPECT_EQ(charsPerPixel, 1);
    Pixels pixels;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const char key = MAINICON_xpm[1 + colours + y][x];
            Rgb colour = 0;
            for (int entry = 1; entry <= colours; ++entry) {
                if (MAINICON_xpm[entry][0] == key) {
                    colour = std::strtoul(std::strchr(MAINICON_xpm[entry], '#') + 1, nullptr, 16);
                }
            }
            pixels.push_back(colour);
        }
    }
    return pixels;
}

// A bitmap's pixels, asked for as a 32-bit top-down DIB.
Pixels bitmapPixels(HBITMAP bitmap) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = kIconSize;
    format.bmiHeader.biHeight = -kIconSize;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    Pixels pixels(kIconSize * kIconSize);
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, kIconSize, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rows, kIconSize);
    // Each pixel is the bytes blue, green, red and an unused one.
    for (Rgb& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// The icon as the system loads it at 32x32: its colour image and its AND
// mask.
struct LoadedIcon {
    Pixels colour;
    Pixels mask;
};

LoadedIcon loadIcon() {
    const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), kIconName, IMAGE_ICON, kIconSize,
                                   kIconSize, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << "LoadImageW failed with error " << GetLastError();
    if (icon == nullptr) return {};
    ICONINFO parts{};
    EXPECT_TRUE(GetIconInfo(static_cast<HICON>(icon), &parts));
    LoadedIcon loaded{bitmapPixels(parts.hbmColor), bitmapPixels(parts.hbmMask)};
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
    return loaded;
}

// A resource's bytes, empty when it is missing.
std::vector<BYTE> resourceBytes(const wchar_t* name, WORD type) {
    const HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(type));
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    return {bytes, bytes + SizeofResource(nullptr, found)};
}

WORD wordAt(const std::vector<BYTE>& bytes, std::size_t offset) {
    WORD value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

DWORD dwordAt(const std::vector<BYTE>& bytes, std::size_t offset) {
    DWORD value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(MainIcon, GroupHoldsOne32x32ImageThatIsThere) {
    std::vector<BYTE> group = resourceBytes(kIconName, kIconGroupType);
    // Directory: reserved, type, count; then one 14-byte entry.
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(wordAt(group, 2), 1) << "an icon directory, not a cursor one";
    EXPECT_EQ(wordAt(group, 4), 1) << "images in the group";
    EXPECT_EQ(group[6], kIconSize) << "width";
    EXPECT_EQ(group[7], kIconSize) << "height";
    EXPECT_EQ(wordAt(group, 12), 4) << "bits a pixel";
    const WORD imageId = wordAt(group, 18);

    // The system picks that image for the size the window asks for.
    EXPECT_EQ(LookupIconIdFromDirectoryEx(group.data(), TRUE, kIconSize, kIconSize, LR_DEFAULTCOLOR),
              imageId);

    const std::vector<BYTE> image = resourceBytes(MAKEINTRESOURCEW(imageId), kIconType);
    ASSERT_FALSE(image.empty()) << "no RT_ICON " << imageId;
    EXPECT_EQ(image.size(), dwordAt(group, 14)) << "the size the directory gives for it";
}

TEST(MainIcon, LandmarksOfTheDrawingHaveTheirColours) {
    const Pixels drawing = xpmPixels();
    const Pixels icon = loadIcon().colour;
    ASSERT_EQ(icon.size(), drawing.size());

    struct Landmark {
        const char* what;
        int x, y;
    };
    const Landmark ground{"the ground, top left corner", 0, 0};
    const Landmark onTheDrawing[] = {
        {"the question mark's stem", 15, 9},
        {"the question mark's dot", 16, 13},
        {"the crossbar of the А", 5, 22},
        {"the top bar of the Б", 24, 16},
        {"the rule", 15, 28},
    };
    EXPECT_EQ(at(icon, ground.x, ground.y), at(drawing, ground.x, ground.y)) << ground.what;
    for (const Landmark& landmark : onTheDrawing) {
        SCOPED_TRACE(landmark.what);
        ASSERT_NE(at(drawing, landmark.x, landmark.y), at(drawing, ground.x, ground.y))
            << "the drawing has moved away from this landmark";
        EXPECT_EQ(at(icon, landmark.x, landmark.y), at(drawing, landmark.x, landmark.y));
    }
}

TEST(MainIcon, EveryPixelIsTheDrawingsAndOpaque) {
    const Pixels drawing = xpmPixels();
    const LoadedIcon icon = loadIcon();
    ASSERT_EQ(icon.colour.size(), drawing.size());
    ASSERT_EQ(icon.mask.size(), drawing.size());
    int wrongColours = 0, transparent = 0;
    std::string firstWrong;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            if (at(icon.colour, x, y) != at(drawing, x, y)) {
                if (wrongColours++ == 0) {
                    std::ostringstream where;
                    where << "(" << x << ", " << y << "): 0x" << std::hex << at(icon.colour, x, y)
                          << " instead of 0x" << at(drawing, x, y);
                    firstWrong = where.str();
                }
            }
            // A set mask bit, white here, would let the background through.
            if (at(icon.mask, x, y) != 0) ++transparent;
        }
    }
    EXPECT_EQ(wrongColours, 0) << "first at " << firstWrong;
    EXPECT_EQ(transparent, 0);
}

}  // namespace
