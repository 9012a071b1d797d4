// A named timeline of actions on a component and its children: moves,
// resizes, fades, colours, frame animation, visibility, sounds, nested
// timelines, shakes, skew, text and icons. Played once, N times or forever,
// forwards or reversed, optionally limited to a time range, with hooks at
// labels. Every timed action is a tween or a delayed call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCValue.h"
#include "fairygui/EaseCurves.h"
#include "fairygui/WeakPtr.h"

namespace fairygui {

class ByteBuffer;
class GComponent;
class GObject;
class GTweener;
class Transition;

enum class TransitionActionKind : int32_t {
    XY = 0,
    Size,
    Scale,
    Pivot,
    Alpha,
    Rotation,
    Color,
    Animation,
    Visible,
    Sound,
    Transition,
    Shake,
    ColorFilter,
    Skew,
    Text,
    Icon,
    Unknown,
};

// Plays the sounds of transitions (the UI root fills it in).
class TransitionSoundPlayer {
public:
    virtual ~TransitionSoundPlayer() = default;
    virtual void playSound(const std::string& url, float volume) = 0;
};

// The value of one action; which fields count depends on the action kind.
struct TransitionValue {
    // XY, Size, Scale, Pivot, Skew, Alpha, Rotation, Color, ColorFilter
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    bool b1 = true, b2 = true, b3 = false;
    // Animation
    int32_t frame = 0;
    bool playing = false;
    bool flag = false;
    // Visible
    bool visible = false;
    // Sound
    std::string sound;
    float volume = 0;
    // Transition
    std::string transName;
    int32_t playTimes = 0;
    fairygui::Transition* trans = nullptr;
    float stopTime = 0;
    // Shake
    float amplitude = 0, duration = 0, lastOffsetX = 0, lastOffsetY = 0, offsetX = 0, offsetY = 0;
    // Text, Icon
    std::string text;
};

struct ItemTweenSettings {
    float duration = 0;
    EaseKind easeType = EaseKind::QuadOut;
    int32_t repeat = 0;
    bool yoyo = false;
    TransitionValue startValue;
    TransitionValue endValue;
    std::unique_ptr<MotionPath> path;
    std::string endLabel;
    std::function<void()> endHook;
};

struct TransitionItem {
    explicit TransitionItem(TransitionActionKind kind) : type(kind) {}
    ~TransitionItem();
    TransitionItem(const TransitionItem&) = delete;
    TransitionItem& operator=(const TransitionItem&) = delete;

    float time = 0;
    std::string targetId;
    TransitionActionKind type;
    std::unique_ptr<ItemTweenSettings> tweenConfig;
    std::string label;
    TransitionValue value;
    std::function<void()> hook;
    GTweener* tweener = nullptr;
    // Resolved target; weak, so a removed child is simply gone.
    WeakPtr target;
    uint32_t lockToken = 0;
};

class Transition : public cocos2d::Ref {
public:
    using PlayCompleteCallback = std::function<void()>;
    using TransitionHook = std::function<void()>;

    static constexpr int32_t OPTION_IGNORE_DISPLAY_CONTROLLER = 1;
    static constexpr int32_t OPTION_AUTO_STOP_DISABLED = 2;
    static constexpr int32_t OPTION_AUTO_STOP_AT_END = 4;

    explicit Transition(GComponent* owner);
    ~Transition() override;
    // A transition that a script makes: null without a live owner; it holds
    // its owner while it lives.
    static Transition* createForScript(GComponent* owner);

    // Null once the owner is gone (a script may keep the transition longer):
    // it then plays nothing.
    GComponent* getOwner() const { return _owner; }
    // The owner's last step: the play stops and the link to the owner goes.
    void ownerGone();
    bool isPlaying() const { return _playing; }

    void play(PlayCompleteCallback callback = nullptr);
    void play(int times, float delay, PlayCompleteCallback callback = nullptr);
    void play(int times, float delay, float startTime, float endTime, PlayCompleteCallback callback = nullptr);
    void playReverse(PlayCompleteCallback callback = nullptr);
    void playReverse(int times, float delay, PlayCompleteCallback callback = nullptr);
    void changePlayTimes(int value) { _totalTimes = value; }
    void setAutoPlay(bool value, int times, float delay);
    void stop();
    void stop(bool setToComplete, bool processCallback);
    void setPaused(bool paused);
    bool isPaused() const { return _paused; }

    // Values for the items of a label (start or end of tweens); missing ones
    // leave their fields unchanged.
    void setValue(const std::string& label, const cocos2d::ValueVector& values);
    void setHook(const std::string& label, TransitionHook callback);
    void clearHooks();
    void setTarget(const std::string& label, GObject* newTarget);
    void setDuration(const std::string& label, float value);
    // NaN when no item carries the label.
    float getLabelTime(const std::string& label) const;
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float value);

    void updateFromRelations(const std::string& targetId, float dx, float dy);
    void onOwnerAddedToStage();
    void onOwnerRemovedFromStage();

    void setup(ByteBuffer* buffer);

    static void setSoundPlayer(TransitionSoundPlayer* player) { s_soundPlayer = player; }
    static TransitionSoundPlayer* getSoundPlayer() { return s_soundPlayer; }

    std::string name;
    const std::vector<std::unique_ptr<TransitionItem>>& getItems() const { return _items; }
    float getTotalDuration() const { return _totalDuration; }
    int32_t getOptions() const { return _options; }
    bool isAutoPlay() const { return _autoPlay; }

private:
    // False when the play was refused (nested too deep, or this one already
    // starting): nothing changed and the callback will not be called.
    bool commonPlay(int times, float delay, float startTime, float endTime, PlayCompleteCallback callback,
                    bool reverse);
    void onStartDelayElapsed();
    void startPlayback();
    void startItem(TransitionItem* item);
    void onTweenStart(GTweener* tweener);
    void onTweenUpdate(GTweener* tweener);
    void onTweenComplete(GTweener* tweener);
    void onItemDelayElapsed(GTweener* tweener);
    void finishIfAllDone();
    void runItemHook(TransitionItem* item, bool tweenEnd);
    void haltItem(TransitionItem* item, bool setToComplete);
    void jumpToEnd();
    void applyValue(TransitionItem* item);
    void readItemValue(TransitionItem* item, ByteBuffer* buffer, TransitionValue& value);
    GTweener* attachCallbacks(GTweener* tweener, TransitionItem* item);

    GComponent* _owner;
    std::vector<std::unique_ptr<TransitionItem>> _items;
    int32_t _totalTimes = 0;
    int32_t _pendingItems = 0;
    bool _playing = false;
    bool _paused = false;
    float _ownerOriginX = 0;
    float _ownerOriginY = 0;
    PlayCompleteCallback _onComplete;
    int32_t _options = 0;
    bool _reversed = false;
    float _totalDuration = 0;
    bool _autoPlay = false;
    int32_t _autoPlayTimes = 1;
    float _autoPlayDelay = 0;
    float _timeScale = 1;
    float _startTime = 0;
    float _endTime = -1;
    // True while this transition is starting: a nested play that comes back
    // to it would start it again without end.
    bool _starting = false;
    // Counts plays, so a start interrupted by a new play of its own stops.
    uint32_t _playSerial = 0;
    // Lets nested transitions' completion callbacks see that we are gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    static TransitionSoundPlayer* s_soundPlayer;
    bool _holdsOwner = false;
};

}  // namespace fairygui
