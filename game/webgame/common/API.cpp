#include "game/webgame/common/API.h"

namespace game {

EventBus API::eventListener;

} // namespace game
