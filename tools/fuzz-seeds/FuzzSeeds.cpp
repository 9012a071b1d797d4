/*
 * Produces the starting inputs of the fuzz targets: a folder of seed files for a target and, for
 * some, a token dictionary beside it. WriteFuzzSeeds drives everything: it creates folders, then
 * runs the seed writers in one short-circuited chain, so the first failure ends the run and fills
 * the error text. A writer builds its bytes with the message, frame, zip, package or workbook
 * writers, or takes them from literal text, and hands them to WriteFile or WriteZip. Seeds made of
 * records or led by selector bytes must match the layout their target reads, so a layout change
 * has to be made on both sides. The small functions outside the unnamed namespace give the same
 * seed texts and the game record writer to other code.
 */
#include "FuzzSeeds.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <minizip/zip.h>

#include "FuiPack.h"
#include "ItemTables.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/MsgUI.h"
#include "net/FrameFormat.h"
#include "net/ZRMsgDispatcher.h"
#include "os/ByteOrder.h"
#include "testing/BitmapFontWriter.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The team, trade, clock, castle-war and map-event seed (FuzzSeedsSocial.cpp).
bool SocialHandlerSeeds(const std::filesystem::path& dir);
// The dialog markup and merchant data corpora (FuzzSeedsDialog.cpp).
bool DialogSeeds(const std::filesystem::path& root);

namespace {

// The folder must exist already, because ofstream does not create directories. A failed open
// leaves the stream in its fail state, the write then does nothing, and the result is false. An
// existing seed of the same name is replaced.
bool WriteFile(const fs::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Copies the whole message, header included. The seeds that need a bare body skip
// CBaseMessage::kHeaderLength bytes instead.
Bytes MessageBytes(const CBaseMessage& m) { return Bytes(m.GetData(), m.GetData() + m.GetLength()); }

// A move of an actor with looks and lists: a body the registry reads field by field.
Bytes MoveMessage(int16_t x) {
    // The caller picks x, so that several moves in one stream differ in their bytes and can be
    // told apart.
    CMSG_MS_MOVE move;
    move.m_byDir = 3;
    move.m_nX = x;
    move.m_nY = 77;
    move.m_feature.m_nValue0 = 1101;
    // The values mix sizes and signs: 300 does not fit one byte, and the pair below holds a
    // negative number.
    move.m_feature.m_vecValues = {1, 2, 300};
    move.m_feature.m_vecPairs = {{5, -6}};
    ActorFeatureEntry e;
    e.m_nId = 9;
    e.m_strText = "fx";
    move.m_feature.m_vecEntries.push_back(e);
    CBaseMessage m(1702010);
    move.Write(m);
    return MessageBytes(m);
}

Bytes KeepAlive() {
    // The smallest message here: a header and one 32-bit value.
    CBaseMessage m(ZRMsgDispatcher::kKeepAliveId);
    m.WriteUInt32(123456);
    return MessageBytes(m);
}

// A batch: id, entry count, an ignored word, then (i32 length, message) entries.
Bytes Batch(const std::vector<Bytes>& entries) {
    Bytes b;
    // The head takes 12 bytes, so a batch of three messages is 12 bytes plus, for each message, 4
    // bytes of length and the message itself.
    byteorder::AppendLe(b, static_cast<uint32_t>(ZRMsgDispatcher::kBatchId), 4);
    byteorder::AppendLe(b, entries.size(), 4);
    byteorder::AppendLe(b, 0, 4);
    for (const Bytes& e : entries) {
        // The length counts the message with its header, since the entries come from MessageBytes.
        byteorder::AppendLe(b, e.size(), 4);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// A long message that the encoder compresses.
Bytes LongMessage() {
    CBaseMessage m(1703012);
    // The pattern 0 to 6 repeats over 3000 bytes, which makes the body both long and easy to
    // compress.
    for (int i = 0; i < 3000; ++i) m.WriteUInt8(static_cast<uint8_t>(i % 7));
    return MessageBytes(m);
}

bool FrameSeeds(const fs::path& dir) {
    // An inner list becomes one stream, with one frame per message: single frames, three frames in
    // a row, a batch inside one frame, and a compressed frame alone and followed by a plain one.
    const std::vector<std::vector<Bytes>> streams = {
        {MoveMessage(10)},
        {KeepAlive()},
        {MoveMessage(1), KeepAlive(), MoveMessage(2)},
        {Batch({MoveMessage(3), KeepAlive(), MoveMessage(4)})},
        {LongMessage()},
        {LongMessage(), MoveMessage(5)},
    };
    // The target's first byte is the size of each read, minus one.
    const uint8_t pieces[] = {255, 0, 5, 63};
    int n = 0;
    for (size_t s = 0; s < streams.size(); ++s) {
        Bytes stream;
        // Streams start their counters apart, at 0, 1000, 2000 and so on up to 5000. The variable
        // lives outside the message loop, so the frames of a stream share it.
        uint16_t counter = static_cast<uint16_t>(s * 1000);
        std::vector<uint8_t> scratch, frame;
        for (size_t i = 0; i < streams[s].size(); ++i) {
            const Bytes& msg = streams[s][i];
            // The argument (s + i) & 3 stays within 0 to 3 and changes from message to message:
            // the three messages of stream 2 get 2, 3 and 0.
            if (!zrnet::EncodeFrame(msg.data(), static_cast<uint32_t>(msg.size()), (s + i) & 3, counter, scratch,
                                    frame))
                return false;
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        // The same stream is stored once per read size, so that frames arrive whole as well as cut
        // at odd places: 255 means reads of 256 bytes, 0 single bytes, 5 six bytes and 63
        // sixty-four.
        for (uint8_t piece : pieces) {
            Bytes seed{piece};
            seed.insert(seed.end(), stream.begin(), stream.end());
            // The number runs on across streams, giving 6 times 4 files. Stream s with piece p is
            // frame-(4s + p), so frame-9 is stream 2 read byte by byte.
            if (!WriteFile(dir / ("frame-" + std::to_string(n++)), seed.data(), seed.size())) return false;
        }
    }
    return true;
}

// The archive tables fill this struct by position, as in {"bin/tool", text, true, false, 0100755}.
// New fields belong at the end, or the existing tables change meaning.
struct ZipEntry {
    std::string name;
    std::string data;
    // False stores the data as it is, with compression method 0.
    bool deflate = true;
    bool utf8Flag = false;
    int unixMode = -1;  // with the type bits; -1: written as on Windows
};

// One archive with minizip's writer, straight into the seed file.
bool WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) return false;
    // Once false, the flag keeps later entries from being opened or written, while the loop still
    // runs out and the archive is still closed.
    bool ok = true;
    for (const ZipEntry& e : entries) {
        // Zeroed, so the entry carries no current time and the seed does not change from run to
        // run.
        zip_fileinfo info{};
        // The low byte is the zip specification version, 20 for 2.0; the high byte is the host
        // system, here 0.
        uLong madeBy = 20;
        if (e.unixMode >= 0) {
            // Host 3 is Unix. Readers look at the high byte before they take the upper half of the
            // external attributes as a file mode.
            madeBy = (3u << 8) | 20u;
            // The mode goes into the upper 16 bits: 0100755 is 0x81ED, which becomes 0x81ED0000.
            info.external_fa = static_cast<uLong>(e.unixMode) << 16;
        }
        // General-purpose flag bit 11 declares that the entry name is UTF-8.
        const uLong flags = e.utf8Flag ? (1u << 11) : 0;
        // The negative window size asks zlib for raw deflate data without its own header, which is
        // what a zip entry holds.
        ok = ok && zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                           e.deflate ? Z_DEFLATED : 0, e.deflate ? Z_DEFAULT_COMPRESSION : 0, 0,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, flags,
                                           0) == ZIP_OK;
        // An entry without data is just opened and closed, so it still appears in the archive with
        // length zero.
        if (ok && !e.data.empty())
            ok = zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands left of the && on purpose: it has to run even when ok is false, since it
    // writes the central directory and releases the handle.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// The archives cover a lone small file, a directory entry with a Unix executable, names with and
// without the UTF-8 flag, and nested paths that have no directory entries of their own.
bool ZipSeeds(const fs::path& dir) {
    // Long enough to show the difference between the two methods: the second archive stores it,
    // the last one deflates it.
    const std::string text(2000, 'a');
    const std::vector<std::vector<ZipEntry>> archives = {
        {{"readme.txt", "hello"}},
        {{"bin/", "", false}, {"bin/tool", "#!/bin/sh\n", true, false, 0100755}, {"data.bin", text, false}},
        {{"\xD6\xD0\xCE\xC4.txt", "gbk name"}, {"\xE4\xB8\xAD.txt", "utf-8 name", true, true}},
        {{"a/b/c.txt", text}, {"a/d.txt", "", false}, {"e.txt", "x", true, false, 0100600}},
    };
    for (size_t i = 0; i < archives.size(); ++i)
        if (!WriteZip(dir / ("zip-" + std::to_string(i) + ".zip"), archives[i])) return false;
    return true;
}

// The r:id values must match the Relationship ids in kRels; through them a reader finds the part
// that holds each sheet.
const char* const kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Items" sheetId="1" r:id="rId1"/><sheet name="More" sheetId="2" r:id="rId2"/></sheets></workbook>)";
// The two targets use both legal forms: the first is relative to the folder of workbook.xml, the
// second is absolute from the package root. They lead to the sheet1.xml and sheet2.xml that
// WorkbookSeeds adds.
const char* const kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Target="/xl/worksheets/sheet2.xml"/></Relationships>)";
const char* const kContentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
// Cells refer to these strings by position, from 0 to 3. String 2 is split into two runs that join
// to "rich". String 3 holds escapes: _x000D_ is a carriage return, and _x005F_ is an underscore
// that keeps the following x0041_ plain text.
const char* const kShared =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Name</t></si>)"
    R"(<si><t>Count</t></si><si><r><t>ri</t></r><r><t>ch</t></r></si><si><t>a_x000D_b_x005F_x0041_</t></si></sst>)";

// The rows go in as they are, without escaping, so the caller must pass well-formed row elements
// or an empty string.
std::string Sheet(const std::string& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

bool WorkbookSeeds(const fs::path& dir) {
    // Both cells point into kShared, so the header row reads Name and Count.
    const std::string header = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)";
    // Row 2 has one cell of each kind: shared string, number, boolean, exponent form (-2.5E1 is
    // -25), formula with a cached string, and error. In row 3 the first two cells carry no
    // reference and take columns A and B from their order, then AA3 jumps to column 27.
    const std::string cells =
        R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>70000</v></c><c r="C2" t="b"><v>1</v></c>)"
        R"(<c r="D2"><v>-2.5E1</v></c><c r="E2" t="str"><f>A1</f><v>AB</v></c><c r="F2" t="e"><v>#N/A</v></c></row>)"
        R"(<row r="3"><c t="inlineStr"><is><t xml:space="preserve"> in </t></is></c><c t="s"><v>3</v></c>)"
        R"(<c r="AA3"><v>7</v></c></row>)";
    const std::vector<std::pair<std::string, std::string>> base = {
        {"[Content_Types].xml", kContentTypes},
        {"xl/workbook.xml", kWorkbook},
        {"xl/_rels/workbook.xml.rels", kRels},
        {"xl/sharedStrings.xml", kShared},
    };
    // Pairs of sheet 1 and sheet 2. The second book has a sheet without row 1, and the third has
    // an empty sheet and one where rows 2 and 3 appear twice.
    const std::vector<std::pair<std::string, std::string>> sheets = {
        {Sheet(header + cells), Sheet(header)},
        {Sheet(header), Sheet(cells)},
        {Sheet(""), Sheet(header + cells + cells)},
    };
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::vector<ZipEntry> parts;
        // The second book stores its fixed parts uncompressed while its sheets are still deflated,
        // so one archive mixes both methods.
        for (const auto& [name, body] : base) parts.push_back({name, body, i != 1});
        parts.push_back({"xl/worksheets/sheet1.xml", sheets[i].first});
        parts.push_back({"xl/worksheets/sheet2.xml", sheets[i].second});
        if (!WriteZip(dir / ("book-" + std::to_string(i) + ".xlsx"), parts)) return false;
    }
    return true;
}

