/*
 * Turns configuration files into bytes and back. A load takes the plain file if it has content,
 * else reads the packed sibling, deciphers it in place and inflates it; a save runs the opposite
 * steps and writes the sibling. Both directions share one table and one set of pass constants, so
 * changing either makes existing packed files unreadable.
 */
#include "core/ZRFile.h"

#include <cstring>

#include "core/ZRBase.h"
#include "os/ByteOrder.h"
#include "core/ZRCipherTables.h"
#include "core/ZRCompress.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCFileUtils.h"

namespace {
// Log lines of the configuration loaders name the loaders' module.
const char* const kZrcLogSource = "Classes/ZR/Base/ZRFile";
// Pass n runs with start 0x1F + n and tail 0x5A + n, so the last of the three uses 0x21 and 0x5C.
constexpr int kPasses = 3;
constexpr uint8_t kStartIndex0 = 0x1F;
constexpr uint8_t kTailByte0 = 0x5A;
}  // namespace

const uint32_t* GetFileCipherTable() {
    if (g_pEngine && g_pEngine->getBase()) return g_pEngine->getBase()->GetFileCipherTable();
    return zr_cipher::kFileCipherData.data();
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    // Only the last component's extension counts: "Res.new/Item" -> "Res.new/Item.zrc".
    const size_t slash = path.find_last_of("/\\");
    // The last dot decides, so "c.d.e" becomes "c.d.zrc" and "trailing." becomes "trailing.zrc".
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "." + extension;
    return path.substr(0, dot + 1) + extension;
}

namespace ZRFile {

// The first word is mixed first, and the bytes of the result pick the entries for the other four.
// A w0 of 0x11223344 picks entries 0x11, 0x33, 0x44 and 0x22 in turn. The masks keep each index
// below 256, so the table needs 256 entries; with start 0x1F, block 225 wraps round to entry 0.
void EncipherPass(const uint32_t* table, uint8_t* bytes, size_t count, uint8_t start, uint8_t tail) {
    const size_t blocks = count / 20;
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* p = bytes + b * 20;
        uint32_t w0 = byteorder::LoadLe32(p) ^ table[(start + b) & 0xFF];
        byteorder::StoreLe32(p, w0);
        byteorder::StoreLe32(p + 4, byteorder::LoadLe32(p + 4) ^ table[(w0 >> 24) & 0xFF]);
        byteorder::StoreLe32(p + 8, byteorder::LoadLe32(p + 8) ^ table[(w0 >> 8) & 0xFF]);
        byteorder::StoreLe32(p + 12, byteorder::LoadLe32(p + 12) ^ table[w0 & 0xFF]);
        byteorder::StoreLe32(p + 16, byteorder::LoadLe32(p + 16) ^ table[(w0 >> 16) & 0xFF]);
    }
    uint8_t* t = bytes + blocks * 20;
    // A count of 45 is two blocks and five tail bytes, masked with tail to tail + 4. XOR undoes
    // itself, so both directions share this step.
    for (size_t i = 0; i < count % 20; ++i) t[i] ^= static_cast<uint8_t>(tail + i);
}

void DecipherPass(const uint32_t* table, uint8_t* bytes, size_t count, uint8_t start, uint8_t tail) {
    const size_t blocks = count / 20;
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* p = bytes + b * 20;
        // The picks must use the word as stored, before its own mask comes off, because
        // EncipherPass chose its entries by that value.
        uint32_t w0 = byteorder::LoadLe32(p);
        byteorder::StoreLe32(p + 4, byteorder::LoadLe32(p + 4) ^ table[(w0 >> 24) & 0xFF]);
        byteorder::StoreLe32(p + 8, byteorder::LoadLe32(p + 8) ^ table[(w0 >> 8) & 0xFF]);
        byteorder::StoreLe32(p + 12, byteorder::LoadLe32(p + 12) ^ table[w0 & 0xFF]);
        byteorder::StoreLe32(p + 16, byteorder::LoadLe32(p + 16) ^ table[(w0 >> 16) & 0xFF]);
        byteorder::StoreLe32(p, w0 ^ table[(start + b) & 0xFF]);
    }
    uint8_t* t = bytes + blocks * 20;
    for (size_t i = 0; i < count % 20; ++i) t[i] ^= static_cast<uint8_t>(tail + i);
}

