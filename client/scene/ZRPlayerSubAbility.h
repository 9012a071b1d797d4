#pragma once
// The player's derived abilities as the server last sent them.
#include "messages/MsgCharacter.h"

extern CMSG_MS_SUBABILITY g_PlayerSubAbility;
