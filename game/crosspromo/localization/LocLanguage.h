#pragma once

#include <string>

namespace game::crosspromo {

/// One row of the language table.
struct LocLanguage {
    /// The whole text of the language's file (byte-order mark already skipped).
    std::string strFile;
    /// A label such as "en_us".
    std::string iconLabel;
    /// The code the language choice compares: two capital letters. (`short` is a C++ keyword.)
    std::string short_;
    /// The language's own name. (`long` is a C++ keyword.)
    std::string long_;
};

} // namespace game::crosspromo
