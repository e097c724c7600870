#pragma once

#include <memory>

namespace rt {
class Sprite;
}

/// The look of the simulated adverts: plain test creatives in the service's style, drawn as
/// display objects so they can be seen in screenshots and clicked.
namespace services::test_ad_art {

/// A banner `width` × `height` (stage units): a test badge, an icon and a call-to-action button.
std::shared_ptr<rt::Sprite> banner(double width, double height);

enum class FullScreen { Interstitial, Rewarded };

/// A full-screen advert covering `width` × `height`: a card named "card" (tapping it follows
/// the advert) and a close button named "closeButton" at the top right. A rewarded video also
/// has a progress strip named "videoProgress" along the bottom, its horizontal scale 0.
std::shared_ptr<rt::Sprite> fullScreen(double width, double height, FullScreen kind);

} // namespace services::test_ad_art
