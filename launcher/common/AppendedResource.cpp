/*
 * Reads and writes resources stored behind a program's own bytes. ParseWith does the checking of
 * footer and directory through a read callback, so a file in memory and a file on disk obey the
 * same rules. LoadAppendedResource parses the directory, picks an entry with FindResource and
 * reads its block through the same descriptor. WriteProgramWithResources asks the reader where the
 * bare program ends, copies that part, then adds blocks, directory and footer to a temporary file
 * that is renamed at the end.
 */
#include "common/AppendedResource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>

#include "os/ByteOrder.h"
#include "os/WriteAll.h"

namespace zrl {

namespace {

// The largest directory a valid file can have: 256 entries of 2 + 64 + 4 + 8 + 8 = 86 bytes, 22016
// in all. It bounds the buffer ParseWith asks for before any entry is checked.
constexpr uint64_t kMaxDirectoryBytes =
    static_cast<uint64_t>(kMaxResourceEntries) * (2 + kMaxResourceTypeName + 4 + 8 + 8);

// Changes only the letters a to z, whatever the locale; other bytes stay as they are.
std::string Upper(const std::string& s) {
    std::string r = s;
    for (char& c : r) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return r;
}

using ReadAt = std::function<bool(uint64_t offset, size_t n, std::vector<uint8_t>& out)>;

// Starts from the answer for a plain program and fills in the footer's values only after every
// check has passed, so a refused file leaves no entries in out.
bool ParseWith(uint64_t fileSize, const ReadAt& readAt, ResourceDirectory& out) {
    out = ResourceDirectory{};
    out.programSize = fileSize;
    // Also keeps the subtraction of the footer size below from wrapping around.
    if (fileSize < kResourceFooterSize) {
        return true;
    }
    std::vector<uint8_t> footer;
    if (!readAt(fileSize - kResourceFooterSize, kResourceFooterSize, footer)) {
        return false;
    }
    if (std::memcmp(footer.data(), kResourceMagic, sizeof kResourceMagic) != 0) {
        return true;  // a plain program
    }
    const uint32_t version = byteorder::LoadLe32(footer.data() + 8);
    const uint32_t count = byteorder::LoadLe32(footer.data() + 12);
    const uint64_t dirOffset = byteorder::LoadLe64(footer.data() + 16);
    const uint64_t programSize = byteorder::LoadLe64(footer.data() + 24);
    const uint64_t dirEnd = fileSize - kResourceFooterSize;
    // The order matters: dirOffset is known to be at most dirEnd before the two are subtracted.
    // With an 8-byte program, a 3-byte block and one entry named CONFIG, dirOffset is 11 and
    // dirEnd is 39, which leaves a directory of 28 bytes.
    if (version != kResourceVersion || count > kMaxResourceEntries || dirOffset > dirEnd ||
        programSize > dirOffset || dirEnd - dirOffset > kMaxDirectoryBytes) {
        return false;
    }
    std::vector<uint8_t> dir;
    if (!readAt(dirOffset, static_cast<size_t>(dirEnd - dirOffset), dir)) {
        return false;
    }
    size_t pos = 0;
    std::vector<AppendedResource> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (dir.size() - pos < 2) {
            return false;
        }
        const uint16_t nameLen = byteorder::LoadLe16(dir.data() + pos);
        pos += 2;
        // The 20 bytes are the fixed part after the name: id 4, offset 8, length 8. As pos never
        // passes dir.size(), the subtraction cannot wrap.
        if (nameLen == 0 || nameLen > kMaxResourceTypeName || dir.size() - pos < nameLen + 20u) {
            return false;
        }
        AppendedResource e;
        e.type.assign(reinterpret_cast<const char*>(dir.data() + pos), nameLen);
        pos += nameLen;
        e.id = byteorder::LoadLe32(dir.data() + pos);
        e.offset = byteorder::LoadLe64(dir.data() + pos + 4);
        e.length = byteorder::LoadLe64(dir.data() + pos + 12);
        pos += 20;
        // Every block lies between the program and the directory.
        if (e.offset < programSize || e.offset > dirOffset || e.length > dirOffset - e.offset) {
            return false;
        }
        entries.push_back(std::move(e));
    }
    // The counted entries must fill the directory exactly; leftover bytes mean that the count and
    // the size disagree.
    if (pos != dir.size()) {
        return false;
    }
    out.programSize = programSize;
    out.entries = std::move(entries);
    return true;
}

// pread may return fewer bytes than asked, so the loop goes on from where it stopped. End of file
// before n bytes counts as failure, and out may then be partly filled.
bool ReadFdAt(int fd, uint64_t offset, size_t n, std::vector<uint8_t>& out) {
    out.assign(n, 0);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (r <= 0) {
            return false;
        }
        done += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

bool ParseResourceDirectory(std::span<const uint8_t> file, ResourceDirectory& out) {
    return ParseWith(file.size(),
                     [&](uint64_t offset, size_t n, std::vector<uint8_t>& bytes) {
                         // The offset is tested first so that the subtraction after it cannot
                         // wrap.
                         if (offset > file.size() || n > file.size() - offset) {
                             return false;
                         }
                         bytes.assign(file.begin() + static_cast<ptrdiff_t>(offset),
                                      file.begin() + static_cast<ptrdiff_t>(offset + n));
                         return true;
                     },
                     out);
}

bool ReadResourceDirectory(const std::string& path, ResourceDirectory& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // Only for a regular file is st_size the length of the content that the footer is looked for
    // in.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        ok = ParseWith(static_cast<uint64_t>(st.st_size),
                       [&](uint64_t offset, size_t n, std::vector<uint8_t>& bytes) {
                           return ReadFdAt(fd, offset, n, bytes);
                       },
                       out);
    }
    close(fd);
    return ok;
}

