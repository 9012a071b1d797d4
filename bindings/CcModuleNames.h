// The engine module "cc" as scripts see it: its 268 classes in registration
// order, each with its base ("" for none) and the number of names it
// registers; for the first-half and type-only classes also the names
// themselves ("static:" marks a static, "new" the constructor), which the
// other classes' own cases check row by row. Only Bindings_test.cpp includes it.
#pragma once

namespace ccmodule {

// Holds the expected shape of the module as constant data, against which a test can compare what a
// Lua state really registers. A row ties a class to its direct base, its number of names and, for
// part of the classes, the names themselves. A base stands in an earlier row than the classes
// built on it, and the three partial totals add up to the module total. Nothing here is computed,
// so a change in the bindings must be carried over by hand to the row's count, its name string,
// the total of that kind and the grand total.
struct CcModuleClass {
    // The full script name with its "cc." prefix, as in the type strings the hand-written methods
    // pass to ManualSelf. Metatables are looked up by exact string, so spelling and case matter.
    // The pointer refers to a string literal: the row owns nothing and nothing must be freed.
    // Compare the characters and not the pointers, because equal literals need not share one
    // address.
    const char* type;
    // Only the direct base. The full chain comes from looking up the base's own row again and
    // again until the string is empty: cc.Hide leads to cc.ActionInstant, cc.FiniteTimeAction,
    // cc.Action and cc.Ref, where it ends. The field is not null in these rows, unlike names, so
    // it can be compared without a null check. An empty base is not limited to cc.Ref; cc.Director
    // and cc.FileUtils, for example, stand alone as well.
    const char* base;
    // Counts the names a class registers itself, not those it inherits. A name that a derived
    // class registers again counts in both rows: cc.JumpBy and cc.JumpTo each have 3, and both
    // include initWithDuration. Constructor and statics count too, so "new static:create" makes 2.
    // The hand-written methods are not part of it: cc.Console has 8 names, without wait, send and
    // addCommand. Where names are given, the number must equal the number of words in the string.
    // Zero is a valid count, as for cc.TiledGrid3DAction.
    int methods;
    // Null and the empty string mean different things. An empty string goes with a count of 0 and
    // says that the class has no names of its own, as for cc.EaseBounce; null says only that the
    // names are not listed here, while the count may be large, 139 for cc.Node. Test for null
    // before splitting the string or building a std::string from it. The prefix "static:" is part
    // of the word and must be cut off before the name is looked up in Lua, while "new" stands as a
    // bare word.
    const char* names;  // blank-separated; null where the class's own cases check them
};

// Totals of the whole module.
inline constexpr int kCcModuleNames = 2012;
// Names that are neither static nor the constructor. Of the 13 names of cc.Material, 10 belong
// here and 3 are statics. The three kinds must add up to the module total: 1509 + 277 + 226 =
// 2012. Adding one ordinary method therefore raises this number, the module total and the count in
// the class's row by one each. The split cannot be recomputed from the table alone, because rows
// with null names give only their overall count.
inline constexpr int kCcModuleMembers = 1509;
// Names marked "static:" in the rows, called on the class rather than on an object. cc.Device adds
// 5 here and nothing to the other two kinds; cc.GLViewImpl adds 3 in the same way. Turning a
// method from member to static moves one from the total above to this one and leaves both the
// module total and the row's count unchanged, but the word in the row then needs its prefix.
inline constexpr int kCcModuleStatics = 277;
// A class table holds one entry under the key "new", so this is also the number of classes that
// register a constructor. It is smaller than the number of classes because some have none, among
// them cc.Action, cc.Label and cc.Director. Scripts get such objects in other ways, for example
// through static:create for cc.Label and static:getInstance for cc.Director.
inline constexpr int kCcModuleNews = 226;

// The compiler takes the array's size from the rows, so adding one needs no change of a bound.
// Keep a new class below its base. Long name lists are split into adjacent literals that the
// compiler joins without adding anything, so a piece that is followed by another must end in a
// blank: without it, the first two pieces of cc.Material would fuse into
// getTechniqueByNamegetTechniqueCount and give 12 words instead of 13. In the rows with names,
// "new" comes first and the statics last.
inline const CcModuleClass kCcModuleClasses[] = {
    {"cc.Ref", "", 3, nullptr},
    {"cc.RenderState", "cc.Ref", 8, nullptr},
    {"cc.Material", "cc.RenderState", 13,
     "addTechnique clone getName getTechnique getTechniqueByIndex getTechniqueByName "
     "getTechniqueCount getTechniques setName setTechnique static:createWithFilename "
     "static:createWithGLStateProgram static:createWithProperties"},
    {"cc.Console", "cc.Ref", 8,
     "delCommand isIpv6Server listenOnFileDescriptor listenOnTCP log setBindAddress "
     "setCommandSeparator stop"},
    {"cc.Node", "cc.Ref", 139, nullptr},
    {"cc.Scene", "cc.Node", 8, nullptr},
    {"cc.TransitionScene", "cc.Scene", 7, nullptr},
    {"cc.TransitionEaseScene", "", 1, nullptr},
    {"cc.TransitionMoveInL", "cc.TransitionScene", 4, nullptr},
    {"cc.TransitionMoveInB", "cc.TransitionMoveInL", 2, nullptr},
    {"cc.AtlasNode", "cc.Node", 13,
     "new getBlendFunc getQuadsToDraw getTexture getTextureAtlas initWithTexture "
     "initWithTileFile setBlendFunc setQuadsToDraw setTexture setTextureAtlas updateAtlasValues "
     "static:create"},
    {"cc.TileMapAtlas", "cc.AtlasNode", 6, nullptr},
    {"cc.TransitionMoveInT", "cc.TransitionMoveInL", 2, nullptr},
    {"cc.TMXTilesetInfo", "cc.Ref", 2, nullptr},
    {"cc.TransitionMoveInR", "cc.TransitionMoveInL", 2, nullptr},
    {"cc.Action", "cc.Ref", 15,
     "clone getFlags getOriginalTarget getTag getTarget isDone reverse setFlags "
     "setOriginalTarget setTag setTarget startWithTarget step stop update"},
    {"cc.FiniteTimeAction", "cc.Action", 2,
     "getDuration setDuration"},
    {"cc.ActionInstant", "cc.FiniteTimeAction", 0,
     ""},
    {"cc.Hide", "cc.ActionInstant", 2,
     "new static:create"},
    {"cc.ParticleSystem", "cc.Node", 110, nullptr},
    {"cc.ParticleSystemQuad", "cc.ParticleSystem", 6, nullptr},
    {"cc.ParticleSpiral", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.GridBase", "cc.Ref", 22,
     "afterBlit afterDraw beforeBlit beforeDraw blit calculateVertexPoints getGridRect "
     "getGridSize getReuseGrid getStep initWithSize isActive isTextureFlipped reuse "
     "set2DProjection setActive setGridRect setGridSize setReuseGrid setStep setTextureFlipped "
     "static:create"},
    {"cc.AnimationCache", "cc.Ref", 9,
     "new addAnimation addAnimations addAnimationsWithDictionary getAnimation init "
     "removeAnimation static:destroyInstance static:getInstance"},
    {"cc.ActionInterval", "cc.FiniteTimeAction", 4,
     "getAmplitudeRate getElapsed initWithDuration setAmplitudeRate"},
    {"cc.ActionCamera", "cc.ActionInterval", 7,
     "new getCenter getEye getUp setCenter setEye setUp"},
    {"cc.ProgressFromTo", "cc.ActionInterval", 3, nullptr},
    {"cc.MoveBy", "cc.ActionInterval", 3, nullptr},
    {"cc.MoveTo", "cc.MoveBy", 3, nullptr},
    {"cc.JumpBy", "cc.ActionInterval", 3,
     "new initWithDuration static:create"},
    {"cc.EventListener", "cc.Ref", 4,
     "checkAvailable clone isEnabled setEnabled"},
    {"cc.EventListenerKeyboard", "cc.EventListener", 2,
     "new init"},
    {"cc.EventListenerMouse", "cc.EventListener", 2,
     "new init"},
    {"cc.TransitionRotoZoom", "cc.TransitionScene", 2, nullptr},
    {"cc.Event", "cc.Ref", 5,
     "new getCurrentTarget getType isStopped stopPropagation"},
    {"cc.EventController", "cc.Event", 7,
     "new getController getControllerEventType getKeyCode isConnected setConnectStatus "
     "setKeyCode"},
    {"cc.Director", "", 74,
     "convertToGL convertToUI drawScene endToLua getActionManager getAnimationInterval "
     "getClearColor getConsole getContentScaleFactor getDeltaTime getEventDispatcher "
     "getFrameRate getMatrix getNotificationNode getOpenGLView getRunningScene getSafeAreaRect "
     "getScheduler getSecondsPerFrame getTextureCache getTotalFrames getVisibleOrigin "
     "getVisibleSize getWinSize getWinSizeInPixels getZEye init initProjectionMatrixStack "
     "isDisplayStats isNextDeltaTimeZero isPaused isSendCleanupToScene isValid "
     "loadIdentityMatrix loadMatrix loadProjectionIdentityMatrix loadProjectionMatrix mainLoop "
     "multiplyMatrix multiplyProjectionMatrix pause popMatrix popProjectionMatrix popScene "
     "popToRootScene popToSceneStackLevel purgeCachedData pushMatrix pushProjectionMatrix "
     "pushScene replaceScene resetMatrixStack restart resume runWithScene setActionManager "
     "setAlphaBlending setAnimationInterval setClearColor setContentScaleFactor setDefaultValues "
     "setDepthTest setDisplayStats setEventDispatcher setGLDefaultValues setNextDeltaTimeZero "
     "setNotificationNode setOpenGLView setProjection setScheduler setViewport startAnimation "
     "stopAnimation static:getInstance"},
    {"cc.Scheduler", "cc.Ref", 4, nullptr},
    {"cc.ActionEase", "cc.ActionInterval", 2,
     "getInnerAction initWithAction"},
    {"cc.EaseElastic", "cc.ActionEase", 3,
     "getPeriod initWithAction setPeriod"},
    {"cc.EaseElasticOut", "cc.EaseElastic", 2,
     "new static:create"},
    {"cc.EaseQuadraticActionInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.EaseBackOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.Texture2D", "cc.Ref", 32, nullptr},
    {"cc.TransitionSceneOriented", "cc.TransitionScene", 3, nullptr},
    {"cc.TransitionFlipX", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.CameraBackgroundBrush", "cc.Ref", 9,
     "new drawBackground getBrushType init isValid static:createColorBrush "
     "static:createDepthBrush static:createNoneBrush static:createSkyboxBrush"},
    {"cc.CameraBackgroundDepthBrush", "cc.CameraBackgroundBrush", 3,
     "new setDepth static:create"},
    {"cc.CameraBackgroundColorBrush", "cc.CameraBackgroundDepthBrush", 3,
     "new setColor static:create"},
    {"cc.GridAction", "cc.ActionInterval", 2,
     "getGrid initWithDuration"},
    {"cc.TiledGrid3DAction", "cc.GridAction", 0,
     ""},
    {"cc.FadeOutTRTiles", "cc.TiledGrid3DAction", 6,
     "new testFunc transformTile turnOffTile turnOnTile static:create"},
    {"cc.FadeOutUpTiles", "cc.FadeOutTRTiles", 2,
     "new static:create"},
    {"cc.FadeOutDownTiles", "cc.FadeOutUpTiles", 2,
     "new static:create"},
    {"cc.StopGrid", "cc.ActionInstant", 2, nullptr},
    {"cc.Technique", "cc.RenderState", 8, nullptr},
    {"cc.SkewTo", "cc.ActionInterval", 3, nullptr},
    {"cc.SkewBy", "cc.SkewTo", 3, nullptr},
    {"cc.EaseQuadraticActionOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TransitionProgress", "cc.TransitionScene", 2, nullptr},
    {"cc.TransitionProgressVertical", "cc.TransitionProgress", 2, nullptr},
    {"cc.Layer", "cc.Node", 2,
     "new static:create"},
    {"cc.TMXTiledMap", "cc.Node", 20, nullptr},
    {"cc.Grid3DAction", "cc.GridAction", 1,
     "getGridRect"},
    {"cc.BaseLight", "cc.Node", 7,
     "getIntensity getLightFlag getLightType isEnabled setEnabled setIntensity setLightFlag"},
    {"cc.SpotLight", "cc.BaseLight", 13, nullptr},
    {"cc.FadeTo", "cc.ActionInterval", 3,
     "new initWithDuration static:create"},
    {"cc.FadeIn", "cc.FadeTo", 3,
     "new setReverseAction static:create"},
    {"cc.DirectionLight", "cc.BaseLight", 5,
     "new getDirection getDirectionInWorld setDirection static:create"},
    {"cc.ShakyTiles3D", "cc.TiledGrid3DAction", 3, nullptr},
    {"cc.EventListenerCustom", "cc.EventListener", 1,
     "new"},
    {"cc.FlipX3D", "cc.Grid3DAction", 4,
     "new initWithDuration initWithSize static:create"},
    {"cc.FlipY3D", "cc.FlipX3D", 2,
     "new static:create"},
    {"cc.EaseSineInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TransitionFlipAngular", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.EaseElasticInOut", "cc.EaseElastic", 2,
     "new static:create"},
    {"cc.EaseBounce", "cc.ActionEase", 0,
     ""},
    {"cc.Show", "cc.ActionInstant", 2, nullptr},
    {"cc.FadeOut", "cc.FadeTo", 3,
     "new setReverseAction static:create"},
    {"cc.CallFunc", "cc.ActionInstant", 4,
     "new execute getTargetCallback setTargetCallback"},
    {"cc.EventMouse", "cc.Event", 16,
     "new getCursorX getCursorY getDelta getLocation getLocationInView getMouseButton "
     "getPreviousLocation getPreviousLocationInView getScrollX getScrollY getStartLocation "
     "getStartLocationInView setCursorPosition setMouseButton setScrollData"},
    {"cc.GLView", "cc.Ref", 40,
     "endToLua getContentScaleFactor getDesignResolutionSize getFrameSize getFrameZoomFactor "
     "getResolutionPolicy getRetinaFactor getSafeAreaRect getScaleX getScaleY getScissorRect "
     "getViewName getViewPortRect getVisibleOrigin getVisibleRect getVisibleSize getVR "
     "isOpenGLReady isRetinaDisplay isScissorEnabled pollEvents renderScene "
     "setContentScaleFactor setCursor setCursorVisible setDefaultCursor setDefaultIcon "
     "setDesignResolutionSize setFrameSize setFrameZoomFactor setIcon setIMEKeyboardState "
     "setScissorInPoints setViewName setViewPortInPoints setVR swapBuffers windowShouldClose "
     "static:getGLContextAttrs static:setGLContextAttrs"},
    {"cc.EaseBezierAction", "cc.ActionEase", 3,
     "new setBezierParamer static:create"},
    {"cc.ParticleFireworks", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.MenuItem", "cc.Node", 8,
     "new activate isEnabled isSelected rect selected setEnabled unselected"},
    {"cc.MenuItemSprite", "cc.MenuItem", 11,
     "new getDisabledImage getNormalImage getSelectedImage initWithNormalSprite selected "
     "setDisabledImage setEnabled setNormalImage setSelectedImage unselected"},
    {"cc.MenuItemImage", "cc.MenuItemSprite", 6,
     "new init initWithNormalImage setDisabledSpriteFrame setNormalSpriteFrame "
     "setSelectedSpriteFrame"},
    {"cc.AutoPolygon", "", 1,
     "new"},
    {"cc.ParticleSmoke", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.TransitionZoomFlipAngular", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.EaseRateAction", "cc.ActionEase", 4,
     "getRate initWithAction setRate static:create"},
    {"cc.EaseIn", "cc.EaseRateAction", 2,
     "new static:create"},
    {"cc.EaseExponentialInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.CardinalSplineTo", "cc.ActionInterval", 4,
     "new getPoints initWithDuration updatePosition"},
    {"cc.CatmullRomTo", "cc.CardinalSplineTo", 1,
     "initWithDuration"},
    {"cc.Waves3D", "cc.Grid3DAction", 7, nullptr},
    {"cc.EaseExponentialOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.Label", "cc.Node", 73,
     "disableEffect enableBold enableGlow enableItalics enableOutline enableShadow "
     "enableStrikethrough enableUnderline enableWrap getAdditionalKerning getBlendFunc "
     "getBMFontFilePath getBMFontSize getDimensions getEffectColor getFontAtlas getHeight "
     "getHorizontalAlignment getLabelEffectType getLabelType getLetter getLineHeight "
     "getLineSpacing getMaxLineWidth getOutlineSize getOverflow getRenderingFontSize "
     "getShadowBlurRadius getShadowColor getShadowOffset getString getStringLength "
     "getStringNumLines getSystemFontName getSystemFontSize getTextAlignment getTextColor "
     "getTTFConfig getVerticalAlignment getWidth initWithTTF isClipMarginEnabled isShadowEnabled "
     "isWrapEnabled removeAllChildrenWithCleanup requestSystemFontRefresh setAdditionalKerning "
     "setAlignment setBlendFunc setBMFontFilePath setBMFontSize setCharMap setClipMarginEnabled "
     "setDimensions setHeight setHorizontalAlignment setLineBreakWithoutSpace setLineHeight "
     "setLineSpacing setMaxLineWidth setOverflow setString setSystemFontName setSystemFontSize "
     "setTextColor setTTFConfig setVerticalAlignment setWidth updateContent static:create "
     "static:createWithBMFont static:createWithCharMap static:createWithSystemFont"},
    {"cc.Application", "", 7,
     "getCurrentLanguage getCurrentLanguageCode getTargetPlatform getVersion openURL "
     "setAnimationInterval static:getInstance"},
    {"cc.DelayTime", "cc.ActionInterval", 2,
     "new static:create"},
    {"cc.LabelAtlas", "cc.AtlasNode", 5,
     "new getString initWithString setString static:_create"},
    {"cc.EaseCircleActionOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.SpriteBatchNode", "cc.Node", 24, nullptr},
    {"cc.TMXLayer", "cc.SpriteBatchNode", 22, nullptr},
    {"cc.AsyncTaskPool", "", 5,
     "new enqueue stopTasks static:destroyInstance static:getInstance"},
    {"cc.ParticleSnow", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.EaseElasticIn", "cc.EaseElastic", 2,
     "new static:create"},
    {"cc.EaseCircleActionInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TransitionFadeTR", "cc.TransitionScene", 4, nullptr},
    {"cc.EaseQuarticActionOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.EventAcceleration", "cc.Event", 0,
     ""},
    {"cc.EaseCubicActionIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TextureCache", "cc.Ref", 17, nullptr},
    {"cc.ActionTween", "cc.ActionInterval", 2,
     "initWithDuration static:create"},
    {"cc.TransitionFadeDown", "cc.TransitionFadeTR", 2, nullptr},
    {"cc.ParticleSun", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.TransitionProgressHorizontal", "cc.TransitionProgress", 2, nullptr},
    {"cc.TMXObjectGroup", "cc.Ref", 11, nullptr},
    {"cc.ParticleFire", "cc.ParticleSystemQuad", 3, nullptr},
    {"cc.FlipX", "cc.ActionInstant", 3,
     "new initWithFlipX static:create"},
    {"cc.FlipY", "cc.ActionInstant", 3,
     "new initWithFlipY static:create"},
    {"cc.EventKeyboard", "cc.Event", 1,
     "new"},
    {"cc.TransitionSplitCols", "cc.TransitionScene", 4, nullptr},
    {"cc.Timer", "cc.Ref", 7, nullptr},
    {"cc.RepeatForever", "cc.ActionInterval", 5, nullptr},
    {"cc.Place", "cc.ActionInstant", 3, nullptr},
    {"cc.EventListenerAcceleration", "cc.EventListener", 2,
     "new init"},
    {"cc.TiledGrid3D", "cc.GridBase", 2, nullptr},
    {"cc.EaseBounceOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.RenderTexture", "cc.Node", 25, nullptr},
    {"cc.TintBy", "cc.ActionInterval", 3, nullptr},
    {"cc.TransitionShrinkGrow", "cc.TransitionScene", 3, nullptr},
    {"cc.ClippingNode", "cc.Node", 9,
     "getAlphaThreshold getStencil hasContent init isInverted setAlphaThreshold setInverted "
     "setStencil static:create"},
    {"cc.ActionFloat", "cc.ActionInterval", 3,
     "new initWithDuration static:create"},
    {"cc.ParticleFlower", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.EaseCircleActionIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.Image", "cc.Ref", 15,
     "new getBitPerPixel getFilePath getFileType getHeight getNumberOfMipmaps getRenderFormat "
     "getWidth hasAlpha hasPremultipliedAlpha initWithImageFile isCompressed saveToFile "
     "static:setPNGPremultipliedAlphaEnabled static:setPVRImagesHavePremultipliedAlpha"},
    {"cc.LayerMultiplex", "cc.Layer", 5,
     "new addLayer initWithArray switchTo switchToAndReleaseMe"},
    {"cc.Blink", "cc.ActionInterval", 3,
     "new initWithDuration static:create"},
    {"cc.JumpTo", "cc.JumpBy", 3,
     "new initWithDuration static:create"},
    {"cc.ParticleExplosion", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.TransitionJumpZoom", "cc.TransitionScene", 2, nullptr},
    {"cc.Pass", "cc.RenderState", 9, nullptr},
    {"cc.Touch", "cc.Ref", 12, nullptr},
    {"cc.CardinalSplineBy", "cc.CardinalSplineTo", 1,
     "new"},
    {"cc.CatmullRomBy", "cc.CardinalSplineBy", 1,
     "initWithDuration"},
    {"cc.NodeGrid", "cc.Node", 7, nullptr},
    {"cc.TMXLayerInfo", "cc.Ref", 3, nullptr},
    {"cc.EaseSineIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.EaseBounceIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.Camera", "cc.Node", 42,
     "new apply applyFrameBufferObject applyViewport clearBackground getBackgroundBrush "
     "getCameraFlag getDepth getDepthInView getFarPlane getNearPlane getProjectionMatrix "
     "getRenderOrder getType getViewMatrix getViewProjectionMatrix initDefault initOrthographic "
     "initPerspective isBrushValid isViewProjectionUpdated isVisibleInFrustum lookAt project "
     "projectGL restore restoreFrameBufferObject restoreViewport setAdditionalProjection "
     "setBackgroundBrush setCameraFlag setDepth setFrameBufferObject setScene setViewport "
     "static:create static:createOrthographic static:createPerspective static:getDefaultCamera "
     "static:getDefaultViewport static:getVisitingCamera static:setDefaultViewport"},
    {"cc.GLProgram", "cc.Ref", 15,
     "new bindAttribLocation getAttribLocation getFragmentShaderLog getVertexShaderLog "
     "initWithByteArrays initWithFilenames link reset setUniformLocationI32 "
     "setUniformsForBuiltins updateUniforms use static:createWithByteArrays "
     "static:createWithFilenames"},
    {"cc.ParticleGalaxy", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.Twirl", "cc.Grid3DAction", 9, nullptr},
    {"cc.MenuItemLabel", "cc.MenuItem", 8,
     "new getDisabledColor getLabel getString initWithLabel setDisabledColor setLabel setString"},
    {"cc.EaseQuinticActionIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.LayerColor", "cc.Layer", 8,
     "new changeHeight changeWidth changeWidthAndHeight getBlendFunc initWithColor setBlendFunc "
     "static:create"},
    {"cc.FadeOutBLTiles", "cc.FadeOutTRTiles", 2,
     "new static:create"},
    {"cc.LayerGradient", "cc.LayerColor", 15,
     "new getEndColor getEndOpacity getStartColor getStartOpacity getVector initWithColor "
     "isCompressedInterpolation setCompressedInterpolation setEndColor setEndOpacity "
     "setStartColor setStartOpacity setVector static:create"},
    {"cc.EventListenerTouchAllAtOnce", "cc.EventListener", 2,
     "new init"},
    {"cc.GLViewImpl", "cc.GLView", 3,
     "static:create static:createWithFullScreen static:createWithRect"},
    {"cc.ToggleVisibility", "cc.ActionInstant", 2, nullptr},
    {"cc.Repeat", "cc.ActionInterval", 5, nullptr},
    {"cc.TransitionFlipY", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.TurnOffTiles", "cc.TiledGrid3DAction", 5, nullptr},
    {"cc.TintTo", "cc.ActionInterval", 3, nullptr},
    {"cc.EaseBackInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TransitionFadeBL", "cc.TransitionFadeTR", 2, nullptr},
    {"cc.TargetedAction", "cc.ActionInterval", 5, nullptr},
    {"cc.DrawNode", "cc.Node", 23,
     "new clear drawCircle drawCubicBezier drawDot drawLine drawPoint drawQuadBezier drawRect "
     "drawSegment drawSolidCircle drawSolidRect drawTriangle getBlendFunc getLineWidth "
     "isIsolated onDraw onDrawGLLine onDrawGLPoint setBlendFunc setIsolated setLineWidth "
     "static:create"},
    {"cc.TransitionTurnOffTiles", "cc.TransitionScene", 3, nullptr},
    {"cc.RotateTo", "cc.ActionInterval", 3, nullptr},
    {"cc.TransitionSplitRows", "cc.TransitionSplitCols", 2, nullptr},
    {"cc.Device", "", 5,
     "static:getDPI static:setAccelerometerEnabled static:setAccelerometerInterval "
     "static:setKeepScreenOn static:vibrate"},
    {"cc.TransitionProgressRadialCCW", "cc.TransitionProgress", 2, nullptr},
    {"cc.ScaleTo", "cc.ActionInterval", 3, nullptr},
    {"cc.TransitionPageTurn", "cc.TransitionScene", 4, nullptr},
    {"cc.Properties", "", 27, nullptr},
    {"cc.BezierBy", "cc.ActionInterval", 2,
     "new initWithDuration"},
    {"cc.BezierTo", "cc.BezierBy", 2,
     "new initWithDuration"},
    {"cc.ParticleMeteor", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.SpriteFrame", "cc.Ref", 28, nullptr},
    {"cc.Liquid", "cc.Grid3DAction", 7,
     "new getAmplitude getAmplitudeRate initWithDuration setAmplitude setAmplitudeRate "
     "static:create"},
    {"cc.UserDefault", "", 15, nullptr},
    {"cc.TransitionZoomFlipX", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.EventFocus", "cc.Event", 1,
     "new"},
    {"cc.TransitionFade", "cc.TransitionScene", 3, nullptr},
    {"cc.EaseQuinticActionInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.SpriteFrameCache", "cc.Ref", 15, nullptr},
    {"cc.PointLight", "cc.BaseLight", 4, nullptr},
    {"cc.TransitionCrossFade", "cc.TransitionScene", 2, nullptr},
    {"cc.Ripple3D", "cc.Grid3DAction", 9, nullptr},
    {"cc.Lens3D", "cc.Grid3DAction", 8,
     "new getLensEffect getPosition initWithDuration setConcave setLensEffect setPosition "
     "static:create"},
    {"cc.EventListenerFocus", "cc.EventListener", 2,
     "new init"},
    {"cc.Spawn", "cc.ActionInterval", 3, nullptr},
    {"cc.EaseQuarticActionInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.GLProgramState", "cc.Ref", 29,
     "apply applyAttributes applyAutoBinding applyGLProgram applyUniforms clone getGLProgram "
     "getNodeBinding getUniformCount getVertexAttribCount getVertexAttribsFlags setGLProgram "
     "setNodeBinding setParameterAutoBinding setUniformFloat setUniformFloatv setUniformInt "
     "setUniformMat4 setUniformTexture setUniformVec2 setUniformVec2v setUniformVec3 "
     "setUniformVec3v setUniformVec4 setUniformVec4v static:create "
     "static:getOrCreateWithGLProgram static:getOrCreateWithGLProgramName "
     "static:getOrCreateWithShaders"},
    {"cc.PageTurn3D", "cc.Grid3DAction", 1, nullptr},
    {"cc.PolygonInfo", "", 11, nullptr},
    {"cc.TransitionSlideInL", "cc.TransitionScene", 4, nullptr},
    {"cc.TransitionSlideInT", "cc.TransitionSlideInL", 2, nullptr},
    {"cc.Grid3D", "cc.GridBase", 4,
     "new getNeedDepthTestForBlit setNeedDepthTestForBlit static:create"},
    {"cc.EventListenerController", "cc.EventListener", 0,
     ""},
    {"cc.TransitionProgressInOut", "cc.TransitionProgress", 2, nullptr},
    {"cc.EaseCubicActionInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.ParticleData", "", 5, nullptr},
    {"cc.EaseBackIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.SplitRows", "cc.TiledGrid3DAction", 3, nullptr},
    {"cc.Follow", "cc.Action", 7,
     "new initWithTarget initWithTargetAndOffset isBoundarySet setBoundarySet static:create "
     "static:createWithOffset"},
    {"cc.Animate", "cc.ActionInterval", 6,
     "new getAnimation getCurrentFrameIndex initWithAnimation setAnimation static:create"},
    {"cc.ShuffleTiles", "cc.TiledGrid3DAction", 4, nullptr},
    {"cc.CameraBackgroundSkyBoxBrush", "cc.CameraBackgroundBrush", 6,
     "new isActived setActived setTexture setTextureValid static:create"},
    {"cc.ProgressTimer", "cc.Node", 15, nullptr},
    {"cc.EaseQuarticActionIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.Menu", "cc.Layer", 8, nullptr},
    {"cc.EaseInOut", "cc.EaseRateAction", 2,
     "new static:create"},
    {"cc.TransitionZoomFlipY", "cc.TransitionSceneOriented", 2, nullptr},
    {"cc.ScaleBy", "cc.ScaleTo", 2, nullptr},
    {"cc.EventTouch", "cc.Event", 3,
     "new getEventCode setEventCode"},
    {"cc.Animation", "cc.Ref", 20,
     "new addSpriteFrame addSpriteFrameWithFile addSpriteFrameWithTexture clone getDelayPerUnit "
     "getDuration getFrames getLoops getRestoreOriginalFrame getTotalDelayUnits init "
     "initWithAnimationFrames initWithSpriteFrames setDelayPerUnit setFrames setLoops "
     "setRestoreOriginalFrame static:create static:createWithSpriteFrames"},
    {"cc.TMXMapInfo", "", 42, nullptr},
    {"cc.EaseExponentialIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.ReuseGrid", "cc.ActionInstant", 3, nullptr},
    {"cc.EaseQuinticActionOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.EventDispatcher", "cc.Ref", 16,
     "new addEventListenerWithFixedPriority addEventListenerWithSceneGraphPriority "
     "dispatchCustomEvent dispatchEvent hasEventListener isEnabled pauseEventListenersForTarget "
     "removeAllEventListeners removeCustomEventListeners removeEventListener "
     "removeEventListenersForTarget removeEventListenersForType resumeEventListenersForTarget "
     "setEnabled setPriority"},
    {"cc.MenuItemAtlasFont", "cc.MenuItemLabel", 2,
     "new initWithString"},
    {"cc.ActionManager", "cc.Ref", 17,
     "new addAction getActionByTag getNumberOfRunningActions getNumberOfRunningActionsInTarget "
     "getNumberOfRunningActionsInTargetByTag pauseAllRunningActions pauseTarget removeAction "
     "removeActionByTag removeActionsByFlags removeAllActions removeAllActionsByTag "
     "removeAllActionsFromTarget resumeTarget resumeTargets update"},
    {"cc.OrbitCamera", "cc.ActionCamera", 3, nullptr},
    {"cc.ParallaxNode", "cc.Node", 4, nullptr},
    {"cc.ClippingRectangleNode", "cc.Node", 5,
     "getClippingRegion isClippingEnabled setClippingEnabled setClippingRegion static:create"},
    {"cc.EventCustom", "cc.Event", 2,
     "new getEventName"},
    {"cc.ParticleBatchNode", "cc.Node", 15, nullptr},
    {"cc.Component", "cc.Ref", 11,
     "getName getOwner init isEnabled onAdd onRemove setEnabled setName setOwner update "
     "static:create"},
    {"cc.EaseCubicActionOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.EventListenerTouchOneByOne", "cc.EventListener", 4,
     "new init isSwallowTouches setSwallowTouches"},
    {"cc.ParticleRain", "cc.ParticleSystemQuad", 5, nullptr},
    {"cc.Waves", "cc.Grid3DAction", 7, nullptr},
    {"cc.ComponentLua", "cc.Component", 4,
     "new getScriptObject update static:create"},
    {"cc.MotionStreak3D", "cc.Node", 15, nullptr},
    {"cc.EaseOut", "cc.EaseRateAction", 2,
     "new static:create"},
    {"cc.MenuItemFont", "cc.MenuItemLabel", 10,
     "new getFontNameObj getFontSizeObj initWithString setFontNameObj setFontSizeObj "
     "static:getFontName static:getFontSize static:setFontName static:setFontSize"},
    {"cc.TransitionFadeUp", "cc.TransitionFadeTR", 2, nullptr},
    {"cc.LayerRadialGradient", "cc.Layer", 21,
     "new getBlendFunc getCenter getEndColor getEndColor3B getEndOpacity getExpand getRadius "
     "getStartColor getStartColor3B getStartOpacity initWithColor setBlendFunc setCenter "
     "setEndColor setEndOpacity setExpand setRadius setStartColor setStartOpacity static:create"},
    {"cc.EaseSineOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.JumpTiles3D", "cc.TiledGrid3DAction", 7,
     "new getAmplitude getAmplitudeRate initWithDuration setAmplitude setAmplitudeRate "
     "static:create"},
    {"cc.MenuItemToggle", "cc.MenuItem", 7,
     "new addSubItem getSelectedIndex getSelectedItem initWithItem setSelectedIndex setSubItems"},
    {"cc.RemoveSelf", "cc.ActionInstant", 3, nullptr},
    {"cc.SplitCols", "cc.TiledGrid3DAction", 3, nullptr},
    {"cc.ProtectedNode", "cc.Node", 12, nullptr},
    {"cc.MotionStreak", "cc.Node", 15, nullptr},
    {"cc.RotateBy", "cc.ActionInterval", 3, nullptr},
    {"cc.FileUtils", "", 43,
     "addSearchPath addSearchResolutionsOrder createDirectory fullPathForFilename "
     "fullPathFromRelativeFile getDefaultResourceRootPath getFileExtension getFileSize "
     "getNewFilename getOriginalSearchPaths getSearchPaths getSearchResolutionsOrder "
     "getStringFromFile getSuitableFOpen getValueMapFromData getValueMapFromFile "
     "getValueVectorFromFile getWritablePath isAbsolutePath isDirectoryExist isFileExist "
     "isPopupNotify listFiles listFilesAsync listFilesRecursively listFilesRecursivelyAsync "
     "loadFilenameLookup purgeCachedEntries removeDirectory removeFile renameFile "
     "setDefaultResourceRootPath setFilenameLookupDictionary setPopupNotify setSearchPaths "
     "setSearchResolutionsOrder setWritablePath writeStringToFile writeToFile "
     "writeValueMapToFile writeValueVectorToFile static:destroyInstance static:getInstance"},
    {"cc.Sprite", "cc.Node", 42, nullptr},
    {"cc.ProgressTo", "cc.ActionInterval", 3, nullptr},
    {"cc.TransitionProgressOutIn", "cc.TransitionProgress", 2, nullptr},
    {"cc.AnimationFrame", "cc.Ref", 10,
     "new clone getDelayUnits getSpriteFrame getUserInfo initWithSpriteFrame setDelayUnits "
     "setSpriteFrame setUserInfo static:create"},
    {"cc.Sequence", "cc.ActionInterval", 3, nullptr},
    {"cc.Shaky3D", "cc.Grid3DAction", 3, nullptr},
    {"cc.TransitionProgressRadialCW", "cc.TransitionProgress", 2, nullptr},
    {"cc.EaseBounceInOut", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.TransitionSlideInR", "cc.TransitionSlideInL", 2, nullptr},
    {"cc.AmbientLight", "cc.BaseLight", 2,
     "new static:create"},
    {"cc.GLProgramCache", "cc.Ref", 8,
     "new addGLProgram getGLProgram loadDefaultGLPrograms reloadDefaultGLPrograms "
     "reloadDefaultGLProgramsRelativeToLights static:destroyInstance static:getInstance"},
    {"cc.EaseQuadraticActionIn", "cc.ActionEase", 2,
     "new static:create"},
    {"cc.WavesTiles3D", "cc.TiledGrid3DAction", 7, nullptr},
    {"cc.TransitionSlideInB", "cc.TransitionSlideInL", 2, nullptr},
    {"cc.Speed", "cc.Action", 7, nullptr},
    {"cc.ShatteredTiles3D", "cc.TiledGrid3DAction", 3, nullptr},
};

}  // namespace ccmodule
