#pragma once

#include "runtime/core/Library.h"

#include <map>
#include <string>
#include <vector>

namespace rt::assets {

/// Fills a library from a folder of art: every `.svg` becomes a shape symbol named by its path
/// below the folder without the extension ("cars/car1"), every `.sym` a clip symbol, and every
/// `.wav` in a sound folder a sound named by its file name ("pop").
class AssetLibrary {
public:
    struct Report {
        std::vector<std::string> errors;   ///< "file:line: what is wrong"
        std::vector<std::string> warnings; ///< drawn anyway, but not as written
        bool ok() const { return errors.empty(); }
    };

    static Report loadArt(const std::string& folder, Library& library);
    static Report loadSounds(const std::string& folder, Library& library);

    /// Every broken reference, unknown linked class and duplicate instance name on one frame,
    /// with file and line. Classes must be registered before checking.
    static Report check(const Library& library);
};

} // namespace rt::assets
