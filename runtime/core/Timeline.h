#pragma once

#include "runtime/core/ColorTransform.h"
#include "runtime/core/Easing.h"
#include "runtime/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

/// How an instance looks on a keyframe.
struct KeyframeState {
    Matrix matrix;
    double alpha = 1;
    ColorTransform color;
};

struct Keyframe {
    int frame = 1; ///< 1-based
    KeyframeState state;
    /// Motion tween from this keyframe to the next one of the same span.
    bool tween = false;
    Ease ease = Ease::Linear;
};

/// One instance's life on a layer: from `first` to `last` (1-based, inclusive) it is the same
/// object, keeping its state and whatever code did to it.
struct Span {
    std::string symbol;         ///< library symbol it is made from
    std::string name;           ///< instance name, may be empty
    bool cacheAsBitmap = false; ///< the instance is drawn as one cached picture (many small still parts)
    int showFrame = 0;          ///< when set, a clip instance shows this frame of its own, stopped
    int first = 1;
    int last = 1;
    std::vector<Keyframe> keys; ///< sorted by frame, the first at `first`
    /// Where the art says it is; for the checker's messages.
    std::string sourceFile;
    int sourceLine = 0;

    /// The state at `frame`, tweened between keyframes where asked.
    KeyframeState stateAt(int frame) const;
    /// True when `frame` is one of the span's keyframes or lies inside a motion tween.
    bool placesOn(int frame) const;
};

struct Layer {
    std::string name;
    std::vector<Span> spans; ///< sorted by frame, not overlapping
    /// Index of the layer that masks this one, if any.
    std::optional<int> maskedBy;
    bool isMask = false;

    const Span* spanAt(int frame, int* index = nullptr) const;
};

struct FrameLabel {
    std::string name;
    int frame = 1;
};

/// The frames of a clip symbol. Layer 0 is the bottom; a layer's index is its depth.
struct Timeline {
    int totalFrames = 1;
    std::vector<FrameLabel> labels;
    std::vector<Layer> layers;
    /// Frames where a playing clip stops by itself (the art's "stop here").
    std::vector<int> stopFrames;

    bool stopsAt(int frame) const {
        for (int f : stopFrames) {
            if (f == frame)
                return true;
        }
        return false;
    }

    /// The frame carrying `label`, or none.
    std::optional<int> frameOf(std::string_view label) const;
};

} // namespace rt