// The record signatures of the zip format (little-endian), as libFuzzer dictionary lines.
std::string ZipDictionary(bool workbook) {
    // The double backslashes put the escape text itself into the dictionary, and libFuzzer turns
    // it into bytes. The last two tokens are 16-bit little-endian values: method 8 is 08 00, and
    // flag bit 11, 0x0800, is 00 08.
    std::string d =
        "local_header=\"PK\\x03\\x04\"\n"
        "central_header=\"PK\\x01\\x02\"\n"
        "end_of_central=\"PK\\x05\\x06\"\n"
        "zip64_end=\"PK\\x06\\x06\"\n"
        "zip64_locator=\"PK\\x06\\x07\"\n"
        "data_descriptor=\"PK\\x07\\x08\"\n"
        "method_deflate=\"\\x08\\x00\"\n"
        "utf8_flag=\"\\x00\\x08\"\n";
    // Part names help only where the target looks for them, so the plain zip dictionary goes
    // without. WriteFuzzSeeds uses the longer form for the item tables too, as these are
    // workbooks.
    if (workbook)
        d += "workbook=\"xl/workbook.xml\"\n"
             "rels=\"xl/_rels/workbook.xml.rels\"\n"
             "shared=\"xl/sharedStrings.xml\"\n"
             "sheet=\"xl/worksheets/sheet1.xml\"\n";
    return d;
}

// Bitmap-font descriptions: one page, two pages with kerning, a CJK code.
bool FntSeeds(const fs::path& dir) {
    zrtest::FntDescription one;
    one.glyphs = {{U'A', 0, 0, 6, 10, 1, 2, 8, 0}, {U' ', 0, 0, 0, 0, 0, 0, 4, 0}};
    // Starts as a copy, so the glyphs A and space carry over and B joins them. The kerning pair
    // below needs both A and B in the list.
    zrtest::FntDescription two = one;
    two.pages = {"a_0.png", "a_1.png"};
    two.glyphs.push_back({U'B', 8, 0, 4, 8, 0, 4, 5, 1});
    two.kerning = {{U'A', U'B', -1}};
    zrtest::FntDescription cjk;
    cjk.scaleW = cjk.scaleH = 256;
    // A code point far outside the Latin range, with a negative offset among its metrics.
    cjk.glyphs = {{U'\u4F60', 10, 20, 24, 24, -1, 0, 25, 0}};
    int n = 0;
    for (const auto* font : {&one, &two, &cjk}) {
        const std::string text = zrtest::FntText(*font);
        if (!WriteFile(dir / ("font-" + std::to_string(n++) + ".fnt"), text.data(), text.size())) return false;
    }
    return true;
}

// One record of the actor-message target: kind bits (1 own request, 16 play
// the queue, 32 end the action), the id's low byte, the body's length, the body.
void ActorRecord(Bytes& out, uint8_t kind, uint8_t low, const CMsgBody& body) {
    // A plain CBTArray has no message header, so all of its bytes are the body and nothing is
    // skipped as in AddGameRecord.
    CBTArray s;
    body.Write(s);
    out.push_back(kind);
    out.push_back(low);
    // The length field is one byte, so a body must stay within 255 bytes; a longer one would no
    // longer agree with its length.
    out.push_back(static_cast<uint8_t>(s.GetLength()));
    out.insert(out.end(), s.GetData(), s.GetData() + s.GetLength());
}

bool ActorMessageSeeds(const fs::path& dir) {
    CMSG_CLIENT_MOVE step;
    step.m_byDir = 2;
    step.m_nX = 5;
    step.m_nY = 6;
    CMSG_MS_MOVE move;
    move.m_byDir = 4;
    move.m_nX = 7;
    move.m_nY = 8;
    move.m_nValue1 = 0x80000;
    // The first number of the pair, 300, is too large for one byte.
    move.m_feature.m_vecPairs = {{300, 1}};
    CMSG_CLIENT_SPELL cast;
    cast.m_wMagicId = 22;
    cast.m_nValue3 = 1;
    CMSG_CLIENT_ATTACK hit;
    hit.m_wSkillId = 12;
    CMSG_MS_SPELL spell;
    spell.m_nMagicId = 2;
    spell.m_byDir = 6;
    CMSG_MS_DEATH death;
    death.m_byFlag = 1;
    CMSG_MS_STRUCK_EX struck;
    struck.m_byHitStyle = 0;
    CMSG_MS_RUSHEX rush;
    rush.m_byValue1 = 3;
    // The file starts with one byte of its own, 1 here and 2 for the other sequence, and the
    // records follow it.
    Bytes own = {1};
    // Kinds are sums of the bits: 1 | 16 is 17, an own request whose queue is played, and 1 | 16 |
    // 32 is 49, which also ends the action. The order tells a story, and the death must stand
    // before the revival that follows it.
    ActorRecord(own, 1 | 16, 6, step);        // own walk
    ActorRecord(own, 16 | 32, 10, move);      // server walk, then ended
    ActorRecord(own, 1 | 16 | 32, 12, cast);  // own spell
    ActorRecord(own, 1 | 16 | 32, 9, hit);    // own hit
    ActorRecord(own, 16, 34, death);          // dies
    ActorRecord(own, 16 | 32, 26, move);      // revives
    Bytes others = {2};
    ActorRecord(others, 16 | 32, 16, spell);
    ActorRecord(others, 16 | 32, 31, struck);
    ActorRecord(others, 8 | 16 | 32, 5, rush);
    // Without bit 16 the queue is not played after this record, so the sequence ends with the move
    // still pending.
    ActorRecord(others, 2, 12, move);
    return WriteFile(dir / "own", own.data(), own.size()) && WriteFile(dir / "others", others.data(), others.size());
}

