/*
 * Converts whole buffers in one call: inflating and deflating with zlib, unpacking LZ4, packing
 * and unpacking LZO, plus CRC-32 and MD5. The codecs carry no state from one call to the next,
 * apart from the remembered outcome of LZO's start-up. The MD5 text forms build on Md5Raw and
 * differ in who owns the result and how empty text is treated. ByteBufferReader stands apart:
 * Assign loads a private copy of some bytes and Read walks through it in order.
 */
#include "core/ZRCompress.h"

#include <lz4.h>
#include <lzo/lzo1x.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/ZRLog.h"

namespace {
constexpr size_t kWindow = 10240;
// No configuration, map or image entry comes near this; a stream that inflates
// beyond it is treated as damaged rather than allowed to exhaust memory.
constexpr size_t kMaxInflatedBytes = size_t{256} << 20;

// zlib takes window size and wrapper in one number: 15 is a 32 KiB window, a negative value means
// no wrapper, 16 more means gzip, 32 more detects zlib or gzip (15 + 32 = 47). Detection works for
// inflating only, so DeflateBuffer refuses other kinds.
int WindowBitsFor(int kind) {
    switch (kind) {
        case 1: return -15;
        case 2: return 15;
        case 3: return 31;
        default: return 47;
    }
}
}  // namespace

bool InflateBuffer(const uint8_t* data, size_t count, std::vector<uint8_t>& out, int kind) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, WindowBitsFor(kind)) != Z_OK) return false;
    if (count > UINT_MAX) {
        inflateEnd(&zs);
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(count);
    // Inflates straight into out, growing it, instead of through a small
    // window and a copy. What a failed call leaves in out stays as it was
    // with 10 KiB windows: the whole windows inflated before the failing one.
    constexpr size_t kCap = kMaxInflatedBytes + 1;
    size_t size = 0;
    for (;;) {
        // A small input starts with 40960 bytes and doubles to 81920, 163840 and so on; a large
        // one starts with twice its own size.
        if (out.size() - size < kWindow && out.size() < kCap) {
            const size_t grown = std::max({out.size() * 2, size + kWindow * 4, count * 2});
            out.resize(std::min(grown, kCap));
        }
        const size_t room = out.size() - size;
        zs.next_out = out.data() + size;
        zs.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        size += room - zs.avail_out;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
            // 25000 inflated bytes are cut to 20480, two whole windows.
            out.resize(size / kWindow * kWindow);
            inflateEnd(&zs);
            return false;
        }
        // The one byte of room above the bound tells a full result from an excess: exactly 256 MiB
        // leaves it free and succeeds, one byte more fills it and fails here.
        if (size > kMaxInflatedBytes) {
            out.resize(kMaxInflatedBytes / kWindow * kWindow);
            inflateEnd(&zs);
            return false;
        }
        // Free room means zlib ran out of input, so a stream without its end marker, such as one
        // from DeflateBuffer, stops here as a success. A full buffer means more output may be
        // waiting, so the loop goes round.
        if (zs.avail_out != 0 || rc == Z_STREAM_END) break;
    }
    out.resize(size);
    inflateEnd(&zs);
    return true;
}

bool DeflateBuffer(const uint8_t* data, size_t count, std::vector<uint8_t>& out, int kind) {
    out.clear();
    if (kind < 1 || kind > 3) return false;
    if (count > UINT_MAX) return false;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBitsFor(kind), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(count);
    uint8_t window[kWindow];
    for (;;) {
        zs.next_out = window;
        zs.avail_out = kWindow;
        int rc = deflate(&zs, Z_FULL_FLUSH);
        // Z_BUF_ERROR is not a failure here: when the output exactly filled the last window, the
        // extra call has nothing left to write and returns it with the window still free, which
        // ends the loop.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            return false;
        }
        size_t produced = kWindow - zs.avail_out;
        out.insert(out.end(), window, window + produced);
        if (zs.avail_out != 0) break;
    }
    deflateEnd(&zs);
    return true;
}

std::vector<uint8_t> Lz4DecompressGrow(const uint8_t* data, size_t count) {
    std::vector<uint8_t> out;
    // Nothing to decode (the growth rule would never end for an empty input).
    if (!data || count == 0 || count > static_cast<size_t>(INT_MAX)) return out;
    // A raw LZ4 block does not carry its unpacked size, and a negative result can mean too little
    // room as well as damage, so a failure is retried with four times the room. 5 input bytes try
    // 20, 80, 320, 1280 and 5120.
    uint64_t capacity = static_cast<uint64_t>(count) * 4;
    for (;;) {
        // The decoder takes an int capacity; beyond it the block cannot be decoded here.
        if (capacity > static_cast<uint64_t>(INT_MAX)) return out;
        out.assign(static_cast<size_t>(capacity), 0);
        int rc = LZ4_decompress_safe(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                     static_cast<int>(count), static_cast<int>(capacity));
        if (rc >= 0) {
            out.resize(static_cast<size_t>(rc));
            return out;
        }
        out.clear();
        if (capacity > static_cast<uint64_t>(count) * 1000) return out;
        capacity *= 4;
    }
}