// The result points into dir.entries, so it is valid only while dir lives unchanged. If two
// entries share type and id, the first one wins.
const AppendedResource* FindResource(const ResourceDirectory& dir, const std::string& type, uint32_t id) {
    const std::string want = Upper(type);
    for (const AppendedResource& e : dir.entries) {
        if (e.id == id && Upper(e.type) == want) {
            return &e;
        }
    }
    return nullptr;
}

bool LoadAppendedResource(const std::string& path, const std::string& type, uint32_t id,
                          std::vector<uint8_t>& out) {
    out.clear();
    // One descriptor serves both directory and block, so both come from the same file even if
    // another is renamed over the path meanwhile.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    ResourceDirectory dir;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ParseWith(static_cast<uint64_t>(st.st_size),
                        [&](uint64_t offset, size_t n, std::vector<uint8_t>& bytes) {
                            return ReadFdAt(fd, offset, n, bytes);
                        },
                        dir);
    const AppendedResource* e = ok ? FindResource(dir, type, id) : nullptr;
    // The lengths were checked against the file size, so this allocation is
    // bounded by what is really there.
    ok = e != nullptr && e->length > 0 && e->length <= SIZE_MAX && ReadFdAt(fd, e->offset, e->length, out);
    close(fd);
    if (!ok) {
        // A read that failed halfway leaves bytes in the buffer; callers must not see them.
        out.clear();
    }
    return ok;
}

bool WriteProgramWithResources(const std::string& programPath, const std::vector<ResourceInput>& resources,
                               const std::string& outPath, std::string& error) {
    ResourceDirectory existing;
    // For a file that is already packed, programSize ends before its old resources, so the copy
    // below leaves them out.
    if (!ReadResourceDirectory(programPath, existing)) {
        error = "cannot read program " + programPath;
        return false;
    }
    if (resources.size() > kMaxResourceEntries) {
        error = "too many resources";
        return false;
    }
    // ParseWith refuses such names too, so they are turned down before any output is created.
    for (const ResourceInput& r : resources) {
        if (r.type.empty() || r.type.size() > kMaxResourceTypeName) {
            error = "bad resource type name";
            return false;
        }
    }
    const int in = open(programPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot open program " + programPath;
        return false;
    }
    // The temporary file goes in the output's own folder because rename works only within one file
    // system. "out" gives ".", "a/out" gives "a", and "/out" gives an empty name, which becomes
    // "/" below.
    const std::string dirName = outPath.find('/') == std::string::npos ? "." : outPath.substr(0, outPath.rfind('/'));
    std::random_device rd;
    std::string tmp;
    int out = -1;
    // O_EXCL makes open fail when the name is taken, so no existing file is overwritten; each try
    // draws a new number.
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        tmp = (dirName.empty() ? std::string("/") : dirName + "/") + ".pack-" + std::to_string(rd()) + ".tmp";
        out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    }
    if (out < 0) {
        close(in);
        error = "cannot create output beside " + outPath;
        return false;
    }
    bool ok = true;
    std::vector<uint8_t> buf(1 << 16);
    uint64_t left = existing.programSize;
    uint64_t pos = 0;
    while (ok && left > 0) {
        const size_t n = left < buf.size() ? static_cast<size_t>(left) : buf.size();
        const ssize_t r = pread(in, buf.data(), n, static_cast<off_t>(pos));
        // A read of 0 bytes here means the program became shorter after it was measured, and the
        // copy fails.
        ok = r > 0 && WriteAll(out, buf.data(), static_cast<size_t>(r));
        if (ok) {
            left -= static_cast<uint64_t>(r);
            pos += static_cast<uint64_t>(r);
        }
    }
    close(in);
    std::vector<uint8_t> dir;
    // Tracks where the next block starts. A 17-byte program with blocks of 2 and 4 bytes gives
    // offsets 17 and 19, and the directory starts at 23.
    uint64_t offset = existing.programSize;
    for (const ResourceInput& r : resources) {
        ok = ok && WriteAll(out, r.bytes.data(), r.bytes.size());
        const std::string type = Upper(r.type);
        byteorder::AppendLe(dir, static_cast<uint16_t>(type.size()), 2);
        dir.insert(dir.end(), type.begin(), type.end());
        byteorder::AppendLe(dir, r.id, 4);
        byteorder::AppendLe(dir, offset, 8);
        byteorder::AppendLe(dir, r.bytes.size(), 8);
        offset += r.bytes.size();
    }
    // The field order must match the positions ParseWith loads from: 8, 12, 16 and 24 after the
    // magic.
    std::vector<uint8_t> footer(kResourceMagic, kResourceMagic + sizeof kResourceMagic);
    byteorder::AppendLe(footer, kResourceVersion, 4);
    byteorder::AppendLe(footer, static_cast<uint32_t>(resources.size()), 4);
    byteorder::AppendLe(footer, offset, 8);
    byteorder::AppendLe(footer, existing.programSize, 8);
    ok = ok && WriteAll(out, dir.data(), dir.size()) && WriteAll(out, footer.data(), footer.size());
    // The mode given to open is reduced by the umask; this sets it in full.
    ok = ok && fchmod(out, 0755) == 0;
    // The close comes first in the expression so that it runs even after a failure, and its own
    // error counts too.
    ok = (close(out) == 0) && ok;
    // Until this step outPath is untouched, which is also why programPath and outPath may name the
    // same file.
    if (ok && rename(tmp.c_str(), outPath.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        unlink(tmp.c_str());
        error = "cannot write " + outPath;
    }
    return ok;
}

}  // namespace zrl
