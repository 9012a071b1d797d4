/*
 * Shared helpers for the archive code: path text, directory listing, whole-file reads, text
 * splitting, conversion to GB18030 and zlib in both directions. Paths arrive as UTF-16 or as
 * native strings; the UTF-16 ones go through RDNativePath before they reach the file system, and
 * an empty result there counts as failure. Failures are reported by false or an empty value,
 * except that RDListFiles throws when a directory cannot be read.
 */
#include "res/archive/RDHelpers.h"

#include <algorithm>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <zlib.h>

#include "core/ZRText.h"

namespace fs = std::filesystem;

// Works in place. Without trailingSlash just one slash is taken off the end: "a\b\" becomes "a/b",
// "a//" becomes "a/", and "/" becomes empty. An empty path stays empty even when a slash is asked
// for.
void RDNormalizePath(std::u16string& path, bool trailingSlash) {
    if (path.empty()) return;
    std::replace(path.begin(), path.end(), u'\\', u'/');
    if (trailingSlash) {
        if (path.back() != u'/') path.push_back(u'/');
    } else if (path.back() == u'/') {
        path.pop_back();
    }
}

// The extension comes without its dot. For "a.b/c" the last dot belongs to a folder, so the result
// is empty; only '/' is recognised as a separator here.
std::u16string RDGetExtension(const std::u16string& path) {
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos) return {};
    std::u16string ext = path.substr(dot + 1);
    if (ext.find(u'/') != std::u16string::npos) return {};
    return ext;
}

// Changes path itself and also returns a copy. extension is given without a dot: "a.txt" with
// "png" becomes "a.png", and "a" becomes "a.png" too.
std::u16string RDReplaceExtension(std::u16string& path, const std::u16string& extension) {
    if (!RDGetExtension(path).empty()) {
        path.erase(path.rfind(u'.') + 1);
        path += extension;
    } else {
        path += u'.';
        path += extension;
    }
    return path;
}

void RDToLower(std::u16string& text) {
    for (char16_t& c : text) {
        // Surrogate halves are not characters of their own: leave them.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    }
}

std::string RDNativePath(const std::u16string& path) { return WideToUtf8(path); }

bool RDPathExists(const std::u16string& path) {
    if (path.empty()) return false;
    const std::string native = RDNativePath(path);
    if (native.empty()) return false;
    std::error_code ec;
    return fs::exists(fs::path(native), ec) && !ec;
}

// Walks the tree breadth first, so files of a folder come before those of its subfolders. An empty
// extensions list accepts every regular file; otherwise the caller's list is lowercased in place
// and matched without regard to case. If folder is not a directory, out keeps its old content; if
// a read fails midway, the throw leaves out empty.
void RDListFiles(const std::u16string& folder, std::vector<std::u16string>& out,
                 std::vector<std::u16string>& extensions) {
    std::error_code ec;
    const std::string native = RDNativePath(folder);
    if (native.empty() || !fs::is_directory(fs::path(native), ec)) return;
    out.clear();
    for (auto& e : extensions) RDToLower(e);

    std::deque<fs::path> queue{fs::path(native)};
    std::vector<std::u16string> found;
    while (!queue.empty()) {
        const fs::path dir = queue.front();
        queue.pop_front();
        std::vector<fs::directory_entry> entries;
        fs::directory_iterator it(dir, ec);
        if (ec) throw std::runtime_error("directory_iterator::directory_iterator");
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            entries.push_back(*it);
        }
        // A failed increment turns the iterator into the end iterator, so the loop can stop
        // without reaching its own check; the error is caught here.
        if (ec) throw std::runtime_error("directory_iterator::directory_iterator");
        // The listing order of the file system is arbitrary; name order makes
        // "the first file found wins" reproducible.
        std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            return a.path().filename().native() < b.path().filename().native();
        });
        for (const auto& entry : entries) {
            std::error_code sec;
            const bool isLink = entry.is_symlink(sec);
            if (entry.is_directory(sec)) {
                // Linked directories are not entered, so a link pointing back up the tree cannot
                // make the walk endless. Links to regular files are still listed.
                if (!isLink) queue.push_back(entry.path());
                continue;
            }
            if (!entry.is_regular_file(sec)) continue;
            std::u16string name = Utf8ToWide(entry.path().native());
            if (name.empty()) continue;  // not representable as text
            if (extensions.empty()) {
                found.push_back(std::move(name));
                continue;
            }
            std::u16string ext = RDGetExtension(name);
            RDToLower(ext);
            if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
                found.push_back(std::move(name));
        }
    }
    out = std::move(found);
}

namespace {

// With limited set, reads at most limit bytes from the start: limit 16 takes 16 of a 100-byte file
// and all of a 10-byte one. Otherwise limit is ignored and files of 4 GiB or more are refused. A
// failure leaves out empty.
bool ReadWhole(const std::string& native, std::vector<uint8_t>& out, size_t limit, bool limited) {
    out.clear();
    if (native.empty()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(native), ec)) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    if (!limited && static_cast<uint64_t>(size) >= (uint64_t(1) << 32)) return false;
    in.seekg(0, std::ios::beg);
    const size_t want = limited ? std::min<uint64_t>(limit, static_cast<uint64_t>(size)) : static_cast<size_t>(size);
    out.resize(want);
    if (want > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(want))) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool RDReadFileA(const std::string& path, std::vector<uint8_t>& out) { return ReadWhole(path, out, 0, false); }

