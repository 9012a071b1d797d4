/*
 * Lets minizip read an archive held in memory through file callbacks over a ZipMemorySource.
 * OpenZipInMemory passes the source as opaque, MemOpen rewinds it and returns it as the stream,
 * and the other callbacks share its position as the file cursor. The source is not copied, so it
 * must outlive the returned handle, and two handles on one source would disturb each other.
 */
#include "os/ZipMemoryReader.h"

#include <cstring>

#include <minizip/unzip.h>

namespace {

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) {
    auto* s = static_cast<ZipMemorySource*>(opaque);
    s->position = 0;
    return s;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
    // Served whole or not at all: the archive reader takes a short read as an error anyway.
    auto* s = static_cast<ZipMemorySource*>(stream);
    const uint64_t left = s->position < s->size ? s->size - s->position : 0;
    if (size > left) return 0;
    if (size != 0) std::memcpy(buf, s->data + s->position, static_cast<size_t>(size));
    s->position += size;
    return size;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<ZipMemorySource*>(stream)->position; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<ZipMemorySource*>(stream);
    uint64_t base;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = s->size; break;
        default: return -1;
    }
    // Compared by subtraction so that base + offset cannot wrap: with size 100 and base 90, offset
    // 10 reaches the end and 11 is refused.
    if (base > s->size || offset > s->size - base) return -1;
    s->position = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

}  // namespace

void* OpenZipInMemory(ZipMemorySource& source) {
    zlib_filefunc64_def f{};
    f.zopen64_file = MemOpen;
    f.zread_file = MemRead;
    f.zwrite_file = MemWrite;
    f.ztell64_file = MemTell;
    f.zseek64_file = MemSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    f.opaque = &source;
    return unzOpen2_64("MemoryZip", &f);
}
