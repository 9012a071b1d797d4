/*
 * Describes the settings document once, as macro tables, and derives the record from them. Each
 * ZR_SETUP_GROUP_ table lists the type, key and default of a group's settings; the struct below
 * expands the tables into fields, and FromJson and ToJson expand them again into reads and writes.
 * A key's token is therefore both the field name and the JSON key, and renaming it stops existing
 * files from matching. The typed GetConfigValue overloads do the reading, and the field's type
 * picks the overload and with it the conversion rules.
 */
#pragma once
// "Config/Setup.json": 25 groups of display and behaviour switches. The record
// starts with fixed defaults; every load overlays what the file provides (plain
// or wrapped as {"value": ...}); a key that is absent or of the wrong kind keeps
// its field and writes one log line. ToJson gives the same groups and keys back
// for the scripts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

using SjI32x2 = std::array<int32_t, 2>;
using SjF32x4 = std::array<float, 4>;
using SjU8x3 = std::array<uint8_t, 3>;
using SjBoolx11 = std::array<bool, 11>;
using SjStrx8 = std::array<std::string, 8>;
using SjU8List = std::vector<uint8_t>;
using SjI32List = std::vector<int32_t>;
using SjStrList = std::vector<std::string>;
// Rows of four texts (colour, label, unused, value text).
using SjStrx4List = std::vector<std::array<std::string, 4>>;

// The resource server's built-in passwords, never written to a log: the
// default of "cloud_password" of group "setup" (the resource link; the
// launcher's "__cd_pwd" replaces it) and of "gate_password" (the game
// gateway's link, which nothing but Setup.json changes). Both start as the
// one text the resource server knows, so the cloud start and the game
// scene's downloads log in with the same password by default.
inline constexpr const char* kDefaultCloudPassword = "Pelurdain";
inline constexpr const char* kDefaultGatePassword = "Pelurdain";

// One X(type, key, (default)) per key, in table order.
#define ZR_SETUP_GROUP_LOGIN(X) \
    X(int32_t, multi_open, (0)) \
    X(bool, forget_passkey, (true)) \
    X(bool, limit_name, (false)) \
    X(bool, real_name, (false)) \
    X(bool, show_tag_version, (false)) \
    X(std::string, title_name, ("")) \
    X(std::string, url_register, ("")) \

// Each list in the file replaces the default as a whole and is not merged by position: an
// "auto_change" of [1, 2] leaves two entries, not seven. Code that indexes these lists must check
// their size, as the defaults' 7, 10 and 16 entries are not guaranteed after a load.
#define ZR_SETUP_GROUP_NAME_COLOR(X) \
    X(uint8_t, war, (221)) \
    X(uint8_t, attack, (47)) \
    X(uint8_t, pk1, (251)) \
    X(SjU8List, auto_change, (SjU8List{249, 70, 251, 250, 254, 252, 253})) \
    X(uint8_t, war_enemy, (69)) \
    X(uint8_t, war_friend, (180)) \
    X(uint8_t, pk2, (249)) \
    X(SjU8List, renew, (SjU8List{255, 254, 106, 154, 251, 168, 191, 25, 40, 245})) \
    X(SjU8List, slave, (SjU8List{255, 254, 147, 154, 229, 168, 180, 252, 253, 250, 250, 250, 250, 250, 250, 250})) \

// One-byte values are not range checked: 256 is stored as 0 and 300 as 44.
#define ZR_SETUP_GROUP_ACTOR(X) \
    X(uint8_t, addition, (253)) \
    X(uint8_t, critical, (254)) \
    X(uint8_t, treatment, (250)) \
    X(uint8_t, cutting, (243)) \
    X(uint8_t, self_be_attack_critical, (249)) \
    X(uint8_t, other_attack, (191)) \
    X(uint8_t, self_attack, (191)) \
    X(uint8_t, self_be_attack, (255)) \

// The bool rows take only true and false. A 1 in the file is the wrong kind and leaves the
// default, while point_size, a float, would read true as 1.0.
#define ZR_SETUP_GROUP_MAP(X) \
    X(bool, rclick_fly, (false)) \
    X(bool, guild_tp, (true)) \
    X(bool, show_marker, (true)) \
    X(float, point_size, (4.0f)) \
    X(bool, show_no_minimap, (true)) \
    X(bool, team_tp, (true)) \

