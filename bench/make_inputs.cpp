// Writes the benchmark's input files into a folder: a base file of about
// 100 MB in 1,000,000 lines, an identical copy, one with every tenth line
// changed, and one with every line changed; two identical files of
// 100,000,000 empty lines (200 MB of CR LF each); and two files whose one
// long line of 64 MiB, as a minified JSON file has, differs at its end.
// With --big: only two identical files of more than 4 GiB, the base file's
// lines again and again (kBigRepeats times), for a run past every 32-bit
// count of bytes.

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kLineLength = 98;  // plus CR LF: 100 bytes a line
constexpr long kEmptyLines = 100'000'000;

constexpr int kBigRepeats = 43;  // 4.3 GB: past 4 GiB

// The base file's text, or with every line changed whose number is a
// multiple of changeEvery, `repeats` times over.
bool writeFile(const std::string& path, int changeEvery, int repeats = 1) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::mt19937 random(42);  // the same text in every file
    std::string text;
    std::string line(kLineLength, ' ');
    for (int n = 0; n < kLines; ++n) {
        for (char& byte : line) byte = static_cast<char>('a' + random() % 26);
        if (changeEvery && n % changeEvery == 0) line[kLineLength / 2] = '#';
        text += line;
        text += "\r\n";
    }
    bool written = true;
    for (int turn = 0; turn < repeats && written; ++turn)
        written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

bool writeEmptyLines(const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::string block;
    for (int n = 0; n < 50'000; ++n) block += "\r\n";
    for (long written = 0; written < kEmptyLines; written += 50'000) std::fwrite(block.data(), 1, block.size(), out);
    return std::fclose(out) == 0;
}

// A short line, a line of exactly kLongLine bytes of JSON text whose last
// byte is `last`, and a short line.
constexpr std::size_t kLongLine = std::size_t{64} << 20;

bool writeLongLine(const std::string& path, char last) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::string line = "{";
    for (int n = 0; line.size() < kLongLine; ++n)
        line += "\"key" + std::to_string(n) + "\":" + std::to_string(n * 7) + ",";
    line.resize(kLongLine);
    line.back() = last;
    const std::string text = "{\"head\":1}\r\n" + line + "\r\n{\"tail\":2}\r\n";
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool big = argc == 3 && std::string(argv[1]) == "--big";
    if (argc != 2 && !big) {
        std::fprintf(stderr, "usage: %s [--big] FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    if (big) {
        const bool written = writeFile(folder + "/big-first.txt", 0, kBigRepeats) &&
                             writeFile(folder + "/big-second.txt", 0, kBigRepeats);
        if (!written) std::perror(folder.c_str());
        return written ? 0 : 1;
    }
    const bool written = writeFile(folder + "/base.txt", 0) && writeFile(folder + "/same.txt", 0) &&
                         writeFile(folder + "/tenth.txt", 10) && writeFile(folder + "/every.txt", 1) &&
                         writeEmptyLines(folder + "/empty.txt") && writeEmptyLines(folder + "/empty-same.txt") &&
                         writeLongLine(folder + "/long-first.txt", '}') &&
                         writeLongLine(folder + "/long-second.txt", ']');
    if (!written) std::perror(folder.c_str());
    return written ? 0 : 1;
}
