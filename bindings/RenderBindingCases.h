// Script cases for the rendering classes' wrappers (shader programs, their
// cache and states): each row is a chunk and the text its "return" gives (or
// "error: ..."). The rows expect the globals RenderCaseObjects sets: gs (a
// program state of a program of its own) and rdir (the writable folder,
// ending with '/', holding r.vsh and r.fsh). The tests run without a GL
// context: programs keep their text and link on first use.
#pragma once

#include <string>
#include <vector>

#include "bindings/NodeBindingCases.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLProgram.h"
#include "engine/CCGLView.h"
#include "engine/CCImageFiles.h"
#include "engine/CCTexture2D.h"
#include "engine/CCMaterial.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"

namespace rendercases {

using nodecases::NodeBindingCase;

// A fresh receiver for the sweep's member rows of the rendering classes
// (null for other classes).
inline const char* RenderSweepReceiver(const std::string& type) {
    // Maps a class name to the Lua expression that builds its receiver. Some rows build a derived
    // kind for the class asked for: cc.BaseLight gets a cc.PointLight and cc.TransitionMoveInL a
    // cc.TransitionMoveInR, so the base's members run on an object that is also a more specific
    // type. Two rows call renderStateSample() and glViewSample(), which exist in Lua only after
    // RenderSweepState has registered them. The nil arguments and the count of 10 keep receivers
    // free of textures and files. The table is static, so it is set up once and the pointers
    // handed out stay valid for the whole run.
    static const std::pair<const char*, const char*> kReceivers[] = {
        {"cc.GLProgram", "cc.GLProgram:new()"},
        {"cc.Image", "cc.Image:new()"},
        {"cc.Camera", "cc.Camera:create()"},
        {"cc.Material", "cc.Material:createWithGLStateProgram(cc.GLProgramState:create(cc.GLProgram:new()))"},
        {"cc.RenderState", "renderStateSample()"},
        {"cc.Technique", "cc.Technique:create(nil)"},
        {"cc.Pass", "cc.Pass:create(nil)"},
        {"cc.ParticleSystem", "cc.ParticleSystem:createWithTotalParticles(10)"},
        {"cc.ParticleSystemQuad", "cc.ParticleSystemQuad:createWithTotalParticles(10)"},
        {"cc.ParticleData", "cc.ParticleData:new()"},
        {"cc.ParticleBatchNode", "cc.ParticleBatchNode:createWithTexture(nil)"},
        {"cc.ParticleExplosion", "cc.ParticleExplosion:new()"},
        {"cc.ParticleFireworks", "cc.ParticleFireworks:new()"},
        {"cc.ParticleFlower", "cc.ParticleFlower:new()"},
        {"cc.ParticleGalaxy", "cc.ParticleGalaxy:new()"},
        {"cc.ParticleMeteor", "cc.ParticleMeteor:new()"},
        {"cc.ParticleRain", "cc.ParticleRain:new()"},
        {"cc.ParticleSmoke", "cc.ParticleSmoke:new()"},
        {"cc.ParticleSnow", "cc.ParticleSnow:new()"},
        {"cc.ParticleSpiral", "cc.ParticleSpiral:new()"},
        {"cc.ParticleSun", "cc.ParticleSun:new()"},
        {"cc.TransitionScene", "cc.TransitionScene:create(1, cc.Scene:create())"},
        {"cc.TransitionSceneOriented", "cc.TransitionSceneOriented:create(1, cc.Scene:create(), 0)"},
        {"cc.TransitionFade", "cc.TransitionFade:create(1, cc.Scene:create())"},
        {"cc.TransitionPageTurn", "cc.TransitionPageTurn:create(1, cc.Scene:create(), true)"},
        {"cc.TransitionMoveInL", "cc.TransitionMoveInR:create(1, cc.Scene:create())"},
        {"cc.TransitionSlideInL", "cc.TransitionSlideInT:create(1, cc.Scene:create())"},
        {"cc.CameraBackgroundBrush", "cc.CameraBackgroundBrush:createNoneBrush()"},
        {"cc.CameraBackgroundColorBrush", "cc.CameraBackgroundColorBrush:new()"},
        {"cc.CameraBackgroundDepthBrush", "cc.CameraBackgroundDepthBrush:new()"},
        {"cc.CameraBackgroundSkyBoxBrush", "cc.CameraBackgroundSkyBoxBrush:create()"},
        {"cc.BaseLight", "cc.PointLight:new()"},
        {"cc.AmbientLight", "cc.AmbientLight:new()"},
        {"cc.DirectionLight", "cc.DirectionLight:new()"},
        {"cc.PointLight", "cc.PointLight:new()"},
        {"cc.SpotLight", "cc.SpotLight:new()"},
        {"cc.GLProgramCache", "cc.GLProgramCache:new()"},
        {"cc.GLProgramState", "cc.GLProgramState:create(cc.GLProgram:new())"},
        {"cc.GLView", "glViewSample()"},
        {"cc.TransitionFadeTR", "cc.TransitionFadeBL:create(1, cc.Scene:create())"},
        {"cc.TransitionSplitCols", "cc.TransitionSplitRows:create(1, cc.Scene:create())"},
        {"cc.TransitionShrinkGrow", "cc.TransitionShrinkGrow:create(1, cc.Scene:create())"},
        {"cc.TransitionTurnOffTiles", "cc.TransitionTurnOffTiles:create(1, cc.Scene:create())"},
    };
    // The comparison is std::string against a C string, so it compares characters, not addresses,
    // and needs the exact name with its "cc." prefix. The scan stops at the first match, which
    // means a second row for the same class would never be reached. For example,
    // "cc.TransitionFadeTR" gives the expression that creates a cc.TransitionFadeBL, while
    // "cc.TransitionFadeBL" has no row of its own and falls through to null.
    for (const auto& [name, receiver] : kReceivers)
        if (type == name) return receiver;
    // Null is the answer for every name without a row, including an empty one. Callers have to
    // test for it before building a std::string from the result.
    return nullptr;
}

// A render state of no registered kind: pushed as cc.RenderState.
class RenderCaseState : public cocos2d::RenderState {
public:
    RenderCaseState() = default;
};

// A view without a window: what the view rows reach, kept for the tests to read.
class RenderCaseView : public cocos2d::GLView {
public:
    // A constant false stands for the missing GL context. One view row prints this value through
    // the wrapper and expects "false", so changing it here changes that row's text.
    bool isOpenGLReady() override { return false; }
    // Counts the call and does nothing else: the view neither deletes nor releases itself, so the
    // script can go on using it and a test can read the counter. Scripts arrive here through
    // endToLua(), whose argument error names the function cc.GLView:end.
    void end() override { ++ends; }
    // Left empty because there is no surface to present. The row that calls it only checks that
    // the wrapper answers with the view itself.
    void swapBuffers() override {}
    // Left empty because there is no window whose events could be read. As with swapBuffers(), the
    // row checks the wrapper's return value, not an effect.
    void pollEvents() override {}
    // Stores both arguments in place of changing a real cursor. The row calls
    // setCursor('hand.png') without a hotspot, so what lands in cursorHotspot there is whatever
    // the wrapper supplies for the absent argument, and the test can read it from the view.
    void setCursor(const std::string& filename, cocos2d::Vec2 hotspot) override {
        // Each call overwrites the name and hotspot together, so the two fields describe the same
        // call, the latest one.
        cursor = filename;
        cursorHotspot = hotspot;
    }
    using cocos2d::GLView::setIcon;
    // Takes the list form only. Declaring this override would hide the other setIcon forms of the
    // base for calls made through RenderCaseView, which is what the using declaration before it
    // prevents. The list is copied, so it outlives the vector the wrapper built from the Lua
    // table.
    void setIcon(const std::vector<std::string>& filelist) override { icons = filelist; }

