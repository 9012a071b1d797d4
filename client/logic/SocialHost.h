#pragma once
// What the social services (chat records, relations, player marks, camps,
// team, mail and ranking) ask of the layers above logic that the item host
// does not already answer: the chat input, the player-summary table of the
// game scene, the single-line text box, the actors' name colours and the
// player-mark window. The program installs one host; the "not there" answers
// live in SocialHostAbsent, the base of the tests' SocialHostFake.
#include <cstdint>
#include <functional>
#include <string>

class ZRRelation;

class SocialHost {
public:
    virtual ~SocialHost() = default;

    // The main screen's chat input text (nothing without a main screen).
    virtual void SetChatInput(const std::string& text) = 0;
    // A scene is current (boxes are only opened then).
    virtual bool HasCurrentScene() = 0;
    // The game scene's table of player summaries holds that UTF-8 name; id
    // (when given) receives the player's id.
    virtual bool FindPlayerSimpleInfo(const std::string& name, uint64_t* id) = 0;
    bool HasPlayerSimpleInfo(const std::string& name) { return FindPlayerSimpleInfo(name, nullptr); }
    // A single-line text input box (type 0) with that title and empty content
    // replacing the current one; onOk gets its text. False when none was made.
    virtual bool AskText(const std::string& title, std::function<void(const std::string&)> onOk) = 0;
    // Every actor of the game scene recomputes its name colour.
    virtual void RefreshActorNameColours() = 0;
    // The toolkit's script event hook with a text argument.
    virtual void DispatchUiLuaEvent(const std::string& name, const std::string& arg) = 0;
    // The player-mark window "玩家标记": shown; and the selected page of its
    // content's first controller (-1 when the window is not shown or has no
    // controller).
    virtual void ShowFlagWindow() = 0;
    virtual int32_t GetFlagWindowPage() = 0;
    // Every object of a UI block ("module/element") shown or hidden.
    virtual void SetBlockObjectsVisible(const std::string& block, bool visible) = 0;
    // A script block window brought to the front.
    virtual void BringBlockWindowToFront(const std::string& name) = 0;
    // The local player actor's name (UTF-8); false without a local player.
    virtual bool GetLocalPlayerName(std::string& name) = 0;
    // The client setting that makes a ranking click name the level page's row
    // rather than the power list's.
    virtual bool IsRankClickOnLevelPage() = 0;
    // The name of the map now loaded (GB18030 as the server names it); false
    // without a map.
    virtual bool GetLoadedMapName(std::string& name) = 0;
    // The gameplay container's relation service (the team lists friends from
    // it); null without the container.
    virtual const ZRRelation* GetRelation() = 0;
    // The game scene's safe-zone byte is set.
    virtual bool IsPlayerInSafeZone() = 0;
};

// The host in use; null removes it (then the absent host answers "not there" and the first question logs that it is missing).
void SetSocialHost(SocialHost* host);
SocialHost* InstalledSocialHost();
SocialHost& GetSocialHost();
