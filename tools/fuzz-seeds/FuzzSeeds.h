#pragma once
// Starting corpora for the fuzz targets that read frames, zip payloads and
// workbooks: valid inputs made by our own writers (the frame encoder, minizip's
// writer), so the fuzzers begin past the formats' headers.
#include <cstdint>
#include <string>
#include <vector>

class CMsgBody;

// Fills <folder>/fuzz_frame, <folder>/fuzz_zip, <folder>/fuzz_workbook, <folder>/fuzz_fnt,
// <folder>/fuzz_actor_messages, <folder>/fuzz_human_messages and <folder>/fuzz_richtext (and
// <folder>/fuzz_fui) and writes the dictionaries <folder>/fuzz_zip.dict,
// <folder>/fuzz_workbook.dict and <folder>/fuzz_richtext.dict; also the item tables, the
// attribute texts and the item messages (<folder>/fuzz_item_messages).
// False with a reason when a folder or file cannot be written.
bool WriteFuzzSeeds(const std::string& folder, std::string& error);
// The tooltip targets' corpora below folder.
bool WriteItemTipSeeds(const std::string& folder);
// The look-file seeds (<folder>/fuzz_equip_config, dictionary
// <folder>/fuzz_equip_config.dict): Equip.xml, a NUL, EquipOther.xml.
std::vector<std::string> EquipSeedTexts();
// The UI package seed (<folder>/fuzz_fui/variants-0): branch and high-resolution
// ids that name no item, on the children of one component.
std::vector<uint8_t> FuiVariantSeed();
// The rich-text seeds: switches byte, width byte, markup.
std::vector<std::string> RichTextSeeds();
// The marker seeds: the first marker file, a NUL, the second one.
std::vector<std::string> MarkerSeedTexts();
// The markup seeds: switches byte, game markup (written to <folder>/fuzz_game_markup
// with the dictionary <folder>/fuzz_game_markup.dict).
std::vector<std::string> MarkupSeedTexts();
// The script-dialog markup seeds (switches byte, markup; <folder>/fuzz_dialog_markup)
// and the merchant data files (<folder>/fuzz_merchant_data), by our own writers.
std::vector<std::string> DialogMarkupSeedTexts();
std::vector<std::string> MerchantDataSeedTexts();
// One record of the game-scene handler corpus: i32 id, u16 body length, body.
void AddGameRecord(std::vector<uint8_t>& out, int32_t id, const CMsgBody* body);
