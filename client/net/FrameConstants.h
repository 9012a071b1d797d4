#pragma once
// Constants of the frame format and of the packet scrambler. The servers and every
// test peer must use exactly these values: a frame scrambled with other tables is
// garbage to the other side.
#include <cstdint>

namespace zrnet {

// Frame layout: u16 frame word, u32 frame length (header included), u8 size class, payload.
inline constexpr uint32_t kFrameHeaderSize = 6;
// The size class byte follows the header; a frame without it carries nothing a sender makes.
inline constexpr uint32_t kMinFrameLength = kFrameHeaderSize + 1;
// Largest message a connection sends.
inline constexpr uint32_t kMaxMessageLength = 0x20000;
// Messages of this length and longer are LZ4-compressed.
inline constexpr uint32_t kMinCompressedLength = 51;
// Frame counter wraps at 2^14; bits 14 and 15 of the frame word hold the key selector.
inline constexpr uint32_t kFrameCounterModulo = 16384;
// Size class of the largest message: 0x20000 / 65536 + 1.
inline constexpr uint32_t kMaxSizeClass = kMaxMessageLength / 65536 + 1;
// Worst-case LZ4 output for the largest message (the compressor's bound), so the
// largest frame a sender makes: header, size class and an incompressible payload.
inline constexpr uint32_t kMaxCompressedLength = kMaxMessageLength + kMaxMessageLength / 255 + 16;
inline constexpr uint32_t kMaxFrameLength = kMinFrameLength + kMaxCompressedLength;
// Receive buffer of a connection: room for one largest frame.
inline constexpr uint32_t kReceiveBufferSize = kMaxFrameLength;

// Scrambler: key table s, entry j = kScramblerBaseTable[j] - s * kScramblerSlotStep (mod 2^32).
inline constexpr uint32_t kScramblerSlotStep = 0x9E3779B9u;
inline constexpr uint32_t kScramblerBaseTable[256] = {
    0x6DC8CCB1u, 0x3F9E36CDu, 0xDC453388u, 0xFE156E9Fu, 0x99115F7Du, 0xBD224CF0u,
    0x0C5BF205u, 0xA7356F9Fu, 0x57A4B392u, 0x11E7802Cu, 0x8D64791Cu, 0x9144A033u,
    0x89F4449Cu, 0x99EDEF30u, 0xB1F019EFu, 0x5F0A275Fu, 0x23978CF9u, 0xA04BBBEAu,
    0x67E5F704u, 0xC65C9AB8u, 0x972C9D5Bu, 0xEFAD90D6u, 0xE06E1205u, 0x5279BA9Cu,
    0x0076FD90u, 0x9ADF0BA8u, 0x32191776u, 0x3BE30ECBu, 0x91572F49u, 0x277C18CAu,
    0x544DCD34u, 0x64261CC9u, 0x84CF45C8u, 0x62E3EAB3u, 0x389F8498u, 0xD86C569Fu,
    0x42081748u, 0xFE8939FCu, 0x6F08D648u, 0x0B0E14EDu, 0xED983442u, 0xAABFFAB7u,
    0xC29FC293u, 0x70C5207Cu, 0xA078EAD6u, 0xDFB3A3C4u, 0x30E66B13u, 0xE83E3A8Fu,
    0xBCE053D4u, 0xD09A328Bu, 0xB0DBAC45u, 0x761085E0u, 0x6E03D4E8u, 0xF3775637u,
    0x02942A61u, 0x113CA39Fu, 0x51BE7CAFu, 0x257DB454u, 0x35A01AADu, 0xA7791007u,
    0xF4E84D57u, 0xD1C0A30Au, 0x8CB5C8EFu, 0x3B8770ECu, 0xEBB14296u, 0xF55F0C43u,
    0x17BF579Au, 0x2B3F722Cu, 0x855E2CFEu, 0x9FD3D6E0u, 0x44C08439u, 0x8D7B2484u,
    0x769DE393u, 0x1D62FA96u, 0x0DC5543Eu, 0x053A4DD8u, 0xBDB31A12u, 0xFAFB7F20u,
    0x21D1B07Fu, 0xFD68A42Bu, 0xE9DE212Au, 0xA68C0A7Bu, 0x2C6295F9u, 0xB58BB1EBu,
    0xDA239C9Eu, 0x6F6A17FAu, 0xEE62D367u, 0xF4950973u, 0xBBEDC6BAu, 0xD936D044u,
    0x4323180Fu, 0x3E3A25C7u, 0xC3943E04u, 0xA711AF87u, 0x32730DE5u, 0x091D3F6Fu,
    0xFAACB113u, 0x91F5C029u, 0x94249B6Fu, 0xC07E1467u, 0xA2BECED3u, 0xA9D22FDDu,
    0xA7E14C2Eu, 0x470387FCu, 0x699D4AD2u, 0xD4056B27u, 0x1AB2CCC7u, 0xF19E3AF3u,
    0x8D4242AEu, 0x0BBB6F1Fu, 0xDA96DEF4u, 0xA4ADB93Cu, 0xDC214E62u, 0x4D82653Bu,
    0x688F34A7u, 0x5CF6E4AAu, 0x2D3C9A2Eu, 0x1D278CA2u, 0xE91A4CCDu, 0xC7B93D16u,
    0xA07125C0u, 0xF7F45C40u, 0xD6325010u, 0x45816440u, 0x9ABED237u, 0x23F0B992u,
    0xFD9DF8A0u, 0x22005666u, 0xF6A50D1Fu, 0x1184B37Cu, 0xCD3B69E0u, 0x5B718D41u,
    0xD8CC3BD2u, 0xF318AAA7u, 0x29B144D8u, 0xC2D6850Bu, 0xC1DA6EBBu, 0x171168E9u,
    0xB9A437E1u, 0x4246E800u, 0x6B51778Au, 0x5CACDE1Eu, 0x85A0DB9Fu, 0xE936D49Eu,
    0x9B99E608u, 0x6A22DB3Eu, 0xAA9391E2u, 0x5B429E4Bu, 0x3CABC3ECu, 0x7DC670B0u,
    0x7569EE00u, 0x681E2852u, 0x94AFD662u, 0x85A82465u, 0x1A8EC489u, 0x7E5BA2B1u,
    0x578B9F9Au, 0xAD1A09ABu, 0xFF7B7F7Fu, 0x005731E4u, 0x2CEFB114u, 0xF5D9730Au,
    0xA170AD0Cu, 0xFD3CD0B8u, 0x3CEDA79Eu, 0xE28A4AB8u, 0xD36FD05Fu, 0x686C151Du,
    0x5C64D2CAu, 0x8D0FF5CBu, 0xAEEBCD4Fu, 0xB26B0AEDu, 0xE3DDC9D0u, 0xADF70F90u,
    0xC0077AEDu, 0xB2575CECu, 0xAA4D8A97u, 0x4DC248F8u, 0xEF7359EDu, 0x79FF7C89u,
    0x3EA197DBu, 0xE424DA7Au, 0x24CDCDCBu, 0x2CC403EDu, 0x7DF8C1F2u, 0x71A690EEu,
    0xA5DB3A1Au, 0x32AF5682u, 0x3179F2CCu, 0xE67C9F24u, 0xB2EF0F50u, 0x1D0EB353u,
    0xF174CF67u, 0x36D72D67u, 0x85880067u, 0x4DB67D86u, 0xF39B81EAu, 0xDD9063F1u,
    0xED4C11B6u, 0x856E2AC6u, 0xD017CDFDu, 0x01993636u, 0x2953D274u, 0xDFD6471Eu,
    0xA164BBFBu, 0x32FBDFD4u, 0xFC5E3223u, 0xAAF76A8Au, 0xDEAD546Cu, 0xFCB5699Cu,
    0xC0EF413Au, 0x78C3CAADu, 0xB2633DA3u, 0x4B9040D9u, 0x83EDAD07u, 0x583553EBu,
    0x780426CBu, 0x47E34978u, 0x0A3181B1u, 0x8D78F06Bu, 0x21A64062u, 0x1560AD95u,
    0xD158B0C7u, 0xE948632Cu, 0x687BBAC8u, 0xF41497D1u, 0xA09AC037u, 0x495E7D6Bu,
    0x65A8D4CCu, 0x536E4F56u, 0x65F159CCu, 0x2092F174u, 0x229E881Au, 0x132E37DFu,
    0x3D414975u, 0x92B65B0Eu, 0x403021E4u, 0x563DFAFDu, 0x390ACC64u, 0xC0C45969u,
    0xC4A01F4Bu, 0x21B0903Fu, 0x50B0A8E1u, 0xB0F9121Cu, 0xDD805A22u, 0xB66F8FA2u,
    0xA75C8CC3u, 0x60236D32u, 0x3476E73Fu, 0x76895B6Fu, 0x39BAE8CBu, 0x51AF01A1u,
    0x36319C55u, 0xEE9457EFu, 0x31621B36u, 0xF3F94B58u,
};

}  // namespace zrnet
