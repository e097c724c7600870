#include "fuzz/feeds/HostileCases.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fuzz {

namespace {

std::string repeated(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `count` tags of this name with an attribute of a new name each, which the parser merges.
std::string tagsOfOneAttribute(const std::string& tag, int count) {
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<" + tag + " a" + std::to_string(i) + ">";
    return html;
}

} // namespace

const char* hostileCasesFolder() {
    return HOSTILE_CASES_DIR;
}

std::string inputOf(const HostileCase& c) {
    return c.make ? c.make() : readFile(std::filesystem::path(HOSTILE_CASES_DIR) / c.feed / c.name);
}

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases{
        // SVG path data: after a close command anything but a command looped for ever.
        {"svg",
         "close-then-number.svg",
         {"bad path data (a number after a close command", "drawn: 1 elements"}},
        {"pathdata",
         "close-then-number.txt",
         {"a number after a close command at character 2", "path: 1 commands"}},
        // A curve longer than an int counts overflowed the step count (UBSan stops on it).
        {"svg", "curve-longer-than-an-int.svg", {"drawn: 1 elements"}},
        {"pathdata", "curve-longer-than-an-int.txt", {"path: 2 commands"}},
        {"pathdata", "relative-move-overflows.txt", {"a coordinate out of range", "path: 1 commands"}},
        {"pathdata", "arc-between-far-points.txt", {"a coordinate out of range", "path: 1 commands"}},
        {"svg",
         "coordinates-overflow-when-transformed.svg",
         {"out of range once transformed", "drawn: 1 elements"}},
        // Nesting that overflowed the loader's stack, and use that expanded to millions.
        {"svg",
         "7000-nested-groups",
         {"elements nest more than 256 deep"},
         [] {
             return "<svg>" + repeated("<g>", 7000) + "<rect width='1' height='1'/>" +
                    repeated("</g>", 7000) + "</svg>";
         }},
        {"svg", "use-expands-to-millions.svg", {"expands to more than 20000 elements"}},
        // Found by fuzz_svg: sixteen thousand shapes took the loader and the painter over a second.
        {"svg",
         "use-expands-to-many-shapes.svg",
         {"bad number in x=\"?1\"", "expands to more than 20000 elements"}},
        {"svg",
         "one-huge-style-used-often",
         {"expands to more than 20000 elements"},
         [] {
             return "<svg><defs><rect id='r' width='1' height='1' style='" + repeated("fill:red;", 100000) +
                    "'/></defs>" + repeated("<use href='#r'/>", 1000) + "</svg>";
         }},
        // Half a megabyte of unknown elements: each warning counted lines from the top.
        {"svg",
         "512k-of-unknown-elements",
         {"<x> is not drawn", "more warnings not shown"},
         [] {
             return "<svg>\n" + repeated("<x/>\n", 100000) + "</svg>";
         }},
        // Symbols placing themselves, and frame counts no art needs.
        {"symbol",
         "places-itself.sym",
         {"\"loop\" is placed inside itself (loop -> loop)", "clips nest more than 64 deep"}},
        {"symbol", "places-itself-twice.sym", {"is placed inside itself", "more than 2000 are made at once"}},
        {"symbol",
         "cycle-through-another.sym",
         {"input.sym:3: \"holder\" is placed inside itself (holder -> loop -> holder)"}},
        {"symbol", "places-itself-on-frame-2.sym", {"is placed inside itself"}},
        // Found by fuzz_symbol: clips that place themselves again on each frame, with missing
        // symbols on every layer, made gigabytes of the same log line.
        {"symbol",
         "cycle-with-missing-symbols-each-frame.sym",
         {"\"art\" placed in \"\" is not in the library", "10000 in a frame"}},
        {"symbol", "two-billion-frames.sym", {"input.sym:2: \"frames N\" with N from 1 to 10000"}},
        {"symbol", "frames-at-int-max.sym", {"input.sym:2: \"frames N\" with N from 1 to 10000"}},
        {"symbol", "span-to-int-max.sym", {"input.sym:3: bad frames \"1-2147483647\""}},
        // Numbers too large for a double, which the JSON reader raises as another kind of error.
        {"settings", "number-too-large.json", {"input.json holds a number too large to read; not used"}},
        {"settings", "override-number-too-large.json", {"override.json holds a number too large to read"}},
        {"store", "number-too-large.json", {"not a store: not JSON"}},
        {"notice",
         "number-too-large.json",
         {"ignored a package notice whose content is not JSON", "an error"}},
        // Found by fuzz_html: gumbo's fragment mode stopped the process on an assertion.
        {"html", "body-end-after-select-in-foreign-head.html", {"shown: 1 lines"}},
        // HTML whose real nesting a count of tags missed, or that costs the parser too much.
        {"html",
         "stray-end-tags",
         {"tags nest more than 400 deep"},
         [] {
             return repeated("<b></x>", 80000);
         }},
        {"html",
         "self-closed-divs-in-foreign-object",
         {"tags nest more than 400 deep"},
         [] {
             return "<svg><foreignObject>" + repeated("<div/>", 20000);
         }},
        {"html",
         "form-end-keeps-its-content",
         {"tags nest more than 400 deep"},
         [] {
             return repeated("<form><span></form>", 1000);
         }},
        {"html",
         "span-end-stops-at-div",
         {"tags nest more than 400 deep"},
         [] {
             return repeated("<span><div></span>", 1000);
         }},
        {"html",
         "bold-end-over-a-table-cell",
         {"tags nest more than 400 deep"},
         [] {
             return repeated("<b><table><td></b>", 1000);
         }},
        {"html",
         "formatting-reopened-after-blocks",
         {"tags nest more than 400 deep"},
         [] {
             std::string html;
             for (int round = 0; round < 3; ++round) {
                 html += "<div>";
                 for (int i = 0; i < 300; ++i)
                     html += "<b class=c" + std::to_string(round * 1000 + i) + ">";
                 html += "</div>x";
             }
             return html;
         }},
        {"html",
         "end-tags-read-deep",
         {"reading it would take more than 4000000 steps"},
         [] {
             return repeated("<i>", 390) + repeated("</x>", 50000);
         }},
        {"html",
         "one-tag-many-attributes",
         {"reading it would take more than 4000000 steps"},
         [] {
             std::string html = "<b";
             for (int i = 0; i < 40000; ++i)
                 html += " a" + std::to_string(i);
             return html + ">x";
         }},
        {"html",
         "html-tags-merging-attributes",
         {"reading it would take more than 4000000 steps"},
         [] {
             return tagsOfOneAttribute("html", 40000);
         }},
        {"html",
         "body-tags-merging-attributes",
         {"reading it would take more than 4000000 steps"},
         [] {
             return tagsOfOneAttribute("body", 40000);
         }},
        {"html",
         "text-under-deep-formatting",
         {"reading it would take more than 4000000 steps"},
         [] {
             return repeated("<span>", 398) + "<b>" + std::string(900000, 'x');
         }},
        // A sound of empty chunks, walked one by one to the end of the file.
        {"wav", "many-empty-chunks.wav", {"more than 256 chunks before its audio"}},
    };
    return cases;
}

} // namespace fuzz
