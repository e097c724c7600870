#pragma once

#include "runtime/core/Timeline.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::assets {

/// A clip symbol read from its `.sym` file (the format is described in docs/assets.md).
struct SymbolFile {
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
