/*
 * Checks the key translation table against literal numbers, so a wrong entry shows up even where
 * the header's names and the table agree with each other. Sample pairs run through SdlKeyToVk and
 * VkToSdlKey, then separate tests take the keys where the two directions differ, such as
 * right-hand modifiers and the keypad Enter. A sweep over the byte-sized codes catches entries the
 * samples leave out. The last test covers SdlKeyToEngineKey, a separate numbering that has no way
 * back to SDL keys.
 */
#include "engine/VirtualKeys.h"

#include <SDL2/SDL_keycode.h>

#include <gtest/gtest.h>

#include "engine/CCInputEvent.h"

namespace {

// One expected pair. Whether it must hold in both directions or only from SDL to virtual key
// depends on the test that uses it.
struct KeyCase {
    SDL_Keycode sdl;
    int vk;
};

// Both directions agree for these.
const KeyCase kRoundTrip[] = {
    {SDLK_a, 0x41},         {SDLK_m, 0x4D},         {SDLK_z, 0x5A},
    {SDLK_0, 0x30},         {SDLK_5, 0x35},         {SDLK_9, 0x39},
    {SDLK_F1, 0x70},        {SDLK_F5, 0x74},        {SDLK_F10, 0x79},
    {SDLK_F11, 0x7A},       {SDLK_F12, 0x7B},       {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},        {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},
    {SDLK_RETURN, 0x0D},    {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},
    {SDLK_TAB, 0x09},       {SDLK_BACKSPACE, 0x08}, {SDLK_DELETE, 0x2E},
    {SDLK_INSERT, 0x2D},    {SDLK_HOME, 0x24},      {SDLK_END, 0x23},
    {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22},  {SDLK_PRINTSCREEN, 0x2C},
    {SDLK_KP_0, 0x60},      {SDLK_KP_7, 0x67},      {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F}, {SDLK_LSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},     {SDLK_LALT, 0x12},      {SDLK_CAPSLOCK, 0x14},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},    {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},     {SDLK_PERIOD, 0xBE},    {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},  {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91}, {SDLK_PAUSE, 0x13},
};

TEST(VirtualKeys, SamplesMapBothWays)
{
    for (const KeyCase& c : kRoundTrip) {
        EXPECT_EQ(SdlKeyToVk(c.sdl), c.vk) << "sdl key " << c.sdl;
        EXPECT_EQ(VkToSdlKey(c.vk), c.sdl) << "vk " << c.vk;
    }
}

TEST(VirtualKeys, NamedConstantsHaveWindowsValues)
{
    EXPECT_EQ(VK_A, 0x41);
    EXPECT_EQ(VK_Z, 0x5A);
    EXPECT_EQ(VK_9, 0x39);
    EXPECT_EQ(VK_F12, 0x7B);
    // Enumerators without a value count up from the last one given, so checking the end of a run
    // proves its length: VK_F1 is 0x70, and 23 steps later VK_F24 must be 0x87.
    EXPECT_EQ(VK_F24, 0x87);
    EXPECT_EQ(VK_NUMPAD9, 0x69);
    EXPECT_EQ(VK_SNAPSHOT, 0x2C);
    EXPECT_EQ(VK_RMENU, 0xA5);
}

TEST(VirtualKeys, RightModifiersAndKeypadEnterGiveGenericCodes)
{
    const KeyCase toVkOnly[] = {
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_RALT, VK_MENU},
        {SDLK_KP_ENTER, VK_RETURN},
    };
    for (const KeyCase& c : toVkOnly)
        EXPECT_EQ(SdlKeyToVk(c.sdl), c.vk) << "sdl key " << c.sdl;
    // The generic code maps back to the left key, not the right one or keypad.
    EXPECT_EQ(VkToSdlKey(VK_SHIFT), SDLK_LSHIFT);
    EXPECT_EQ(VkToSdlKey(VK_RETURN), SDLK_RETURN);
}