    // Number of end() calls on this one view, starting from 0 for each new view. Read it right
    // after the script of interest: the next glViewSample() call replaces the kept view, and the
    // counter seen through the holder is then the new view's.
    int ends = 0;
    // File name from the latest setCursor() call, as passed and without a lookup. It is empty
    // until the first call.
    std::string cursor;
    // Starts at (-1, -1) and not at the origin, so a test can tell a call that passed (0, 0) from
    // no call at all.
    cocos2d::Vec2 cursorHotspot{-1.0f, -1.0f};
    // The list from the latest setIcon() call in its given order. Assignment replaces the former
    // list as a whole, so entries from earlier calls do not pile up. It is empty before the first
    // call and also after a call with an empty list.
    std::vector<std::string> icons;
};

// glViewSample(): a fresh windowless view, pushed as cc.GLView; the last one
// made is kept in *last (retained) when last is given. Also rj, the cases' join.
inline void RenderRegisterViewSample(lua_State* L, RenderCaseView** last) {
    // Lua keeps just the address held in last, not what it points to. When last is not null, the
    // pointer variable has to exist for as long as scripts can call glViewSample(), and it must
    // hold null or a retained view before the first call, because the closure releases whatever it
    // finds there. A null last is valid and means that views are not kept.
    lua_pushlightuserdata(L, last);
    // A lambda can become a lua_CFunction only if it captures nothing. The address therefore
    // travels as the closure's single upvalue, which the count of 1 after the lambda takes off the
    // stack. Each registration makes a closure with its own upvalue, so two Lua states can keep
    // their views in different places.
    lua_pushcclosure(
        L,
        [](lua_State* S) -> int {
            // Upvalue 1 is the light userdata pushed before the closure. It reads back as null
            // when the function was registered without a place to keep views, which is the case
            // for the sweep.
            auto** keep = static_cast<RenderCaseView**>(lua_touserdata(S, lua_upvalueindex(1)));
            // Every call makes a new view, so sizes and names set by one row do not reach the
            // next. Rows lean on this for their scale arithmetic: with a design size of 100 x 100,
            // policy 1 and a frame of 200 x 100, the larger ratio 200 / 100 = 2 is the scale, the
            // visible size is 200 / 2 by 100 / 2 = 100 x 50, and the origin's y is (100 - 50) / 2
            // = 25. A view with leftovers from an earlier row would give other numbers.
            auto* view = new RenderCaseView();
            // The view starts with one reference, which this hands to the autorelease pool. From
            // here on it lives until the pool is next cleared, unless someone retains it, so the
            // function has nothing to release itself.
            view->autorelease();
            // Without a place to keep the view, the pool's reference is left as the one taken in
            // this function.
            if (keep != nullptr) {
                // Gives the slot a reference of its own, so the view is still there for the C++
                // test after the script has ended and the pool has been cleared.
                view->retain();
                // Drops the slot's reference to the view it held before, so at most one view is
                // kept at a time. On the first call the slot is null and there is nothing to drop.
                // After three calls the slot holds the third view, and the references it took on
                // the first two have been given back.
                if (*keep != nullptr) (*keep)->release();
                *keep = view;
            }
            // The push goes to the engine's own Lua stack, not to S. The state passed at
            // registration must therefore be the one the LuaEngine runs, or the value would land
            // on a different stack from the one this function returns from. The type name is given
            // explicitly, so scripts see a cc.GLView and not the test's subclass.
            cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(view, "cc.GLView");
            // Tells Lua to take one value from the top of S, which is the object just pushed.
            return 1;
        },
        1);
    // Pops the closure while naming it, which leaves the stack at the height it had on entry.
    // Registering again simply replaces the global, so the latest registration decides where new
    // views are kept.
    lua_setglobal(L, "glViewSample");
    // rj(a, b, c) -> "a,b,c" (nil as "nil").
    (void)luaL_dostring(L, "function rj(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) "
                     "end return table.concat(t, ',') end");
}

// What the sweep needs of the rendering classes: renderStateSample() (a
// render state pushed as cc.RenderState, so its own rows are the ones
// called); afterwards the class-wide image switches are put back (the sweep
// turns them on).
class RenderSweepState {
public:
    // Puts the sweep's helper functions into the given state. Create this object before running
    // any expression from RenderSweepReceiver(), since the receivers for cc.RenderState and
    // cc.GLView call functions that are defined here, and keep it until the sweep is over so that
    // the image switches are reset at the right time. The state has to be the engine's, because
    // both helpers push their results on the engine's stack.
    explicit RenderSweepState(lua_State* L) {
        // No upvalue is needed here, unlike for glViewSample(): nothing is kept, and the function
        // finds the engine through its singleton. The lambda holds no pointer to this
        // RenderSweepState, so the global can still be called after the object is gone.
        lua_pushcfunction(L, [](lua_State* S) -> int {
            (void)S;
            // A new state for each call, so what one member row does to its receiver is not seen
            // by the next row.
            auto* state = new RenderCaseState();
            // Passes the initial reference to the pool. The object lasts through the row that
            // asked for it and goes when the pool is cleared, provided nothing else has retained
            // it.
            state->autorelease();
            // The name passed here picks the Lua type. A pass or a technique is a render state
            // too, but would arrive under its own type, where a member of the same name could
            // stand in front of the base's.
            cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(state, "cc.RenderState");
            // One result, the object on top of the stack. As with the view sample, this relies on
            // S and the engine's stack being the same state.
            return 1;
        });
        // The name must match the text "renderStateSample()" in the receiver table letter for
        // letter. Nothing but that string links the two.
        lua_setglobal(L, "renderStateSample");
        // Null means the sweep's views are not kept and go with the autorelease pool. If a
        // RenderCaseObjects has already registered its own glViewSample on the same state, this
        // call replaces it, and that holder's view() no longer follows the views that scripts
        // make.
        RenderRegisterViewSample(L, nullptr);
    }
    // Runs when the sweep's scope ends, also when it is left early by a return or an exception.
    // The Lua globals stay defined, which does no harm to later scripts because neither of them
    // refers to this object.
    ~RenderSweepState() {
        // The switch belongs to the class and acts on images loaded later. Left on, it would
        // change the row that loads img.png and expects hasPremultipliedAlpha() to be false;
        // another row turns the switch on by itself and expects true for the same file.
        cocos2d::ImageSetPNGPremultipliedAlphaEnabled(false);
        // Like the PNG switch, this is set to false outright and not to a remembered value. A
        // caller that had turned either switch on before the sweep has to turn it on again
        // afterwards.
        cocos2d::ImageSetPVRImagesHavePremultipliedAlpha(false);
    }
    // Copies are ruled out because each one would reset the switches when destroyed, possibly
    // while the sweep was still running under another.
    RenderSweepState(const RenderSweepState&) = delete;
    // Assignment is ruled out for the same reason: one object stands for one sweep.
    RenderSweepState& operator=(const RenderSweepState&) = delete;
};

// The globals the rows use. Released with the holder.
class RenderCaseObjects {
public:
    // Prepares everything the rows take for granted: the globals first, then the files in the
    // writable folder. The folder must exist and its path must end with '/', because file names
    // are appended as they are: "/tmp/t/" gives "/tmp/t/r.vsh", while "/tmp/t" would give
    // "/tmp/tr.vsh". The stack must be the engine's, since glViewSample() pushes its views there.
    // A file that could not be written shows up later, in the rows that read it.
    RenderCaseObjects(cocos2d::LuaStack* stack, const std::string& writable) {
        // The holder keeps the reference that comes with new and does not put the program into the
        // autorelease pool. It thus outlives pool clears between rows, however many of them run.
        program_ = new cocos2d::GLProgram();
        // Supplies the sources as text, with no file involved, so gs does not depend on the
        // folder. Since nothing is linked, the rows on gs expect 0 for the uniform count, the
        // attribute count and the attribute flags, which print together as "000".
        program_->initWithByteArrays("attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }",
                                     "void main() { gl_FragColor = vec4(1.0); }");
        // Comes after the program because the state is built on it. This reference, too, is the
        // holder's own and is given back in the destructor.
        state_ = new cocos2d::GLProgramState(program_);
        // Leaves the wrapped state on top of the Lua stack, where the next call picks it up.
        // Nothing may be pushed between the two.
        stack->pushObject(state_, "cc.GLProgramState");
        // Pops the wrapper and makes it the global gs. All rows share this one state, so a uniform
        // set by one row is still set for the next. That is why the rows that take the program
        // away, bind a node or compare clones create a state of their own and leave gs alone.
        lua_setglobal(stack->getLuaState(), "gs");
        // Lua makes its own copy of the text, so writable need not outlive the constructor. The
        // path is passed as a C string and would be cut at an embedded zero byte.
        lua_pushstring(stack->getLuaState(), writable.c_str());
        // Rows build their paths as rdir .. 'img.png', which again depends on the closing '/'.
        // Some also use it to form paths that must be refused, such as rdir .. '../up.png'.
        lua_setglobal(stack->getLuaState(), "rdir");
        // Hands out the address of a member, so scripts may call glViewSample() only while this
        // holder exists and stays where it is. view_ is already null at this point through its
        // initializer, which the closure needs on its first call. This step also defines rj,
        // without which the rows that join several view values would fail.
        RenderRegisterViewSample(stack->getLuaState(), &view_);
        // The same vertex source as in gs, now as a file. It serves the rows that create programs
        // and states from file names, as well as the material. Rows that need a failed load use
        // names that are not written here, such as none.vsh and none.fsh.
        cocos2d::FileUtils::getInstance()->writeStringToFile(
            "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n", writable + "r.vsh");
        // The material text written next refers to r.vsh and r.fsh by bare name, so renaming
        // either file means changing that text and the rows as well. The rows also depend on the
        // material's layout: plain comes first and is the technique a freshly loaded material
        // reports, and other has two passes, which a row reads both as a count and as a list
        // length, giving "22".
        cocos2d::FileUtils::getInstance()->writeStringToFile("void main() { gl_FragColor = vec4(1.0); }\n",
                                                             writable + "r.fsh");
        // m.material: two techniques over r.vsh and r.fsh.
        cocos2d::FileUtils::getInstance()->writeStringToFile(
            "material demo\n{\n technique plain\n {\n  pass first\n  {\n   shader\n   {\n    vertexShader = r.vsh\n"
            "    fragmentShader = r.fsh\n    u_gray = 1\n   }\n  }\n }\n technique other\n {\n  pass\n  {\n   shader\n"
            "   {\n    vertexShader = r.vsh\n    fragmentShader = r.fsh\n   }\n  }\n  pass\n  {\n   shader\n   {\n"
            "    vertexShader = r.vsh\n    fragmentShader = r.fsh\n   }\n  }\n }\n}\n",
            writable + "m.material");
        // img.png: 4 x 2, opaque red but for one half-transparent pixel.
        std::vector<unsigned char> px(4 * 2 * 4, 0);
        // Visits the 4 * 2 = 8 pixels. The buffer has 8 * 4 = 32 bytes that start at 0, so green
        // and blue need no assignment and only red and alpha are filled in.
        for (size_t i = 0; i < 8; ++i) {
            // The first byte of pixel i is its red value. Pixels lie 4 bytes apart, so pixel 7
            // starts at byte 28.
            px[i * 4] = 255;
            // The fourth byte is alpha. Pixel 7, the last one in the second row of four, gets 128
            // at byte 7 * 4 + 3 = 31, and the other seven get 255. The single translucent pixel
            // means that the picture cannot be stored without loss once its alpha is dropped.
            px[i * 4 + 3] = i == 7 ? 128 : 255;
        }
        // Made with new and kept out of the autorelease pool, so it can be freed in this
        // constructor without waiting for a pool clear.
        auto* image = new cocos2d::Image();
        // The arguments after the data are its length in bytes, 32, then width 4 and height 2. A
        // row reads the same width and height back from the file. The length is cast because
        // size() is unsigned and the parameter is signed. px stays in scope until after the image
        // has been released, so the buffer is valid for the image's whole life whether or not it
        // is copied.
        image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 4, 2);
        // The name's ending selects the format. The row that loads this file expects 32 bits per
        // pixel and hasAlpha() true, so the alpha channel has to reach the file. The particle
        // batch node rows and several image rows start from this picture too, and a failed write
        // would show in all of them.
        image->saveToFile(writable + "img.png");
        // Balances the new above. The image has been written by now, and the rows work from the
        // file and not from this object.
        image->release();
    }
    // Gives back the references the holder took. Run all rows, and any code that uses state() or
    // view(), before this point: the address given to glViewSample() is that of a member and ends
    // with the object. The files in the writable folder are left in place.
    ~RenderCaseObjects() {
        // The state goes before the program it was built on, the reverse of the order in which
        // they were made, so the program is still there while the state is torn down.
        state_->release();
        // Gives back the holder's own reference. The program itself goes when the last reference
        // does, so one held elsewhere keeps it alive longer.
        program_->release();
        // view_ is null when no script has called this holder's glViewSample(), hence the test.
        // Otherwise this is the reference the closure took for the view it made last; the earlier
        // ones were released as they were replaced.
        if (view_ != nullptr) view_->release();
    }
    // The view glViewSample() made last (null before).
    RenderCaseView* view() const { return view_; }
    // A copy would release the same program, state and view a second time in its destructor. It
    // would also have a view_ of its own that the Lua closure does not know about, since the
    // closure keeps the address of the first object's member.
    RenderCaseObjects(const RenderCaseObjects&) = delete;
    // Assignment would bring the same double release and would, in addition, lose the references
    // held by the object assigned to.
    RenderCaseObjects& operator=(const RenderCaseObjects&) = delete;
    // Returns the very object behind the global gs, so a C++ test can check what the rows have set
    // on it. The pointer is borrowed: it is valid while the holder lives, and a caller that needs
    // it for longer has to retain it.
    cocos2d::GLProgramState* state() const { return state_; }

private:
    // Holds one reference from construction to destruction and is never reassigned in between.
    cocos2d::GLProgram* program_ = nullptr;
    // Also one owned reference, separate from whatever the Lua wrapper holds, so the state does
    // not depend on Lua's garbage collection.
    cocos2d::GLProgramState* state_ = nullptr;
    // Written from outside this class: the glViewSample() closure stores each new view here
    // through the member's address, retaining it and releasing the one before. The null
    // initializer is required, since the closure treats any other value as a view to release.
    RenderCaseView* view_ = nullptr;
};