// Inputs of the human-message target that once stopped it, kept so that every
// run starts from them: a special attack of the local player whose magic id
// (varint body) lies at the top of the 32-bit range.
bool HumanMessageSeeds(const fs::path& dir) {
    static const uint8_t kMagicIdAtTheTop[] = {
        0xed, 0xed, 0xed, 0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0x30, 0xe3, 0xe3, 0xe3, 0xff, 0x19, 0x00, 0x00, 0xfc, 0x00, 0xf8, 0xff, 0xff, 0xff,
        0xff, 0xff, 0x0f, 0x19};
    // Plain sizeof is right here, because the array is a list of bytes; the seeds made from string
    // literals take one off for the closing NUL.
    return WriteFile(dir / "magic-id-at-the-top", kMagicIdAtTheTop, sizeof kMagicIdAtTheTop);
}

// Server configuration bodies (varint): a full one with a bag layout, and one
// cut before its block.
bool ServerConfigSeeds(const fs::path& dir) {
    // Fields not set here keep their defaults, so the two files show a body with a few filled
    // fields among many plain ones.
    CMSG_MS_SERVERCONFIG1 config;
    config.m_nValue5 = 6;
    config.m_nValue6 = 20;
    config.m_nValue10 = 40;
    config.m_strTexts[1] = "gold";
    config.m_block.bytes[32] = 10;
    config.m_block.bytes[62] = 1;
    config.m_vecNames = {"tip"};
    CBaseMessage full(1703250);
    // The mode decides how numbers are encoded as they are written, so it has to be set before
    // config.Write.
    full.SetMode(CBTArray::kModeVarint);
    config.Write(full);
    // The target takes the body alone, so the pointer and the length both leave out the header.
    const uint8_t* body = full.GetData() + CBaseMessage::kHeaderLength;
    const size_t length = size_t(full.GetLength() - CBaseMessage::kHeaderLength);
    // The short seed is the first third of the same bytes, rounded down: a body of 100 bytes would
    // be cut to 33. It shows the reader running out of data.
    return WriteFile(dir / "config-full", body, length) && WriteFile(dir / "config-short", body, length / 3);
}

// Chat lines, console commands, links and script commands, each behind its
// entry byte (0 chat line, 1 script command, 2 travel link).
bool CommandSeeds(const fs::path& dir) {
    // The last link carries 99999999999, which is beyond the 32-bit range, to reach the number
    // parsing with an oversized value.
    const std::pair<uint8_t, const char*> seeds[] = {
        {0, "hello"}, {0, "!!shout"}, {0, "/name hi"}, {0, "/vs seti CXX-x 80"}, {0, "/vs filter"},
        {0, "/pos equip 1 outside 2 3"}, {0, "/pos title 1 2 3"}, {0, "/move 12,12"}, {0, "/debug monster a b"},
        {0, "/volume 80"}, {1, "@@InPutInteger(count)"}, {1, "@@(name)"}, {1, "@@Q12"}, {1, "@cmd"},
        {2, "@MOVETO t 3 4 1 name"}, {2, "@MOVETO t:99999999999,5"},
    };
    int index = 0;
    for (const auto& [entry, text] : seeds) {
        // The count form of the constructor keeps an entry byte of 0 as a real character. For the
        // same reason the file length comes from size(), not from a search for the closing NUL:
        // "hello" becomes six bytes.
        std::string bytes(1, char(entry));
        bytes += text;
        if (!WriteFile(dir / ("command-" + std::to_string(index++)), bytes.data(), bytes.size())) return false;
    }
    return true;
}

// The action service's bodies: selector byte (the target's entry order), then the body.
bool ActionBodySeeds(const fs::path& dir) {
    auto body = [](const CMsgBody& m) {
        // The id is 0 because it does not matter: the header that holds it is cut off below and
        // the selector byte takes its place.
        CBaseMessage message(0);
        m.Write(message);
        return std::string(reinterpret_cast<const char*>(message.GetData()) + CBaseMessage::kHeaderLength,
                           size_t(message.GetLength() - CBaseMessage::kHeaderLength));
    };
    // Two skills shared by the bodies below; the list, the addition and the conversion hold
    // copies, so both must be filled in before those are built.
    MagicInfo fire, joint;
    fire.m_btLevel = 3;
    fire.m_config.m_wMagicId = 1;
    joint.m_config.m_wMagicId = 101;
    joint.m_config.m_btJob = 1;
    CMSG_MS_MAGICS list;
    list.m_vecMagics = {fire, joint};
    CMSG_MS_ADDMAGIC add;
    add.m_magic = fire;
    CMSG_MS_DELMAGIC del;
    del.m_wSkillId = 1;
    CMSG_MS_CONVERTMAGIC convert;
    convert.m_wSkillId = 1;
    convert.m_nTargetList = 1;
    convert.m_wTargetKey = 2;
    // Encodes fire as the image that the conversion message carries, which is why it runs after
    // the level and the magic id are set.
    EncodeMagicImage(fire, convert.m_image);
    // The same list body is used under selectors 0 and 1, since two entries are fed with it.
    // Selectors 10 and 13 get eight raw bytes instead of a written message.
    const std::pair<uint8_t, std::string> seeds[] = {
        {0, body(list)}, {1, body(list)}, {2, body(add)}, {4, body(del)}, {6, body(convert)},
        {10, std::string(8, '\x01')}, {13, std::string(8, '\x00')},
    };
    int index = 0;
    for (const auto& [entry, bytes] : seeds) {
        // The selector is added by count, so that selector 0 stays in the data as a byte.
        const std::string data = std::string(1, char(entry)) + bytes;
        if (!WriteFile(dir / ("action-" + std::to_string(index++)), data.data(), data.size())) return false;
    }
    return true;
}

bool GameHandlerSeeds(const fs::path& dir) {
    CMSG_MS_LOGON logon;
    logon.m_nX = 10;
    logon.m_nY = 12;
    logon.m_feature.m_wValue7 = 0;
    CMSG_MS_CHANGEMAP change;
    change.m_nX = 20;
    change.m_nY = 21;
    change.m_strMapName = "demo";
    change.m_strMapId = "demo";
    CMSG_MS_SERVERCONFIG3 config;
    config.m_nSyncValue1 = 31;
    config.m_nSyncValue3 = 3;
    config.m_byFlag = 1;
    config.m_nValue4 = 600;
    CMSG_MS_INSAFEZONEFLAG zone;
    zone.m_byInSafeZone = 1;
    // Records are replayed in the order they are added. Each of the four sequences in this
    // function begins with the log-on, 1703010, so the later messages meet a scene that has
    // already been entered.
    std::vector<uint8_t> enter, switchMap;
    AddGameRecord(enter, 1703010, &logon);
    AddGameRecord(enter, 1703252, &config);
    AddGameRecord(enter, 1703051, &zone);
    // A null body gives a record of id and length 0 with nothing after it.
    AddGameRecord(enter, 1701016, nullptr);
    AddGameRecord(switchMap, 1703010, &logon);
    AddGameRecord(switchMap, 1703069, nullptr);
    // One change-map body goes out under two ids, and a second log-on follows, so the scene is
    // entered twice within one input.
    AddGameRecord(switchMap, 1703070, &change);
    AddGameRecord(switchMap, 1703011, &change);
    AddGameRecord(switchMap, 1703010, &logon);
    // The player's configuration, titles, credit, bonus, the second server
    // configuration, a scripted window and the hero's lights.
    CMSG_MS_PLAYERCONFIG player;
    player.m_byResult = 0xFF;
    player.m_byShowFashion = 1;
    CMSG_MS_MYTITLES titles;
    titles.m_vecTitles = {{3, 1}, {7, 2}};
    CMSG_MS_UNIVERSAL credit;
    credit.m_vecI64 = {500};
    CMSG_MS_SERVERCONFIG2 config2;
    config2.m_bySwitch4 = 1;
    config2.m_wValue1 = 10;
    CMSG_MS_ADJUST_BONUS bonus;
    bonus.m_nPoints = 3;
    CMSG_MS_HEROLOG hero;
    hero.m_nX = 11;
    hero.m_nY = 12;
    // The fields of this window are written by hand, without a CMsgBody type, so AddGameRecord
    // cannot take it; its record is put together further down.
    CBaseMessage window(1703269);
    window.WriteString(std::string("主界面"));
    window.WriteInt32(-1);
    window.WriteString(std::string());
    std::vector<uint8_t> settings;
    AddGameRecord(settings, 1703010, &logon);
    AddGameRecord(settings, 1703053, &player);
    AddGameRecord(settings, 1703038, &titles);
    AddGameRecord(settings, 1703042, &credit);
    AddGameRecord(settings, 1703251, &config2);
    AddGameRecord(settings, 1703182, &bonus);
    // The same hero body is sent under two ids, one right after the other.
    AddGameRecord(settings, 1703194, &hero);
    AddGameRecord(settings, 1703193, &hero);
    // Repeats the layout of AddGameRecord by hand: four id bytes from the lowest up, two length
    // bytes, then the body without its header. The two places must change together.
    const int32_t windowLength = window.GetLength() - CBaseMessage::kHeaderLength;
    for (int i = 0; i < 4; ++i) settings.push_back(uint8_t(uint32_t(window.GetId()) >> (8 * i)));
    settings.push_back(uint8_t(windowLength));
    settings.push_back(uint8_t(windowLength >> 8));
    settings.insert(settings.end(), window.GetData() + CBaseMessage::kHeaderLength, window.GetData() + window.GetLength());
    // The server's effect, progress-bar and script-to-client messages after the log-on.
    CMSG_MS_SHOW_EFFECT focus;
    focus.m_nObjectId = 1;
    CMSG_MS_PLAY_EFFECT oneOff;
    oneOff.m_nValue = 1;
    oneOff.m_anValues = {0, 1, 5, 100, 0, 0, 0, 0};
    CMSG_MS_PLAY_WINDOW_EFFECT windowEffect;
    windowEffect.m_nValue1 = 2;
    windowEffect.m_nValue2 = 7;
    windowEffect.m_nValue9 = 2;
    CMSG_MS_UNIVERSAL bar;
    bar.m_vecU64 = {1};
    bar.m_vecI64 = {1};
    bar.m_vecI32 = {5};
    std::vector<uint8_t> scripted;
    AddGameRecord(scripted, 1703010, &logon);
    AddGameRecord(scripted, 1703278, &focus);
    AddGameRecord(scripted, 1703279, &oneOff);
    AddGameRecord(scripted, 1703282, &windowEffect);
    AddGameRecord(scripted, 1703284, &bar);
    // The first number of the body selects the script command and the string is its argument; some
    // commands are sent with no text.
    const std::pair<int32_t, const char*> kinds[] = {
        {3, "{\"sec\":5,\"dec\":\"采集\",\"showAll\":true}"}, {9, "1"}, {15, "hero"}, {24, ""}, {25, ""},
        {41, ""}, {107, "2"}, {150, "5"}, {200, ""}};
    for (const auto& [kind, text] : kinds) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI32 = {kind};
        body.m_vecStrings = {text};
        // Command 200 also gets the 64-bit lists. The comma joins both assignments into the one
        // statement under the if.
        if (kind == 200) body.m_vecI64 = {1, 1000, 3000}, body.m_vecU64 = {1};
        AddGameRecord(scripted, 1703290, &body);
    }
    // Seven records that differ in the second number alone; the other four numbers stay the same.
    for (int32_t code : {1, 2, 3, 5, 8, 16, 2021}) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI32 = {1, code, 1, 100, 50};
        AddGameRecord(scripted, 1703328, &body);
    }
    // The four files are written in turn, and a failure leaves the remaining ones out.
    return WriteFile(dir / "enter-world", enter.data(), enter.size()) &&
           WriteFile(dir / "switch-map", switchMap.data(), switchMap.size()) &&
           WriteFile(dir / "player-settings", settings.data(), settings.size()) &&
           WriteFile(dir / "script-messages", scripted.data(), scripted.size());
}