void Encipher(const uint32_t* table, uint8_t* bytes, size_t count) {
    if (!table || !bytes) return;
    for (int pass = 0; pass < kPasses; ++pass)
        EncipherPass(table, bytes, count, static_cast<uint8_t>(kStartIndex0 + pass),
                     static_cast<uint8_t>(kTailByte0 + pass));
}

void Decipher(const uint32_t* table, uint8_t* bytes, size_t count) {
    if (!table || !bytes) return;
    // The passes are undone last to first, since each one chose its entries from words the pass
    // before it had already changed.
    for (int pass = kPasses - 1; pass >= 0; --pass)
        DecipherPass(table, bytes, count, static_cast<uint8_t>(kStartIndex0 + pass),
                     static_cast<uint8_t>(kTailByte0 + pass));
}

bool PackZrc(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    // Deflate has to come first: enciphered bytes have hardly any repetition left to compress.
    if (!DeflateBuffer(bytes, count, out, 2)) return false;
    Encipher(GetFileCipherTable(), out.data(), out.size());
    return true;
}

// The input is overwritten, so the same buffer cannot be unpacked twice. Deciphering reports no
// errors; bad data shows up only when the inflate fails, and out is then left empty.
bool UnpackZrc(std::vector<uint8_t>& packedInPlace, std::vector<uint8_t>& out) {
    out.clear();
    if (packedInPlace.empty()) return false;
    Decipher(GetFileCipherTable(), packedInPlace.data(), packedInPlace.size());
    if (!InflateBuffer(packedInPlace.data(), packedInPlace.size(), out, 2)) {
        out.clear();
        return false;
    }
    return true;
}

namespace {
// Shared by both loaders; tag is "ZRC" or "ZRC1" for the failure line.
bool LoadInto(const std::string& path, bool logWhenMissing, bool dataLoader, std::vector<uint8_t>& out) {
    // Must exist before the first lookup and last until the return, because a missing plain file
    // is normal when only the packed one is there.
    PopupNotifyGuard guard;
    auto* fu = cocos2d::FileUtils::getInstance();
    if (fu->isFileExist(path)) {
        cocos2d::Data plain = fu->getDataFromFile(path);
        // An empty plain file gives null data and falls through to the packed sibling.
        if (!plain.isNull()) {
            out.assign(plain.getBytes(), plain.getBytes() + plain.getSize());
            return true;
        }
    }
    const std::string packedName = ReplaceExtension(path, "zrc");
    // Only a missing packed file is logged; one that exists but cannot be read or unpacked just
    // returns false.
    if (!fu->isFileExist(packedName)) {
        if (logWhenMissing) {
            if (dataLoader)
                cocos2d::log("%s(%d): ZR>>FILEPATH>> 加载ZRC1文件(%s)失败！", kZrcLogSource, __LINE__, packedName.c_str());
            else
                cocos2d::log("%s(%d): ZR>>FILEPATH>> 加载ZRC文件(%s)失败！", kZrcLogSource, __LINE__, packedName.c_str());
        }
        return false;
    }
    cocos2d::Data packed = fu->getDataFromFile(packedName);
    if (packed.isNull()) return false;
    std::vector<uint8_t> buf(packed.getBytes(), packed.getBytes() + packed.getSize());
    packed.clear();
    return UnpackZrc(buf, out);
}
}  // namespace

std::vector<uint8_t> LoadZrc(const std::string& path, bool logWhenMissing) {
    std::vector<uint8_t> out;
    if (!LoadInto(path, logWhenMissing, false, out)) out.clear();
    return out;
}

cocos2d::Data LoadZrcData(const std::string& path, bool logWhenMissing) {
    std::vector<uint8_t> out;
    cocos2d::Data data;
    // An empty result leaves data null, so isNull covers both a failed load and an empty file.
    if (LoadInto(path, logWhenMissing, true, out) && !out.empty())
        data.copy(out.data(), static_cast<ssize_t>(out.size()));
    return data;
}

bool SaveZrc(const std::string& path, const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> packed;
    if (!PackZrc(bytes, count, packed)) return false;
    const std::string packedName = ReplaceExtension(path, "zrc");
    // A plain file at path is left alone and, if it has content, still wins at the next load.
    if (!cocos2d::FileUtils::getInstance()->writeBytesToFile(packed.data(), packed.size(), packedName, 0644)) {
        cocos2d::log("%s(%d): ZR>>FILEPATH>> ZRC文件保存失败！%s", kZrcLogSource, __LINE__, packedName.c_str());
        return false;
    }
    return true;
}

}  // namespace ZRFile
