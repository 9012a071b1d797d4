// A widget's link to one of its parts: a button's title, a slider's grip, a
// combo box's list. The part is a child the widget found in a component when
// it was built; a script can take it out of that component or let it go, so
// the link holds it weakly and reads it as absent once it is no longer that
// component's child.
#pragma once

#include <cstdint>

#include "fairygui/WeakPtr.h"

namespace fairygui {

class GObject;

class PartLinkBase {
public:
    // The part while it exists, wherever it is now: for taking back the
    // listeners the widget put on it.
    GObject* anywhere() const { return _part.ptr(); }

protected:
    void link(GObject* part);
    // The part while it is still a child of the component it was found in.
    GObject* resolve() const;

private:
    WeakPtr _part;
    uint64_t _parentUid = 0;  // uids are never reused: no freed parent is read
};

template <class T>
class PartLink : public PartLinkBase {
public:
    PartLink& operator=(T* part) {
        link(part);
        return *this;
    }
    // The part, or null once it left its component or is gone.
    T* ptr() const { return static_cast<T*>(resolve()); }
};

}  // namespace fairygui
