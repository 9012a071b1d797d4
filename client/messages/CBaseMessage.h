#pragma once
// One network message: a byte stream whose first 12 bytes are the header
// (i32 message id, u64 object id, little-endian), followed by the body.
// Body classes derive from CMSG_CLIENT_BASE (client requests) or CMSG_MS_BASE
// (server messages) and append / take their fields with Write / Read.
#include <cstdint>
#include <new>

#include "messages/CBTArray.h"

class CBaseMessage : public CBTArray {
public:
    static constexpr int32_t kNoId = -9999999;
    static constexpr int32_t kHeaderLength = 12;

    CBaseMessage();
    explicit CBaseMessage(int32_t id);
    ~CBaseMessage() override;

    void Reset(bool release = false) override;
    void Assign(const void* bytes, int32_t length) override;
    void Attach(const void* bytes, int32_t length) override;

    int32_t GetId() const { return m_nMsgId; }
    uint64_t GetObjectId() const { return m_nObjectId; }
    void SetId(int32_t id);
    void SetObjectId(uint64_t id);
    void ParseHeader();
    // Copies id, object id and body of another stream; an empty one changes nothing.
    void CopyFrom(const CBTArray& other);

private:
    void WriteHeader();

    int32_t m_nMsgId = kNoId;
    uint64_t m_nObjectId = 0;
};


class ZRClientMessage : public CBaseMessage {
public:
    ZRClientMessage() = default;
    ZRClientMessage(int32_t id, int32_t frameTime);
    ZRClientMessage(int32_t status, int32_t frameTime, int32_t arrivalTime, int32_t id = kNoId);
    void CopyFrom(const ZRClientMessage& other);
    using CBaseMessage::CopyFrom;

    int32_t m_nStatus = 0;
    int32_t m_nFrameTime = 0;
    int32_t m_nArrivalTime = 0;
};

// Common interface of every body class, so one registry can hold both kinds.
class CMsgBody {
public:
    virtual ~CMsgBody() = default;
    virtual void Write(CBTArray& stream) const { (void)stream; }
    virtual void Read(CBTArray& stream) { (void)stream; }

    // Deleting a body of a class that a registry read on this thread reads
    // over keeps it, lists and texts with their storage, for the next such
    // read (ReadMessageBody); any other body is destroyed and freed.
    static void operator delete(CMsgBody* body, std::destroying_delete_t);
};

class CMSG_CLIENT_BASE : public CMsgBody {
public:
    ~CMSG_CLIENT_BASE() override = default;
};

class CMSG_MS_BASE : public CMsgBody {
public:
    ~CMSG_MS_BASE() override = default;
};
