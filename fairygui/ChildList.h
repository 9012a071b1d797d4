// A component's children in order, as a vector of object pointers.
//
// A virtual list scrolled down refills its view by moving its first child to
// the end, once per item: on a plain vector each move shifts every other
// child. Here such a move may instead turn the list as a ring (the children
// read from `turn` on, wrapping), which moves nothing; the order is put back
// in place before anything else reads or changes the children, so every other
// reader sees the plain order at every moment. Only the component's own
// passes turn the ring (turnFrontToBack) and peek at it, and they do so only
// while no reference to the vector has been handed out (see exposedVector):
// a reference kept by other code is read without asking, so once one exists
// the moves shift the children in place again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fairygui {

class GObject;

class ChildList {
public:
    using value_type = GObject*;
    using iterator = std::vector<GObject*>::iterator;
    using const_iterator = std::vector<GObject*>::const_iterator;

    size_t size() const noexcept { return _v.size(); }
    bool empty() const noexcept { return _v.empty(); }

    GObject* const& operator[](size_t i) const {
        settle();
        return _v[i];
    }
    GObject*& operator[](size_t i) {
        settle();
        return _v[i];
    }
    GObject* front() const {
        settle();
        return _v.front();
    }
    GObject* back() const {
        settle();
        return _v.back();
    }
    const_iterator begin() const {
        settle();
        return _v.begin();
    }
    const_iterator end() const {
        settle();
        return _v.end();
    }
    iterator begin() {
        settle();
        return _v.begin();
    }
    iterator end() {
        settle();
        return _v.end();
    }
    GObject* const* data() const {
        settle();
        return _v.data();
    }

    iterator insert(const_iterator pos, GObject* child) {
        settle();
        return _v.insert(pos, child);
    }
    iterator erase(const_iterator pos) {
        settle();
        return _v.erase(pos);
    }
    void push_back(GObject* child) {
        settle();
        _v.push_back(child);
    }
    void swap(std::vector<GObject*>& other) {
        settle();
        _v.swap(other);
    }

    // The children in order, for the component's own code.
    operator const std::vector<GObject*>&() const {
        settle();
        return _v;
    }
    std::vector<GObject*>& settled() {
        settle();
        return _v;
    }
    // The same for code outside the component, which may keep the reference:
    // the ring is not turned from then on.
    const std::vector<GObject*>& exposedVector() const {
        settle();
        _exposed = true;
        return _v;
    }

    // The ring, for the component's passes.
    bool turnable() const noexcept { return !_exposed; }
    // The child at index i of the order, without putting the order in place.
    GObject* peek(size_t i) const noexcept {
        size_t at = i + _turn;
        if (at >= _v.size()) at -= _v.size();
        return _v[at];
    }
    GObject* peekFront() const noexcept { return _v[_turn]; }
    // Moves the first child to the end (turnable(); count is size(), not 0).
    void turnFrontToBack(size_t count) noexcept {
        if (++_turn == count) _turn = 0;
    }
    // Puts the order in place (a pass ends with it).
    void settle() const {
        if (_turn != 0) [[unlikely]]
            settleTurn();
    }

private:
    void settleTurn() const {
        std::rotate(_v.begin(), _v.begin() + static_cast<std::ptrdiff_t>(_turn), _v.end());
        _turn = 0;
    }

    // Mutable: a read of a const list may put its order in place, which
    // changes no child's place as seen from outside.
    mutable std::vector<GObject*> _v;
    mutable size_t _turn = 0;
    mutable bool _exposed = false;
};

}  // namespace fairygui