// Error rows hold the full message, down to trailing spaces and line ends, which differ between
// wrappers. Floats come back in single precision, so 0.3 reads as 0.30000001192093. Other numbers
// can be worked out: createPerspective(90, 2, 1, 3) gives m[6] = 1 / tan 45° = 1, m[1] = 1 / 2,
// m[11] = -(3 + 1) / (3 - 1) = -2 and m[15] = -2 * 3 * 1 / (3 - 1) = -3, while setDepth(300) wraps
// to 300 - 256 = 44. Rows using img.png, r.vsh, r.fsh or m.material need the files from
// RenderCaseObjects.
inline const NodeBindingCase kRenderBindingCases[] = {
    // ---- cc.Camera: kinds, planes, matrices, look-at, depth as a signed byte
    {"local c = cc.Camera:createPerspective(60, 1.5, 1, 100) return tolua.type(c) .. c:getType() .. ' ' .. "
     "c:getNearPlane() .. ' ' .. c:getFarPlane()",
     "cc.Camera1 1 100"},
    {"local c = cc.Camera:createOrthographic(200, 100, -1, 1) return c:getType() .. ' ' .. c:getNearPlane()", "2 -1"},
    {"return tostring(cc.Camera:createPerspective(0, 1, 1, 100)) .. tostring(cc.Camera:createOrthographic(0, 1, 1, 2)) .. "
     "tostring(cc.Camera:createPerspective(60, 1, 5, 5))",
     "nilnilnil"},
    {"local m = cc.Camera:createPerspective(90, 2, 1, 3):getProjectionMatrix() return string.format('%.3f %.3f %.3f %.3f "
     "%.3f %.3f', m[1], m[6], m[11], m[12], m[15], m[16])",
     "0.500 1.000 -2.000 -1.000 -3.000 0.000"},
    {"local m = cc.Camera:createOrthographic(200, 100, -1, 1):getProjectionMatrix() return string.format('%.3f %.3f "
     "%.3f %.3f %.3f %.3f', m[1], m[6], m[11], m[13], m[14], m[15])",
     "0.010 0.020 -1.000 -1.000 -1.000 -0.000"},
    {"local c = cc.Camera:createPerspective(60, 1, 1, 100) c:setPosition3D({x = 10, y = 0, z = 0}) "
     "local s = c:lookAt({x = 0, y = 0, z = 0}) local v = c:getViewMatrix() return tostring(s == c) .. "
     "string.format(' %.1f %.1f %.1f %.1f', v[9], v[6], v[11], v[15]) .. ' ' .. "
     "c:getDepthInView({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}) .. tostring(c:isViewProjectionUpdated())",
     "true -1.0 1.0 0.0 -10.0 10true"},
    {"return cc.Camera:create():lookAt()", "error: case:1: cc.Camera:lookAt has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.Camera:create():lookAt(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Camera_lookAt'"},
    {"local c = cc.Camera:create() c:setDepth(300) local a = c:getDepth() c:setDepth(-1) return a .. ' ' .. c:getDepth() .. "
     "' ' .. c:getRenderOrder()",
     "44 -1 -1"},
    {"local c = cc.Camera:create() c:setCameraFlag(4) return c:getCameraFlag()", "4"},
    {"return cc.Camera:getDefaultViewport()", "nil"},
    {"return cc.Camera:create():setViewport({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Camera_setViewport'"},
    {"return cc.Camera:setDefaultViewport(1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Camera_setDefaultViewport'"},
    {"return tostring(cc.Camera:getVisitingCamera()) .. tostring(cc.Camera:create():isVisibleInFrustum(nil))", "nilfalse"},
    {"local c = cc.Camera:create() return c:setFrameBufferObject(nil) == c and c:setScene(nil) == c and c:apply() == c and "
     "c:restore() == c and c:applyViewport() == c and c:restoreViewport() == c",
     "true"},
    {"return cc.Camera:create():setFrameBufferObject(1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Camera_setFrameBufferObject'"},
    {"local c = cc.Camera:create() local b = cc.CameraBackgroundBrush:createColorBrush({r = 1, g = 0, b = 0, a = 1}, 1) "
     "local before = c:isBrushValid() c:setBackgroundBrush(b) return tostring(before) .. tostring(c:getBackgroundBrush() == b) "
     ".. tostring(c:isBrushValid()) .. tostring(c:clearBackground() == c)",
     "falsetruetruetrue"},
    {"local c = cc.Camera:new() return tolua.type(c) .. tostring(c:initDefault()) .. tostring(c:initOrthographic(10, 10, -1, "
     "1)) .. tostring(c:initPerspective(60, 1, 1, 10)) .. tostring(c:initPerspective(0, 1, 1, 10)) .. "
     "#c:getViewProjectionMatrix() .. tostring(c:setAdditionalProjection({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}) == c) .. "
     "tostring(c:applyFrameBufferObject() == c) .. tostring(c:restoreFrameBufferObject() == c) .. "
     "tostring(cc.Camera:getDefaultCamera() == nil or tolua.type(cc.Camera:getDefaultCamera()) == 'cc.Camera') .. "
     "type(c:project({x = 1, y = 2, z = 0}).x) .. type(c:projectGL({x = 1, y = 2, z = 0}).y)",
     "cc.Cameratruetruetruefalse16truetruetruetruenumbernumber"},
    // ---- the background brushes
    {"return tolua.type(cc.CameraBackgroundBrush:new()) .. ' ' .. tolua.type(cc.CameraBackgroundDepthBrush:new()) .. ' ' .. "
     "tolua.type(cc.CameraBackgroundColorBrush:new()) .. ' ' .. tolua.type(cc.CameraBackgroundSkyBoxBrush:new())",
     "cc.CameraBackgroundBrush cc.CameraBackgroundDepthBrush cc.CameraBackgroundColorBrush cc.CameraBackgroundSkyBoxBrush"},
    {"local b = cc.CameraBackgroundBrush:createDepthBrush() return tolua.type(b) .. b:getBrushType()",
     "cc.CameraBackgroundDepthBrush1"},
    {"return cc.CameraBackgroundBrush:createDepthBrush(1, 2)",
     "error: case:1: cc.CameraBackgroundBrush:createDepthBrush has wrong number of arguments: 2, was expecting 0\n "},
    {"local b = cc.CameraBackgroundBrush:createColorBrush({r = 1, g = 0, b = 0, a = 1}, 0.5) return tolua.type(b) .. "
     "b:getBrushType() .. tostring(b:setColor({r = 0, g = 1, b = 0, a = 1}) == b)",
     "cc.CameraBackgroundColorBrush2true"},
    {"local b = cc.CameraBackgroundBrush:createNoneBrush() return tolua.type(b) .. b:getBrushType() .. tostring(b:isValid()) "
     ".. tostring(b:init()) .. tostring(b:drawBackground(nil) == b)",
     "cc.CameraBackgroundBrush0truetruetrue"},
    {"local b = cc.CameraBackgroundBrush:createSkyboxBrush('a', 'b', 'c', 'd', 'e', 'f') return tolua.type(b) .. "
     "b:getBrushType() .. tostring(b:isActived())",
     "cc.CameraBackgroundSkyBoxBrush3true"},
    {"local b = cc.CameraBackgroundSkyBoxBrush:create() b:setActived(false) return tostring(b:isActived()) .. "
     "tostring(b:isValid()) .. tostring(b:setTexture(nil) == b) .. tostring(b:setTextureValid(true) == b)",
     "falsefalsetruetrue"},
    {"return cc.CameraBackgroundSkyBoxBrush:create('a')",
     "error: case:1: cc.CameraBackgroundSkyBoxBrush:create has wrong number of arguments: 1, was expecting 6"},
    {"local b = cc.CameraBackgroundDepthBrush:create(0.25) return tolua.type(b) .. tostring(b:setDepth(0.5) == b)",
     "cc.CameraBackgroundDepthBrushtrue"},
    {"return tolua.type(cc.CameraBackgroundColorBrush:create({r = 0, g = 0, b = 1, a = 1}, 1))",
     "cc.CameraBackgroundColorBrush"},
    // ---- particles: every member row stores and reads back, as single precision
    {"local p = cc.ParticleSystem:createWithTotalParticles(50) local bad = {} "
     "for _, n in ipairs({'Angle', 'AngleVar', 'Duration', 'EmissionRate', 'EndSize', 'EndSizeVar', 'EndSpin', 'EndSpinVar', "
     "'Life', 'LifeVar', 'StartSize', 'StartSizeVar', 'StartSpin', 'StartSpinVar', 'Speed', 'SpeedVar', 'TangentialAccel', "
     "'TangentialAccelVar', 'RadialAccel', 'RadialAccelVar', 'StartRadius', 'StartRadiusVar', 'EndRadius', 'EndRadiusVar', "
     "'RotatePerSecond', 'RotatePerSecondVar'}) do "
     "if p['set' .. n](p, 0.3) ~= p or p['get' .. n](p) ~= 0.30000001192092896 then bad[#bad + 1] = n end end "
     "for _, n in ipairs({'Gravity', 'PosVar', 'SourcePosition'}) do p['set' .. n](p, {x = 1, y = 2}) "
     "local v = p['get' .. n](p) if v.x ~= 1 or v.y ~= 2 then bad[#bad + 1] = n end end "
     "for _, n in ipairs({'StartColor', 'StartColorVar', 'EndColor', 'EndColorVar'}) do p['set' .. n](p, {r = 1, g = 0.5, b = 0}) "
     "local c = p['get' .. n](p) if c.r ~= 1 or c.g ~= 0.5 or c.a ~= 0 then bad[#bad + 1] = n end end "
     "return #bad .. table.concat(bad, ' ')",
     "0"},
    {"local p = cc.ParticleSystem:createWithTotalParticles(50) p:setEmitterMode(7) p:setPositionType(-3) p:setAtlasIndex(9) "
     "p:setRotationIsDir(true) p:setSourcePositionCompatible(false) p:setAutoRemoveOnFinish(true) p:setTotalParticles(80) "
     "return p:getEmitterMode() .. p:getPositionType() .. p:getAtlasIndex() .. tostring(p:getRotationIsDir()) .. "
     "tostring(p:isSourcePositionCompatible()) .. tostring(p:isAutoRemoveOnFinish()) .. p:getTotalParticles() .. "
     "p:getParticleCount() .. '[' .. p:getResourceFile() .. ']'",
     "7-39truefalsetrue800[]"},
    {"local p = cc.ParticleSystem:createWithTotalParticles(5) p:addParticles(9) local full = p:isFull() "
     "p:pauseEmissions() local paused = p:isPaused() p:resumeEmissions() p:stopSystem() local stopped = not p:isActive() "
     "p:resetSystem() return p:getParticleCount() .. tostring(full) .. tostring(paused) .. tostring(stopped) .. "
     "tostring(p:isActive()) .. tostring(p:start() == p and p:stop() == p and p:postStep() == p and "
     "p:updateParticleQuads() == p and p:updateWithNoTime() == p and not p:isActive())",
     "0truetruetruetruetrue"},
    {"local p = cc.ParticleSystem:createWithTotalParticles(5) p:setBlendAdditive(true) local a = p:isBlendAdditive() "
     "p:setBlendFunc({src = 1, dst = 0}) local b = p:getBlendFunc() return tostring(a) .. b.src .. b.dst .. "
     "tostring(p:isBlendAdditive()) .. tostring(p:getTexture()) .. tostring(p:setTexture(nil) == p) .. "
     "tostring(p:getBatchNode()) .. tostring(p:setBatchNode(nil) == p) .. tostring(p:initWithTotalParticles(0)) .. "
     "tostring(p:initWithTotalParticles(3))",
     "true10falseniltrueniltruefalsetrue"},
    {"local p = cc.ParticleSystem:new() local all = cc.ParticleSystem:getAllParticleSystems() local n = 0 "
     "for _, s in ipairs(all) do if tolua.type(s):match('^cc%.Particle') then n = n + 1 end end "
     "return tostring(n == #all and n >= 1) .. tolua.type(p) .. p:getTotalParticles() .. tolua.type(cc.ParticleSystemQuad:new())",
     "truecc.ParticleSystem0cc.ParticleSystemQuad"},
    // Emitter dictionaries; the overloaded forms.
    {"local p = cc.ParticleSystem:new() local ok = p:initWithDictionary({maxParticles = 30, angle = 12, duration = 2}) "
     "return tostring(ok) .. p:getTotalParticles() .. p:getAngle() .. p:getDuration() .. "
     "tostring(p:initWithDictionary({maxParticles = 2}, 'dir/'))",
     "true30122true"},
    {"return cc.ParticleSystem:new():initWithDictionary(5)",
     "error: case:1: cc.ParticleSystem:initWithDictionary has wrong number of arguments: 1, was expecting 1 \n"},
    {"return tostring(cc.ParticleSystem:new():initWithDictionary({}, 7))", "false"},
    {"return tostring(cc.ParticleSystem:create('/etc/hostname')) .. tostring(cc.ParticleSystem:new():initWithFile("
     "rdir .. 'none.plist')) .. tostring(cc.ParticleSystemQuad:create(rdir .. 'none.plist'))",
     "nilfalsenil"},
    {"return tolua.type(cc.ParticleSystemQuad:create()) .. tolua.type(cc.ParticleSystemQuad:create({maxParticles = 4})) .. "
     "tostring(cc.ParticleSystemQuad:create(42)) .. tostring(cc.ParticleSystemQuad:create({}))",
     "cc.ParticleSystemQuadcc.ParticleSystemQuadnilnil"},
    {"return cc.ParticleSystemQuad:create(true)",
     "error: case:1: cc.ParticleSystemQuad:create has wrong number of arguments: 1, was expecting 1"},
    {"local q = cc.ParticleSystemQuad:createWithTotalParticles(8) return tolua.type(q) .. "
     "tostring(q:setDisplayFrame(nil) == q) .. tostring(q:setTextureWithRect(nil, {x = 0, y = 0, width = 2, height = 2}) == q) "
     ".. tostring(q:listenRendererRecreated(nil) == q)",
     "cc.ParticleSystemQuadtruetruetrue"},
    // The presets: their own counts; fire reaches init through its bases.
    {"local out = {} for _, n in ipairs({'ParticleExplosion', 'ParticleFireworks', 'ParticleFlower', 'ParticleGalaxy', "
     "'ParticleMeteor', 'ParticleRain', 'ParticleSmoke', 'ParticleSnow', 'ParticleSpiral', 'ParticleSun'}) do "
     "local p = cc[n]:new() local a = cc[n]:create() local b = cc[n]:createWithTotalParticles(7) "
     "if not (p:init() and p:getTotalParticles() == a:getTotalParticles() and b:getTotalParticles() == 7 and "
     "p:initWithTotalParticles(9) and p:getTotalParticles() == 9 and tolua.type(a) == 'cc.' .. n) then out[#out + 1] = n end "
     "end return #out .. table.concat(out, ' ')",
     "0"},
    {"local f = cc.ParticleFire:new() return tolua.type(cc.ParticleFire:create()) .. cc.ParticleFire:create():getTotalParticles() "
     ".. tostring(f:init()) .. f:getTotalParticles() .. cc.ParticleFire:createWithTotalParticles(6):getTotalParticles()",
     "cc.ParticleFire250true2506"},
    {"return cc.ParticleSun:new():init(1)", "error: case:1: cc.ParticleSun:init has wrong number of arguments: 1, was expecting 0 \n"},
    {"return cc.ParticleSnow:createWithTotalParticles({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ParticleSnow_createWithTotalParticles'"},
    // The arrays block and the batch node.
    {"local d = cc.ParticleData:new() local a = d:init(4) local m = d:getMaxCount() d:copyParticle(0, 3) d:copyParticle(-1, 99) "
     "return tostring(a) .. m .. tostring(d:release() == d) .. d:getMaxCount() .. tostring(d.retain)",
     "true4true0nil"},
    {"local b = cc.ParticleBatchNode:createWithTexture(nil) local p = cc.ParticleSystem:createWithTotalParticles(3) "
     "b:insertChild(p, 0) local held = p:getBatchNode() == b b:disableParticle(499) b:disableParticle(5000) "
     "b:removeChildAtIndex(9, true) local kept = #b:getChildren() b:removeChildAtIndex(0, true) "
     "return tostring(held) .. kept .. #b:getChildren() .. tostring(p:getBatchNode())",
     "true10nil"},
    {"local b = cc.ParticleBatchNode:new() return tostring(b:initWithTexture(nil, 20)) .. tostring(b:initWithTexture(nil, 0)) .. "
     "tostring(b:initWithFile(rdir .. 'img.png', 10)) .. tostring(b:getTexture() ~= nil) .. tostring(b:getTextureAtlas()) .. "
     "tostring(b:setTextureAtlas(nil) == b) .. tostring(b:setTexture(nil) == b) .. tostring(b:removeAllChildrenWithCleanup(true) == b) "
     ".. b:getBlendFunc().src .. tostring(b:setBlendFunc({src = 1, dst = 1}) == b)",
     "truefalsetruetrueniltruetruetrue1true"},
    {"return tolua.type(cc.ParticleBatchNode:create(rdir .. 'img.png')) .. tostring(cc.ParticleBatchNode:create(rdir .. "
     "'img.png', 20) ~= nil) .. tostring(cc.ParticleBatchNode:create('/etc/hostname'))",
     "cc.ParticleBatchNodetruenil"},
    {"return cc.ParticleBatchNode:create(rdir .. 'img.png', {})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ParticleBatchNode_create'"},
    // ---- transitions: creators, the incoming scene, durations as floats, forms
    {"local s = cc.Scene:create() local t = cc.TransitionScene:create(0.3, s) return tolua.type(t) .. ' ' .. "
     "t:getDuration() .. ' ' .. tostring(t:getInScene() == s)",
     "cc.TransitionScene 0.30000001192093 true"},
    {"return tostring(cc.TransitionScene:create(1, nil)) .. tostring(cc.TransitionFade:create(1, nil)) .. "
     "tostring(cc.TransitionFlipX:create(1, nil, 1))",
     "nilnilnil"},
    {"local t = cc.TransitionScene:new() local s = cc.Scene:create() return tolua.type(t) .. tostring(t:getInScene()) .. "
     "tostring(t:initWithDuration(2, s)) .. tostring(t:getInScene() == s) .. t:getDuration() .. "
     "tostring(t:finish() == t) .. tostring(t:hideOutShowIn() == t)",
     "cc.TransitionSceneniltruetrue2truetrue"},
    {"return cc.TransitionScene:new(1)",
     "error: case:1: cc.TransitionScene:TransitionScene has wrong number of arguments: 1, was expecting 0 \n"},
    {"return cc.TransitionScene:new():initWithDuration(1, 2)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TransitionScene_initWithDuration'"},
    {"local a = cc.TransitionFade:create(1, cc.Scene:create()) return tolua.type(cc.TransitionScene:create(1, a):getInScene())",
     "cc.TransitionFade"},
    {"return cc.TransitionSceneOriented:create(1, cc.Scene:create())",
     "error: case:1: cc.TransitionSceneOriented:create has wrong number of arguments: 2, was expecting 3\n "},
    {"local s = cc.Scene:create() return tolua.type(cc.TransitionSceneOriented:create(1, s, 1)) .. "
     "tostring(cc.TransitionSceneOriented:new():initWithDuration(1, s, 0)) .. tolua.type(cc.TransitionSceneOriented:new())",
     "cc.TransitionSceneOrientedtruecc.TransitionSceneOriented"},
    {"local s = cc.Scene:create() return tolua.type(cc.TransitionFlipX:create(0.5, s)) .. "
     "tolua.type(cc.TransitionFlipX:create(0.5, s, 1))",
     "cc.TransitionFlipXcc.TransitionFlipX"},
    {"return cc.TransitionFlipX:create(0.5, cc.Scene:create(), 'left')",
     "error: case:1: cc.TransitionFlipX:create has wrong number of arguments: 3, was expecting 3"},
    {"local s = cc.Scene:create() return tolua.type(cc.TransitionFade:create(1, s, {r = 255})) .. "
     "tostring(cc.TransitionFade:new():initWithDuration(1, s)) .. tostring(cc.TransitionFade:new():initWithDuration(1, s, "
     "{r = 1, g = 2, b = 3}))",
     "cc.TransitionFadetruetrue"},
    {"return cc.TransitionFade:create(1, cc.Scene:create(), 7)",
     "error: case:1: cc.TransitionFade:create has wrong number of arguments: 3, was expecting 3"},
    {"return cc.TransitionFade:new():initWithDuration(1)",
     "error: case:1: cc.TransitionFade:initWithDuration has wrong number of arguments: 1, was expecting 3 \n"},
    {"return cc.TransitionPageTurn:create(1, cc.Scene:create())",
     "error: case:1: cc.TransitionPageTurn:create has wrong number of arguments: 2, was expecting 3\n "},
    {"return cc.TransitionPageTurn:create(1, cc.Scene:create(), 1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TransitionPageTurn_create'"},
    {"local s = cc.Scene:create() return tolua.type(cc.TransitionPageTurn:create(1, s, true)) .. "
     "tostring(cc.TransitionPageTurn:new():initWithDuration(1, s, false))",
     "cc.TransitionPageTurntrue"},
    // The move-in and slide-in actions are the object's own kind's.
    // (under the move's own type once it has a table, until then under its base)
    {"local s = cc.Scene:create() local ok = 0 for _, a in ipairs({cc.TransitionMoveInR:create(2, s):action(), "
     "cc.TransitionSlideInB:create(2, s):action(), cc.TransitionMoveInL:new():action()}) do "
     "if tolua.type(a) == 'cc.MoveBy' then ok = ok + 1 end end return ok",
     "3"},
    // The actions of the tile and page kinds: the object's own kind's, over the duration.
    {"local s = cc.Scene:create() local g = {width = 4, height = 3} local out = {} "
     "for _, n in ipairs({'TransitionFadeTR', 'TransitionFadeBL', 'TransitionFadeUp', 'TransitionFadeDown'}) do "
     "local a = cc[n]:create(2, s):actionWithSize(g) out[#out + 1] = tolua.type(a) .. a:getDuration() end "
     "local p = cc.TransitionPageTurn:create(1.5, s, true):actionWithSize(g) out[#out + 1] = tolua.type(p) .. p:getDuration() "
     "return table.concat(out, ' ')",
     "cc.FadeOutTRTiles2 cc.FadeOutBLTiles2 cc.FadeOutUpTiles2 cc.FadeOutDownTiles2 cc.PageTurn3D1.5"},
    {"local s = cc.Scene:create() local c = cc.TransitionSplitCols:create(3, s):action() "
     "local r = cc.TransitionSplitRows:create(3, s):action() "
     "return tolua.type(c) .. c:getDuration() .. ' ' .. tolua.type(r) .. r:getDuration()",
     "cc.SplitCols1.5 cc.SplitRows1.5"},
    {"return cc.TransitionFadeTR:create(1, cc.Scene:create()):actionWithSize(3)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TransitionFadeTR_actionWithSize'"},
    // Easing through each kind's own interface (reached through the Lua base):
    // eased out at rate 2, in and out at rate 3, or the action itself.
    {"local s = cc.Scene:create() local out = {} "
     "for _, n in ipairs({'TransitionMoveInL', 'TransitionMoveInR', 'TransitionSlideInL', 'TransitionSlideInT', "
     "'TransitionShrinkGrow', 'TransitionSplitCols', 'TransitionSplitRows'}) do "
     "local e = cc[n]:create(1, s):easeActionWithAction(cc.MoveBy:create(1, {x = 4, y = 0})) "
     "out[#out + 1] = tolua.type(e) .. e:getRate() .. e:getDuration() end return table.concat(out, ' ')",
     "cc.EaseOut21 cc.EaseOut21 cc.EaseOut21 cc.EaseOut21 cc.EaseOut21 cc.EaseInOut31 cc.EaseInOut31"},
    {"local s = cc.Scene:create() local m = cc.MoveBy:create(1, {x = 4, y = 0}) local same = 0 "
     "for _, n in ipairs({'TransitionFadeTR', 'TransitionFadeBL', 'TransitionFadeUp', 'TransitionFadeDown', "
     "'TransitionTurnOffTiles'}) do if cc[n]:create(1, s):easeActionWithAction(m) == m then same = same + 1 end end "
     "return same .. tostring(cc.TransitionMoveInB:create(1, s):easeActionWithAction(nil)) .. "
     "tostring(cc.TransitionTurnOffTiles:create(1, s):easeActionWithAction(nil))",
     "5nilnil"},
    // The eased move runs on its target: at half time it is at 0.5 ^ (1 / 2) of the way.
    {"local s = cc.Scene:create() local n = cc.Node:create() local m = cc.ActionManager:new() "
     "m:addAction(cc.TransitionMoveInL:create(1, s):easeActionWithAction(cc.MoveBy:create(1, {x = 100, y = 0})), n, false) "
     "m:update(0) m:update(0.5) return string.format('%.2f', n:getPositionX())",
     "70.71"},
    {"return cc.TransitionSplitCols:create(1, cc.Scene:create()):easeActionWithAction({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TransitionSplitCols_easeActionWithAction'"},
    // Every kind: new and create give its own type.
    {"local s = cc.Scene:create() local bad = {} for _, n in ipairs({'TransitionCrossFade', 'TransitionFadeBL', "
     "'TransitionFadeDown', 'TransitionFadeUp', 'TransitionFadeTR', 'TransitionJumpZoom', 'TransitionMoveInB', "
     "'TransitionMoveInL', 'TransitionMoveInR', 'TransitionMoveInT', 'TransitionProgress', "
     "'TransitionProgressHorizontal', 'TransitionProgressInOut', 'TransitionProgressOutIn', "
     "'TransitionProgressRadialCCW', 'TransitionProgressRadialCW', 'TransitionProgressVertical', 'TransitionRotoZoom', "
     "'TransitionShrinkGrow', 'TransitionSlideInB', 'TransitionSlideInL', 'TransitionSlideInR', 'TransitionSlideInT', "
     "'TransitionSplitCols', 'TransitionSplitRows', 'TransitionTurnOffTiles', 'TransitionFlipAngular', 'TransitionFlipY', "
     "'TransitionZoomFlipAngular', 'TransitionZoomFlipX', 'TransitionFlipX', 'TransitionZoomFlipY', 'TransitionFade', 'TransitionScene'}) do "
     "if tolua.type(cc[n]:create(1, s)) ~= 'cc.' .. n or tolua.type(cc[n]:new()) ~= 'cc.' .. n then bad[#bad + 1] = n end "
     "end return #bad .. table.concat(bad, ' ')",
     "0"},
    // The easing interface: no object is of that type.
    {"return cc.TransitionEaseScene.easeActionWithAction(cc.TransitionMoveInL:create(1, cc.Scene:create()), nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TransitionEaseScene_easeActionWithAction'"},
    {"return cc.TransitionCrossFade:create(1)",
     "error: case:1: cc.TransitionCrossFade:create has wrong number of arguments: 1, was expecting 2\n "},
    // ---- cc.GLView and cc.GLViewImpl (a windowless view: glViewSample())
    {"local v = glViewSample() v:setFrameSize(480, 320) v:setDesignResolutionSize(240, 160, 2) "
     "return rj(v:getFrameSize().width, v:getDesignResolutionSize().height, v:getResolutionPolicy(), v:getScaleX(), "
     "v:getScaleY(), v:getVisibleRect().width, v:getSafeAreaRect().height, v:getVisibleOrigin().x, "
     "v:getVisibleSize().width, v:getViewPortRect().width, v:getFrameZoomFactor())",
     "480,160,2,2,2,240,160,0,240,480,1"},
    {"local v = glViewSample() v:setDesignResolutionSize(100, 100, 1) v:setFrameSize(200, 100) "
     "return rj(v:getVisibleRect().x, v:getVisibleRect().y, v:getVisibleSize().width, v:getVisibleSize().height)",
     "0,25,100,50"},
    {"local v = glViewSample() v:setViewName('w') v:setFrameZoomFactor(2) "
     "return rj(v:getViewName(), v:getFrameZoomFactor(), v:setContentScaleFactor(2), v:getContentScaleFactor(), "
     "v:getRetinaFactor(), v:isRetinaDisplay(), v:isOpenGLReady(), v:windowShouldClose(), tostring(v:getVR()))",
     "w,2,false,1,1,false,false,false,nil"},
    {"local v = glViewSample() return rj(v:setCursor('hand.png') == v, v:setCursorVisible(false) == v, "
     "v:setDefaultCursor() == v, v:setIcon({'a.png', 'b.png'}) == v, v:setIcon('c.png') == v, v:setDefaultIcon() == v, "
     "v:setIMEKeyboardState(false) == v, v:pollEvents() == v, v:swapBuffers() == v, v:setVR(nil) == v)",
     "true,true,true,true,true,true,true,true,true,true"},
    {"local v = glViewSample() v:setFrameSize(100, 100) v:setDesignResolutionSize(100, 100, 0) "
     "return rj(v:renderScene(cc.Scene:create(), nil) == v, v:setScissorInPoints(1, 2, 3, 4) == v, "
     "v:setViewPortInPoints(0, 0, 100, 100) == v, v:endToLua() == v)",
     "true,true,true,true"},
    // The scissor goes to the director's renderer, in design units.
    {"local v = glViewSample() v:setScissorInPoints(1, 2, 3, 4) local r = v:getScissorRect() "
     "return rj(v:isScissorEnabled(), r.x, r.y, r.width, r.height)",
     "true,1,2,3,4"},
    {"return glViewSample():renderScene(cc.Scene:create(), cc.Scene:create())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLView_renderScene'"},
    {"return glViewSample():endToLua(1)",
     "error: case:1: cc.GLView:end has wrong number of arguments: 1, was expecting 0 \n"},
    {"return glViewSample():setIcon(true)",
     "error: case:1: cc.GLView:setIcon has wrong number of arguments: 1, was expecting 1 \n"},
    {"return glViewSample():setCursor()",
     "error: case:1: cc.GLView:setCursor has wrong number of arguments: 0, was expecting 1 \n"},
    {"return glViewSample():setCursor('a.png', 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLView_setCursor'"},
    {"return glViewSample():setContentScaleFactor('x')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLView_setContentScaleFactor'"},
    // The context attributes have no script form.
    {"return tostring(cc.GLView:getGLContextAttrs())", "nil"},
    {"return cc.GLView:setGLContextAttrs({redBits = 4})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLView_setGLContextAttrs'"},
    {"return cc.GLView:setGLContextAttrs()",
     "error: case:1: cc.GLView:setGLContextAttrs has wrong number of arguments: 0, was expecting 1\n "},
    {"return cc.GLViewImpl:createWithRect('x')",
     "error: case:1: cc.GLViewImpl:createWithRect has wrong number of arguments: 1, was expecting 2\n "},
    {"return cc.GLViewImpl:createWithRect('x', 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLViewImpl_createWithRect'"},
    {"return cc.GLViewImpl:createWithRect('x', {x = 0, y = 0, width = 8, height = 8}, 1, 2)",
     "error: case:1: cc.GLViewImpl:createWithRect has wrong number of arguments: 4, was expecting 2\n "},
    {"return cc.GLViewImpl:create()",
     "error: case:1: cc.GLViewImpl:create has wrong number of arguments: 0, was expecting 1\n "},
    {"return cc.GLViewImpl:createWithFullScreen(1, 2)",
     "error: case:1: cc.GLViewImpl:createWithFullScreen has wrong number of arguments: 2, was expecting 1\n "},
    // ---- materials, techniques, passes
    {"local m = cc.Material:createWithFilename(rdir .. 'm.material') return tolua.type(m) .. m:getTechniqueCount() .. "
     "m:getName() .. #m:getTechniques() .. m:getTechnique():getName()",
     "cc.Material2demo2plain"},
    {"local m = cc.Material:createWithFilename(rdir .. 'm.material') local t = m:getTechniqueByName('other') "
     "return tolua.type(t) .. t:getPassCount() .. #t:getPasses() .. tolua.type(t:getPassByIndex(1)) .. "
     "tostring(t:getPassByIndex(5)) .. tostring(m:getTechniqueByIndex(-1)) .. tostring(m:getTechniqueByName('x'))",
     "cc.Technique22cc.Passnilnilnil"},
    {"local m = cc.Material:createWithFilename(rdir .. 'm.material') m:setTechnique('other') local c = m:clone() "
     "return m:getTechnique():getName() .. c:getTechnique():getName() .. tostring(c ~= m) .. "
     "tostring(c:getTechniqueByIndex(0) ~= m:getTechniqueByIndex(0))",
     "otherothertruetrue"},
    {"local p = cc.Material:createWithFilename(rdir .. 'm.material'):getTechnique():getPassByIndex(0) "
     "local s = p:getGLProgramState() return tolua.type(s) .. tostring(p:getHash() == p:clone():getHash()) .. "
     "tostring(p:bind({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}, false) == p) .. tostring(p:bind({1,0,0,0, 0,1,0,0, 0,0,1,0, "
     "0,0,0,1}) == p) .. tostring(p:unbind() == p) .. tostring(p:getVertexAttributeBinding()) .. "
     "tostring(p:setVertexAttribBinding(nil) == p)",
     "cc.GLProgramStatetruetruetruetrueniltrue"},
    {"return cc.Pass:create(nil):bind({1, 2})",
     "error: case:1: cc.Pass:bind has wrong number of arguments: 1, was expecting 1 \n"},
    {"return cc.Pass:create(nil):setVertexAttribBinding(1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Pass_setVertexAttribBinding'"},
    {"return tostring(cc.Material:createWithFilename('/etc/hostname')) .. tostring(cc.Material:createWithFilename(rdir .. "
     "'none.material')) .. tostring(cc.Material:createWithProperties(nil)) .. tostring(cc.Material:createWithGLStateProgram(nil))",
     "nilnilnilnil"},
    {"local m = cc.Material:createWithGLStateProgram(cc.GLProgramState:create(cc.GLProgram:new())) m:setName('n') "
     "local added = m:addTechnique(cc.Technique:create(nil)) == m "
     "return tolua.type(m) .. m:getTechniqueCount() .. m:getName() .. m:getTechnique():getPassCount() .. tostring(added)",
     "cc.Material2n1true"},
    {"local t = cc.Technique:create(nil) local p = cc.Pass:create(t) return #t:getPasses() .. "
     "tostring(t:addPass(p) == t) .. t:getPassCount() .. tostring(p:getTopmost(nil) == t) .. tostring(t:clone():getPassCount())",
     "0true1true1"},
    {"local t = cc.Technique:createWithGLProgramState(nil, cc.GLProgramState:create(cc.GLProgram:new())) "
     "return t:getPassCount() .. tolua.type(cc.Pass:createWithGLProgramState(t, cc.GLProgramState:create(cc.GLProgram:new())))",
     "1cc.Pass"},
    // The render-state base works on techniques and passes; its block has no Lua form.
    {"local p = cc.Pass:create(nil) local t = cc.Technique:create(nil) return tostring(p:getTexture()) .. "
     "tostring(p:setTexture(nil) == p) .. type(p:getStateBlock()) .. tostring(p:setParent(nil) == p) .. "
     "tostring(t:bind(p) == t) .. "
     "tostring(cc.RenderState:initialize() == cc.RenderState) .. '[' .. p:getName() .. ']'",
     "niltrueuserdatatruetruetrue[]"},
    // ---- lights: their values, kept
    {"local l = cc.AmbientLight:create({r = 1, g = 2, b = 3}) return tolua.type(l) .. l:getLightType() .. l:getColor().b .. "
     "l:getIntensity() .. tostring(l:isEnabled()) .. l:getLightFlag()",
     "cc.AmbientLight331true1"},
    {"local l = cc.PointLight:create({x = 1, y = 2, z = 3}, {r = 9, g = 9, b = 9}, 5) l:setRange(0.3) "
     "return l:getLightType() .. ' ' .. l:getRange() .. ' ' .. l:getPositionZ()",
     "1 0.30000001192093 3"},
    {"local l = cc.PointLight:new() return l:setIntensity(0.5) == l and l:setEnabled(false) == l and "
     "l:setLightFlag(4) == l and l:getIntensity() == 0.5 and not l:isEnabled() and l:getLightFlag() == 4",
     "true"},
    {"local l = cc.DirectionLight:create({x = 0, y = 0, z = -2}, {r = 1, g = 1, b = 1}) local d = l:getDirection() "
     "local w = l:getDirectionInWorld() return l:getLightType() .. ' ' .. d.z .. ' ' .. w.z",
     "0 -2 -1"},
    {"local l = cc.SpotLight:create({x = 0, y = -1, z = 0}, {x = 0, y = 5, z = 0}, {r = 1, g = 1, b = 1}, 0, math.pi / 3, "
     "10) l:setInnerAngle(math.pi / 2) return l:getLightType() .. string.format(' %.3f %.3f %.3f %.3f', "
     "l:getInnerAngle(), l:getCosInnerAngle(), l:getOuterAngle(), l:getCosOuterAngle()) .. ' ' .. l:getRange()",
     "2 1.571 -0.000 1.047 0.500 10"},
    {"return cc.SpotLight:create({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, {r = 1, g = 1, b = 1}, 1, 2)",
     "error: case:1: cc.SpotLight:create has wrong number of arguments: 5, was expecting 6\n "},
    {"return cc.SpotLight:create({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 3, 1, 2, 3)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_SpotLight_create'"},
    {"local s = cc.SpotLight:new() local d = cc.DirectionLight:new() return tolua.type(s) .. tolua.type(d) .. "
     "tolua.type(cc.AmbientLight:new()) .. tostring(s:setDirection({x = 0, y = 0, z = -3}) == s) .. s:getDirection().z .. "
     "s:getDirectionInWorld().z .. tostring(s:setOuterAngle(0) == s) .. s:getCosOuterAngle() .. "
     "tostring(s:setRange(2) == s) .. s:getRange() .. tostring(d:setDirection({x = 1, y = 0, z = 0}) == d) .. d:getDirection().x",
     "cc.SpotLightcc.DirectionLightcc.AmbientLighttrue-3-1true1true2true1"},
    // ---- cc.Image: made, read, written (only inside the writable folder), switches
    {"return tolua.type(cc.Image:new())", "cc.Image"},
    {"return cc.Image:new(1)", "error: case:1: cc.Image:Image has wrong number of arguments: 1, was expecting 0 \n"},
    {"local i = cc.Image:new() return tostring(i:initWithImageFile(rdir .. 'img.png')) .. i:getWidth() .. i:getHeight() .. "
     "i:getBitPerPixel() .. tostring(i:hasAlpha()) .. i:getFileType() .. i:getNumberOfMipmaps() .. i:getRenderFormat() .. "
     "tostring(i:isCompressed()) .. tostring(i:hasPremultipliedAlpha()) .. tostring(i:getFilePath() == rdir .. 'img.png')",
     "true4232true110falsefalsetrue"},
    {"local i = cc.Image:new() return i:getWidth() .. i:getBitPerPixel() .. i:getNumberOfMipmaps() .. '[' .. "
     "i:getFilePath() .. ']'",
     "000[]"},
    // The name alone writes without alpha; false keeps it; JPG by the name.
    {"local i = cc.Image:new() i:initWithImageFile(rdir .. 'img.png') local a = i:saveToFile(rdir .. 'rgb.png') "
     "local b = i:saveToFile(rdir .. 'rgba.png', false) local c = i:saveToFile(rdir .. 'pic.jpeg') "
     "local r = cc.Image:new() r:initWithImageFile(rdir .. 'rgb.png') local q = cc.Image:new() "
     "q:initWithImageFile(rdir .. 'rgba.png') local j = cc.Image:new() j:initWithImageFile(rdir .. 'pic.jpeg') "
     "return tostring(a) .. tostring(b) .. tostring(c) .. r:getBitPerPixel() .. q:getBitPerPixel() .. j:getFileType()",
     "truetruetrue24322"},
    // Refused paths: outside the writable folder, a way up, a relative name; reads outside the roots.
    {"local i = cc.Image:new() i:initWithImageFile(rdir .. 'img.png') return tostring(i:saveToFile('/tmp/zr-image-out.png')) "
     ".. tostring(i:saveToFile(rdir .. '../up.png')) .. tostring(i:saveToFile('rel.png'))",
     "falsefalsefalse"},
    {"return cc.Image:new():initWithImageFile('/etc/hostname')", "false"},
    {"return cc.Image:new():saveToFile()",
     "error: case:1: cc.Image:saveToFile has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.Image:new():saveToFile(rdir .. 'x.png', 1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Image_saveToFile'"},
    {"local t = cc.Image:setPNGPremultipliedAlphaEnabled(true) local i = cc.Image:new() i:initWithImageFile(rdir .. "
     "'img.png') cc.Image:setPNGPremultipliedAlphaEnabled(false) return tostring(t == cc.Image) .. "
     "tostring(i:hasPremultipliedAlpha()) .. tostring(cc.Image:setPVRImagesHavePremultipliedAlpha(false) == cc.Image)",
     "truetruetrue"},
    // ---- cc.GLProgram: constructors and the three creator forms
    {"return tolua.type(cc.GLProgram:new())", "cc.GLProgram"},
    {"return cc.GLProgram:new(1)", "error: case:1: cc.GLProgram:GLProgram has wrong number of arguments: 1, was expecting 0 \n"},
    {"return tolua.type(cc.GLProgram:createWithByteArrays('void main() {}', 'void main() {}'))", "cc.GLProgram"},
    {"return tolua.type(cc.GLProgram:createWithByteArrays('void main() {}', 'void main() {}', '#define A 1\\n'))",
     "cc.GLProgram"},
    {"return tolua.type(cc.GLProgram:createWithByteArrays('void main() {}', 'void main() {}', '', '#define A 1\\n'))",
     "cc.GLProgram"},
    {"return cc.GLProgram:createWithByteArrays('a', 'b', 'c', 'd', 'e')",
     "error: case:1: cc.GLProgram:createWithByteArrays has wrong number of arguments: 5, was expecting 4"},
    {"return cc.GLProgram:createWithByteArrays('a')",
     "error: case:1: cc.GLProgram:createWithByteArrays has wrong number of arguments: 1, was expecting 4"},
    {"return cc.GLProgram:createWithByteArrays({}, 'b')",
     "error: case:1: cc.GLProgram:createWithByteArrays has wrong number of arguments: 2, was expecting 4"},
    {"return tolua.type(cc.GLProgram:createWithFilenames(rdir .. 'r.vsh', rdir .. 'r.fsh'))", "cc.GLProgram"},
    {"return tolua.type(cc.GLProgram:createWithFilenames(rdir .. 'r.vsh', rdir .. 'r.fsh', '#define B 2\\n'))",
     "cc.GLProgram"},
    {"return cc.GLProgram:createWithFilenames(rdir .. 'none.vsh', rdir .. 'r.fsh')", "nil"},
    // Shader files outside the readable roots are not read.
    {"return tostring(cc.GLProgram:createWithFilenames('/etc/hostname', rdir .. 'r.fsh')) .. "
     "tostring(cc.GLProgram:new():initWithFilenames(rdir .. 'r.vsh', '/etc/hostname')) .. "
     "tostring(cc.GLProgramState:getOrCreateWithShaders('/etc/hostname', '/etc/hostname', ''))",
     "nilfalsenil"},
    {"return cc.GLProgram:createWithFilenames('a', 'b', 'c', 'd', 'e')",
     "error: case:1: cc.GLProgram:createWithFilenames has wrong number of arguments: 5, was expecting 4"},
    {"local p = cc.GLProgram:new() return tostring(p:initWithByteArrays('void main() {}', 'void main() {}', 'x')) .. "
     "tostring(p:link())",
     "truetrue"},
    {"local p = cc.GLProgram:new() return tostring(p:initWithFilenames(rdir .. 'r.vsh', rdir .. 'none.fsh')) .. "
     "tostring(p:link())",
     "falsefalse"},
    {"return cc.GLProgram:new():initWithByteArrays('a')",
     "error: case:1: cc.GLProgram:initWithByteArrays has wrong number of arguments: 1, was expecting 4 \n"},
    {"return cc.GLProgram:new():initWithFilenames('a', 'b', 'c', 'd', 'e')",
     "error: case:1: cc.GLProgram:initWithFilenames has wrong number of arguments: 5, was expecting 4 \n"},
    {"return tostring(cc.GLProgram:new():link())", "false"},
    // Before linking there are no slots; logs are empty; the setters answer self.
    {"local p = cc.GLProgram:new() return p:getAttribLocation('a_position') .. '[' .. p:getVertexShaderLog() .. '][' .. "
     "p:getFragmentShaderLog() .. ']'",
     "-1[][]"},
    {"local p = cc.GLProgram:new() return p:bindAttribLocation('a_extra', 5) == p and p:reset() == p and "
     "p:updateUniforms() == p and p:use() == p and p:setUniformLocationI32(1, 2) == p",
     "true"},
    {"local p = cc.GLProgram:new() return p:setUniformLocationI32(1, 'x')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLProgram_setUniformLocationWith1i'"},
    {"local p = cc.GLProgram:new() return p:setUniformLocationI32(1)",
     "error: case:1: cc.GLProgram:setUniformLocationWith1i has wrong number of arguments: 1, was expecting 2 \n"},
    {"local p = cc.GLProgram:new() return p:setUniformsForBuiltins() == p and "
     "p:setUniformsForBuiltins({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}) == p",
     "true"},
    {"local p = cc.GLProgram:new() return p:setUniformsForBuiltins({})",
     "error: case:1: cc.GLProgram:setUniformsForBuiltins has wrong number of arguments: 1, was expecting 1 \n"},
    {"return cc.GLProgram:new():bindAttribLocation('a', 'b')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_GLProgram_bindAttribLocation'"},
    // ---- cc.GLProgramCache: the shared cache and caches of one's own
    {"return tolua.type(cc.GLProgramCache:getInstance())", "cc.GLProgramCache"},
    {"return cc.GLProgramCache:new() ~= cc.GLProgramCache:getInstance()", "true"},
    {"local c = cc.GLProgramCache:new() local p = cc.GLProgram:new() return c:addGLProgram(p, 'k') == c and "
     "c:getGLProgram('k') == p and cc.GLProgramCache:getInstance():getGLProgram('k') == nil",
     "true"},
    {"return cc.GLProgramCache:getInstance():getGLProgram('none')", "nil"},
    {"return tolua.type(cc.GLProgramCache:new():getGLProgram('ShaderUIGrayScale'))", "cc.GLProgram"},
    {"local c = cc.GLProgramCache:new() return c:loadDefaultGLPrograms() == c and c:reloadDefaultGLPrograms() == c and "
     "c:reloadDefaultGLProgramsRelativeToLights() == c",
     "true"},
    // The shared cache can be dropped; the next use makes a new one with the built-in programs.
    {"return tostring(cc.GLProgramCache:destroyInstance() == cc.GLProgramCache) .. "
     "tolua.type(cc.GLProgramCache:getInstance():getGLProgram('ShaderUIGrayScale'))",
     "truecc.GLProgram"},
    {"return cc.GLProgramCache:new(1)",
     "error: case:1: cc.GLProgramCache:GLProgramCache has wrong number of arguments: 1, was expecting 0 \n"},
    {"return cc.GLProgramCache:getInstance():addGLProgram(nil)",
     "error: case:1: cc.GLProgramCache:addGLProgram has wrong number of arguments: 1, was expecting 2 \n"},
    // ---- cc.GLProgramState: creators
    {"return tolua.type(cc.GLProgramState:create(cc.GLProgram:new()))", "cc.GLProgramState"},
    {"return cc.GLProgramState:create(nil)", "nil"},
    {"local p = cc.GLProgram:new() local s = cc.GLProgramState:getOrCreateWithGLProgram(p) "
     "return s == cc.GLProgramState:getOrCreateWithGLProgram(p) and s:getGLProgram() == p",
     "true"},
    {"local s = cc.GLProgramState:getOrCreateWithGLProgramName('ShaderUIGrayScale') return s == "
     "cc.GLProgramState:getOrCreateWithGLProgram(cc.GLProgramCache:getInstance():getGLProgram('ShaderUIGrayScale'))",
     "true"},
    {"return tolua.type(cc.GLProgramState:getOrCreateWithGLProgramName('ShaderUIGrayScale', nil))", "cc.GLProgramState"},
    {"return cc.GLProgramState:getOrCreateWithGLProgramName('none')", "nil"},
    {"return cc.GLProgramState:getOrCreateWithGLProgramName()",
     "error: case:1: cc.GLProgramState:getOrCreateWithGLProgramName has wrong number of arguments: 0, was expecting 1"},
    {"return cc.GLProgramState:getOrCreateWithGLProgramName(1, 2)",
     "error: case:1: cc.GLProgramState:getOrCreateWithGLProgramName has wrong number of arguments: 2, was expecting 1"},
    {"return tolua.type(cc.GLProgramState:getOrCreateWithShaders(rdir .. 'r.vsh', rdir .. 'r.fsh', ''))",
     "cc.GLProgramState"},
    {"return cc.GLProgramState:getOrCreateWithShaders(rdir .. 'r.vsh', rdir .. 'r.fsh', '') == "
     "cc.GLProgramState:getOrCreateWithShaders(rdir .. 'r.vsh', rdir .. 'r.fsh', '')",
     "true"},
    {"return cc.GLProgramState:getOrCreateWithShaders('none.vsh', 'none.fsh', '')", "nil"},
    {"local s = cc.GLProgramState:create(cc.GLProgram:new()) local c = s:clone() "
     "return tolua.type(c) .. tostring(c ~= s) .. tostring(c:getGLProgram() == s:getGLProgram())",
     "cc.GLProgramStatetruetrue"},
    {"local s = cc.GLProgramState:create(cc.GLProgram:new()) s:setGLProgram(nil) return s:getGLProgram()", "nil"},
    // ---- cc.GLProgramState: uniform setters, location form first
    {"return gs:setUniformFloat(3, 0.5) == gs and gs:setUniformFloat('u_a', 0.25) == gs and "
     "gs:setUniformFloat('7', 2) == gs",
     "true"},
    {"return gs:setUniformInt('u_i', 9) == gs and gs:setUniformVec2('u_v2', {x = 1, y = 2}) == gs and "
     "gs:setUniformVec3(4, {x = 1, y = 2, z = 3}) == gs and gs:setUniformVec4('u_v4', {x = 1, y = 2, z = 3, w = 4}) == gs "
     "and gs:setUniformMat4(5, {1,0,0,0, 0,1,0,0, 0,0,1,0, 9,8,7,1}) == gs",
     "true"},
    {"return gs:setUniformInt(1)",
     "error: case:1: cc.GLProgramState:setUniformInt has wrong number of arguments: 1, was expecting 2 \n"},
    {"return gs:setUniformTexture(1, {})",
     "error: case:1: cc.GLProgramState:setUniformTexture has wrong number of arguments: 2, was expecting 2 \n"},
    {"return gs:setUniformTexture(6, nil) == gs", "true"},
    {"return gs:setUniformFloat(1, 'x')",
     "error: case:1: cc.GLProgramState:setUniformFloat has wrong number of arguments: 2, was expecting 2 \n"},
    // Arrays: only nil passes, and a null array sets nothing.
    {"return gs:setUniformVec2v(8, 3, nil) == gs and gs:setUniformVec4v('u_arr', 2, nil) == gs and "
     "gs:setUniformVec3v(8, 0, nil) == gs",
     "true"},
    {"return gs:setUniformVec2v(8, 3, {x = 1, y = 2})",
     "error: case:1: cc.GLProgramState:setUniformVec2v has wrong number of arguments: 3, was expecting 3 \n"},
    {"return gs:setUniformFloatv(1, 2, nil)",
     "error: case:1: cc.GLProgramState:setUniformFloatv has wrong number of arguments: 3, was expecting 3 \n"},
    {"return gs:setUniformFloatv('u', 2, {1, 2})",
     "error: case:1: cc.GLProgramState:setUniformFloatv has wrong number of arguments: 3, was expecting 3 \n"},
    // applyAttributes: true when absent; a number is not a boolean.
    {"return gs:applyAttributes() == gs and gs:applyAttributes(false) == gs", "true"},
    {"return gs:applyAttributes(1)", "error: case:1: invalid arguments in function 'lua_cocos2dx_GLProgramState_applyAttributes'"},
    {"return gs:applyAttributes(true, 1)",
     "error: case:1: cc.GLProgramState:applyAttributes has wrong number of arguments: 2, was expecting 0 \n"},
    // Before linking: no counts; applying does nothing and answers self.
    {"return gs:getUniformCount() .. gs:getVertexAttribCount() .. gs:getVertexAttribsFlags()", "000"},
    {"local m = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1} return gs:apply(m) == gs and gs:applyGLProgram(m) == gs and "
     "gs:applyUniforms() == gs",
     "true"},
    {"return gs:setParameterAutoBinding('u_p', 'CC_Projection') == gs and gs:applyAutoBinding('u_q', 'CC_Time') == gs",
     "true"},
    {"local s = cc.GLProgramState:create(cc.GLProgram:new()) local node = cc.Node:create() "
     "return tostring(s:getNodeBinding()) .. tostring(s:setNodeBinding(node) == s) .. tostring(s:getNodeBinding() == node)",
     "niltruetrue"},
    {"return gs:setNodeBinding(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_GLProgramState_setNodeBinding'"},
};

}  // namespace rendercases
