/*
 * Pairs symbol names of the art with the C++ classes that give them behaviour, so that the library
 * can connect the two. The included headers supply the types named in the calls, and one function
 * makes the registrations on the library it is handed. It holds no state of its own; a new class
 * needs both an include and a call here.
 */
#include "game/app/GameClasses.h"

#include "game/app/Crossbee.h"
#include "game/app/GameMain.h"
#include "game/minigame/Cartt.h"
#include "game/minigame/CountNumMC.h"
#include "game/minigame/InvisibleClip.h"
#include "game/minigame/LoadingNextClip.h"
#include "game/minigame/PlainLoopClip.h"
#include "game/minigame/RoadGameClip.h"
#include "game/minigame/StillPictureClip.h"
#include "game/minigame/TipBar.h"
#include "game/minigame/obstacle_mc.h"
#include "game/steps/childStep/SpringCarClip.h"
#include "game/steps/childStep/TyreStageClip.h"
#include "game/webgame/common/MusicButton.h"
#include "game/webgame/commonLink/BtnMoreGame.h"
#include "game/webgame/commonLink/ProgressBar.h"
#include "game/webgame/commonLink/component/Bubble.h"
#include "game/webgame/commonLink/component/Drip.h"
#include "game/webgame/commonLink/component/IBox.h"
#include "game/webgame/commonLink/component/OverBox.h"
#include "game/webgame/commonLink/component/Waterstain.h"
#include "game/webgame/commonLink/props/Shower.h"
#include "game/webgame/commonLink/props/Sponge.h"
#include "game/webgame/commonLink/props/Towel.h"
#include "game/webgame/component/Slider.h"
// Paint and decoration.
#include "game/steps/childStep/Too0ls.h"
#include "game/webgame/commonLink/CarModelClip.h"
#include "game/webgame/commonLink/CarModelCopyClip.h"
#include "game/webgame/commonLink/DecoratedCarClip.h"
#include "game/webgame/commonLink/DressControllerPanel.h"

namespace game {

// The compiler cannot check these strings against the art, so a class can be renamed and still
// build, while its string must go on matching the symbol.
void registerGameClasses(rt::Library& library) {
    // GameMain is the root clip, which creates and starts the step sequencer once it has been
    // constructed.
    library.registerClass<GameMain>("GameMain");
    library.registerClass<BtnMoreGame>("BtnMoreGame");
    library.registerClass<ProgressBar>("ProgressBar");
    library.registerClass<MusicButton>("MusicButton");
    library.registerClass<Slider>("Slider");
    library.registerClass<Sponge>("Sponge");
    library.registerClass<Shower>("Shower");
    library.registerClass<Towel>("Towel");
    library.registerClass<Bubble>("Bubble");
    library.registerClass<Waterstain>("Waterstain");
    library.registerClass<Drip>("Drip");
    library.registerClass<TouchBox>("TouchBox");
    library.registerClass<TyreStageClip>("TyreStageClip");
    library.registerClass<OverBox>("OverBox");
    library.registerClass<SpringCarClip>("SpringCarClip");
    // Paint and decoration.
    library.registerClass<DecoratedCarClip>("DecoratedCarClip");
    library.registerClass<CarModelClip>("CarModelClip");
    library.registerClass<CarModelCopyClip>("CarModelCopyClip");
    library.registerClass<DressControllerPanel>("DressControllerPanel");
    // This spelling, like Cartt and obstacle_mc below, is part of the link: the string must equal
    // the art's symbol, so tidying it would break the match.
    library.registerClass<Too0ls>("Too0ls");
    // The driving mini-game.
    library.registerClass<RoadGameClip>("RoadGameClip");
    library.registerClass<Cartt>("Cartt");
    library.registerClass<obstacle_mc>("obstacle_mc");
    library.registerClass<CountNumMC>("CountNumMC");
    library.registerClass<TipBar>("TipBar");
    library.registerClass<StillPictureClip>("StillPictureClip");
    library.registerClass<LoadingNextClip>("LoadingNextClip");
    library.registerClass<InvisibleClip>("InvisibleClip");
    library.registerClass<PlainLoopClip>("PlainLoopClip");
    // Cross-promotion.
    library.registerClass<Crossbee>("Crossbee");
}

} // namespace game
