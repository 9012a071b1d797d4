#pragma once
// An owning byte buffer (malloc'd). A Data without bytes or with size 0 is null.
#include <sys/types.h>

namespace cocos2d {

class Data {
public:
    static const Data Null;

    Data();
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    // Copies size bytes; a null pointer or size <= 0 leaves the Data null.
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes ownership of a malloc'd buffer (freed with free()).
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();
    bool isNull() const { return _bytes == nullptr || _size <= 0; }

    // Detaches the buffer: the caller owns it (free()); this Data becomes null.
    unsigned char* takeBuffer(ssize_t* size);

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

}  // namespace cocos2d
