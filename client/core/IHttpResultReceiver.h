#pragma once
// What the HTTP service tells the running scene about every answer; scenes
// implement it (the service finds it on the director's running scene).
class IHttpResultReceiver {
public:
    virtual ~IHttpResultReceiver() = default;
    // ok: the request succeeded with a non-empty body. A failed request gives
    // ok false, an empty body and no response data.
    virtual void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) = 0;
};
