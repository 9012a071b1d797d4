#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fairygui/ChildList.h"

using namespace fairygui;

namespace {

// Distinct pointers the list only stores and compares (never followed).
std::array<char, 64> g_slots;
GObject* object(int i) { return reinterpret_cast<GObject*>(g_slots.data() + i); }

ChildList listOf(int n) {
    ChildList list;
    for (int i = 0; i < n; ++i) list.push_back(object(i));
    return list;
}

// 0..n-1 with the first k moved to the end one at a time.
std::vector<GObject*> turned(int n, int k) {
    std::vector<GObject*> v;
    for (int i = 0; i < n; ++i) v.push_back(object((i + k) % n));
    return v;
}

}  // namespace

// After any number of turns every way of reading or changing the list sees
// the order the moves would have left in place, and the ring itself reads
// that order before anything is put in place.
TEST(ChildList, EveryAccessSeesTheTurnedOrder) {
    using Access = std::function<std::vector<GObject*>(ChildList&)>;
    struct Case {
        const char* name;
        Access access;
        // What the access leaves or reads, from the turned order.
        std::function<std::vector<GObject*>(std::vector<GObject*>)> expected;
    };
    auto same = [](std::vector<GObject*> v) { return v; };
    const Case cases[] = {
        {"index",
         [](ChildList& l) {
             std::vector<GObject*> v;
             for (size_t i = 0; i < l.size(); ++i) v.push_back(l[i]);
             return v;
         },
         same},
        {"const index",
         [](ChildList& l) {
             const ChildList& c = l;
             std::vector<GObject*> v;
             for (size_t i = 0; i < c.size(); ++i) v.push_back(c[i]);
             return v;
         },
         same},
        {"iteration", [](ChildList& l) { return std::vector<GObject*>(l.begin(), l.end()); }, same},
        {"const iteration",
         [](ChildList& l) {
             const ChildList& c = l;
             std::vector<GObject*> v;
             for (GObject* o : c) v.push_back(o);
             return v;
         },
         same},
        {"data", [](ChildList& l) { return std::vector<GObject*>(l.data(), l.data() + l.size()); }, same},
        {"front and back", [](ChildList& l) { return std::vector<GObject*>{l.front(), l.back()}; },
         [](std::vector<GObject*> v) { return std::vector<GObject*>{v.front(), v.back()}; }},
        {"vector", [](ChildList& l) { return static_cast<const std::vector<GObject*>&>(l); }, same},
        {"settled", [](ChildList& l) { return l.settled(); }, same},
        {"exposed", [](ChildList& l) { return l.exposedVector(); }, same},
        {"insert",
         [](ChildList& l) {
             l.insert(l.begin() + 1, object(40));
             return static_cast<const std::vector<GObject*>&>(l);
         },
         [](std::vector<GObject*> v) {
             v.insert(v.begin() + 1, object(40));
             return v;
         }},
        {"erase",
         [](ChildList& l) {
             l.erase(l.begin());
             return static_cast<const std::vector<GObject*>&>(l);
         },
         [](std::vector<GObject*> v) {
             v.erase(v.begin());
             return v;
         }},
        {"push_back",
         [](ChildList& l) {
             l.push_back(object(41));
             return static_cast<const std::vector<GObject*>&>(l);
         },
         [](std::vector<GObject*> v) {
             v.push_back(object(41));
             return v;
         }},
        {"swap",
         [](ChildList& l) {
             std::vector<GObject*> out{object(42)};
             l.swap(out);
             EXPECT_EQ(static_cast<const std::vector<GObject*>&>(l), std::vector<GObject*>{object(42)});
             return out;
         },
         same},
    };
    for (int n : {1, 2, 5, 21}) {
        for (int k = 0; k <= 2 * n + 1; ++k) {
            for (const Case& c : cases) {
                ChildList list = listOf(n);
                ASSERT_TRUE(list.turnable());
                for (int t = 0; t < k; ++t) list.turnFrontToBack(static_cast<size_t>(n));
                const std::vector<GObject*> order = turned(n, k);
                std::vector<GObject*> peeked;
                for (int i = 0; i < n; ++i) peeked.push_back(list.peek(static_cast<size_t>(i)));
                EXPECT_EQ(peeked, order) << n << " children, " << k << " turns";
                EXPECT_EQ(list.peekFront(), order.front()) << n << " children, " << k << " turns";
                EXPECT_EQ(c.access(list), c.expected(order)) << c.name << ", " << n << " children, " << k << " turns";
                // In place now: the ring reads the same as the order.
                const std::vector<GObject*> after = list.settled();
                for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(list.peek(i), after[i]) << c.name;
            }
        }
    }
}

// Only a reference handed out to other code stops the turns; the
// component's own reads of the order do not.
TEST(ChildList, AHandedOutVectorStopsTheTurns) {
    ChildList list = listOf(4);
    list.turnFrontToBack(4);
    EXPECT_EQ(list[0], object(1));
    (void)static_cast<const std::vector<GObject*>&>(list);
    (void)list.settled();
    EXPECT_TRUE(list.turnable());
    list.turnFrontToBack(4);
    const std::vector<GObject*>& kept = list.exposedVector();
    EXPECT_FALSE(list.turnable());
    EXPECT_EQ(kept, turned(4, 2));
    // Settling again leaves the kept vector as it is.
    list.settle();
    EXPECT_EQ(kept, turned(4, 2));
}