// Unlike RDReadFileA, this treats an empty file, or a limit of 0, as a failure.
bool RDReadFileW(const std::u16string& path, std::vector<uint8_t>& out, size_t limit) {
    if (!ReadWhole(RDNativePath(path), out, limit, true)) return false;
    return !out.empty();
}

bool RDReadFileToString(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    out.clear();
    if (!RDReadFileA(path, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Empty pieces are dropped: "a,,b," split at "," gives "a" and "b". An empty delimiter gives
// nothing.
size_t RDSplit(const std::string& text, const std::string& delimiter, std::vector<std::string>& out) {
    out.clear();
    if (text.empty() || delimiter.empty()) return 0;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(delimiter, start);
        const size_t end = at == std::string::npos ? text.size() : at;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (at == std::string::npos) break;
        start = at + delimiter.size();
    }
    return out.size();
}

// Accepts \n and \r\n endings and drops empty lines: "a\r\n\nb" gives "a" and "b".
size_t RDSplitLines(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    out.reserve(2048);
    size_t start = 0;
    while (start < text.size()) {
        size_t at = text.find('\n', start);
        size_t end = at == std::string::npos ? text.size() : at;
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        if (stop > start) out.push_back(text.substr(start, stop - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out.size();
}

// Fills only the first {}, so "{}/{}" with "a" gives "a/{}"; a pattern without one comes back
// unchanged.
std::u16string RDFormatWide1(const std::u16string& pattern, const std::u16string& argument) {
    std::u16string out = pattern;
    const size_t at = out.find(u"{}");
    if (at != std::u16string::npos) out.replace(at, 2, argument);
    return out;
}

// GB18030 needs at most 4 bytes per UTF-16 unit, and the 8 spare zero bytes keep the buffer
// terminated. The result ends at the first zero byte, so text after an embedded null is lost. The
// units are passed as raw UTF-16LE, which presumes a little-endian machine.
std::string WideToGbk(const std::u16string& text) {
    if (text.empty()) return {};
    std::string buf(text.size() * 4 + 8, '\0');
    if (IconvConvert("UTF-16LE", "GB18030", reinterpret_cast<const char*>(text.data()), text.size() * 2, buf.data(),
                     buf.size()) != 0)
        return {};
    return std::string(buf.c_str());
}

// compressBound gives the worst-case size, and the second resize trims to what was written. bytes
// must not point into out, which is resized before the input is read.
bool RDZlibCompress(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out) {
    if (!bytes || length == 0) return false;
    uLongf size = compressBound(static_cast<uLong>(length));
    out.resize(size);
    if (compress2(out.data(), &size, bytes, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

// Inflates the whole stream but keeps only its first keep bytes; running on to the end is what
// lets damage in the tail be noticed. A stream shorter than keep succeeds with fewer bytes, so
// callers check the size. bytes must not point into out.
bool RDZlibUncompressHead(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out, size_t keep, size_t limit) {
    out.clear();
    if (!bytes || length == 0 || length > 0xFFFFFFFFu) return false;
    keep = std::min(keep, limit);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(bytes);
    zs.avail_in = static_cast<uInt>(length);
    // Starts from a guess and doubles up to keep: a 100-byte stream with keep 1000 goes 200, 400,
    // 800, 1000.
    size_t capacity = std::min(keep, std::max<size_t>(length * 2, 64));
    out.resize(capacity);
    size_t produced = 0;  // bytes kept in out
    size_t dropped = 0;   // bytes past keep, inflated only to reach the stream's end
    std::vector<uint8_t> scratch;
    int rc = Z_OK;
    while (true) {
        if (produced == capacity && capacity < keep) {
            capacity = std::min(keep, capacity * 2);
            out.resize(capacity);
        }
        // Once keep bytes are held, the rest overwrites the same 64 KiB buffer. A stream of
        // exactly keep bytes may come here too, because its end may not have been reported yet.
        const bool intoScratch = produced == capacity;
        if (intoScratch && scratch.empty()) scratch.resize(size_t(64) << 10);
        uint8_t* dest = intoScratch ? scratch.data() : out.data() + produced;
        const size_t room = intoScratch ? scratch.size() : capacity - produced;
        zs.next_out = dest;
        zs.avail_out = static_cast<uInt>(std::min<size_t>(room, 0xFFFFFFFFu));
        const uInt before = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        const size_t got = before - zs.avail_out;
        (intoScratch ? dropped : produced) += got;
        // Compares the total with limit without an overflowing sum; produced never exceeds keep,
        // which is at most limit. With limit 1000 and 16 bytes kept, 984 dropped bytes pass and
        // 985 do not.
        if (dropped > limit - produced) {
            // More than the limit: a hostile stream, refused before it runs on.
            rc = Z_DATA_ERROR;
            break;
        }
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that no progress was possible; the next check tells whether input
        // or room was missing.
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (zs.avail_out > 0 && (zs.avail_in == 0 || got == 0)) {
            // Room was left yet the stream did not end: the input ran out.
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

// keep equals limit, so a stream longer than limit fails instead of being cut off: its first extra
// byte already exceeds what is left.
bool RDZlibUncompress(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out, size_t limit) {
    return RDZlibUncompressHead(bytes, length, out, limit, limit);
}
