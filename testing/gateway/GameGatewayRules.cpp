/*
 * Scripts the server side of a login and role-selection exchange, plus a minimal resource server,
 * by registering one handler per request number on a gateway. Each handler reads the request's
 * fields in wire order, consults or changes the shared state, and sends reply bodies built field
 * by field. The role and session handlers work on one state object and hold its mutex while they
 * use it, so a role created, deleted or restored by one request shows in the next list reply.
 * Names are GBK on the wire and UTF-8 in the state.
 */
#include "testing/gateway/GameGatewayRules.h"

#include <algorithm>

#include "core/ZRText.h"
#include "messages/CBTArray.h"
#include "messages/MsgUpdate.h"

namespace zrtest {

namespace {

// Body writer: little-endian fields, texts as i32 length and bytes.
struct Body {
    // Fields land here in call order, so the order of a chain is the wire layout.
    CBTArray s;
    Body& u8(uint8_t v) { s.WriteUInt8(v); return *this; }
    Body& u16(uint16_t v) { s.WriteUInt16(v); return *this; }
    Body& i32(int32_t v) { s.WriteInt32(v); return *this; }
    Body& u64(uint64_t v) { s.WriteUInt64(v); return *this; }
    // The length written is that of the GBK bytes, not of the UTF-8 text passed in.
    Body& text(const std::string& utf8) { s.WriteString(Utf8ToGbk(utf8)); return *this; }
    // Copies the buffer out, so the result outlives a temporary writer such as the ones built
    // inside the send calls.
    GatewayBytes bytes() const { return GatewayBytes(s.GetData(), s.GetData() + s.GetLength()); }
};

// Moves the message's read position past one text; handlers also call it just to skip a field they
// don't use.
std::string ReadName(CBaseMessage& m) {
    std::string gbk;
    m.ReadString(gbk);
    return GbkToUtf8(gbk);
}

template <class T>
GatewayBytes BytesOfBody(const T& body) {
    CBTArray s;
    body.Write(s);
    return GatewayBytes(s.GetData(), s.GetData() + s.GetLength());
}

}  // namespace

// An empty list gives only the count. By the layout above, a role whose name takes 4 GBK bytes
// adds 29 bytes: 25 of fixed fields and length, plus the name.
GatewayBytes GameRoleListBody(const std::vector<GameGatewayRole>& roles) {
    Body b;
    b.i32(int32_t(roles.size()));
    for (const GameGatewayRole& r : roles)
        b.u8(r.isDefault).text(r.name).i32(r.job).u8(0).u16(r.level).i32(r.sex).u8(r.frozen).u64(r.id);
    return b.bytes();
}

// These records are shorter than the role list's: they carry no default flag, frozen flag or id,
// and a 1 precedes the count.
GatewayBytes DeletedRoleListBody(const std::vector<GameGatewayRole>& roles) {
    Body b;
    b.i32(1).i32(int32_t(roles.size()));
    for (const GameGatewayRole& r : roles) b.text(r.name).i32(r.job).u8(0).u16(r.level).i32(r.sex);
    return b.bytes();
}

// The handlers hold their own shared pointers to the state, which keeps it alive after the caller
// lets go.
void InstallGameGatewayRules(ScriptedGateway& gateway, std::shared_ptr<GameGatewayState> state) {
    using R = GatewayRequest;
    using A = GatewayReply;
    // The iterator points into the shared list, so use it only under the lock and before that list
    // changes.
    auto find = [](std::vector<GameGatewayRole>& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(), [&](const GameGatewayRole& r) { return r.name == name; });
    };

