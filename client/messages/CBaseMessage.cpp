/*
 * Keeps a message's id and object id twice, as members and as the first 12 bytes of the stream.
 * Construction and Reset write the header from the members, Assign and Attach parse the members
 * from loaded bytes, and the setters update both. Reading then resumes at the body.
 */
#include "messages/CBaseMessage.h"

#include <cstring>

#include "os/ByteOrder.h"

CBaseMessage::CBaseMessage() : CBaseMessage(kNoId) {}

CBaseMessage::CBaseMessage(int32_t id) : m_nMsgId(id) {
    SetHeaderLength(kHeaderLength);
    WriteHeader();
    SetReadPos(kHeaderLength);
}

CBaseMessage::~CBaseMessage() = default;

// Appends, so the stream must be empty here. Fixed mode makes the header 4 + 8 bytes whatever mode
// was set before, which is then restored.
void CBaseMessage::WriteHeader() {
    const uint8_t mode = GetMode();
    SetMode(kModeFixed);
    WriteInt32(m_nMsgId);
    WriteUInt64(m_nObjectId);
    SetMode(mode);
}

void CBaseMessage::SetId(int32_t id) {
    // Checked first, so a refused call leaves member and bytes in agreement.
    CheckWritable();
    m_nMsgId = id;
    if (GetLength() >= kHeaderLength) {
        uint8_t b[4];
        byteorder::StoreLe32(b, static_cast<uint32_t>(id));
        PatchBytes(0, b, 4);
    }
}

void CBaseMessage::SetObjectId(uint64_t id) {
    CheckWritable();
    m_nObjectId = id;
    if (GetLength() >= kHeaderLength) {
        uint8_t b[8];
        byteorder::StoreLe64(b, id);
        PatchBytes(4, b, 8);
    }
}

void CBaseMessage::ParseHeader() {
    const uint8_t mode = GetMode();
    SetMode(kModeFixed);
    SetReadPos(0);
    m_nMsgId = ReadInt32();
    m_nObjectId = ReadUInt64();
    SetMode(mode);
}

void CBaseMessage::Assign(const void* bytes, int32_t length) {
    CBTArray::Assign(bytes, length);
    ParseHeader();
}

void CBaseMessage::Attach(const void* bytes, int32_t length) {
    CBTArray::Attach(bytes, length);
    ParseHeader();
}

void CBaseMessage::CopyFrom(const CBTArray& other) {
    if (&other == this || other.GetLength() < 1) return;
    Assign(other.GetData(), other.GetLength());
}

void CBaseMessage::Reset(bool release) {
    // Picks up both ids from the bytes before they are cleared.
    ParseHeader();
    CBTArray::Reset(release);
    WriteHeader();
    SetReadPos(kHeaderLength);
}

ZRClientMessage::ZRClientMessage(int32_t id, int32_t frameTime) : CBaseMessage(id), m_nFrameTime(frameTime) {}

ZRClientMessage::ZRClientMessage(int32_t status, int32_t frameTime, int32_t arrivalTime, int32_t id)
    : CBaseMessage(id), m_nStatus(status), m_nFrameTime(frameTime), m_nArrivalTime(arrivalTime) {}

void ZRClientMessage::CopyFrom(const ZRClientMessage& other) {
    if (&other == this) return;
    // Not part of the stream, so copying the bytes would miss these.
    m_nStatus = other.m_nStatus;
    m_nFrameTime = other.m_nFrameTime;
    m_nArrivalTime = other.m_nArrivalTime;
    CBaseMessage::CopyFrom(other);
}