// Buttons 0 to 5 each have a switch, a text and an offset pair, and only btn_0 starts switched on.
// The last seven rows, from multi_bag on, are also listed in kClientNamedKeys, so a file without
// them causes no log lines; renaming one means changing it there as well. The key spellings must
// match the file letter for letter, use_meidc_dt included.
#define ZR_SETUP_GROUP_BAG(X) \
    X(bool, bind_money, (false)) \
    X(bool, better_equip_level, (false)) \
    X(bool, btn_0, (true)) \
    X(SjI32x2, btn_0_offset, (SjI32x2{0, 0})) \
    X(bool, jinbi_can_drop, (true)) \
    X(bool, full_check_hotkey, (false)) \
    X(SjI32x2, btn_4_offset, (SjI32x2{0, 0})) \
    X(bool, btn_2, (false)) \
    X(std::string, btn_0_text, ("整理")) \
    X(std::string, btn_1_text, ("按钮1")) \
    X(SjI32x2, btn_5_offset, (SjI32x2{0, 0})) \
    X(bool, btn_1, (false)) \
    X(bool, prefix_money_2, (false)) \
    X(SjI32x2, btn_1_offset, (SjI32x2{0, 0})) \
    X(uint32_t, use_meidc_dt, (500)) \
    X(SjI32x2, btn_2_offset, (SjI32x2{0, 0})) \
    X(bool, prefix_money_3, (true)) \
    X(std::string, btn_2_text, ("按钮2")) \
    X(bool, btn_3, (false)) \
    X(SjI32x2, btn_3_offset, (SjI32x2{0, 0})) \
    X(std::string, btn_3_text, ("按钮3")) \
    X(bool, btn_4, (false)) \
    X(std::string, btn_4_text, ("按钮4")) \
    X(bool, btn_5, (false)) \
    X(SjI32List, use_tips, (SjI32List{})) \
    X(std::string, btn_5_text, ("按钮5")) \
    X(bool, diamond, (true)) \
    X(bool, drop_overlap_tips, (true)) \
    X(bool, prefix_money_1, (true)) \
    X(bool, prefix_money_4, (true)) \
    X(bool, multi_bag, (false)) \
    X(bool, pickup_when_full, (false)) \
    X(bool, auto_recycle, (false)) \
    X(SjI32List, use_confirm_money, (SjI32List{})) \
    X(uint32_t, potion_interval, (1000)) \
    X(bool, pickup_kind1, (true)) \
    X(int32_t, extend_page_max, (0)) \

// The two effect numbers are stored as read, with no check that such an effect exists.
#define ZR_SETUP_GROUP_EFFECT(X) \
    X(int32_t, bubble_id, (900)) \
    X(SjI32List, disable_level, (SjI32List{})) \
    X(int32_t, dropitem_jipin_effect, (2009)) \

// script_index starts at -1 while script is off, so code that uses it as an index has to expect a
// negative value. skill_fail_dt is unsigned: -1 in the file becomes 4294967295.
#define ZR_SETUP_GROUP_GUAJI(X) \
    X(bool, auto_501, (false)) \
    X(int32_t, group_num, (2)) \
    X(bool, auto_posion, (false)) \
    X(bool, pickup_ignore_weights, (false)) \
    X(bool, pickup_from_player, (true)) \
    X(bool, auto_strength, (false)) \
    X(int32_t, group_dis, (1)) \
    X(bool, script, (false)) \
    X(int32_t, script_index, (-1)) \
    X(float, search_k_hp, (0.0f)) \
    X(uint32_t, skill_fail_dt, (2000)) \

// show_star is a number, so true in the file is accepted and stored as 1.
#define ZR_SETUP_GROUP_ITEM_COMP(X) \
    X(int32_t, show_star, (1)) \

// Fractions are cut for the integer row: a move_turn_time of 200.9 is stored as 200.
#define ZR_SETUP_GROUP_PLAYER(X) \
    X(bool, death_drop, (false)) \
    X(bool, hit_wait_server, (true)) \
    X(uint32_t, move_turn_time, (200)) \

#define ZR_SETUP_GROUP_GUILD(X) \
    X(bool, ui_level, (true)) \
    X(bool, use_ex, (true)) \

