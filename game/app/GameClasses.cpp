#include "game/app/GameClasses.h"

#include "game/app/GameMain.h"
#include "game/webgame/common/MusicButton.h"
#include "game/webgame/commonLink/BtnMoreGame.h"
#include "game/webgame/commonLink/ProgressBar.h"
#include "game/webgame/component/Slider.h"

namespace game {

void registerGameClasses(rt::Library& library) {
    library.registerClass<GameMain>("GameMain");
    library.registerClass<BtnMoreGame>("BtnMoreGame");
    library.registerClass<ProgressBar>("ProgressBar");
    library.registerClass<MusicButton>("MusicButton");
    library.registerClass<Slider>("Slider");
}

} // namespace game
