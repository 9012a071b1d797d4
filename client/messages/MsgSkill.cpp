/*
 * Moves the skill data that travels as raw bytes and ties the skill message ids to their classes.
 * The skill image and RawI32Pair go through rawrec layouts, while the hot-key table is copied
 * directly. RegisterSkillMessages adds one registry entry per id, and several ids may share a
 * class.
 */
#include "messages/MsgSkill.h"

#include <cstring>

#include "messages/MessageRegistry.h"

// rawrec::Encode and Decode get only a pointer to the image, no length, so a change to MagicInfo's
// raw layout has to stop the build here.
static_assert(rawrec::SizeOf<MagicInfo>() == kMagicImageSize);

void EncodeMagicImage(const MagicInfo& info, RawBlock<kMagicImageSize>& image) {
    rawrec::Encode(info, image.bytes.data());
}

void DecodeMagicImage(const RawBlock<kMagicImageSize>& image, MagicInfo& info) {
    rawrec::Decode(info, image.bytes.data());
    info.m_config.m_vecPairs.clear();
}

void RawI32Pair::Write(CBTArray& s) const { rawrec::Write(s, *this); }
void RawI32Pair::Read(CBTArray& s) { rawrec::Read(s, *this); }

void CMSG_MS_HOTKEY::Write(CBTArray& s) const {
    for (int run = 0; run < 4; ++run) s.WriteBytes(m_abyTable.data() + run * 16, 16);
}

void CMSG_MS_HOTKEY::Read(CBTArray& s) {
    // The result is null when fewer than 64 bytes remain. The table is then cleared, so a reused
    // message does not keep its old keys.
    const uint8_t* p = s.TakeBytes(kSize);
    if (p)
        std::memcpy(m_abyTable.data(), p, kSize);
    else
        m_abyTable.fill(0);
}

void RegisterSkillMessages(MessageRegistry& r) {
    for (int32_t id : {1602023, 1602020}) r.Add<CMSG_CLIENT_MAGICKEYCHANGE>(id, "CMSG_CLIENT_MAGICKEYCHANGE");
    r.Add<CMSG_CLIENT_HEROSERIESSKILLCONFIG>(1602150, "CMSG_CLIENT_HEROSERIESSKILLCONFIG");
    for (int32_t id : {1703028, 1703200}) r.Add<CMSG_MS_MAGICS>(id, "CMSG_MS_MAGICS");
    for (int32_t id : {1703027, 1703209}) r.Add<CMSG_MS_ADDMAGIC>(id, "CMSG_MS_ADDMAGIC");
    for (int32_t id : {1703029, 1703030}) r.Add<CMSG_MS_DELMAGIC>(id, "CMSG_MS_DELMAGIC");
    for (int32_t id : {1703031, 1703032}) r.Add<CMSG_MS_CONVERTMAGIC>(id, "CMSG_MS_CONVERTMAGIC");
    r.Add<CMSG_MS_SKILLCOOLDOWN>(1703033, "CMSG_MS_SKILLCOOLDOWN");
    for (int32_t id : {1703076, 1703212}) r.Add<CMSG_MS_MAGIC_LVEXP>(id, "CMSG_MS_MAGIC_LVEXP");
    r.Add<CMSG_MS_MAGIC_MAXLV>(1703077, "CMSG_MS_MAGIC_MAXLV");
    r.Add<CMSG_MS_FIRESERIESSKILL>(1703049, "CMSG_MS_FIRESERIESSKILL");
    r.Add<CMSG_MS_SERIESSKILLREADY>(1703050, "CMSG_MS_SERIESSKILLREADY");
    r.Add<CMSG_MS_HOTKEY>(1704001, "CMSG_MS_HOTKEY");
    r.Add<CMSG_MS_UI_MAGICBALL>(1711003, "CMSG_MS_UI_MAGICBALL");
}