// The colours here have two widths. The color_ rows are one byte and wrap, so 300 becomes 44,
// while the suit_slot_ colours are 32-bit and keep 300. special_type_dec needs all eight texts,
// since a shorter array is refused whole, and one row of tips_item with fewer than four texts
// refuses the entire list.
#define ZR_SETUP_GROUP_ITEM_INFO(X) \
    X(SjStrx8, special_type_dec, (SjStrx8{"不可修理", "永不掉落", "离线掉落", "死亡掉落", "掉落后消失", "不可交易", "不可存仓库", "传送后掉落"})) \
    X(uint8_t, color_digit, (255)) \
    X(uint8_t, color_digit_extend, (94)) \
    X(int32_t, level_enum, (-1)) \
    X(bool, show_itembox, (true)) \
    X(uint8_t, color_writing, (150)) \
    X(bool, has_extend_replace_color, (false)) \
    X(int32_t, suit_slot_activated_color, (243)) \
    X(SjStrList, extend_attr, (SjStrList{})) \
    X(std::string, description, ("")) \
    X(bool, suit_show_single, (false)) \
    X(bool, first_show_condition, (false)) \
    X(bool, show_type, (true)) \
    X(bool, show_condition_sex, (true)) \
    X(bool, show_daohun, (false)) \
    X(bool, show_itembox_border, (true)) \
    X(bool, source, (false)) \
    X(std::string, special_type_sep, (" ")) \
    X(SjStrx4List, tips_item, (SjStrx4List{})) \
    X(bool, suit, (true)) \
    X(bool, suit_attr, (true)) \
    X(bool, suit_attr_change, (false)) \
    X(int32_t, suit_row_num, (1)) \
    X(bool, suit_show_desc, (false)) \
    X(bool, suit_show_job, (true)) \
    X(int32_t, suit_slot_desc_color, (243)) \
    X(int32_t, suit_slot_not_activated_color, (247)) \

// Eleven flags by position, of which indexes 1, 2 and 3 start true. Each element must be a real
// boolean: an array of 0 and 1 is refused and the defaults stay.
#define ZR_SETUP_GROUP_MAIL(X) \
    X(SjBoolx11, enable_send_money, (SjBoolx11{false, true, true, true, false, false, false, false, false, false, false})) \
    X(bool, send_in_safe_area, (false)) \

#define ZR_SETUP_GROUP_MALL(X) \
    X(bool, one_per_purchase_limit, (true)) \

#define ZR_SETUP_GROUP_NPC(X) \
    X(bool, name_bold, (false)) \

// send_player_config is a client-named key and may be missing without a log line; the other rows
// log when absent.
#define ZR_SETUP_GROUP_PLAYER_INFO(X) \
    X(bool, amulet_show, (true)) \
    X(bool, helmet_show, (false)) \
    X(bool, charm_show, (true)) \
    X(bool, other_btn_3, (false)) \
    X(bool, belt_show, (true)) \
    X(bool, boots_show, (true)) \
    X(bool, drum_show, (true)) \
    X(bool, fashion, (false)) \
    X(bool, my_btn_2, (false)) \
    X(bool, fashion_show, (false)) \
    X(bool, horse_show, (true)) \
    X(bool, medal_show, (true)) \
    X(bool, my_btn_1, (false)) \
    X(bool, other_fashion, (false)) \
    X(bool, my_btn_3, (false)) \
    X(bool, other_btn_1, (false)) \
    X(bool, other_btn_2, (false)) \
    X(bool, title, (true)) \
    X(int32_t, version, (0)) \
    X(bool, send_player_config, (false)) \

// Each element must be a text. One number among them refuses the list, and the field keeps what it
// had.
#define ZR_SETUP_GROUP_PRELOAD(X) \
    X(SjStrList, script_ui, (SjStrList{})) \
    X(SjStrList, script_ui_mb, (SjStrList{})) \

// rank_version is a number and the other two are booleans, so swapping a 1 for true works for the
// first but not the reverse for the others.
#define ZR_SETUP_GROUP_RANK(X) \
    X(int32_t, rank_version, (0)) \
    X(bool, show_equip, (false)) \
    X(bool, use_level, (false)) \

