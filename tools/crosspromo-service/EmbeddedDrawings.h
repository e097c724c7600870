#pragma once

#include <string_view>
#include <vector>

namespace tools::crosspromo {

/// One SVG drawing of art/, built into the program.
struct EmbeddedDrawing {
    std::string_view name; ///< the file name without ".svg"
    std::string_view svg;
};

/// The drawings of art/, by name.
const std::vector<EmbeddedDrawing>& embeddedDrawings();

} // namespace tools::crosspromo