// Rich texts as chat and dialogs send them: byte 0 the switches, byte 1 the
// width / 2, then the markup (the fuzz target's input layout).
std::string RichSeed(uint8_t switches, uint8_t halfWidth, const std::string& markup) {
    // The single characters are added as such, so a switches byte of 0 stays in the seed. The
    // width byte is halved: 60 stands for a width of 120, which lets one byte reach 510.
    return std::string(1, static_cast<char>(switches)) + static_cast<char>(halfWidth) + markup;
}

// Built once, on the first call, and then shared by RichSeeds and by the RichTextSeeds function
// that other code calls.
const std::vector<std::string>& RichTexts() {
    static const std::vector<std::string> texts = {
        RichSeed(0x00, 60, "<font color=\"#ff0000\" bgcolor=\"#00ff00\">红色</font> and <a href=\"event:npc/1\">链接</a>"),
        RichSeed(0x03, 64, "[color=#ffff00]UBB[/color] [url=event:map/2]map[/url] [b]bold[/b] [img]ui://x/y[/img]"),
        RichSeed(0x15, 48, "<p>line</p><br/><img src=\"ui://pkg/img\" width=\"16\" height=\"16\"/>tip|hover\nnext"),
        RichSeed(0x20, 80, "<select value=\"b\"><option value=\"a\">A</option><option>B</option></select>"
                           "<input type=\"password\"/><progress max=\"10\" value=\"3\"/><object src=\"ui://o\"/>"),
        RichSeed(0x06, 32, "中文混合English`text 一二三四五六七八九十 abcdefghijklmnopqrstuvwxyz"),
    };
    return texts;
}

bool RichSeeds(const fs::path& dir) {
    int n = 0;
    for (const std::string& text : RichTexts()) {
        if (!WriteFile(dir / ("rich-" + std::to_string(n++)), text.data(), text.size())) return false;
    }
    return true;
}

// A UI package whose branch and high-resolution ids name items it does not
// have, on an image, a movie clip and both, all children of one component: the
// fuzz target builds the component with branch "en" at content scale level 1.
std::vector<uint8_t> FuiVariantSeedBytes() {
    fuipack::Package p;
    p.id = "seed0001";
    p.name = "Seed";
    p.branches = {"en"};
    // Fills the fields that the items have in common; type, id and name vary. The atlas, the
    // branch ids and the data are set afterwards on the returned copy.
    auto item = [](int type, const std::string& id, const std::string& name) {
        fuipack::Item it;
        it.type = type;
        it.id = id;
        it.name = name;
        it.width = 10;
        it.height = 10;
        return it;
    };
    fuipack::Item atlas = item(4, "a0", "");
    atlas.file = "atlas0.png";
    fuipack::Item branchless = item(0, "b0", "branchless");
    // No item has the id "gone", so looking up the variant finds nothing. The same dangling id is
    // used on the low-resolution image and on both clips.
    branchless.branchIds = {"gone"};
    fuipack::Item lowres = item(0, "h0", "lowres");
    lowres.highResIds = {"gone"};
    fuipack::Item clip = item(1, "m0", "clip");
    // The clip's single frame shows sprite b0. The call takes the package's own string table, as
    // writeComponent does further down, so both run before writePackage packs the whole.
    clip.data = fuipack::writeMovieClip(p.strings, 100, false, 0, {{0, 0, 10, 10, 0, "b0"}});
    clip.branchIds = {"gone"};
    fuipack::Item clip2 = item(1, "m1", "clip2");
    // Same frames as the first clip; the difference is that the missing item is named as a
    // high-resolution variant, not as a branch.
    clip2.data = clip.data;
    clip2.highResIds = {"gone"};
    fuipack::Component holder;
    holder.width = 100;
    holder.height = 40;
    int x = 0;
    // The kind repeats the type of the item behind src, 0 for the images and 1 for the clips, and
    // src must be an id in p.items.
    for (const auto& [kind, src] : {std::pair{0, "b0"}, std::pair{0, "h0"}, std::pair{1, "m0"}, std::pair{1, "m1"}}) {
        fuipack::Child child;
        child.kind = kind;
        child.src = src;
        child.id = std::string("n_") + src;
        child.name = src;
        child.x = x;
        // The children stand at x 0, 12, 24 and 36. Each is 10 wide, so they do not overlap and
        // the last ends at 46, inside the holder's 100.
        x += 12;
        holder.children.push_back(child);
    }
    fuipack::Item com = item(3, "c0", "holder");
    com.objectKind = 9;
    com.data = fuipack::writeComponent(p.strings, holder);
    // The list takes copies, so it is filled after the last change to any item.
    p.items = {atlas, branchless, lowres, clip, clip2, com};
    // Both images use the same 10 by 10 area of atlas a0, so a single atlas item is enough.
    p.sprites = {{"b0", "a0", 0, 0, 10, 10}, {"h0", "a0", 0, 0, 10, 10}};
    return fuipack::writePackage(p);
}

// A libFuzzer dictionary with one quoted token per line; a quote inside a token needs a backslash,
// hence the triple escapes. WriteFuzzSeeds leaves off the closing NUL when it writes this.
const char kRichDict[] =
    "\"<font \"\n\"</font>\"\n\"<a href=\"\n\"</a>\"\n\"<br/>\"\n\"<p>\"\n\"<img src=\"\n\"<input \"\n"
    "\"<select>\"\n\"<option value=\"\n\"<object \"\n\"<progress \"\n\" color=\\\"#\"\n\" size=\\\"\"\n"
    "\" bgcolor=\"\n\" autocolor=\"\n\"[url=\"\n\"[color=\"\n\"[img]\"\n\"&amp;\"\n\"|\"\n\"`\"\n";

// A protection settings file with every element and attribute the reader knows.
const char kProtectionSeed[] =
    "<Setting>\n<ItemAttributeTypeName><Attribute type=\"514\" name=\"HP\"/></ItemAttributeTypeName>\n"
    "<Protection><HP item=\"a\" bundle=\"b\" itemBind=\"c\" bundleBind=\"d\" dozen=\"e\" dozenBind=\"f\"/>\n"
    "<MP item=\"m\"/><Special item=\"s\"/>\n"
    "<Reel item=\"r\" returnCity=\"true\" randomFly=\"1\" returnTo=\"SBQ\"/></Protection>\n"
    "<PushHotKeys><Item name=\"a\"/></PushHotKeys><NotPushHotKeys><Item name=\"r\"/></NotPushHotKeys>\n"
    "<QuickCmds><Cmd name=\"n\" cmd=\"@c\"/></QuickCmds>\n</Setting>\n";

