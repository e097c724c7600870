#pragma once

#include <string>
#include <vector>

namespace rt::headless {

/// Puts pictures side by side on one page, in order, a few to a row, so a whole run can be
/// looked at at once. Pictures that cannot be read leave a grey tile and a log line.
/// Returns false when the page could not be written.
bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& outputPath,
                       int columns = 4, int tileWidth = 320);

} // namespace rt::headless