// The three desc_ lists with SjStrList(20) start as 20 empty texts, so indexes 0 to 19 exist
// before a load. A list from the file brings its own length, so 20 is not guaranteed afterwards.
// game_rgb needs three numbers; a fourth is ignored. show_hidden and damage_log may be absent
// without a log line.
#define ZR_SETUP_GROUP_SCENE(X) \
    X(bool, show_death_count, (false)) \
    X(std::string, guild_title, ("{}")) \
    X(std::string, desc_kill, ("身在江湖已斩杀[{}]人\n")) \
    X(bool, show_player_body, (true)) \
    X(bool, show_myself, (true)) \
    X(bool, show_hidden, (false)) \
    X(bool, damage_log, (false)) \
    X(bool, show_green_point, (false)) \
    X(int32_t, hero_arrow_effect, (6014)) \
    X(uint32_t, actor_tag_tip_effect, (6030)) \
    X(int32_t, actor_tag_tip_x, (-20)) \
    X(int32_t, actor_tag_tip_y, (85)) \
    X(bool, show_guild_title, (false)) \
    X(std::string, desc_death, ("死亡[{}]次\n")) \
    X(float, y_name_npc, (-22.0f)) \
    X(SjStrList, desc_hlzs, (SjStrList(20))) \
    X(SjStrList, desc_hljs, (SjStrList(20))) \
    X(SjStrList, desc_tssl, (SjStrList(20))) \
    X(int32_t, dropitem_effect, (2009)) \
    X(int32_t, hero_arrow, (0)) \
    X(float, dropitem_name_dy, (14.0f)) \
    X(float, y_hp_bar, (20.0f)) \
    X(SjU8x3, game_rgb, (SjU8x3{255, 255, 255})) \
    X(float, dropitem_name_y, (-20.0f)) \
    X(float, y_cut, (40.0f)) \
    X(float, dropitem_y, (0.0f)) \
    X(float, y_name_player, (-22.0f)) \
    X(SjStrList, name_force_show, (SjStrList{})) \
    X(int32_t, name_force_show_effect, (6031)) \
    X(bool, show_guild_job, (true)) \
    X(bool, show_guild_only_sabak, (false)) \
    X(float, title_offset, (60.0f)) \
    X(bool, show_kill_count, (false)) \
    X(int32_t, show_monster_level, (0)) \
    X(bool, show_special_title, (true)) \
    X(float, title_dy, (30.0f)) \
    X(bool, use_esc, (true)) \
    X(float, y_addition, (40.0f)) \
    X(float, y_baoji, (25.0f)) \
    X(float, y_hp_txt, (30.0f)) \
    X(float, y_name_monster, (-22.0f)) \
    X(float, y_playerFlag, (20.0f)) \

// Pairs need two numbers, cut toward zero: [8.9, -14.9] is stored as 8, -14. A single number is
// refused and leaves 0, 0. FromJson fills these fields only and does not touch
// g_ScriptDlgImageBase, whose members have similar names.
#define ZR_SETUP_GROUP_SCRIPT(X) \
    X(SjI32x2, offset_img, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_imgex, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_inside, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_inside_helmet, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_itembox, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_itemshow, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_inside_shield, (SjI32x2{0, 0})) \
    X(SjI32x2, offset_playimg, (SjI32x2{0, 0})) \
    X(int32_t, offset_version, (0)) \

// ToJson and ToJsonText carry both passwords as plain values, so their output falls under the same
// rule of staying out of the log. Only gate_password may be missing from the file without a log
// line.
#define ZR_SETUP_GROUP_SETUP(X) \
    X(std::string, cloud_password, (kDefaultCloudPassword)) \
    X(std::string, gate_password, (kDefaultGatePassword)) \
    X(int32_t, ui_version, (0)) \

// input_offset needs four numbers. Its default 0.2f is not exact, so ToJson gives back a slightly
// different double. The default texts of menubar_btns disappear together when the file brings its
// own list, even an empty one. close_on_refresh may be absent without a log line.
#define ZR_SETUP_GROUP_UI_MAIN(X) \
    X(uint32_t, dt_talk_team, (100)) \
    X(float, auto_speak_dt, (15.0f)) \
    X(bool, boss_tips, (false)) \
    X(uint32_t, dt_talk_guild, (100)) \
    X(bool, change_map_hide_ui, (false)) \
    X(bool, cut_meat_mode, (true)) \
    X(uint32_t, dt_talk_yellow, (12000)) \
    X(int32_t, dy_center, (20)) \
    X(int32_t, dy_center_mb, (20)) \
    X(int32_t, dy_left_bottom, (20)) \
    X(int32_t, dy_left_bottom_mb, (20)) \
    X(int32_t, dy_left_top, (20)) \
    X(int32_t, dy_left_top_mb, (20)) \
    X(int32_t, dy_top_blank, (0)) \
    X(int32_t, dy_right_top, (22)) \
    X(int32_t, dy_right_top_mb, (22)) \
    X(uint8_t, tips_item_bg_color, (241)) \
    X(int32_t, status_icon_default, (111000)) \
    X(SjF32x4, input_offset, (SjF32x4{0.2f, 1.0f, 4.0f, -5.0f})) \
    X(SjStrList, menubar_btns, (SjStrList{"地图", "交易", "行会", "队伍", "朋友", "聊天", "排行榜", "邮件", "摆摊"})) \
    X(bool, show_red_point, (false)) \
    X(bool, new_item, (false)) \
    X(bool, show_ping, (true)) \
    X(SjI32x2, new_item_offset, (SjI32x2{200, 0})) \
    X(bool, no_medic_tips, (true)) \
    X(std::string, ping_prefix, ("")) \
    X(bool, redpoint, (false)) \
    X(bool, short_number, (false)) \
    X(bool, show_star_equip, (false)) \
    X(bool, show_status, (true)) \
    X(bool, skill_btn_cooldown, (false)) \
    X(bool, skip_left_top, (false)) \
    X(std::string, tips_format_item, ("[提示]：发现{0}(坐标{1},{2}，方向{3})")) \
    X(bool, skip_notice, (false)) \
    X(uint8_t, tips_actor_bg_color, (241)) \
    X(uint8_t, tips_actor_font_color, (255)) \
    X(std::string, tips_format_actor, ("[提示]：发现{0}(坐标{1},{2}，方向{3})")) \
    X(uint8_t, tips_item_font_color, (255)) \
    X(bool, use_relation_ship, (false)) \
    X(SjStrList, close_on_refresh, (SjStrList{})) \

