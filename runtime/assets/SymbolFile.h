#pragma once

#include "runtime/core/Timeline.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::assets {

/// A text field as the art places it: its box and the format of its text.
struct TextSymbol {
    double width = 100;
    double height = 30;
    std::string font = "Comfortaa";
    double size = 24;
    std::uint32_t color = 0x2E2545;
    bool bold = false;
    std::string align = "left"; ///< left, center or right
    bool multiline = false;
    std::string text;                     ///< shown until code sets another
    std::optional<std::uint32_t> outline; ///< a thick glow of this colour around the letters
};

/// A clip symbol read from its `.sym` file (the format is described in docs/assets.md), or a
/// text symbol when the file has a `text` line.
struct SymbolFile {
    /// Limits no art comes near; a file beyond one is refused with a line naming it.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxFrames = 10'000; ///< also the highest frame a line may name
    static constexpr int kMaxLayers = 1'000;
    static constexpr int kMaxSpans = 10'000; ///< in the whole file
    static constexpr int kMaxKeys = 10'000;  ///< in the whole file
    static constexpr int kMaxLabels = 10'000;

    std::optional<TextSymbol> textField;
    std::string name;
    std::string linkedClass;
    std::shared_ptr<Timeline> timeline;
    std::string path;
    int classLine = 0; ///< where `class` was written, for messages

    /// Parses the text; on a mistake gives "path:line: what is wrong" instead.
    static std::optional<SymbolFile> parse(const std::string& text, const std::string& path,
                                           std::string& error);
    static std::optional<SymbolFile> load(const std::string& path, std::string& error);
};

} // namespace rt::assets
