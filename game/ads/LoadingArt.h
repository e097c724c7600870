#pragma once

#include <cstdint>
#include <memory>

namespace rt {
class MovieClip;
class Shape;
class Sprite;
} // namespace rt

/// Drawing shared by the loading clips shown before an interstitial. The art is drawn at the
/// stage's design size; the ad wrapper scales the clip to the stage.
namespace game::loading_art {

constexpr double ART_WIDTH = 1280;
constexpr double ART_HEIGHT = 768;

/// A full-size backdrop: a vertical gradient from `top` to `bottom`.
std::shared_ptr<rt::Shape> backdrop(std::uint32_t top, std::uint32_t bottom);
/// Soap bubbles scattered over the picture, `count` of them (at most 12).
std::shared_ptr<rt::Shape> bubbles(int count, std::uint32_t tint);
/// A friendly car seen from the side, its wheels at the bottom of a 360 × 170 box at (x, y).
std::shared_ptr<rt::Shape> car(double x, double y, std::uint32_t body);
/// The progress bar: a clip named "loadbar" holding the clip "bar", whose horizontal scale is
/// the progress (0 when made). Placed centred near the bottom of the picture.
std::shared_ptr<rt::MovieClip> loadBar(std::uint32_t fill);
/// A rounded plate that a text of the loading picture sits on (the text itself comes with the
/// text fields), named `name`.
std::shared_ptr<rt::Sprite> textPlate(const char* name, double x, double y, double width, double height);

} // namespace game::loading_art
