// The symbolic names and descriptions of every message id, from the one id list
// (sorted by id there).
#include "messages/MessageIds.h"

namespace zrmsgids {

const MessageIdEntry kMessageIds[] = {
#define ZR_MESSAGE_ID(name, id, description) {id, #name, description},
#include "messages/MessageIdList.h"
#undef ZR_MESSAGE_ID
};

const size_t kMessageIdCount = sizeof(kMessageIds) / sizeof(kMessageIds[0]);

}  // namespace zrmsgids
