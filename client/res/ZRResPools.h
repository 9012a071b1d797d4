#pragma once
// Ready-made display objects for crowds: name and plain labels, bar
// backgrounds, health/mana bars by kind, stall bags, and the floating numbers
// that rise and fade over actors. Main thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace cocos2d

class ZRResPools {
public:
    // Bar kinds, also the bars' engine tags.
    static constexpr int32_t kBarRed = 0x100001;
    static constexpr int32_t kBarGreen = 0x100002;
    static constexpr int32_t kBarBlue = 0x100003;
    static constexpr int32_t kBarMana = 0x100004;

    ZRResPools() = default;
    // Releases every pooled object (idle floating numbers included); numbers
    // still on screen lose their animation so its end cannot reach a dead pool.
    ~ZRResPools();
    ZRResPools(const ZRResPools&) = delete;
    ZRResPools& operator=(const ZRResPools&) = delete;

    // Trims the object pools (name labels to stall bags) to n objects
    // each, releasing those beyond n from the end; the numbers are untouched.
    void Trim(uint32_t n);
    // Every number on screen: actions stopped, off its parent, back to its idle pool.
    void RecallFloatingNumbers();
    // The pool a bar of this kind (tag) goes back to; any other kind: the red one.
    std::vector<cocos2d::ui::LoadingBar*>& BarPool(int32_t kind);

    std::vector<cocos2d::Label*> m_nameLabels;
    std::vector<cocos2d::Label*> m_plainLabels;
    std::vector<cocos2d::Label*> m_npcLabels;  // names of non-player characters
    std::vector<cocos2d::Sprite*> m_barBackgrounds;
    std::vector<cocos2d::ui::LoadingBar*> m_redBars;
    std::vector<cocos2d::ui::LoadingBar*> m_greenBars;
    std::vector<cocos2d::ui::LoadingBar*> m_blueBars;
    std::vector<cocos2d::ui::LoadingBar*> m_manaBars;
    std::vector<cocos2d::Sprite*> m_stallBags;
    std::vector<cocos2d::Label*> m_numberLabels;
    std::vector<cocos2d::Label*> m_redNumberLabels;
    std::unordered_map<cocos2d::Label*, int32_t> m_activeNumbers;
    std::unordered_map<cocos2d::Label*, int32_t> m_activeRedNumbers;
};