// An effect file with every stage type, levels, flights, poison and cylinders.
const char kEffectsSeed[] =
    "<Effects>\n"
    "<Effect id=\"11\" desc=\"d\" fly_auto=\"true\" poison=\"true\">\n"
    " <Config type=\"start\" pkg=\"fx\" start=\"1\" frame=\"2\" ftime=\"50\" poison1_start=\"9\" level=\"1,3\"/>\n"
    " <Config type=\"fly\" pkg=\"fx\" frame=\"1\" ftime=\"40\" speed=\"40\" dir=\"16\"/>\n"
    " <Config type=\"fly1\" pkg=\"fx\" frame=\"1\" ftime=\"40\" no_target=\"true\"/>\n"
    " <Config type=\"fire\" pkg=\"fx\" frame=\"3\" ftime=\"60\" dir=\"8\" rand=\"3\"/>\n"
    " <Config type=\"target_hit\" frame=\"2\" ftime=\"60\" loop=\"2\" stop=\"1\"/>\n"
    "</Effect>\n"
    "<Effect id=\"12\" screen=\"5\"><Config type=\"status\" frame=\"4\" ftime=\"90\"/>"
    "<Config type=\"status_struck\" frame=\"2\" ftime=\"90\"/></Effect>\n"
    "<Effect id=\"2003\"><Config type=\"event\" frame=\"2\" ftime=\"120\" scale=\"2\" alpha=\"0.5\" cond=\"move\"/>"
    "<Config type=\"buff\" frame=\"2\" ftime=\"120\" cylinder=\"3\"/></Effect>\n"
    "</Effects>\n";

// Besides element and attribute starts, a few whole attribute values are listed with their quotes,
// so that a mutation can swap one stage type for another.
const char kEffectsDict[] =
    "\"<Effects>\"\n\"<Effect \"\n\"<Config \"\n\"/>\"\n\" id=\"\n\" type=\"\n\" level=\"\n\" frame=\"\n"
    "\" start=\"\n\" skip=\"\n\" ftime=\"\n\" loop=\"\n\" cylinder=\"\n\" dir=\"\n\" speed=\"\n"
    "\" rand=\"\n\" screen=\"\n\" fly_auto=\"\n\" poison=\"\n\" no_target=\"\n\"\\\"fly\\\"\"\n"
    "\"\\\"status_struck\\\"\"\n\"\\\"event\\\"\"\n";

// Look files: Equip.xml, a NUL, EquipOther.xml (the second adds to the first).
std::vector<std::string> EquipTexts() {
    // Covers a type in two spellings of case, one look per sex, two configs of the same type in
    // item 3, a negative id, and a repeated id 2 without content.
    const std::string first =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>"
        "<Item id=\"1\"><Config type=\"outside\" pkg=\"hum2\" start=\"0\" frame=\"8\" ftime=\"100\" sex=\"0\"/>"
        "<Config type=\"Outside\" pkg=\"hum2\" start=\"600\" sex=\"1\" hide_hair=\"true\"/>"
        "<Config type=\"outside_effect\" pkg=\"fx\" blend=\"1\" ofx=\"2\" ofy=\"-3\"/></Item>"
        "<Item id=\"2\"><Config type=\"inside\" pkg=\"stateitem\" ofx1=\"1\" ofy1=\"1\" show_helmet=\"1\"/>"
        "<Config type=\"inside_effect\" pkg=\"fx\" frame=\"4\" ftime=\"90\"/>"
        "<Config type=\"icon_effect\" pkg=\"fx\" hide_bag_icon_effect=\"true\"/></Item>"
        "<Item id=\"3\"><Config type=\"outside\" pkg=\"a\"/><Config type=\"outside\" pkg=\"b\"/></Item>"
        "<Item id=\"-1\"/><Item id=\"2\"/></Settings>";
    // Items 1 and 2 exist in the first text as well, while item 9 is new, so both extending an
    // entry and adding one are reached.
    const std::string second =
        "<Settings><Item id=\"1\"><Config type=\"inside\" pkg=\"x\" hide_weapon=\"true\" hide_role=\"1\"/></Item>"
        "<Item id=\"2\"><Config type=\"inside\" pkg=\"y\"/></Item>"
        "<Item id=\"9\"><Config type=\"outside\" pkg=\"z\" sex=\"2\"/></Item></Settings>";
    // The NUL has to be made as a one-character string; appending the literal "\0" would add
    // nothing. The first input has no NUL, and thus no second file.
    return {first, first + std::string(1, '\0') + second};
}

bool EquipSeeds(const fs::path& dir) {
    std::error_code ec;
    // Creates its own folder because WriteFuzzSeeds does not list it. The error_code form reports
    // a failure without throwing, and a folder that exists already is not an error.
    fs::create_directories(dir, ec);
    if (ec) return false;
    int n = 0;
    for (const std::string& text : EquipTexts())
        if (!WriteFile(dir / ("equip-" + std::to_string(n++)), text.data(), text.size())) return false;
    return true;
}

// The last token is the NUL byte, with which a mutation can split the input into two files at a
// new place.
const char kEquipDict[] =
    "\"<Settings>\"\n\"</Settings>\"\n\"<Item id=\\\"\"\n\"</Item>\"\n\"<Config \"\n\" type=\\\"\"\n"
    "\"outside\"\n\"inside\"\n\"outside_effect\"\n\"inside_effect\"\n\"icon_effect\"\n\" sex=\\\"\"\n"
    "\" pkg=\\\"\"\n\" start=\\\"\"\n\" frame=\\\"\"\n\" ftime=\\\"\"\n\" blend=\\\"\"\n\" ofx=\\\"\"\n"
    "\" ofy1=\\\"\"\n\" hide_hair=\\\"\"\n\" hide_weapon=\\\"\"\n\" show_helmet=\\\"\"\n\"true\"\n\"\\x00\"\n";

// Marker files: the first file, a NUL, the second file (read in that order).
std::vector<std::string> MarkerTexts() {
    // The entries range from fully described to nearly bare: Config 4 has just an id and a visible
    // value, and marker m1 gives no position.
    const std::string first =
        "<Markers><Marker id=\"demo\">"
        "<Config id=\"1\" icon=\"3\" icon_scale=\"0.5\" name=\"Gate\" x=\"20\" y=\"15\" show_type=\"-1\" "
        "color=\"250\" visible=\"1\"/>"
        "<Config id=\"2\" name=\"Shop\" x=\"8\" y=\"30\"/><Config id=\"4\" visible=\"0\"/></Marker>"
        "<Marker id=\"m1\"><Config id=\"5\" name=\"Far\" show_type=\"1\"/></Marker></Markers>";
    // Config 2 of the demo marker appears again with a new name and x but without y, so the two
    // files disagree on one entry and leave a gap in it.
    const std::string second = "<Markers><Marker id=\"demo\"><Config id=\"2\" name=\"Smith\" x=\"9\"/></Marker></Markers>";
    // The inputs are the first file alone, both files, and an empty first file followed by the
    // second.
    return {first, first + std::string(1, '\0') + second, std::string(1, '\0') + second};
}

bool MarkerSeeds(const fs::path& dir) {
    int n = 0;
    for (const std::string& text : MarkerTexts())
        if (!WriteFile(dir / ("markers-" + std::to_string(n++)), text.data(), text.size())) return false;
    return true;
}

const char kMarkerDict[] =
    "\"<Markers>\"\n\"</Markers>\"\n\"<Marker id=\\\"\"\n\"</Marker>\"\n\"<Config \"\n\" icon=\\\"\"\n"
    "\" icon_scale=\\\"\"\n\" name=\\\"\"\n\" show_type=\\\"\"\n\" color=\\\"\"\n\" visible=\\\"\"\n\"\\x00\"\n";

// Game markup lines: switches byte (bit 0 script form, bits 1-2 link row),
// then the markup of a chat line, a notice or a dialog text.
std::vector<std::string> MarkupTexts() {
    // The switches split up as bit 0 and (switches >> 1) & 3. So 0x04 is the plain form with link
    // row 2, 0x01 the script form with row 0, and 0x07 the script form with row 3.
    const auto seed = [](uint8_t switches, const std::string& markup) { return std::string(1, char(switches)) + markup; };
    return {
        seed(0x04, "<[世界]|251><剑客|250:0:-1:1:250>: 出售 <屠龙宝刀/I0> 和 <倚天剑/I3> <密我/S剑客>\\<在线|7:0:0>"),
        seed(0x02, "<Sword/I2> <Tom/STom> {brace} a > b <x|5:7:1:0:0:9> <y|5:7:5>"),
        seed(0x01, "<Buy{color=5}/@buy>\\<Hi/autocolor=1,2,250>\r\n<color=clred  red> <Go/scolor=300> a/b/c"),
        seed(0x07, "<名字/S名字><item/I 4><{x}/@cmd 1 2><a|b|c>Hi<img src='ui://Emoji/88'/>"),
        // Tip, item-description and button texts, and emoji tags.
        seed(0x00, "abc12#def^-^<Sword>#<img src='ui://Emoji/88'/>1234#x^^剑250/Now\\-\\a300/b"),
        seed(0x01, "[:88][:COOL]x[/:am]<b>[:hxiu a=1]^12#-#/-"),
    };
}

