/*
 * Writes and reads the bodies of the resource-server exchange by hand and registers them under
 * their ids. Each Write and Read first creates a FixedMode guard, which switches the stream to
 * fixed mode and puts the old mode back at the end. Some fields exist only for certain codes or
 * kinds, so both sides test the value just sent or read before going on. Lists check their count
 * against the bytes left before memory is set aside.
 */
#include "messages/MsgUpdate.h"

#include "messages/MessageRegistry.h"

namespace {
// Every body of this exchange is fixed-mode, whatever the stream was set to.
struct FixedMode {
    // The old mode is saved in the initialiser list, before the body changes it. The guard must be
    // a named local, since a temporary would restore the mode at once.
    explicit FixedMode(CBTArray& s) : m_s(s), m_mode(s.IsVarint()) { m_s.SetMode(CBTArray::kModeFixed); }
    // Runs on early returns too, such as those in CMSG_MS_UPDATE_DATA_STREAM::Read.
    ~FixedMode() { m_s.SetMode(m_mode ? 1 : CBTArray::kModeFixed); }
    CBTArray& m_s;
    bool m_mode;
};
// The i32 count of an entry list: 0 for none, and 0 with the body consumed when
// the bytes left cannot hold that many entries of minEntryBytes each, so that
// nothing is sized by a hostile count.
size_t ReadEntryCount(CBTArray& s, int32_t minEntryBytes) {
    const int32_t count = s.ReadInt32();
    if (count <= 0) return 0;
    // Dividing avoids the overflow that count * minEntryBytes could cause. With 100 bytes left and
    // 20 per entry the limit is 5, so a count of 6 is refused. minEntryBytes must not be 0.
    if (count > s.Remaining() / minEntryBytes) {
        s.SetReadPos(s.GetLength());
        return 0;
    }
    return size_t(count);
}

}  // namespace

void CMSG_CLIENT_US_PASSWORD::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteString(m_strPassword);
}
void CMSG_CLIENT_US_PASSWORD::Read(CBTArray& s) {
    FixedMode f(s);
    s.ReadString(m_strPassword);
}

void CMSG_MS_UPDATE_PASSWORD::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteInt32(m_nCode);
    // Host, port and password are sent for code 2 only. With other codes the body ends after the
    // number, and Read leaves those three members as they were.
    if (m_nCode == 2) {
        s.WriteString(m_strHost);
        s.WriteUInt16(m_nPort);
        s.WriteString(m_strPassword);
    }
}
void CMSG_MS_UPDATE_PASSWORD::Read(CBTArray& s) {
    FixedMode f(s);
    m_nCode = s.ReadInt32();
    if (m_nCode == 2) {
        s.ReadString(m_strHost);
        m_nPort = s.ReadUInt16();
        s.ReadString(m_strPassword);
    }
}

void CMSG_CLIENT_US_LIST::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteString(m_strText);
    s.WriteUInt32(m_nListCrc);
    s.WriteUInt32(m_nSerial);
}
void CMSG_CLIENT_US_LIST::Read(CBTArray& s) {
    FixedMode f(s);
    s.ReadString(m_strText);
    m_nListCrc = s.ReadUInt32();
    m_nSerial = s.ReadUInt32();
}

void CMSG_MS_UPDATE_LIST_DATA::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteInt32(m_nCode);
    s.WriteString(m_strText);
    s.WriteUInt32(m_nValue);
    s.WriteUInt32(m_nTransferId);
}
void CMSG_MS_UPDATE_LIST_DATA::Read(CBTArray& s) {
    FixedMode f(s);
    m_nCode = s.ReadInt32();
    s.ReadString(m_strText);
    m_nValue = s.ReadUInt32();
    m_nTransferId = s.ReadUInt32();
}

void CMSG_CLIENT_US_FILE_DATA::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteInt32(int32_t(m_vecEntries.size()));
    for (const FileRequestEntry& e : m_vecEntries) {
        s.WriteUInt8(e.kind);
        s.WriteString(e.name);
        s.WriteUInt32(e.reserved);
        s.WriteUInt32(e.jobId);
        // The last two numbers are sent only for a nonzero kind. With an empty name an entry takes
        // 13 bytes for kind 0 and 21 otherwise.
        if (e.kind != 0) {
            s.WriteInt32(e.index);
            s.WriteInt32(e.reserved2);
        }
    }
}
void CMSG_CLIENT_US_FILE_DATA::Read(CBTArray& s) {
    FixedMode f(s);
    // Clearing before resizing makes each entry a fresh default, so index and reserved2 are 0 for
    // kind 0 and not left from an earlier read.
    m_vecEntries.clear();
    // An entry takes at least 13 bytes (kind, empty name, two words).
    m_vecEntries.resize(ReadEntryCount(s, 13));
    for (FileRequestEntry& e : m_vecEntries) {
        e.kind = s.ReadUInt8();
        s.ReadString(e.name);
        e.reserved = s.ReadUInt32();
        e.jobId = s.ReadUInt32();
        if (e.kind != 0) {
            e.index = s.ReadInt32();
            e.reserved2 = s.ReadInt32();
        }
    }
}