// Numbers written as texts, such as "10002" in quotes, are the wrong kind and leave the default.
#define ZR_SETUP_GROUP_SIMPLE_SHOW(X) \
    X(int32_t, dao, (10002)) \
    X(int32_t, fa, (10002)) \
    X(int32_t, dao_weapon, (20002)) \
    X(int32_t, monster, (27)) \
    X(int32_t, fa_weapon, (20002)) \
    X(int32_t, mode, (0)) \
    X(bool, must_buyi, (false)) \
    X(int32_t, zhan, (10002)) \
    X(int32_t, zhan_weapon, (20002)) \

// The vec_ lists start empty and take integers, with fractions cut and booleans read as 1 or 0.
// book_no_ask is the one row here that may be absent without a log line.
#define ZR_SETUP_GROUP_SKILL(X) \
    X(bool, replace_attack_btn, (false)) \
    X(bool, book_filter, (false)) \
    X(bool, hide_skill_tips, (false)) \
    X(bool, move_dun, (true)) \
    X(SjI32List, vec_passive, (SjI32List{})) \
    X(bool, pick_tips, (false)) \
    X(int32_t, rush_frm_change, (0)) \
    X(bool, rush_show_afterimage, (true)) \
    X(int32_t, tdd_backstep, (400)) \
    X(int32_t, tdd_pushex, (500)) \
    X(int32_t, tdd_rush, (100)) \
    X(SjI32List, vec_no_distance, (SjI32List{})) \
    X(SjI32List, vec_no_hotkey, (SjI32List{})) \
    X(SjI32List, vec_use_fu, (SjI32List{})) \
    X(bool, book_no_ask, (false)) \

// max_page is stored as it comes, zero and negative numbers included, so its users have to handle
// those.
#define ZR_SETUP_GROUP_STORAGE(X) \
    X(int32_t, max_page, (5)) \
    X(bool, multi_page, (false)) \
    X(bool, set_password, (true)) \

// disable_out holds texts, so ["d401", 3] is refused whole and the default stays. An empty array
// is valid and clears the default entries.
#define ZR_SETUP_GROUP_TASK(X) \
    X(SjStrList, disable_out, (SjStrList{"3", "d401"})) \
    X(bool, show_btn, (false)) \

// Layout order of the sub-records.
#define ZR_SETUP_GROUPS_LAYOUT(G) G(login, LOGIN) G(name_color, NAME_COLOR) G(actor, ACTOR) G(map, MAP) G(bag, BAG) G(effect, EFFECT) G(guaji, GUAJI) G(item_comp, ITEM_COMP) G(player, PLAYER) G(guild, GUILD) G(item_info, ITEM_INFO) G(mail, MAIL) G(mall, MALL) G(npc, NPC) G(player_info, PLAYER_INFO) G(preload, PRELOAD) G(rank, RANK) G(scene, SCENE) G(script, SCRIPT) G(setup, SETUP) G(ui_main, UI_MAIN) G(simple_show, SIMPLE_SHOW) G(skill, SKILL) G(storage, STORAGE) G(task, TASK)