bool MarkupSeeds(const fs::path& dir) {
    int n = 0;
    for (const std::string& text : MarkupTexts())
        if (!WriteFile(dir / ("markup-" + std::to_string(n++)), text.data(), text.size())) return false;
    return true;
}

// The single-character tokens are the separators of the markup. The backslash is escaped twice,
// once for C++ and once for the dictionary, and the line break is given as its two bytes.
const char kMarkupDict[] =
    "\"<\"\n\">\"\n\"{\"\n\"}\"\n\"\\\\\"\n\"|\"\n\":\"\n\"/\"\n\"=\"\n\"/I\"\n\"/S\"\n\"/@\"\n"
    "\"/color=\"\n\"/scolor=\"\n\"/fcolor=\"\n\"/autocolor=\"\n\"color=clred \"\n\"{color=\"\n"
    "\":0:-1:1:\"\n\":7:0\"\n\":7:1\"\n\"img src='ui://Emoji/\"\n\"'/\"\n\"\\x0d\\x0a\"\n"
    "\"#\"\n\"^\"\n\"-\"\n\"250\"\n\"[:88]\"\n\"[:cool]\"\n";

// Item tables written by the item-table writer: the demo's twelve templates, a
// row with marked and numbered attribute types, and ids at both ends.
bool ItemTableSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    // Goes through the forms of an attribute type: a name marked with an exclamation mark, names
    // ending in a number with and without an underscore before it, and a text that starts with
    // digits.
    itemtables::ItemDesc odd;
    odd.id = 5000;
    odd.name = "odd";
    odd.attrs = {{"!EIAT_MAGIC", 5, 0}, {"EIAT_ZODIAC_3", 1, 0}, {"EIAT_BIND2", 1, 0}, {"12abc", 1, 2}};
    // Nothing but the name is set, so the row shows how the defaults of ItemDesc are written and
    // read back.
    itemtables::ItemDesc zero;
    zero.name = "zero";
    const std::vector<std::vector<itemtables::ItemDesc>> tables = {itemtables::DemoItems(), {odd, zero}};
    int n = 0;
    for (const auto& items : tables) {
        std::string bytes, error;
        // The detailed error text stays in this function; the caller learns of the failure through
        // the false result and reports it in general words.
        if (!itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, bytes, &error)) return false;
        if (!WriteFile(dir / ("items-" + std::to_string(n++) + ".xlsx"), bytes.data(), bytes.size())) return false;
    }
    return true;
}

// Item-message records: kind (bits 0-6 mod 7: 0 add, 1 bag list, 2 storage
// list, 3 hero-bag list, 4 count change, 5 ground item, 6 deletions; bit 7 a
// variant: prune after a ground item, hero deletions), u16 length, body.
void ItemRecord(Bytes& out, uint8_t kind, const CMsgBody& body) {
    CBTArray s;
    body.Write(s);
    // The length is split into two bytes, low byte first: 300 becomes 2C 01. Two bytes allow
    // bodies of up to 65535 bytes, where ActorRecord stops at 255.
    const uint32_t n = static_cast<uint32_t>(s.GetLength());
    out.push_back(kind);
    out.push_back(static_cast<uint8_t>(n & 0xFF));
    out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    out.insert(out.end(), s.GetData(), s.GetData() + s.GetLength());
}

// A demo item (template ids 100..) with its guid, count and asked cell.
CGameItem SeedItem(int32_t templateId, uint64_t guid, int32_t count, uint8_t slot) {
    CGameItem item;
    item.m_data.m_nTemplateId = templateId;
    item.m_data.m_nGuid = guid;
    item.m_data.m_nCount = count;
    item.m_bySlot = slot;
    return item;
}

bool ItemMessageSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    CMSG_MS_ITEMS bagList;
    bagList.m_bySort = 1;
    // Items 1 and 3 both ask for cell 10, so the bag has to settle a conflict over one cell.
    bagList.m_vecItems = {SeedItem(100, 1, 1, 10), SeedItem(104, 2, 5, 0), SeedItem(102, 3, 1, 10)};
    CMSG_MS_ITEMS storageList;
    storageList.m_vecItems = {SeedItem(101, 4, 1, 60), SeedItem(103, 5, 1, 140)};
    CMSG_MS_ITEMS heroList;
    // Two items of the same template with different guids, which must be kept apart by guid.
    heroList.m_vecItems = {SeedItem(100, 6, 1, 3), SeedItem(100, 7, 1, 45)};
    CMSG_MS_ADDITEM add;
    add.m_byNotice = 1;
    add.m_item = SeedItem(105, 8, 3, 2);
    CMSG_MS_COUNTERITEMCHANGE count;
    count.m_nNotice = 1;
    count.m_nCount = 9;
    // Matches the guid 2 of the stack in the bag list, whose count is 5 there, so the record
    // changes an item that is present.
    count.m_nItemId = 2;
    count.m_strItemName = "\xbd\xf0";
    CMSG_MS_ITEMSHOW show;
    show.m_nId = 9;
    show.m_nValue1 = 301;
    show.m_nValue2 = 299;
    show.m_dwValue6 = 255;
    show.m_strName = "gold\\x1000";
    show.m_nValue8 = 60000;
    show.m_byFlag1 = 1;
    CMSG_MS_DELITEMLIST del;
    DelItemEntry entry;
    // Refers to guid 1 of the bag list.
    entry.m_nItemId = 1;
    del.m_vecItems = {entry};
    Bytes bytes = {1};
    // The three lists come first, because the count change and the deletion refer to guids that
    // the bag list brings in.
    ItemRecord(bytes, 1, bagList);
    ItemRecord(bytes, 2, storageList);
    ItemRecord(bytes, 3, heroList);
    ItemRecord(bytes, 0, add);
    ItemRecord(bytes, 4, count);
    ItemRecord(bytes, 5, show);
    // Repeats the ground item with the variant bit: 5 | 0x80 is 0x85, whose low seven bits still
    // give kind 5, now followed by pruning.
    ItemRecord(bytes, 5 | 0x80, show);
    ItemRecord(bytes, 6, del);
    return WriteFile(dir / "containers", bytes.data(), bytes.size());
}

// Texts of an attribute type cell.
std::vector<std::string> AttrTexts() {
    // Numbered names with and without an underscore before the digits, names that may not be
    // known, and plain signed numbers, one of them with a letter after it.
    return {"EIAT_ZODIAC_3", "EIAT_SKILL_POWER12", "EIAT_DURA_2", "FOO7", "EIAT_YAV_Value3", "-12", "+7x",
            "EIAT_RESTRICT3", "EIAT_NONE", "EIAT_XXX", ""};
}

bool AttrSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    int n = 0;
    for (const std::string& text : AttrTexts())
        if (!WriteFile(dir / ("attr-" + std::to_string(n++)), text.data(), text.size())) return false;
    return true;
}

}  // namespace

// The builders above are local to this translation unit, so these functions are how other code
// gets the very same seeds. They return copies that the caller may change freely.
std::vector<std::string> RichTextSeeds() { return RichTexts(); }
std::vector<uint8_t> FuiVariantSeed() { return FuiVariantSeedBytes(); }
std::vector<std::string> MarkerSeedTexts() { return MarkerTexts(); }
std::vector<std::string> MarkupSeedTexts() { return MarkupTexts(); }

// Chat lines: switches, sender length (0xFF "系统"), sender, text.
bool ChatLineSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    // Both head bytes are built by count, so a value of 0 is kept as a byte in the seed.
    auto seed = [](uint8_t flags, uint8_t senderLength, const std::string& rest) {
        return std::string(1, static_cast<char>(flags)) + std::string(1, static_cast<char>(senderLength)) + rest;
    };
    // The sender length counts bytes, not characters: the first sender has three characters of
    // three UTF-8 bytes each, which makes 9, and the text follows directly. With 0xFF no sender
    // bytes are present, and 4 covers "[GM]".
    const std::vector<std::string> seeds = {
        seed(0x00, 9, "演示者你好"),
        seed(0x02, 0xFF, "获得金币<物品/1>"),
        seed(0x18, 0, "〖提示〗已退出隐身模式"),
        seed(0x20, 4, "[GM]<a href='x'>\"&</a>{$12}"),
    };
    int n = 0;
    for (const std::string& bytes : seeds)
        if (!WriteFile(dir / ("chat-" + std::to_string(n++)), bytes.data(), bytes.size())) return false;
    return true;
}

