#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// Marks a touch zone of the car: the foam step finds the car's zones by this mark.
class IBox {
public:
    virtual ~IBox() = default;
};

/// The art's touch zone: a clip of the car that carries `IBox`.
class TouchBox : public rt::MovieClip, public IBox {};

} // namespace game
