// The skill-list, spell, hero-energy and treasure-box handlers of the game scene by id.
#include "scene/ZRScene_Game.h"

namespace {

// The id is the message id, and the handler is a member pointer, so it must be called on a scene
// object.
struct SkillsBinding {
    int32_t id;
    ZRScene_Game::MsgHandler handler;
};

// The ids are distinct, so the order of the rows does not affect which handler is found.
const SkillsBinding kSkillsBindings[] = {
    {1703027, &ZRScene_Game::onMsgAddMagic},
    {1703209, &ZRScene_Game::onMsgHeroAddMagic},
    {1703028, &ZRScene_Game::onMsgSendMyMagic},
    {1703200, &ZRScene_Game::onMsgHeroMyMagics},
    {1703029, &ZRScene_Game::onMsgDelMagic},
    {1703030, &ZRScene_Game::onMsgHeroDelMagic},
    {1703031, &ZRScene_Game::onMsgConvertMagic},
    {1703032, &ZRScene_Game::onMsgHConvertMagic},
    {1703076, &ZRScene_Game::onMsgMagicLvExp},
    {1703212, &ZRScene_Game::onMsgHeroMagicLvExp},
    {1703077, &ZRScene_Game::onMsgMagicMaxLv},
    {1703218, &ZRScene_Game::onMsgHeroPowerUp},
    {1703223, &ZRScene_Game::OnCloseBox},
    {1703222, &ZRScene_Game::OnSeleteBoxFlash},
    {1703220, &ZRScene_Game::OnOpenBox},
    {1703221, &ZRScene_Game::OnOpenBoxFail},
    {1702016, &ZRScene_Game::OnSpell},
    {1703140, &ZRScene_Game::OnSendUserState},
};

}  // namespace

// Searches the rows from the top: 1703029 gives onMsgDelMagic, for instance. An id without a row
// gives null, so the caller must test the result before calling through it.
ZRScene_Game::MsgHandler ZRScene_Game::SkillsHandlerFor(int32_t id) {
    for (const SkillsBinding& binding : kSkillsBindings)
        if (binding.id == id) return binding.handler;
    return nullptr;
}
