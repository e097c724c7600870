#pragma once

#include <cstddef>
#include <string_view>

namespace rt::text {

/// What reading some markup would cost the HTML parser, found by a quick look before it runs.
///
/// The parser walks its stack of open elements for most tags it reads, so its time grows with
/// the depth at which each tag is read, and it compares every attribute of a tag with the ones
/// before it. The look follows how the parser opens and closes elements (closing tags that match
/// an open element in scope, stray end tags ignored, paragraphs and list items closed by the
/// next one, formatting elements opened again after a block closed them), so `depth` is what
/// the tree really nests, give or take the elements a table implies.
struct HtmlCost {
    int depth = 0;        ///< the deepest the elements nest (counting stops past `depthLimit`)
    std::size_t work = 0; ///< the sum, over tags, of their depth and their attribute pairs, and text's share

    /// Measures `html`, stopping early once `depth` passes `depthLimit` or `work` passes
    /// `workLimit`: a look that stops is already over a limit.
    static HtmlCost of(std::string_view html, int depthLimit, std::size_t workLimit);
};

} // namespace rt::text