std::string LzoUnpackString(const std::string& packed) {
    std::string result;
    if (packed.size() <= 4) return result;
    const auto* p = reinterpret_cast<const uint8_t*>(packed.data());
    // Widening to unsigned first keeps a top byte of 0x80 or more from overflowing the shift. 88
    // 13 00 00 reads as 5000.
    int32_t length = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    if (length <= 0) return result;
    // The length is trusted for sizing only up to what LZO1X can expand to.
    if (static_cast<uint64_t>(length) > static_cast<uint64_t>(packed.size() - 4) * 256 + 64) return result;
    static const bool ready = (lzo_init() == LZO_E_OK);
    if (!ready) return result;
    result.assign(static_cast<size_t>(length), '\0');
    lzo_uint outLen = static_cast<lzo_uint>(length);
    // The safe decoder never writes past outLen; the status is not used by callers.
    lzo1x_decompress_safe(p + 4, packed.size() - 4, reinterpret_cast<unsigned char*>(result.data()), &outLen,
                          nullptr);
    return result;
}

std::string LzoPackString(const std::string& plain) {
    static const bool ready = (lzo_init() == LZO_E_OK);
    if (!ready || plain.empty()) return std::string();
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // LZO can enlarge data it cannot pack, and this compressor is not told the buffer's size, so
    // the worst case is reserved: 5379 bytes for 5000.
    std::vector<unsigned char> buf(plain.size() + plain.size() / 16 + 64 + 3);
    lzo_uint outLen = 0;
    if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), buf.data(), &outLen,
                         work.data()) != LZO_E_OK)
        return std::string();
    uint32_t n = static_cast<uint32_t>(plain.size());
    std::string out;
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.append(reinterpret_cast<const char*>(buf.data()), outLen);
    return out;
}

uint32_t Crc32(const uint8_t* data, size_t count) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (count > 0) {
        // zlib takes the length as a uInt, so longer data goes in pieces, each continuing from the
        // checksum so far.
        uInt chunk = count > UINT_MAX ? UINT_MAX : static_cast<uInt>(count);
        crc = crc32(crc, data, chunk);
        data += chunk;
        count -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t Crc32OrZero(const uint8_t* data, size_t count) {
    if (!data || count == 0) return 0;
    return Crc32(data, count);
}

void Md5Raw(const uint8_t* data, size_t count, uint8_t out[16]) {
    unsigned int len = 16;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1 || EVP_DigestUpdate(ctx, data, count) != 1 ||
        EVP_DigestFinal_ex(ctx, out, &len) != 1) {
        std::memset(out, 0, 16);
    }
    EVP_MD_CTX_free(ctx);
}

char* Md5Hex(const uint8_t* data, size_t count, char out[33]) {
    static const char kDigits[] = "0123456789ABCDEF";
    uint8_t digest[16];
    Md5Raw(data, count, digest);
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    out[32] = '\0';
    return out;
}

char* Md5HexOfText(char out[33], const char* text) {
    std::memset(out, 0, 33);
    // Null counts as empty text and gives the MD5 of zero bytes, while Md5HexString answers empty
    // text with an empty string.
    if (!text) text = "";
    return Md5Hex(reinterpret_cast<const uint8_t*>(text), std::strlen(text), out);
}

const char* Md5HexStatic(const char* text) {
    static char buffer[33];
    return Md5HexOfText(buffer, text);
}

std::string Md5HexString(const std::string& text, bool lowerCase) {
    if (text.empty()) return std::string();
    char buf[33];
    Md5Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size(), buf);
    std::string out(buf, 32);
    if (lowerCase)
        for (char& c : out)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void ByteBufferReader::Assign(const uint8_t* data, uint32_t count) {
    m_bytes.assign(data, data + count);
    m_pos = 0;
    m_size = count;
}

bool ByteBufferReader::Read(void* dest, uint32_t count) {
    // Added in 64 bits because a 32-bit sum could wrap: position 5 plus 4294967294 would become 3
    // and pass.
    if (static_cast<uint64_t>(m_pos) + count <= m_size) {
        if (count) std::memcpy(dest, m_bytes.data() + m_pos, count);
        m_pos += count;
        return true;
    }
    ZRLOG_BARE("Read超出了buffer大小！");
    // Skips what was left, so later reads of one byte or more fail too until the next Assign; dest
    // is untouched.
    m_pos = m_size;
    return false;
}
