#pragma once
// The one request time shared by face-to-face trade and the script API's trade
// request (the guild dialog request and the guild window's hot key keep gates
// of their own): a request at game tick `now` goes out
// only when `now` is past it, and the time then moves 3000 ms on. The server's trade menu and refusal replies and the
// minimap replies set it to their frame time (so the next request waits no
// longer); a window the server opens sets it to 0 first.
#include <cstdint>

extern uint32_t g_nReqGuardTime;

constexpr uint32_t kDealRequestGapMs = 3000;

// True when a trade request at `now` may go out; the time then moves on.
bool TakeDealRequest(uint32_t now);