// User-button message bodies: each command word, a removal and an entry
// without strings.
bool UserButtonSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    // The entries are taken by value and moved into the message. The header is dropped at the end,
    // so the id given to CBaseMessage does not reach the seed.
    auto body = [](int32_t op, std::vector<std::pair<int32_t, std::vector<std::string>>> entries) {
        CMSG_MS_USER_BUTTON m;
        m.m_nValue = op;
        m.m_vecButtons = std::move(entries);
        CBaseMessage full(1704003);
        m.Write(full);
        return Bytes(full.GetData() + CBaseMessage::kHeaderLength, full.GetData() + full.GetLength());
    };
    // The command words come in lower and in mixed case, with lists inside a string split by bars,
    // and two of the bodies contain an entry with no strings at all.
    const std::vector<Bytes> seeds = {
        body(1, {{0, {"addbutton", "0", "1", "1", "2", "3", "10", "20", "1", "250/Demo", "tip"}}}),
        body(3, {{0, {"AddButtonEx", "7||20|1", "0", "1|2|3", "", "", "", "", "-1|Buy", "12"}}}),
        body(1, {{0, {"setclientbuff", "0", "2", "5", "30", "buff", "5", "6", "", "3"}}, {0, {}}}),
        body(2, {{1, {"x"}}, {2, {}}}),
    };
    int n = 0;
    for (const Bytes& bytes : seeds)
        if (!WriteFile(dir / ("buttons-" + std::to_string(n++)), bytes.data(), bytes.size())) return false;
    return true;
}

