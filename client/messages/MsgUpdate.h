#pragma once
// Bodies of the resource-server exchange (route 21): the three client requests
// and the four server replies. Always written and read in fixed mode.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"

class MessageRegistry;

class CMSG_CLIENT_US_PASSWORD : public CMSG_CLIENT_BASE {
public:
    std::string m_strPassword;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_UPDATE_PASSWORD : public CMSG_MS_BASE {
public:
    int32_t m_nCode = 0;  // 0 refused, 1 accepted, 2 redirect
    std::string m_strHost;
    uint16_t m_nPort = 0;
    std::string m_strPassword;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_CLIENT_US_LIST : public CMSG_CLIENT_BASE {
public:
    std::string m_strText;  // always empty
    uint32_t m_nListCrc = 0;
    uint32_t m_nSerial = 0;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_UPDATE_LIST_DATA : public CMSG_MS_BASE {
public:
    int32_t m_nCode = 0;
    std::string m_strText;
    uint32_t m_nValue = 0;
    uint32_t m_nTransferId = 0;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

struct FileRequestEntry {
    uint8_t kind = 0;
    std::string name;  // GB18030 on the wire
    uint32_t reserved = 0;
    uint32_t jobId = 0;
    int32_t index = 0;  // only when kind != 0
    int32_t reserved2 = 0;  // only when kind != 0
};

class CMSG_CLIENT_US_FILE_DATA : public CMSG_CLIENT_BASE {
public:
    std::vector<FileRequestEntry> m_vecEntries;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

struct FileReplyEntry {
    int32_t code = 0;  // 0 unavailable, 1 drop, 2 (and others) data follows
    uint32_t crc = 0;
    uint32_t jobId = 0;
    int64_t value = 0;
    int16_t width = 0, height = 0, x = 0, y = 0;  // only when code == 2
};

class CMSG_MS_UPDATE_FILE_DATA : public CMSG_MS_BASE {
public:
    // Smallest entry on the wire (code, crc, job id, value).
    static constexpr int32_t kMinEntryBytes = 20;
    std::vector<FileReplyEntry> m_vecEntries;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_UPDATE_DATA_STREAM : public CMSG_MS_BASE {
public:
    uint32_t m_nTransferId = 0;
    int32_t m_nValue = 0;
    uint8_t m_nLast = 0;
    std::vector<uint8_t> m_vecData;
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

void RegisterUpdateMessages(MessageRegistry& r);