TEST(VirtualKeys, SideSpecificCodesMapToTheirSide)
{
    EXPECT_EQ(VkToSdlKey(VK_LSHIFT), SDLK_LSHIFT);
    EXPECT_EQ(VkToSdlKey(VK_RSHIFT), SDLK_RSHIFT);
    EXPECT_EQ(VkToSdlKey(VK_LCONTROL), SDLK_LCTRL);
    EXPECT_EQ(VkToSdlKey(VK_RCONTROL), SDLK_RCTRL);
    EXPECT_EQ(VkToSdlKey(VK_LMENU), SDLK_LALT);
    EXPECT_EQ(VkToSdlKey(VK_RMENU), SDLK_RALT);
}

// 'A' is 65, the same number as VK_A (0x41), so a translation that passed unknown keys through
// unchanged would return 0x41 here instead of 0.
TEST(VirtualKeys, UpperCaseLetterKeycodesAreNotLetters)
{
    // SDL reports letters with their lower-case keycodes only.
    EXPECT_EQ(SdlKeyToVk('A'), 0);
}

TEST(VirtualKeys, UnknownValuesGiveZero)
{
    EXPECT_EQ(SdlKeyToVk(SDLK_UNKNOWN), 0);
    // The sum is a key number beyond SDL's named keys, so the lookup has to cope with values that
    // have no entry.
    EXPECT_EQ(SdlKeyToVk(SDLK_CALCULATOR + 12345), 0);
    EXPECT_EQ(VkToSdlKey(0), SDLK_UNKNOWN);
    EXPECT_EQ(VkToSdlKey(0xFF), SDLK_UNKNOWN);
    EXPECT_EQ(VkToSdlKey(-1), SDLK_UNKNOWN);
    // A code can have a name and still have no key: this one is a mouse button.
    EXPECT_EQ(VkToSdlKey(VK_LBUTTON), SDLK_UNKNOWN);
}

TEST(VirtualKeys, EveryMappedCodeComesBack)
{
    // Every VK code that maps to a key maps back to the same code, except the
    // side-specific modifier codes, which come back as the generic code.
    for (int vk = 1; vk < 256; ++vk) {
        // If two codes gave the same key, that key could return only one of them, and the other
        // would fail below. Only the sided modifiers may share: VK_RSHIFT (0xA1) gives
        // SDLK_RSHIFT, which returns VK_SHIFT (0x10).
        const SDL_Keycode key = VkToSdlKey(vk);
        if (key == SDLK_UNKNOWN)
            continue;
        int expected = vk;
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            expected = VK_SHIFT;
        else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            expected = VK_CONTROL;
        else if (vk == VK_LMENU || vk == VK_RMENU)
            expected = VK_MENU;
        EXPECT_EQ(SdlKeyToVk(key), expected) << "vk " << vk;
    }
}

TEST(VirtualKeys, EngineKeyCodesKeepSidesAndBothEnters)
{
    struct Case {
        SDL_Keycode sdl;
        int32_t engine;
    };
    // F1 to F12 run without a gap, so F9 is 47 + 8 = 55, but F13 gives -1 and not 59. Several keys
    // may share one number, as both menu keys do with 18.
    const Case cases[] = {
        {SDLK_ESCAPE, 6},      {SDLK_LSHIFT, 12},   {SDLK_RSHIFT, 13},    {SDLK_LCTRL, 14},
        {SDLK_RCTRL, 15},      {SDLK_LALT, 16},     {SDLK_RALT, 17},      {SDLK_MENU, 18},
        {SDLK_APPLICATION, 18}, {SDLK_KP_ENTER, 35}, {SDLK_RETURN, 164},  {SDLK_RETURN2, 164},
        // Function keys (scripts' keyboard listeners read them).
        {SDLK_F1, 47},         {SDLK_F9, 55},       {SDLK_F12, 58},
        // Keys the game reads by virtual key only.
        {SDLK_a, -1},          {SDLK_F13, -1},      {SDLK_SPACE, -1},     {SDLK_UNKNOWN, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlKeyToEngineKey(c.sdl), c.engine) << "sdl key " << c.sdl;
}

}  // namespace
