#pragma once

#include <functional>

namespace game {

/// The advert hooks the root clip offers the title, mini-game and finale steps. A step whose root does
/// not offer them goes straight on.
class IServiceHooks {
public:
    virtual ~IServiceHooks() = default;
    /// The title's play button: an advert first where adverts are supported, then `playNow`.
    virtual void titlePlay(std::function<void()> playNow) = 0;
    /// The end of the finale's `play`: the finale's advert hooks.
    virtual void finalePlayed() = 0;
    /// The mini-game's next button: a full-screen advert where adverts are supported, then the
    /// next screen (`NEXT_GAME`) in every case.
    virtual void showAds() = 0;
};

} // namespace game
