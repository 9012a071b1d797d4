/*
 * Implements reference-counted string and array objects, including loading them from files. An
 * array holds a reference to what it stores, and its removal methods release that reference unless
 * told not to. Positions given by callers go through one range check that logs and refuses, so a
 * bad index leaves the array unchanged. Plist values are turned into nested arrays, dictionaries
 * and strings by two helpers that call each other.
 */
#include "engine/CCArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCRandomHelper.h"
#include "engine/CCValue.h"

namespace cocos2d {

// ---------------------------------------------------------------- __String

__String* __String::createWithData(const unsigned char* data, int length) {
    // Null data or a length of zero or less gives an empty string object, not null.
    if (data == nullptr || length <= 0) return create(std::string());
    return create(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
}

// Null means the file does not exist; the file's text is otherwise taken whole.
__String* __String::createWithContentsOfFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(filename)) return nullptr;
    return create(files->getStringFromFile(filename));
}

// Parses leading digits only: "12px" gives 12, and text without a number gives 0.
int __String::intValue() const { return std::atoi(_string.c_str()); }

unsigned int __String::uintValue() const { return static_cast<unsigned int>(std::strtoul(_string.c_str(), nullptr, 10)); }

float __String::floatValue() const { return std::strtof(_string.c_str(), nullptr); }

double __String::doubleValue() const { return std::strtod(_string.c_str(), nullptr); }

// True for exactly "true" or "yes", or when the first character is 1 to 9. So "10" is true, while
// "0.5", "-1" and "True" are false.
bool __String::boolValue() const {
    if (_string.empty()) return false;
    if (_string == "true" || _string == "yes") return true;
    const char c = _string[0];
    return c >= '1' && c <= '9';
}

// Ordered as by strcmp; null is compared as empty text.
int __String::compare(const char* text) const { return std::strcmp(_string.c_str(), text != nullptr ? text : ""); }

bool __String::isEqual(const Ref* object) const {
    if (object == this) return true;
    // The cast yields null for null or for another kind of object, and both count as unequal.
    const auto* other = dynamic_cast<const __String*>(object);
    return other != nullptr && other->_string == _string;
}

// ---------------------------------------------------------------- __Array

namespace {

Ref* ArrayValueObject(const Value& value, int depth);

// Converts a list in order, one nesting level deeper for its items.
__Array* ArrayFromValues(const ValueVector& values, int depth) {
    __Array* array = __Array::createWithCapacity(static_cast<ssize_t>(values.size()));
    for (const Value& v : values) array->addObject(ArrayValueObject(v, depth + 1));
    return array;
}

// Builds the object for one value: lists and maps become containers, and plain values such as
// numbers become strings. Null stands for a value with no counterpart here, and map entries of
// that kind are left out.
Ref* ArrayValueObject(const Value& value, int depth) {
    // The reader bounds the nesting; this only keeps the recursion finite.
    if (depth > 64) return nullptr;
    switch (value.getType()) {
        case Value::Type::VECTOR:
            return ArrayFromValues(value.asValueVector(), depth);
        case Value::Type::MAP: {
            __Dictionary* dict = __Dictionary::create();
            for (const auto& entry : value.asValueMap()) {
                Ref* item = ArrayValueObject(entry.second, depth + 1);
                if (item != nullptr) dict->setObject(item, entry.first);
            }
            return dict;
        }
        case Value::Type::NONE:
        case Value::Type::INT_KEY_MAP:
            return nullptr;
        default:
            return __String::create(value.asString());
    }
}

}  // namespace

__Array* __Array::createWithObject(Ref* object) {
    __Array* array = create();
    array->addObject(object);
    return array;
}

__Array* __Array::createWithArray(__Array* other) {
    __Array* array = create();
    if (other != nullptr) array->addObjectsFromArray(other);
    return array;
}

__Array* __Array::createWithCapacity(ssize_t capacity) {
    __Array* array = create();
    // Reserves storage only; the array stays empty. The request is clamped, so a negative capacity
    // becomes 0 and a huge one stops at the limit.
    array->_data.reserve(static_cast<size_t>(std::clamp<ssize_t>(capacity, 0, kMaxCapacity)));
    return array;
}

// Null when the file does not exist. Items of the top-level list are converted at depth 1.
__Array* __Array::createWithContentsOfFile(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fileName)) return nullptr;
    return ArrayFromValues(files->getValueVectorFromFile(fileName), 0);
}

// With end set, the position just past the last item is allowed as well. For 3 items a read
// accepts 0 to 2 and an insert 0 to 3. An empty array accepts no read at all.
bool __Array::indexFits(ssize_t index, const char* what, bool end) const {
    const ssize_t limit = count() + (end ? 1 : 0);
    if (index >= 0 && index < limit) return true;
    log("__Array: %s index %zd outside 0 .. %zd", what, index, limit - 1);
    return false;
}

Ref* __Array::getObjectAtIndex(ssize_t i) const {
    return indexFits(i, "read", false) ? _data[static_cast<size_t>(i)] : nullptr;
}

