// The Windows program's icon as the system sees it: the MAINICON resource
// that the program's resource script makes of packaging/icons/rovnemer.ico,
// loaded back from this program's own resources, beside the file itself.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr WORD kIconType = 3;        // RT_ICON
constexpr WORD kIconGroupType = 14;  // RT_GROUP_ICON
constexpr WORD kDataType = 10;       // RT_RCDATA
constexpr const wchar_t* kIconName = L"MAINICON";

using Bytes = std::vector<BYTE>;

// A resource's bytes, empty when it is missing.
Bytes resourceBytes(const wchar_t* name, WORD type) {
    const HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(type));
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    return {bytes, bytes + SizeofResource(nullptr, found)};
}

WORD wordAt(const Bytes& bytes, std::size_t offset) {
    WORD value = 0;
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

DWORD dwordAt(const Bytes& bytes, std::size_t offset) {
    DWORD value = 0;
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// One image as an icon file's directory and a group resource describe it.
struct Image {
    int size = 0;  // width and height
    int colours = 0;
    int bitsAPixel = 0;
    Bytes bytes;
};

int sizeOf(BYTE stored) { return stored == 0 ? 256 : stored; }

// The images of the .ico file: a 6-byte header, then 16-byte entries that
// point into the file.
std::vector<Image> iconFileImages(const Bytes& file) {
    std::vector<Image> images;
    for (WORD i = 0; i < wordAt(file, 4); ++i) {
        const std::size_t entry = 6 + 16u * i;
        const DWORD size = dwordAt(file, entry + 8), offset = dwordAt(file, entry + 12);
        if (entry + 16 > file.size() || offset + size > file.size()) break;
        images.push_back({sizeOf(file[entry]), file[entry + 2], wordAt(file, entry + 6),
                          Bytes(file.begin() + offset, file.begin() + offset + size)});
    }
    return images;
}

// The images of the group resource: the same header, then 14-byte entries
// that name RT_ICON resources; and the id of each.
std::vector<Image> groupImages(const Bytes& group, std::vector<WORD>& ids) {
    std::vector<Image> images;
    for (WORD i = 0; i < wordAt(group, 4); ++i) {
        const std::size_t entry = 6 + 14u * i;
        if (entry + 14 > group.size()) break;
        const WORD id = wordAt(group, entry + 12);
        ids.push_back(id);
        images.push_back({sizeOf(group[entry]), group[entry + 2], wordAt(group, entry + 6),
                          resourceBytes(MAKEINTRESOURCEW(id), kIconType)});
        EXPECT_EQ(images.back().bytes.size(), dwordAt(group, entry + 8)) << "image " << id;
    }
    return images;
}

TEST(MainIcon, IsTheIconFileImageForImageAndEachSizeFindsItsOwn) {
    const std::vector<Image> file = iconFileImages(resourceBytes(L"ICONFILE", kDataType));
    const Bytes group = resourceBytes(kIconName, kIconGroupType);
    ASSERT_FALSE(group.empty()) << "no MAINICON";
    EXPECT_EQ(wordAt(group, 2), 1) << "an icon directory, not a cursor one";
    std::vector<WORD> ids;
    const std::vector<Image> resource = groupImages(group, ids);

    std::vector<int> sizes;
    for (const Image& image : file) sizes.push_back(image.size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
    ASSERT_EQ(resource.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        SCOPED_TRACE(std::to_string(file[i].size) + " pixels");
        EXPECT_EQ(resource[i].size, file[i].size);
        EXPECT_EQ(resource[i].colours, file[i].colours);
        EXPECT_EQ(resource[i].bitsAPixel, file[i].bitsAPixel);
        EXPECT_TRUE(resource[i].bytes == file[i].bytes) << "the image's bytes";
        // What a window, the taskbar or Explorer asks for at this size.
        EXPECT_EQ(LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data()), TRUE, file[i].size, file[i].size,
                                              LR_DEFAULTCOLOR),
                  ids[i]);
    }
}

// Colours as 0xRRGGBB, pixels row by row from the top left.
using Pixels = std::vector<std::uint32_t>;
constexpr int kDesigned = 32;

// A bitmap's pixels, asked for as a 32-bit top-down DIB.
Pixels bitmapPixels(HBITMAP bitmap) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = kDesigned;
    format.bmiHeader.biHeight = -kDesigned;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    Pixels pixels(kDesigned * kDesigned);
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, kDesigned, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rows, kDesigned);
    for (auto& pixel : pixels) pixel &= 0xFFFFFF;  // blue, green, red and an unused byte
    return pixels;
}

TEST(MainIcon, At32PixelsIsOneOpaqueImageOf16ColoursThatShowsTheDrawing) {
    std::vector<WORD> ids;
    const std::vector<Image> images = groupImages(resourceBytes(kIconName, kIconGroupType), ids);
    const auto designed =
        std::find_if(images.begin(), images.end(), [](const Image& i) { return i.size == kDesigned; });
    ASSERT_NE(designed, images.end());
    EXPECT_EQ(designed->colours, 16);
    EXPECT_EQ(designed->bitsAPixel, 4);

    const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), kIconName, IMAGE_ICON, kDesigned, kDesigned, 0);
    ASSERT_NE(icon, nullptr) << "LoadImageW failed with error " << GetLastError();
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &parts));
    const Pixels colour = bitmapPixels(parts.hbmColor);
    const Pixels mask = bitmapPixels(parts.hbmMask);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));

    struct Landmark {
        const char* what;
        int x, y;
        std::uint32_t colour;
    };
    // clang-format off
    const Landmark landmarks[] = {
        {"the cyan ground, top left", 0, 0, 0x00FFFF},
        {"the cyan ground, bottom right", 31, 31, 0x00FFFF},
        {"the question mark's stem", 15, 11, 0xFF0000},
        {"the question mark's dot", 15, 14, 0xFF0000},
        {"the crossbar of the А", 5, 22, 0x0000FF},
        {"the equals sign", 16, 18, 0x0000FF},
        {"the top bar of the Б", 24, 16, 0x0000FF},
        {"the green rule", 15, 28, 0x008000},
    };
    // clang-format on
    for (const Landmark& landmark : landmarks) {
        std::ostringstream shown;
        shown << std::hex << colour[landmark.y * kDesigned + landmark.x];
        EXPECT_EQ(colour[landmark.y * kDesigned + landmark.x], landmark.colour)
            << landmark.what << ": 0x" << shown.str();
    }
    int transparent = 0;
    for (const auto bit : mask) transparent += bit != 0;  // a set bit, white here, lets the background through
    EXPECT_EQ(transparent, 0);
}

}  // namespace