void CMSG_MS_UPDATE_FILE_DATA::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteInt32(int32_t(m_vecEntries.size()));
    for (const FileReplyEntry& e : m_vecEntries) {
        s.WriteInt32(e.code);
        s.WriteUInt32(e.crc);
        s.WriteUInt32(e.jobId);
        s.WriteInt64(e.value);
        // Code 2 adds four 16-bit values, so such an entry takes 28 bytes and others take 20. The
        // minimum of 20 is therefore the right divisor for the count check.
        if (e.code == 2) {
            s.WriteInt16(e.width);
            s.WriteInt16(e.height);
            s.WriteInt16(e.x);
            s.WriteInt16(e.y);
        }
    }
}
void CMSG_MS_UPDATE_FILE_DATA::Read(CBTArray& s) {
    FixedMode f(s);
    m_vecEntries.clear();
    m_vecEntries.resize(ReadEntryCount(s, kMinEntryBytes));
    for (FileReplyEntry& e : m_vecEntries) {
        e.code = s.ReadInt32();
        e.crc = s.ReadUInt32();
        e.jobId = s.ReadUInt32();
        e.value = s.ReadInt64();
        if (e.code == 2) {
            e.width = s.ReadInt16();
            e.height = s.ReadInt16();
            e.x = s.ReadInt16();
            e.y = s.ReadInt16();
        }
    }
}

void CMSG_MS_UPDATE_DATA_STREAM::Write(CBTArray& s) const {
    FixedMode f(s);
    s.WriteUInt32(m_nTransferId);
    s.WriteInt32(m_nValue);
    s.WriteUInt8(m_nLast);
    s.WriteInt32(int32_t(m_vecData.size()));
    if (!m_vecData.empty()) s.WriteBytes(m_vecData.data(), int32_t(m_vecData.size()));
}
void CMSG_MS_UPDATE_DATA_STREAM::Read(CBTArray& s) {
    FixedMode f(s);
    m_nTransferId = s.ReadUInt32();
    m_nValue = s.ReadInt32();
    m_nLast = s.ReadUInt8();
    // Done before the count is looked at, so both early returns leave an empty chunk and not the
    // previous data.
    m_vecData.clear();
    const int32_t count = s.ReadInt32();
    if (count <= 0) return;
    // Taken after the count was read. If 100 bytes are announced but cannot be supplied, reading
    // resumes just behind the count, whereas ReadEntryCount skips to the end.
    const int32_t pos = s.GetReadPos();
    const uint8_t* p = s.TakeBytes(count);
    if (p == nullptr) {
        s.SetReadPos(pos);  // a short chunk is taken as empty
        return;
    }
    // Copies the bytes, so the message does not depend on the stream's buffer afterwards.
    m_vecData.assign(p, p + count);
}

void RegisterUpdateMessages(MessageRegistry& r) {
    // Ids 2101001 to 2101003 are the client's requests and 2102001 to 2102004 the server's
    // replies. The class and the name text must be kept in step by hand.
    r.Add<CMSG_CLIENT_US_PASSWORD>(2101001, "CMSG_CLIENT_US_PASSWORD");
    r.Add<CMSG_CLIENT_US_LIST>(2101002, "CMSG_CLIENT_US_LIST");
    r.Add<CMSG_CLIENT_US_FILE_DATA>(2101003, "CMSG_CLIENT_US_FILE_DATA");
    r.Add<CMSG_MS_UPDATE_PASSWORD>(2102001, "CMSG_MS_UPDATE_PASSWORD");
    r.Add<CMSG_MS_UPDATE_LIST_DATA>(2102002, "CMSG_MS_UPDATE_LIST_DATA");
    r.Add<CMSG_MS_UPDATE_FILE_DATA>(2102003, "CMSG_MS_UPDATE_FILE_DATA");
    r.Add<CMSG_MS_UPDATE_DATA_STREAM>(2102004, "CMSG_MS_UPDATE_DATA_STREAM");
}