    // Connect: the jobs that may be created and the session.
    gateway.on(501001, [state](R&, A& reply) {
        std::lock_guard<std::mutex> lock(state->mutex);
        reply.send(601001, Body().u8(state->allowedJobs[0]).u8(state->allowedJobs[1]).u8(state->allowedJobs[2]).bytes());
        reply.send(601019, Body().i32(state->session).u64(state->serverTime).bytes());
    });
    gateway.on(501003, [state](R&, A& reply) {
        std::lock_guard<std::mutex> lock(state->mutex);
        reply.send(601002, GameRoleListBody(state->roles));
    });
    // New role: account, name, 9000, job, sex.
    gateway.on(501004, [state, find](R& r, A& reply) {
        ReadName(r.message);
        const std::string name = ReadName(r.message);
        r.message.ReadInt32();
        const int32_t job = r.message.ReadInt32();
        const int32_t sex = r.message.ReadInt32();
        std::lock_guard<std::mutex> lock(state->mutex);
        int32_t code = -1;
        // The first matching refusal wins: with maxRoles 2 and two roles present, a taken name
        // still gets 3, not 2. Names of deleted roles stay reserved because they can be restored.
        // The range test comes before allowedJobs is indexed.
        if (int32_t(state->roles.size()) >= state->maxRoles) code = 3;
        else if (find(state->roles, name) != state->roles.end() || find(state->deleted, name) != state->deleted.end())
            code = 2;
        else if (job < 0 || job > 2 || state->allowedJobs[job] == 0) code = 5;
        else if (name.empty()) code = 0;
        // 0 is a refusal too (empty name), so only -1 means accepted.
        if (code >= 0) {
            reply.send(601005, Body().i32(code).bytes());
            return;
        }
        GameGatewayRole role;
        role.name = name, role.job = job, role.sex = sex, role.id = state->nextId++;
        state->roles.push_back(role);
        reply.send(601004, {});
    });
    gateway.on(501005, [state, find](R& r, A& reply) {
        const std::string name = ReadName(r.message);
        std::lock_guard<std::mutex> lock(state->mutex);
        auto it = find(state->roles, name);
        if (it == state->roles.end()) {
            reply.send(601007, {});
            return;
        }
        // Copy first, since erasing invalidates the iterator.
        state->deleted.push_back(*it);
        state->roles.erase(it);
        reply.send(601006, {});
    });
    gateway.on(501006, [state, find](R& r, A& reply) {
        ReadName(r.message);
        const std::string name = ReadName(r.message);
        std::lock_guard<std::mutex> lock(state->mutex);
        auto it = find(state->roles, name);
        // The end test must come first, as it guards the read of the frozen flag.
        reply.send(it != state->roles.end() && it->frozen == 0 ? 601008 : 601009, {});
    });
    gateway.on(501008, [state](R&, A& reply) {
        std::lock_guard<std::mutex> lock(state->mutex);
        reply.send(601010, DeletedRoleListBody(state->deleted));
    });
    gateway.on(501009, [state, find](R& r, A& reply) {
        const std::string name = ReadName(r.message);
        std::lock_guard<std::mutex> lock(state->mutex);
        auto it = find(state->deleted, name);
        int32_t code = 0;
        // A full list answers 2 even for an unknown name; 1 means restored, 0 not found.
        if (int32_t(state->roles.size()) >= state->maxRoles) {
            code = 2;
        } else if (it != state->deleted.end()) {
            state->roles.push_back(*it);
            state->deleted.erase(it);
            code = 1;
        }
        reply.send(601011, Body().i32(code).bytes());
    });
    gateway.on(501010, [](R&, A&) {});  // soft close: nothing to answer
    gateway.on(501011, [state](R& r, A& reply) {
        const uint64_t id = r.message.ReadUInt64();
        std::lock_guard<std::mutex> lock(state->mutex);
        for (GameGatewayRole& role : state->roles)
            if (role.id == id) role.frozen = 0;
        // Sent even when no role has that id.
        reply.send(601017, {});
    });

    // The resource server on the same port: password accepted, the list is
    // current, and no file is there.
    gateway.on(2101001, [](R&, A& reply) {
        CMSG_MS_UPDATE_PASSWORD body;
        body.m_nCode = 1;
        reply.send(2102001, BytesOfBody(body));
    });
    gateway.on(2101002, [](R&, A& reply) {
        CMSG_MS_UPDATE_LIST_DATA body;
        body.m_nCode = 0;
        reply.send(2102002, BytesOfBody(body));
    });
    gateway.on(2101003, [state](R& r, A& reply) {
        CMSG_CLIENT_US_FILE_DATA request;
        request.Read(r.message);
        // The optional hook runs before the reply is built, without this handler holding the
        // mutex.
        if (state->beforeFileReply) state->beforeFileReply(r.connection, request);
        CMSG_MS_UPDATE_FILE_DATA body;
        // One entry per requested one, in the same order, with the job id echoed.
        for (const FileRequestEntry& e : request.m_vecEntries) {
            FileReplyEntry entry;
            entry.code = 0;
            entry.jobId = e.jobId;
            body.m_vecEntries.push_back(entry);
        }
        reply.send(2102003, BytesOfBody(body));
    });
}

}  // namespace zrtest