// Custom script message texts: names and data of every JSON kind.
bool ScriptJsonSeeds(const fs::path& dir) {
    const char* const seeds[] = {
        R"({"block_name":"背包","fun_name":"Show","data":{"n":[1,2]}})",
        R"({"fun_name":"F","block_name":"B","data":[true,null,1.5e3,"x\u4e2d"]})",
        R"({"block_name":"B","fun_name":"F"})",
        R"({"block_name":"B","fun_name":"F","data":[[[[{"a":[]}]]]]})",
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    int n = 0;
    for (const char* seed : seeds)
        if (!WriteFile(dir / ("json-" + std::to_string(n++)), seed, std::strlen(seed))) return false;
    return true;
}

// The camp table: two camps of different element names, a repeated id, a
// colour past the palette and a non-numeric colour.
const char kCampSeed[] =
    "<Camps><Camp id=\"1\" name=\"天道盟\" desc=\"守护者\" color=\"251\"/>"
    "<Side id=\"2\" name=\"逆天阁\" color=\"505\"/><Camp id=\"1\" name=\"x\" color=\"y\"/></Camps>";
// The four game tables in one input, split at NUL bytes: skill names,
// statuses, titles and the titles that override them.
const char kGameTablesSeed[] =
    "{\"烈火剑法\":[{\"level\":1,\"name\":\"烈火\"},{\"level\":3,\"name\":\"烈火三\"}]}\0"
    "<Status><State id=\"7\" only=\"1\" icon_id=\"12\" name=\"中毒\" uiShow=\"false\">"
    "<Level value=\"1\" duration=\"3000\"><Attr type=\"AC\" value1=\"2\" value2=\"4\"/></Level>"
    "</State></Status>\0"
    "<Titles><Title id=\"5\" text=\"true\"><Show pkg_name=\"Title\" start=\"10\" count=\"4\" speed=\"100\"/>"
    "<ICON pkg_name=\"TitleIcon\" index=\"3\"/></Title></Titles>\0"
    "<Titles><Title id=\"5\"><iconlarge pkg_name=\"Big\" index=\"1\"/></Title></Titles>";
// A guild level table with every element and attribute the reader knows.
const char kGuildXmlSeed[] =
    "<Guild><Level id=\"1\"><Exp val=\"100\"/><Discount type=\"1\" val=\"95\"/><MaxMember val=\"50\"/>"
    "<Boss need=\"10\" count=\"1\" name=\"Boss\"/><Gain need=\"5\" point=\"2\" sec=\"60\"/>"
    "<Suppress damage=\"3\"/><Make exchangeShopID=\"30001\"/></Level><Level id=\"2\"/></Guild>";

// One reply per payment callback: selector byte, flags byte (succeeded, own
// tag, window open), then the body.
bool PayReplySeeds(const fs::path& dir) {
    // Selector 3 appears twice, with Msg as a string and as a number, so the reader meets both
    // types for the same key.
    const struct {
        char selector;
        const char* body;
    } replies[] = {
        {0, R"({"Code":1,"ConversionRatio":100,"ServerName":"演示区"})"},
        {1, R"({"Code":0,"Data":{"OrderId":"A1"}})"},
        {2, R"({"Code":1,"CodeUrl":"http://127.0.0.1/qr.png"})"},
        {3, R"({"Code":1,"CodeUrl":"https://127.0.0.1/pay","Msg":"ok"})"},
        {3, R"({"Code":2,"Msg":5})"},
    };
    int n = 0;
    for (const auto& r : replies) {
        // The braces matter: they make a string of two characters, the selector and the flags.
        // With parentheses the selector would be taken as a repeat count, and 3 would give three
        // bytes of value 1.
        const std::string bytes = std::string{r.selector, '\x01'} + r.body;
        if (!WriteFile(dir / ("pay-" + std::to_string(n++)), bytes.data(), bytes.size())) return false;
    }
    return true;
}

// Quests: a two-quest table, and the three quest messages as records of a
// kind byte (0 list, 1 removal, 2 update), a 16-bit little-endian length and
// the body.
const char kQuestTableSeed[] =
    "<Quests><Quest id=\"1\" name=\"送信\" type=\"0\" recev_npc=\"老王\" recev_npc_where=\"比奇\" "
    "finish_npc=\"老王\" finish_npc_where=\"比奇\"><Aim id=\"0\" type=\"1\" name=\"老王\" count=\"1\" "
    "url=\"@MOVETO 比奇 100 100|@MOVETO 比奇 1 1\" map_list=\"a b\"/><Awards type=\"1\" name=\"金币\" "
    "count=\"100\"/></Quest><Quest id=\"2\" type=\"1\" finish_npc=\"老李\" finish_npc_where=\"比奇\">"
    "<PreTask id=\"1\"/><Aim id=\"1\" type=\"2\" count=\"3\"/></Quest></Quests>";

void AddQuestSeedRecord(std::vector<uint8_t>& out, uint8_t kind, const CBaseMessage& m) {
    // The body length without the header; it is written low byte first in 16 bits, so 300 becomes
    // 2C 01.
    const int32_t length = m.GetLength() - CBaseMessage::kHeaderLength;
    out.push_back(kind);
    out.push_back(uint8_t(length & 0xFF));
    out.push_back(uint8_t((length >> 8) & 0xFF));
    out.insert(out.end(), m.GetData() + CBaseMessage::kHeaderLength, m.GetData() + m.GetLength());
}

// Takes the root and not a target folder, because the quest seeds go to two targets. Both folders
// must have been created before.
bool QuestSeeds(const fs::path& root) {
    if (!WriteFile(root / "fuzz_quest_table" / "quests-0", kQuestTableSeed, sizeof kQuestTableSeed - 1)) return false;
    std::vector<uint8_t> records;
    CBaseMessage list(1703264);
    // Only the quest list is written with varints. The update and the removal below use
    // fixed-width fields, so the mode is set on this message alone.
    list.SetMode(CBTArray::kModeVarint);
    list.WriteCount(2);
    // The ids 1 and 2 are those of kQuestTableSeed, and their number must agree with the count of
    // 2 written just before.
    for (int32_t id : {1, 2}) {
        list.WriteInt32(id);
        list.WriteInt32(2);
        list.WriteUInt8(1);
        list.WriteUInt32(0);
        // Announces the two numbers that follow it, 1 and 3. A further value needs a higher count
        // here.
        list.WriteCount(2);
        list.WriteInt32(1);
        list.WriteInt32(3);
    }
    list.SetMode(CBTArray::kModeFixed);
    AddQuestSeedRecord(records, 0, list);
    CBaseMessage update(1703266);
    update.WriteUInt8(9);
    // The size must match what the update reader expects, as the bytes go in as one raw block
    // without a length of their own.
    uint8_t raw[53] = {};
    raw[0] = 1;  // quest 1, state 0 (finished), counters zero
    update.WriteBytes(raw, sizeof raw);
    AddQuestSeedRecord(records, 2, update);
    // Quest 2 is removed last, after the list has introduced it and quest 1 has been updated, so
    // both messages refer to quests already listed.
    CBaseMessage removal(1703265);
    removal.WriteInt32(2);
    AddQuestSeedRecord(records, 1, removal);
    return WriteFile(root / "fuzz_quest_messages" / "messages-0", records.data(), records.size());
}

// The script-binding sequences (first byte 0xFE): a property set let go before its
// namespaces are used, and pixel transfers after a pixel store setting whose
// products pass 2^63 (a row length of 2^30 and a height of 2^30 + 1).
bool BindingsCallSeeds(const fs::path& dir) {
    // Low byte first. The cast to unsigned comes before the shift so that negative values are
    // split cleanly; 1 << 30 becomes 00 00 00 40.
    auto i32 = [](Bytes& b, int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    const std::string text = "material base\n{\n    name = first\n    technique t\n    {\n        pass p { blend = true }\n"
                             "    }\n}\nmaterial other { name = second }\n";
    int n = 0;
    // Three ids times three picks give properties-0 to properties-8. "base" and "t" name the
    // material and the technique of the text above.
    for (const std::string id : {"base", "t", ""}) {
        for (uint8_t pick : {0, 1, 6}) {
            // The head is five bytes: the marker 0xFE, 0 for the property sequence, the pick, the
            // length of the id, and a 0. The id and the material text follow without separators,
            // so the length byte alone tells where the id ends.
            Bytes b = {0xFE, 0, pick, uint8_t(id.size()), 0};
            b.insert(b.end(), id.begin(), id.end());
            b.insert(b.end(), text.begin(), text.end());
            if (!WriteFile(dir / ("properties-" + std::to_string(n++)), b.data(), b.size())) return false;
        }
    }
    struct Pixels {
        uint8_t setting;  // index: pack row length, skip rows, skip pixels, alignment, then the unpack four
        int32_t value, width, height;
        uint8_t format, type;  // indices: RGBA, RGB, alpha, ...; unsigned byte, float, ...
        int32_t count;
    };
    // In the first two rows RGBA as floats takes 16 bytes a pixel, so 2^30 times (2^30 + 1) times
    // 16 is 2^64 + 2^34, past 2^63. The fourth row pads its 9-byte rows of RGB to 16 under an
    // alignment of 8. The last needs 2 times 2 times 1 byte, exactly its count of 4.
    const Pixels pixels[] = {
        {0, 1 << 30, 1, (1 << 30) + 1, 0, 1, 16},
        {4, 1 << 30, 1, (1 << 30) + 1, 0, 1, 16},
        {1, 1 << 30, 2, 2, 0, 0, 16},
        {3, 8, 3, 3, 1, 0, 64},
        {7, 1, 2, 2, 2, 0, 4},
    };
    // Starts again at 0, as these files have a name prefix of their own.
    n = 0;
    for (const Pixels& p : pixels) {
        // The second byte, 1, selects the pixel sequence. With the setting, three 32-bit numbers,
        // format, type and count, each seed is 21 bytes long.
        Bytes b = {0xFE, 1, p.setting};
        i32(b, p.value);
        i32(b, p.width);
        i32(b, p.height);
        b.push_back(p.format);
        b.push_back(p.type);
        i32(b, p.count);
        if (!WriteFile(dir / ("pixels-" + std::to_string(n++)), b.data(), b.size())) return false;
    }
    return true;
}

bool WriteFuzzSeeds(const std::string& folder, std::string& error) {
    const fs::path root = folder;
    std::error_code ec;
    // These folders must exist before the chain below, since most of its steps write straight into
    // them. Targets missing here, such as fuzz_equip_config and fuzz_item_table, get their folder
    // from their own seed function.
    for (const char* target :
         {"fuzz_frame", "fuzz_zip", "fuzz_workbook", "fuzz_fnt", "fuzz_actor_messages", "fuzz_human_messages",
          "fuzz_richtext", "fuzz_effects_config", "fuzz_markers", "fuzz_game_markup", "fuzz_fui", "fuzz_game_handlers",
          "fuzz_server_config", "fuzz_commands", "fuzz_action_bodies", "fuzz_protection_settings", "fuzz_camp_xml",
          "fuzz_game_tables", "fuzz_guild_xml", "fuzz_pay_replies", "fuzz_quest_table", "fuzz_quest_messages",
          "fuzz_bindings_calls"}) {
        fs::create_directories(root / target, ec);
        if (ec) {
            // Names the full path, so the failing folder can be seen; the general message at the
            // end does not say which step failed.
            error = "cannot create " + (root / target).string();
            return false;
        }
    }
    // Kept in variables because the calls below need both data() and size() of the same string.
    const std::string zipDict = ZipDictionary(false), bookDict = ZipDictionary(true);
    const std::vector<uint8_t> fuiSeed = FuiVariantSeedBytes();
    // The steps run from left to right and stop at the first failure; files written by then stay
    // on disk. Dictionaries lie beside the folders, as libFuzzer reads the files of a corpus
    // folder as inputs. Literal seeds use sizeof minus one, which drops the closing NUL but keeps
    // the NULs inside kGameTablesSeed that separate its tables. Two functions share
    // fuzz_game_handlers, so their file names must differ.
    if (!FrameSeeds(root / "fuzz_frame") || !ZipSeeds(root / "fuzz_zip") || !WorkbookSeeds(root / "fuzz_workbook") ||
        !FntSeeds(root / "fuzz_fnt") || !ActorMessageSeeds(root / "fuzz_actor_messages") ||
        !HumanMessageSeeds(root / "fuzz_human_messages") || !GameHandlerSeeds(root / "fuzz_game_handlers") || !SocialHandlerSeeds(root / "fuzz_game_handlers") ||
        !RichSeeds(root / "fuzz_richtext") || !MarkerSeeds(root / "fuzz_markers") ||
        !WriteFile(root / "fuzz_richtext.dict", kRichDict, sizeof kRichDict - 1) ||
        !EquipSeeds(root / "fuzz_equip_config") ||
        !WriteFile(root / "fuzz_equip_config.dict", kEquipDict, sizeof kEquipDict - 1) ||
        !WriteFile(root / "fuzz_effects_config" / "effects-0", kEffectsSeed, sizeof kEffectsSeed - 1) ||
        !WriteFile(root / "fuzz_protection_settings" / "setting-0", kProtectionSeed, sizeof kProtectionSeed - 1) ||
        !WriteFile(root / "fuzz_camp_xml" / "camp-0", kCampSeed, sizeof kCampSeed - 1) ||
        !WriteFile(root / "fuzz_game_tables" / "tables-0", kGameTablesSeed, sizeof kGameTablesSeed - 1) ||
        !WriteFile(root / "fuzz_guild_xml" / "guild-0", kGuildXmlSeed, sizeof kGuildXmlSeed - 1) ||
        !PayReplySeeds(root / "fuzz_pay_replies") || !QuestSeeds(root) ||
        !WriteFile(root / "fuzz_effects_config.dict", kEffectsDict, sizeof kEffectsDict - 1) ||
        !WriteFile(root / "fuzz_markers.dict", kMarkerDict, sizeof kMarkerDict - 1) ||
        !MarkupSeeds(root / "fuzz_game_markup") ||
        !WriteFile(root / "fuzz_fui" / "variants-0", fuiSeed.data(), fuiSeed.size()) ||
        !WriteFile(root / "fuzz_game_markup.dict", kMarkupDict, sizeof kMarkupDict - 1) ||
        !WriteFile(root / "fuzz_zip.dict", zipDict.data(), zipDict.size()) ||
        !WriteFile(root / "fuzz_workbook.dict", bookDict.data(), bookDict.size()) ||
        !ItemTableSeeds(root / "fuzz_item_table") ||
        !WriteFile(root / "fuzz_item_table.dict", bookDict.data(), bookDict.size()) || !AttrSeeds(root / "fuzz_attr_code") ||
        !ItemMessageSeeds(root / "fuzz_item_messages") || !ServerConfigSeeds(root / "fuzz_server_config") ||
        !CommandSeeds(root / "fuzz_commands") || !ChatLineSeeds(root / "fuzz_chat_line") ||
        !ActionBodySeeds(root / "fuzz_action_bodies") ||
        !ScriptJsonSeeds(root / "fuzz_script_json") ||
        !UserButtonSeeds(root / "fuzz_user_buttons") || !DialogSeeds(root) ||
        !BindingsCallSeeds(root / "fuzz_bindings_calls") ||
        !WriteItemTipSeeds(folder)) {
        error = "writing the seeds into " + folder + " failed";
        return false;
    }
    return true;
}

std::vector<std::string> EquipSeedTexts() { return EquipTexts(); }

// Game-scene handler records: i32 id, u16 body length, body.
void AddGameRecord(std::vector<uint8_t>& out, int32_t id, const CMsgBody* body) {
    // The message serves to encode the body; its own header is left out and the id is written
    // again in front of the length.
    CBaseMessage message(id);
    // A null body leaves the message with its header alone, so the length becomes 0 and the record
    // is six bytes long.
    if (body != nullptr) body->Write(message);
    const int32_t length = message.GetLength() - CBaseMessage::kHeaderLength;
    // From the lowest byte up: 1703010 is 0x19FC62 and becomes 62 FC 19 00.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(id) >> (8 * i)));
    // Two bytes hold the length, so a body must stay below 65536 bytes for the reader to find the
    // next record.
    out.push_back(uint8_t(length));
    out.push_back(uint8_t(length >> 8));
    out.insert(out.end(), message.GetData() + CBaseMessage::kHeaderLength, message.GetData() + message.GetLength());
}
