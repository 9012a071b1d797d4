#include "installer/PayloadArchive.h"

#include <sys/stat.h>

#include <cstring>

#include <minizip/unzip.h>

#include "common/LauncherHelpers.h"
#include "common/SafeFs.h"
#include "os/ZipMemoryReader.h"

namespace zrl {

namespace {

constexpr size_t kNameBuffer = 512;
constexpr size_t kChunk = 64 * 1024;
constexpr uint16_t kUtf8Flag = 1u << 11;
constexpr unsigned kHostUnix = 3;

struct EntryInfo {
    bool ok = false;
    std::string name;  // decoded, safe; folders end with '/'
    uint64_t size = 0;
    mode_t mode = 0644;
};

// Reads the current entry's information; ok is false for entries that must
// be passed over (bad name, too large, not a plain file).
EntryInfo CurrentEntry(unzFile zf, std::vector<char>& nameBuf) {
    EntryInfo e;
    unz_file_info64 info{};
    std::fill(nameBuf.begin(), nameBuf.end(), '\0');
    if (unzGetCurrentFileInfo64(zf, &info, nameBuf.data(), static_cast<uLong>(nameBuf.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        return e;
    }
    // A name of 512 bytes or more does not fit; one with a NUL inside is cut.
    if (info.size_filename >= nameBuf.size() || std::strlen(nameBuf.data()) != info.size_filename) {
        return e;
    }
    if (!DecodeEntryName(std::string(nameBuf.data(), info.size_filename), (info.flag & kUtf8Flag) != 0, e.name)) {
        return e;
    }
    e.size = info.uncompressed_size;
    if (((info.version >> 8) & 0xFF) == kHostUnix) {
        const mode_t unixMode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
        const mode_t type = unixMode & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            return e;  // links, devices and pipes are never made
        }
        if ((unixMode & 0777) != 0) {
            e.mode = unixMode & 0777;
        }
    }
    e.ok = e.size <= kMaxEntrySize;
    return e;
}

// Streams the current (opened) entry into sink; true only when exactly the
// declared size came out and the CRC-32 matched.
bool StreamCurrentEntry(unzFile zf, uint64_t declared, std::vector<uint8_t>& chunk, const ChunkSink& sink) {
    uint64_t total = 0;
    bool ok = true;
    while (ok) {
        const int n = unzReadCurrentFile(zf, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) {
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            total += static_cast<uint64_t>(n);
            ok = total <= declared && sink(chunk.data(), static_cast<size_t>(n));
        }
    }
    // Closing checks the CRC-32 once the whole entry has been read.
    const int closeResult = unzCloseCurrentFile(zf);
    return ok && total == declared && closeResult == UNZ_OK;
}

}  // namespace

bool DecodeEntryName(const std::string& stored, bool utf8Flag, std::string& out) {
    out.clear();
    std::string name;
    if (utf8Flag) {
        if (!IsValidUtf8(stored)) {
            return false;
        }
        name = stored;
    } else if (!GbkToUtf8Strict(stored, name)) {
        return false;
    }
    if (!IsSafeRelativePath(name, true)) {
        return false;
    }
    out = std::move(name);
    return true;
}

bool LoadZipFromMemory(const std::vector<uint8_t>& payload, ZipEntryMap& map) {
    if (payload.empty()) {
        return false;
    }
    map.clear();
    ZipMemorySource stream{payload.data(), payload.size(), 0};
    unzFile zf = OpenZipInMemory(stream);
    if (zf == nullptr) {
        return false;
    }
    unz_global_info64 gi{};
    if (unzGetGlobalInfo64(zf, &gi) != UNZ_OK) {
        unzClose(zf);
        return false;
    }
    // The entry count comes from the archive: reserve no more than the bytes
    // could hold (a central-directory record is at least 46 bytes).
    map.reserve(static_cast<size_t>(std::min<uint64_t>(gi.number_entry, payload.size() / 46)));
    std::vector<char> nameBuf(kNameBuffer);
    std::vector<uint8_t> chunk(kChunk);
    std::vector<uint8_t> bytes;
    uint64_t held = 0;
    for (uint64_t i = 0; i < gi.number_entry; ++i) {
        const EntryInfo e = CurrentEntry(zf, nameBuf);
        if (e.ok && e.size != 0 && e.name.back() != '/' && held + e.size <= kMaxMapBytes &&
            unzOpenCurrentFile(zf) == UNZ_OK) {
            bytes.clear();
            // Grows with the bytes that really come out, never from the declared size alone.
            const bool good = StreamCurrentEntry(zf, e.size, chunk, [&bytes](const uint8_t* d, size_t n) {
                bytes.insert(bytes.end(), d, d + n);
                return true;
            });
            if (good) {
                ZipEntryData& rec = map[e.name];
                held -= std::min<uint64_t>(held, rec.bytes.size());
                rec.name = e.name;
                rec.mode = e.mode;
                rec.bytes.swap(bytes);
                held += rec.bytes.size();
            }
        }
        if (i + 1 < gi.number_entry && unzGoToNextFile(zf) != UNZ_OK) {
            break;
        }
    }
    unzClose(zf);
    return true;
}

bool ExtractZipToFolder(const std::string& archivePath, const std::string& destFolder, std::string& reason) {
    struct stat st {};
    if (stat(archivePath.c_str(), &st) != 0) {
        reason = FormatText("文件{}不存在", AcpToUtf8(archivePath));
        return false;
    }
    unzFile zf = unzOpen64(archivePath.c_str());
    if (zf == nullptr) {
        reason = FormatText("文件{}不是有效的zip文件", AcpToUtf8(archivePath));
        return false;
    }
    unz_global_info64 gi{};
    if (unzGetGlobalInfo64(zf, &gi) != UNZ_OK) {
        unzClose(zf);
        reason = FormatText("文件{}不是有效的zip文件", AcpToUtf8(archivePath));
        return false;
    }
    const DirFd dest = OpenFolder(destFolder);
    if (!dest.valid()) {
        unzClose(zf);
        reason = FormatText("目录{}无法打开", AcpToUtf8(destFolder));
        return false;
    }
    std::vector<char> nameBuf(kNameBuffer);
    std::vector<uint8_t> chunk(kChunk);
    for (uint64_t i = 0; i < gi.number_entry; ++i) {
        const EntryInfo e = CurrentEntry(zf, nameBuf);
        if (e.ok && e.size != 0 && e.name.back() != '/' && unzOpenCurrentFile(zf) == UNZ_OK) {
            // The file appears under its name only when its whole content
            // arrived and checked out; otherwise the earlier file stays.
            bool streamed = false;
            SafeWriteFile(dest.get(), e.name, e.mode, [&](const ChunkSink& sink) {
                streamed = true;
                return StreamCurrentEntry(zf, e.size, chunk, sink);
            });
            if (!streamed) {
                unzCloseCurrentFile(zf);  // refused before reading (a link or a file in the way)
            }
        }
        if (i + 1 < gi.number_entry && unzGoToNextFile(zf) != UNZ_OK) {
            break;
        }
    }
    unzClose(zf);
    return true;
}

}  // namespace zrl