// Reading order of the loader (and of ToJson).
#define ZR_SETUP_GROUPS_READ(G)                                                                              \
    G(item_info, ITEM_INFO) G(name_color, NAME_COLOR) G(actor, ACTOR) G(login, LOGIN) G(map, MAP) G(bag, BAG) \
    G(effect, EFFECT) G(guaji, GUAJI) G(item_comp, ITEM_COMP) G(guild, GUILD) G(player, PLAYER) G(mail, MAIL) \
    G(mall, MALL) G(npc, NPC) G(player_info, PLAYER_INFO) G(preload, PRELOAD) G(rank, RANK) G(scene, SCENE)   \
    G(script, SCRIPT) G(setup, SETUP) G(simple_show, SIMPLE_SHOW) G(ui_main, UI_MAIN) G(skill, SKILL)         \
    G(storage, STORAGE) G(task, TASK)

// Defaults stand in parentheses so that their commas do not split the macro's arguments. Placed
// before (SjI32x2{0, 0}), this macro yields the bare SjI32x2{0, 0}.
#define ZR_SJ_UNPAREN(...) __VA_ARGS__
// X(uint8_t, war, (221)) becomes uint8_t war{221};. The braces refuse narrowing, so a one-byte
// default of 300 does not compile.
#define ZR_SJ_FIELD(type, key, def) type key{ZR_SJ_UNPAREN def};

// A newly made record holds all the defaults. FromJson overlays without resetting, so a second
// load keeps the first one's values for keys the new document lacks; assign a fresh
// SetupJsonConfig first when that is not wanted.
struct SetupJsonConfig {
// Makes a nested type and a member of it for each group, for example Group_map map, so a setting
// is reached as config.map.guild_tp.
#define ZR_SJ_GROUP_STRUCT(name, NAME) \
    struct Group_##name {              \
        ZR_SETUP_GROUP_##NAME(ZR_SJ_FIELD) \
    } name;
    // A new group must be added to both group lists. With the layout list alone it would exist
    // with its defaults but be neither read nor written; with the reading list alone the code does
    // not compile.
    ZR_SETUP_GROUPS_LAYOUT(ZR_SJ_GROUP_STRUCT)
#undef ZR_SJ_GROUP_STRUCT

    // Overlays the document's groups onto the record; always true.
    bool FromJson(const nlohmann::json& root);
    // Resets out and fills all 25 groups, values plain.
    void ToJson(nlohmann::json& out) const;
    // ToJson printed compact (UTF-8, no escapes), as handed to "zrRefreshSetup".
    std::string ToJsonText() const;
};

// The server-script dialog's three image base offsets.
struct ScriptDlgImageBase {
    // Each pair starts at 8, -14 and keeps that until other code assigns it; these are not part of
    // the record above.
    SjI32x2 img{8, -14};
    SjI32x2 imgex{8, -14};
    SjI32x2 playimg{8, -14};
};
extern ScriptDlgImageBase g_ScriptDlgImageBase;

// The typed getters: look the key up in value (an object), unwrap {"value": x},
// convert into a temporary and assign it. False (one log line) when missing or
// of the wrong kind; the field then keeps its value.
bool GetConfigValue(const nlohmann::json& value, const char* key, bool& field);
// Wraps to the low eight bits: 300 gives 44 and -1 gives 255.
bool GetConfigValue(const nlohmann::json& value, const char* key, uint8_t& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, int32_t& field);
// A negative number wraps: -1 gives 4294967295.
bool GetConfigValue(const nlohmann::json& value, const char* key, uint32_t& field);
// Refuses a finite number beyond the float range, so the field keeps its value.
bool GetConfigValue(const nlohmann::json& value, const char* key, float& field);
// Takes texts only; the number 5 is not turned into "5".
bool GetConfigValue(const nlohmann::json& value, const char* key, std::string& field);
// The fixed-size overloads need at least as many elements as the array has and ignore the rest.
bool GetConfigValue(const nlohmann::json& value, const char* key, SjI32x2& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjF32x4& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjU8x3& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjBoolx11& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjStrx8& field);
// The list overloads replace the whole list, and one element of the wrong kind refuses all of it.
bool GetConfigValue(const nlohmann::json& value, const char* key, SjU8List& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjI32List& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjStrList& field);
bool GetConfigValue(const nlohmann::json& value, const char* key, SjStrx4List& field);
// Takes a value of any kind. An object with a member "value" is still unwrapped, so its other
// members are lost.
bool GetConfigValue(const nlohmann::json& value, const char* key, nlohmann::json& field);
