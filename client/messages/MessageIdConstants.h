#pragma once
// Message ids by their symbolic names, from the one id list.
#include <cstdint>

#define ZR_MESSAGE_ID(name, id, description) constexpr int32_t name = id;
#include "messages/MessageIdList.h"
#undef ZR_MESSAGE_ID
