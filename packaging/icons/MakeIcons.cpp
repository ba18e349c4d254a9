// Makes the program's icons from their one drawing, rovnemer.svg: a PNG for
// each size the Linux desktops' icon theme names, and rovnemer.ico for the
// Windows program and its installer. They are checked in, so that no build
// converts them; after a change to the drawing, make them again with
//
//   cmake --build build/linux --target make_icons
//   build/linux/packaging/make_icons packaging/icons/rovnemer.svg packaging/icons
//
// and with --check before the drawing, the test command tells whether the
// files checked in are still what the drawing gives.
//
// The images of the .ico up to 48 pixels are 16-colour ones, as the
// program's icon has always been: their palette is the drawing's colours and
// three shades between its ground and each of its inks, so that edges stay
// smooth. The 256-pixel image is the PNG of that size.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

const std::vector<int> kPngSizes = {16, 24, 32, 48, 64, 128, 256};
const std::vector<int> kIcoSizes = {16, 24, 32, 48, 256};
constexpr int kPngInIco = 256;  // the one size the .ico keeps as a PNG
constexpr int kPaletteSize = 16;
constexpr int kShades = 3;  // between the ground and each ink

struct Failure {
    QString what;
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure{"cannot read " + path};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Failure{"cannot write " + path};
}

QImage render(const QByteArray& drawing, int size) {
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid()) throw Failure{"the drawing is no SVG that can be drawn"};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) != 255) throw Failure{"the drawing must cover its whole square"};
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw Failure{"cannot make a PNG"};
    return bytes;
}

// The drawing's colours in the order it names them: its ground first.
std::vector<QRgb> drawingColours(const QByteArray& drawing) {
    std::vector<QRgb> colours;
    const QRegularExpression fill(R"re(fill="#([0-9a-fA-F]{6})")re");
    for (auto match = fill.globalMatch(QString::fromUtf8(drawing)); match.hasNext();) {
        const QRgb colour = 0xFF000000u | match.next().captured(1).toUInt(nullptr, 16);
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    }
    return colours;
}

QRgb mix(QRgb from, QRgb to, double share) {
    const auto channel = [&](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

std::vector<QRgb> palette(const QByteArray& drawing) {
    const std::vector<QRgb> colours = drawingColours(drawing);
    std::vector<QRgb> entries = colours;
    for (std::size_t ink = 1; ink < colours.size(); ++ink)
        for (int shade = 1; shade <= kShades; ++shade)
            entries.push_back(mix(colours[0], colours[ink], double(shade) / (kShades + 1)));
    if (colours.size() < 2 || entries.size() > kPaletteSize)
        throw Failure{"the drawing needs a ground and one to four inks, each as fill=\"#RRGGBB\""};
    entries.resize(kPaletteSize, qRgb(0, 0, 0));
    return entries;
}

int nearest(const std::vector<QRgb>& entries, QRgb colour) {
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < int(entries.size()); ++i) {
        const int r = qRed(colour) - qRed(entries[i]), g = qGreen(colour) - qGreen(entries[i]),
                  b = qBlue(colour) - qBlue(entries[i]);
        if (const int distance = r * r + g * g + b * b; distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void put16(QByteArray& bytes, int value) { bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF)); }

void put32(QByteArray& bytes, quint32 value) {
    put16(bytes, int(value & 0xFFFF));
    put16(bytes, int(value >> 16));
}

// A 4-bit image of an icon: its header, palette, colour rows bottom up and
// an AND mask with nothing transparent.
QByteArray sixteenColourImage(const QImage& image, const std::vector<QRgb>& entries) {
    const int size = image.width();
    const int colourRow = (size * 4 + 31) / 32 * 4;
    const int maskRow = (size + 31) / 32 * 4;
    QByteArray bytes;
    put32(bytes, 40);
    put32(bytes, size);
    put32(bytes, 2 * size);  // the colour rows and the mask's together
    put16(bytes, 1);
    put16(bytes, 4);
    put32(bytes, 0);
    put32(bytes, (colourRow + maskRow) * size);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, kPaletteSize);
    put32(bytes, 0);
    for (const QRgb entry : entries) put32(bytes, entry & 0xFFFFFF);  // blue, green, red, 0
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < size; ++x)
            row[x / 2] = char(row[x / 2] | nearest(entries, image.pixel(x, y)) << (x % 2 ? 0 : 4));
        bytes.append(row);
    }
    bytes.append(QByteArray(maskRow * size, '\0'));
    return bytes;
}

QByteArray icoFile(const std::vector<QByteArray>& images) {
    QByteArray bytes;
    put16(bytes, 0);
    put16(bytes, 1);  // an icon, not a cursor
    put16(bytes, int(kIcoSizes.size()));
    quint32 offset = 6 + 16 * quint32(kIcoSizes.size());
    for (std::size_t i = 0; i < kIcoSizes.size(); ++i) {
        const int size = kIcoSizes[i];
        const bool isPng = size == kPngInIco;
        bytes.append(char(size % 256)).append(char(size % 256));  // 0 is 256
        bytes.append(char(isPng ? 0 : kPaletteSize)).append('\0');
        put16(bytes, 1);
        put16(bytes, isPng ? 32 : 4);
        put32(bytes, quint32(images[i].size()));
        put32(bytes, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images) bytes.append(image);
    return bytes;
}

struct Made {
    std::vector<std::pair<QString, QByteArray>> files;  // name and bytes
};

Made makeIcons(const QByteArray& drawing) {
    const std::vector<QRgb> entries = palette(drawing);
    Made made;
    std::vector<QByteArray> icoImages;
    for (const int size : kPngSizes) {
        const QImage image = render(drawing, size);
        const QByteArray pngBytes = png(image);
        made.files.emplace_back(QString("rovnemer-%1.png").arg(size), pngBytes);
        if (std::find(kIcoSizes.begin(), kIcoSizes.end(), size) != kIcoSizes.end())
            icoImages.push_back(size == kPngInIco ? pngBytes : sixteenColourImage(image, entries));
    }
    made.files.emplace_back("rovnemer.ico", icoFile(icoImages));
    return made;
}

// Whether a file checked in is what the drawing gives: PNGs by their pixels,
// whatever their encoder made of them, the .ico byte for byte.
bool same(const QString& name, const QByteArray& made, const QByteArray& checkedIn) {
    if (!name.endsWith(".png")) return made == checkedIn;
    const QImage a = QImage::fromData(made, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage::fromData(checkedIn, "PNG").convertToFormat(QImage::Format_RGB32);
    return !b.isNull() && a == b;
}

int run(const QStringList& arguments) {
    const bool check = arguments.size() == 3 && arguments[0] == "--check";
    if (arguments.size() != 2 && !check) {
        std::fprintf(stderr, "usage: make_icons [--check] DRAWING.svg FOLDER\n");
        return 2;
    }
    const QString folder = arguments.back() + "/";
    const Made made = makeIcons(readFile(arguments[arguments.size() - 2]));
    int stale = 0;
    for (const auto& [name, bytes] : made.files) {
        if (!check) {
            writeFile(folder + name, bytes);
        } else if (!QFile::exists(folder + name) || !same(name, bytes, readFile(folder + name))) {
            std::fprintf(stderr, "%s is not what the drawing gives\n", qPrintable(folder + name));
            ++stale;
        }
    }
    if (stale) std::fprintf(stderr, "make the icons again: see the top of packaging/icons/MakeIcons.cpp\n");
    return stale ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    try {
        return run(arguments);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "make_icons: %s\n", qPrintable(failure.what));
        return 1;
    }
}
