/*
 * Builds small demo image libraries, lists the entries of a library and decodes single entries to
 * an image file. RunTool picks the command; make goes through MakeDemo and the writer functions,
 * while list, decode and ReadImageRgba share OpenReader, which chooses a reader class by probing
 * the file. For packages, OpenReader asks PasswordFor for the password, and the pak.txt that
 * MakeDemo writes is in the form PasswordFor reads. A reader can come back without being open, so
 * its users test IsOpen as well as null.
 */
#include "tools/imglib/ImgLibTool.h"

#include <filesystem>
#include <memory>

#include "core/ZRText.h"
#include "res/archive/RDDecodeImage.h"
#include "res/archive/RDHelpers.h"
#include "res/archive/RDManager.h"
#include "res/archive/RDPak.h"
#include "res/archive/RDWil.h"
#include "res/archive/RDWzl.h"
#include "tools/imglib/ImgLibWriter.h"

namespace fs = std::filesystem;

namespace imglib {
namespace {

// Repeats the stored bytes of one pixel width * height times, tightly packed; row padding is left
// to StoreRows.
std::vector<uint8_t> Solid(int width, int height, std::vector<uint8_t> pixel) {
    std::vector<uint8_t> out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// Top half one colour, bottom half another (pixels as stored bytes).
std::vector<uint8_t> TwoBands(int width, int height, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division puts the middle row of an odd height in the bottom band; with
            // height 4, rows 0 and 1 are top.
            const auto& p = y < height / 2 ? top : bottom;
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

// bpp is in bytes per pixel, whereas PaddedStride is called with bits. It must match the pixel
// size in topFirst, and stride must be the row size of the target library kind. Sizes and offsets
// are narrowed to 16 bits.
Entry Make(uint8_t format, int bpp, int32_t stride, int w, int h, int x, int y, const std::vector<uint8_t>& topFirst) {
    Entry e;
    e.format = format;
    e.width = static_cast<int16_t>(w);
    e.height = static_cast<int16_t>(h);
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.data = StoreRows(topFirst, w, h, bpp, stride);
    return e;
}

bool MakeDemo(const std::string& dir, std::ostream& out, std::ostream& err) {
    // Made absolute because the package path goes into pak.txt and is later compared with the
    // absolute path of the file being opened.
    const fs::path root = fs::absolute(fs::path(dir));
    const std::string data = (root / "data").string();
    // .wzl: BGR red over blue (compressed), RGB565 green, palette red.
    std::vector<Entry> wzl;
    // Three-byte pixels are stored blue first, so {0, 0, 255} is red.
    wzl.push_back(Make(6, 3, WzlStride(6, 8), 8, 4, -4, -2, TwoBands(8, 4, {0, 0, 255}, {255, 0, 0})));
    wzl.back().compress = true;
    // The 16-bit value is stored low byte first: E0 07 is 0x07E0, the six green bits all set.
    wzl.push_back(Make(5, 2, WzlStride(5, 4), 4, 4, 1, 1, Solid(4, 4, {0xE0, 0x07})));
    wzl.push_back(Make(3, 1, WzlStride(3, 6), 6, 5, 0, 0, Solid(6, 5, {249})));
    wzl.back().zeroLength = true;
    // .wil: 16-bit, newer layout, "QelOf" index: white and yellow.
    std::vector<Entry> wil;
    wil.push_back(Make(5, 2, PaddedStride(16, 5), 5, 4, 2, 3, Solid(5, 4, {0xFF, 0xFF})));
    wil.push_back(Make(5, 2, PaddedStride(16, 4), 4, 6, 0, -1, Solid(4, 6, {0xE0, 0xFF})));
    // .pak (kind 6): BGRA with its own alpha (compressed), BGR with an alpha plane, palette.
    std::vector<Entry> pak;
    pak.push_back(Make(7, 4, PaddedStride(32, 6), 6, 6, -3, -6, Solid(6, 6, {0x40, 0x80, 0xC0, 0x99})));
    pak.back().compress = true;
    pak.back().alpha = true;
    {
        // The alpha plane follows the colour rows in the same data, with its own stride. Here that
        // is 2 rows of 32 bytes (30 padded) and then 2 rows of 12 (10 padded), 88 bytes in all.
        Entry e = Make(6, 3, PaddedStride(24, 10), 10, 2, 0, 0, Solid(10, 2, {0x10, 0x20, 0x30}));
        const std::vector<uint8_t> plane = StoreRows(Solid(10, 2, {0x7F}), 10, 2, 1, PaddedStride(8, 10));
        e.data.insert(e.data.end(), plane.begin(), plane.end());
        e.alpha = true;
        pak.push_back(e);
    }
    pak.push_back(Make(3, 1, PaddedStride(8, 7), 7, 3, 5, 5, Solid(7, 3, {252})));

    const std::string pakPath = data + "/demo.pak";
    // The chain stops at the first failed write, and files written before it stay on disk. The
    // pak.txt line is encoded as GBK because PasswordFor decodes it that way.
    if (!WriteFiles(data + "/demo.wzl", BuildWzl(wzl)) || !WriteFiles(data + "/demo.wil", BuildWil(wil, true, true, true)) ||
        !WriteFiles(pakPath, BuildPak(pak, 6, kDemoPassword)) ||
        !WriteBytes((root / "pak.txt").string(), Utf8ToGbk(pakPath + "|" + kDemoPassword + "\r\n"))) {
        err << "imglib: cannot write under " << root.string() << "\n";
        return false;
    }
    out << "wrote " << data << "/demo.wzl, demo.wil, demo.pak and " << (root / "pak.txt").string() << "\n";
    return true;
}

// The password-file line that names this package, else the default password.
std::string PasswordFor(const std::string& file, const std::string& passwordFile) {
    // An empty option and an unreadable password file both fall back to the default password
    // without a message.
    if (passwordFile.empty()) return RDGetDefaultPassword();
    std::string text;
    if (!RDReadFileToString(passwordFile, text)) return RDGetDefaultPassword();
    std::error_code ec;
    // Both sides are canonicalised, so different spellings of one path still match;
    // weakly_canonical also accepts paths that do not exist.
    const fs::path want = fs::weakly_canonical(fs::absolute(fs::path(file)), ec);
    std::vector<std::string> lines, pieces;
    RDSplitLines(text, lines);
    for (const auto& line : lines) {
        // Lines without a "|" are passed over. The first line whose path matches wins, so a later
        // duplicate has no effect.
        if (RDSplit(line, "|", pieces) < 2) continue;
        std::u16string named = GbkToWide(pieces[0]);
        RDNormalizePath(named, false);
        const fs::path p = fs::weakly_canonical(fs::path(RDNativePath(named)), ec);
        if (!ec && p == want) return pieces[1];
    }
    return RDGetDefaultPassword();
}

// Returns null when no probe accepts the file. The result of Open is not checked here, so a
// package with a wrong password still yields a reader, and List can print its state.
std::unique_ptr<RDFile> OpenReader(const std::string& file, const std::string& passwordFile) {
    const std::u16string path = Utf8ToWide(file);
    std::u16string ext = RDGetExtension(path);
    RDToLower(ext);
    std::unique_ptr<RDFile> reader;
    // Filled in by RDProbePak and needed to construct RDPak.
    uint8_t kind = 0;
    if (RDProbeWzl(ext, path)) {
        reader = std::make_unique<RDWzl>();
        reader->Open(path, std::string());
    } else if (RDProbeWil(ext, path)) {
        reader = std::make_unique<RDWil>();
        reader->Open(path, std::string());
    } else if (RDProbePak(ext, path, kind)) {
        reader = std::make_unique<RDPak>(kind);
        reader->Open(path, PasswordFor(file, passwordFile));
    }
    return reader;
}

int List(const std::string& file, const std::string& passwordFile, std::ostream& out, std::ostream& err) {
    auto reader = OpenReader(file, passwordFile);
    if (!reader) {
        err << "imglib: not an image library: " << file << "\n";
        return 1;
    }
    // Printed before IsOpen is consulted, so a library that failed to open still shows its kind
    // and state; the exit code at the end reports the failure.
    out << "kind " << int(reader->m_nKind) << "\n";
    out << "state " << int(reader->m_nState) << "\n";
    out << "count " << reader->GetImageCount() << "\n";
    std::vector<uint8_t> raw;
    for (int32_t i = 0; i < reader->GetImageCount(); ++i) {
        // Unreadable entries are skipped, which leaves gaps in the printed indexes but does not
        // change the exit code.
        if (!reader->ReadEntry(i, raw)) continue;
        // The trailer is the last kSize bytes of raw, after the pixel data. The size printed below
        // leaves it out and is the stored size, so compressed entries show their packed length.
        const RDEntryTrailer t = RDEntryTrailer::ReadFrom(raw.data() + raw.size() - RDEntryTrailer::kSize);
        out << i << " " << int(t.format) << " " << t.width << "x" << t.height << " (" << t.x << "," << t.y << ") "
            << raw.size() - RDEntryTrailer::kSize << "\n";
    }
    return reader->IsOpen() ? 0 : 1;
}

int Decode(const std::string& file, const std::string& indexText, const std::string& png,
           const std::string& passwordFile, std::ostream& out, std::ostream& err) {
    auto reader = OpenReader(file, passwordFile);
    if (!reader || !reader->IsOpen()) {
        err << "imglib: cannot open " << file << "\n";
        return 1;
    }
    const int index = StringToIntOr(indexText, -1);
    std::vector<uint8_t> bytes;
    int16_t w = 0, h = 0, x = 0, y = 0;
    // bytes serves as both input and output, so the raw entry is not available after decoding.
    if (!reader->ReadEntry(index, bytes) || !RDDecodeImage(bytes, bytes, w, h, x, y, Utf8ToWide(png))) {
        err << "imglib: entry " << indexText << " cannot be read or decoded\n";
        return 1;
    }
    out << w << "x" << h << " (" << x << "," << y << ")\n";
    return 0;
}

}  // namespace

// Opens the library anew on each call. Entries without a positive width and height count as
// failures, so a caller can size a canvas from the result; the output arguments may have been
// changed even when it returns false.
bool ReadImageRgba(const std::string& file, int32_t index, const std::string& passwordFile,
                   std::vector<uint8_t>& rgba, int16_t& width, int16_t& height) {
    auto reader = OpenReader(file, passwordFile);
    if (!reader || !reader->IsOpen()) return false;
    std::vector<uint8_t> bytes;
    int16_t x = 0, y = 0;
    return reader->ReadEntry(index, bytes) && RDDecodeImageToRgba(bytes, rgba, width, height, x, y) && width > 0 &&
           height > 0;
}

int RunTool(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args;
    std::string passwordFile;
    // The option is taken out before the argument counts are checked, so it may come before or
    // after the command. Without a value it stays in args and spoils the count: "list F
    // --password-file" has three arguments and gets the usage text.
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--password-file" && i + 1 < argsIn.size()) {
            passwordFile = argsIn[++i];
        } else {
            args.push_back(argsIn[i]);
        }
    }
    if (args.size() == 2 && args[0] == "make") return MakeDemo(args[1], out, err) ? 0 : 1;
    if (args.size() == 2 && args[0] == "list") return List(args[1], passwordFile, out, err);
    if (args.size() == 4 && args[0] == "decode") return Decode(args[1], args[2], args[3], passwordFile, out, err);
    err << "usage: imglib make DIR | list FILE [--password-file F] | decode FILE INDEX OUT.png [--password-file F]\n";
    return 2;
}

}  // namespace imglib
