/*
 * Defines the record's constructor and destructor, both defaulted, outside the header.
 */
#include "logic/ZRChatRecord.h"

ZRChatRecord::ZRChatRecord() = default;
ZRChatRecord::~ZRChatRecord() = default;
