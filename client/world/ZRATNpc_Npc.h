#pragma once
// Non-player characters: stand on the map playing their look, take only
// action messages, and carry a name label that may show a countdown.
#include <cstdint>
#include <string>

#include "world/ZRActorObject.h"
#include "world/ZRAnimationRender.h"

struct ActionSlots;
struct AnimationConfig;
class ZRActor;

class ZRATNpc_Npc : public ZRActorObject {
public:
    static constexpr int32_t kBodyZ = 5242880;
    static constexpr int32_t kOverlayZ = 6291456;
    static constexpr int32_t kTargetZ = 15728640;

    ZRATNpc_Npc();
    ~ZRATNpc_Npc() override;

    const std::string& GetTitle() override;
    void LoadLook() override;
    void ProcessMsgQueue(uint32_t now) override;
    void UpdateAction(uint32_t now, int32_t ticks) override;
    void BeginAction(uint32_t now, int32_t argument) override;
    void EndAction(uint32_t now) override;
    void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                  bool full) override;
    void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) override;
    void ReleaseFrames(uint32_t now, bool release) override;
    std::pair<int32_t, int32_t> GetBodySize() override;
    bool HitTest(int32_t x, int32_t y) override;

    void PickEffect(uint32_t now);
    // The label text: the name with '\\' as line breaks, and the countdown
    // line when the actor service has one for this NPC.
    std::string BuildLabelText(uint64_t nowSeconds) const;
    static void SetActorService(ZRActor* actors);

    const ActionSlots* m_pSlots = nullptr;
    const AnimationConfig* m_pCurConfig = nullptr;
    ZRAnimationRender m_BodyRender;
    ZRAnimationRender m_OverlayRender;

    int32_t m_nBodyOfsX = 0, m_nBodyOfsY = 0;
    int32_t m_nOverlayOfsX = 0, m_nOverlayOfsY = 0;
};