// Finds the first entry with this very pointer, not one of equal content; -1 if there is none.
ssize_t __Array::getIndexOfObject(Ref* object) const {
    auto it = std::find(_data.begin(), _data.end(), object);
    return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
}

Ref* __Array::getRandomObject() const {
    if (_data.empty()) return nullptr;
    // Both bounds are inclusive, hence the minus one; the empty case has to be ruled out first, or
    // the subtraction would wrap around.
    const size_t i = RandomHelper::random_int<size_t>(0, _data.size() - 1);
    return _data[i];
}

bool __Array::isEqualToArray(__Array* other) const {
    if (other == nullptr) return false;
    // Same pointers in the same order; two strings with equal text but separate objects differ.
    return _data == other->_data;
}

void __Array::addObjectsFromArray(__Array* other) {
    if (other == nullptr || other == this) {
        if (other == this) {
            // Adding to itself needs a copy, since growing the vector would invalidate the loop
            // over it. [A, B] becomes [A, B, A, B].
            const std::vector<Ref*> copy = _data;
            for (Ref* r : copy) addObject(r);
        }
        return;
    }
    for (Ref* r : other->_data) addObject(r);
}

void __Array::insertObject(Ref* object, ssize_t index) {
    // Checked before the retain, so a refused insert leaves no extra reference behind.
    if (!indexFits(index, "insert", true)) return;
    CC_SAFE_RETAIN(object);
    _data.insert(_data.begin() + index, object);
}

// Replaces an existing item; an index equal to the count is refused rather than appended.
void __Array::setObject(Ref* object, ssize_t index) { replaceObjectAtIndex(index, object, true); }

// With releaseObj false the item leaves the array but the array's reference stays, and the caller
// has to account for it.
void __Array::removeLastObject(bool releaseObj) {
    if (_data.empty()) return;
    Ref* last = _data.back();
    _data.pop_back();
    if (releaseObj) CC_SAFE_RELEASE(last);
}

// Only the first occurrence goes; duplicates further on stay.
void __Array::removeObject(Ref* object, bool releaseObj) {
    const ssize_t i = getIndexOfObject(object);
    if (i >= 0) removeObjectAtIndex(i, releaseObj);
}

void __Array::removeObjectAtIndex(ssize_t index, bool releaseObj) {
    if (!indexFits(index, "remove")) return;
    Ref* item = _data[static_cast<size_t>(index)];
    // Taken out before the release, so code run by a destructor no longer finds the item here.
    _data.erase(_data.begin() + index);
    if (releaseObj) CC_SAFE_RELEASE(item);
}

void __Array::removeObjectsInArray(__Array* other) {
    if (other == nullptr) return;
    const std::vector<Ref*> gone = other->_data;  // other may be this array
    // Each listed entry removes one occurrence, so an object listed twice is removed up to twice.
    // Objects not present are passed over.
    for (Ref* r : gone) removeObject(r, true);
}

void __Array::removeAllObjects() {
    // The storage stays (capacity kept); releasing may run code that reads the array.
    const std::vector<Ref*> gone = _data;
    _data.clear();
    for (Ref* r : gone) CC_SAFE_RELEASE(r);
}

void __Array::fastRemoveObject(Ref* object) {
    const ssize_t i = getIndexOfObject(object);
    if (i >= 0) fastRemoveObjectAtIndex(i);
}

// Fills the gap with the last item instead of shifting the rest, so the order changes: removing
// index 1 from [A, B, C, D] leaves [A, D, C]. Use removeObjectAtIndex where order matters.
void __Array::fastRemoveObjectAtIndex(ssize_t index) {
    if (!indexFits(index, "remove")) return;
    Ref* item = _data[static_cast<size_t>(index)];
    _data[static_cast<size_t>(index)] = _data.back();
    _data.pop_back();
    CC_SAFE_RELEASE(item);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    const ssize_t a = getIndexOfObject(object1);
    const ssize_t b = getIndexOfObject(object2);
    // Nothing moves unless both objects are present; with duplicates the first occurrence of each
    // is swapped. The references stay as they are.
    if (a >= 0 && b >= 0) std::swap(_data[static_cast<size_t>(a)], _data[static_cast<size_t>(b)]);
}

void __Array::exchangeObjectAtIndex(ssize_t index1, ssize_t index2) {
    if (!indexFits(index1, "exchange") || !indexFits(index2, "exchange")) return;
    std::swap(_data[static_cast<size_t>(index1)], _data[static_cast<size_t>(index2)]);
}

void __Array::replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject) {
    if (!indexFits(index, "replace")) return;
    // Retained before the old item is released, so putting an object back in its own place cannot
    // free it.
    CC_SAFE_RETAIN(object);
    Ref* old = _data[static_cast<size_t>(index)];
    _data[static_cast<size_t>(index)] = object;
    if (releaseObject) CC_SAFE_RELEASE(old);
}

void __Array::reverseObjects() { std::reverse(_data.begin(), _data.end()); }

}  // namespace cocos2d
