/*
 * Turns the text of one SVG file into a Graphics made of path elements whose points are already
 * transformed. loadFile reads the text and loadText hands it to a Builder, which parses the XML,
 * indexes elements by id and then goes down the tree through walk and visit, passing matrix and
 * style by value so that siblings do not affect each other. A drawable element becomes path
 * commands in shapePath, and emit paints, transforms and stores them. The Builder's counters of
 * work, commands and depth run across the whole document, `use` copies included, so the limits
 * hold for the drawing and not for one element. Unsupported or damaged parts become warnings; an
 * unreadable file, bad XML or a wrong top element gives an error and no graphics.
 */
#include "runtime/assets/SvgLoader.h"

#include "runtime/assets/SvgSyntax.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <pugixml.hpp>
#include <unordered_map>

namespace rt::assets {

namespace {

using Op = PathCommand::Op;

/// The paint properties that inherit down the tree.
struct Style {
    // Black when nothing in the tree sets a fill.
    std::optional<SvgPaint> fill = SvgPaint{SvgPaint::Kind::Color, {0x000000}, {}};
    // A default SvgPaint paints nothing, the same value that parsePaint gives for "none".
    std::optional<SvgPaint> stroke = SvgPaint{};
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double opacity = 1; ///< group opacities multiplied together
    double strokeWidth = 1;
    FillRule rule = FillRule::NonZero;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 4;
};

/// A value from the file as a message quotes it: short, whatever the file holds.
std::string shown(std::string_view value) {
    return io::printableForLog(value, 60);
}

/// The properties read from attributes as well as from `style`.
constexpr std::array<std::string_view, 14> kPaintProperties{
    "fill",         "stroke",     "fill-opacity",   "stroke-opacity",  "opacity",
    "stroke-width", "fill-rule",  "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
    "display",      "visibility", "stop-color",     "stop-opacity"};

// Equals 4/3 * (sqrt(2) - 1). With a radius of 10 each control point lies about 5.52 from its end
// of the curve.
constexpr double kKappa = 0.5522847498307936; // control distance of a quarter circle as a cubic
// Also bounds the href chains between gradients, so two gradients that refer to each other end the
// lookup.
constexpr int kMaxUseDepth = 16;

// Splits at each ';' and then at the first ':' of a piece, so "fill:red; stroke : blue" gives
// (fill, red) and (stroke, blue). A piece without a colon is dropped without a message. The order
// of the text is kept, because ownProperties lets the first of two equal names win.
std::vector<std::pair<std::string, std::string>> styleDeclarations(std::string_view style) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start < style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string_view decl = style.substr(start, end - start);
        const auto colon = decl.find(':');
        if (colon != std::string_view::npos) {
            auto trim = [](std::string_view s) {
                while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
                    s.remove_prefix(1);
                while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
                    s.remove_suffix(1);
                return std::string(s);
            };
            out.emplace_back(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)));
        }
        start = end + 1;
    }
    return out;
}

// Loads one document and is used for one run: the counters, caches and warnings start empty and
// are not reset, and run moves the warnings out.
class Builder {
public:
    Builder(const std::string& text, std::string name) : m_text(text), m_name(std::move(name)) {}

    SvgResult run() {
        SvgResult result;
        // pugixml parses a copy of a const buffer, so m_text stays as it was read and where() can
        // count the lines in it.
        const pugi::xml_parse_result parsed = m_doc.load_buffer(m_text.data(), m_text.size());
        if (!parsed) {
            result.error = where(parsed.offset) + "not valid XML (" + parsed.description() + ")";
            return result;
        }
        const pugi::xml_node root = m_doc.document_element();
        if (std::string_view(root.name()) != "svg") {
            result.error = m_name + ": the top element is <" + shown(root.name()) + ">, not <svg>";
            return result;
        }
        // Ids are gathered before anything is drawn, so a `use` or a paint may refer to an element
        // that comes later in the file. The assignment lets a later entry replace an earlier one
        // with the same id.
        for (const pugi::xpath_node& n : m_doc.select_nodes("//*[@id]"))
            m_ids[n.node().attribute("id").value()] = n.node();
        m_graphics = std::make_shared<Graphics>();
        walk(root, Matrix{}, Style{}, 0);
        result.graphics = m_graphics;
        // Pushed straight onto the list, because warn would only count it once the list is full.
        if (m_unshownWarnings > 0)
            m_warnings.push_back(m_name + ": " + std::to_string(m_unshownWarnings) +
                                 " more warnings not shown");
        result.warnings = std::move(m_warnings);
        return result;
    }

private:
    std::string where(std::ptrdiff_t offset) {
        if (!m_newlines) {
            // Found once, so that each message costs a search and not a count from the top.
            m_newlines.emplace();
            for (std::size_t i = m_text.find('\n'); i != std::string::npos; i = m_text.find('\n', i + 1))
                m_newlines->push_back(i);
        }
        // pugixml gives a negative offset when it does not know a node's place; the clamp turns
        // that into the first line.
        const auto at = std::size_t(std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(m_text.size())));
        const auto line = std::lower_bound(m_newlines->begin(), m_newlines->end(), at) - m_newlines->begin();
        return m_name + ":" + std::to_string(1 + line) + ": ";
    }
    std::string where(const pugi::xml_node& node) { return where(node.offset_debug()); }
    void warn(const pugi::xml_node& node, const std::string& what) {
        // The cap is tested before where() is called, so a warning over the cap costs one
        // increment and no message is built.
        if (m_warnings.size() >= SvgLoader::kMaxWarnings) {
            ++m_unshownWarnings;
            return;
        }
        m_warnings.push_back(where(node) + what);
    }
    /// Warns about a limit the first time it is reached, past the cap on warnings too.
    void warnOnce(bool& warned, const pugi::xml_node& node, const std::string& what) {
        if (!warned)
            m_warnings.push_back(where(node) + what);
        warned = true;
    }

    /// What a visit of `node` adds to the work: the element, and one for every 64 bytes of its
    /// attributes, which each visit reads again.
    std::size_t cost(const pugi::xml_node& node) {
        // Keyed by pugixml's own node pointer, which stays the same while the document is
        // unchanged, so the attributes are measured once however often `use` brings the element
        // in. An element with 200 bytes of attribute names and values costs 1 + 200 / 64 = 4
        // units.
        const auto [it, added] = m_costs.try_emplace(node.internal_object(), 1);
        if (added) {
            std::size_t bytes = 0;
            for (const pugi::xml_attribute& a : node.attributes())
                bytes += std::strlen(a.name()) + std::strlen(a.value());
            it->second += bytes / 64;
        }
        return it->second;
    }
    /// Adds `units` of work; false (with one warning) once the file has cost more than it may.
    bool spend(const pugi::xml_node& node, std::size_t units) {
        // The units are added even when they are refused. The sum never falls, so once the limit
        // is passed every later call answers false too and the drawing stops for good.
        m_work += units;
        if (m_work <= SvgLoader::kMaxElements)
            return true;
        warnOnce(m_warnedWork, node,
                 "the drawing expands to more than " + std::to_string(SvgLoader::kMaxElements) +
                     " elements; the rest is not drawn");
        return false;
    }

    /// The node's value of a property: from `style`, else the attribute; null when it has none.
    const std::string* property(const pugi::xml_node& node, std::string_view key) {
        // The pointer returned leads into m_properties. An unordered_map does not move its
        // elements when it grows, so the pointer stays valid while other nodes are read; hidden
        // holds two at once.
        const auto& own = ownProperties(node);
        const auto found = own.find(key);
        return found == own.end() ? nullptr : &found->second;
    }

    /// The paint properties an element sets itself, from `style` (the first of each counts) or
    /// its attributes. Read once per element: `use` may visit one many times, and each visit
    /// asks for a dozen.
    const std::map<std::string, std::string, std::less<>>& ownProperties(const pugi::xml_node& node) {
        const auto [it, added] = m_properties.try_emplace(node.internal_object());
        if (!added)
            return it->second;
        // `style` goes in first and emplace does not overwrite, which gives it precedence: with
        // style="fill:red" and fill="blue" the element is red. Swapping the two loops would
        // reverse that.
        if (const auto style = node.attribute("style")) {
            for (auto& [k, v] : styleDeclarations(style.value()))
                it->second.emplace(std::move(k), std::move(v));
        }
        for (const pugi::xml_attribute& a : node.attributes()) {
            if (std::find(kPaintProperties.begin(), kPaintProperties.end(), std::string_view(a.name())) !=
                kPaintProperties.end())
                it->second.emplace(a.name(), a.value());
        }
        return it->second;
    }

    // A missing attribute gives the fallback silently, while one that is present but unreadable,
    // an empty one included, gives it with a warning.
    double number(const pugi::xml_node& node, const char* name, double fallback, double percentOf = 1) {
        const auto attr = node.attribute(name);
        if (!attr)
            return fallback;
        const auto v = parseLength(attr.value(), percentOf);
        if (!v) {
            warn(node, std::string("bad number in ") + name + "=\"" + shown(attr.value()) + "\"");
            return fallback;
        }
        return *v;
    }

    // Takes the parent's style as a copy and replaces only what the element sets itself, so the
    // result can be handed on to its children. It has to run once for each level, since opacity is
    // multiplied and a second run would count it twice.
    Style inherit(const pugi::xml_node& node, Style s) {
        auto opacityOf = [&](std::string_view key) -> std::optional<double> {
            if (const auto v = property(node, key)) {
                if (const auto n = parseLength(*v, 1))
                    return std::clamp(*n, 0.0, 1.0);
                warn(node, "bad " + std::string(key) + " \"" + shown(*v) + "\"");
            }
            return std::nullopt;
        };
        for (const char* key : {"fill", "stroke"}) {
            if (const auto v = property(node, key)) {
                // `s` already holds the parent's paint, so there is nothing to do.
                if (*v == "inherit")
                    continue;
                // A paint that cannot be read becomes "no paint" and not the parent's, so the
                // shape does not appear in an unrelated colour.
                auto paint = parsePaint(*v);
                if (!paint)
                    warn(node, std::string("unsupported ") + key + " \"" + shown(*v) + "\"");
                (std::string_view(key) == "fill" ? s.fill : s.stroke) = paint ? paint : SvgPaint{};
            }
        }
        if (const auto v = opacityOf("fill-opacity"))
            s.fillOpacity = *v;
        if (const auto v = opacityOf("stroke-opacity"))
            s.strokeOpacity = *v;
        // Unlike the two opacities above, which replace the inherited value, this one multiplies:
        // 0.5 on a group and 0.5 on its child give 0.25. emit multiplies the product into the
        // alpha of both fill and stroke.
        if (const auto v = opacityOf("opacity"))
            s.opacity *= *v;
        // An unreadable width leaves the inherited one. A negative width becomes 0, which emit
        // treats as no stroke.
        if (const auto v = property(node, "stroke-width")) {
            if (const auto n = parseLength(*v, 1))
                s.strokeWidth = std::max(0.0, *n);
        }
        if (const auto v = property(node, "fill-rule"))
            s.rule = *v == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
        if (const auto v = property(node, "stroke-linecap"))
            s.cap = *v == "round" ? LineCap::Round : *v == "square" ? LineCap::Square : LineCap::Butt;
        if (const auto v = property(node, "stroke-linejoin"))
            s.join = *v == "round" ? LineJoin::Round : *v == "bevel" ? LineJoin::Bevel : LineJoin::Miter;
        if (const auto v = property(node, "stroke-miterlimit")) {
            // A ratio below 1 is raised to 1.
            if (const auto n = parseLength(*v, 1))
                s.miterLimit = std::max(1.0, *n);
        }
        return s;
    }

    bool hidden(const pugi::xml_node& node) {
        const std::string* display = property(node, "display");
        const std::string* visibility = property(node, "visibility");
        return (display && *display == "none") || (visibility && *visibility == "hidden");
    }

    // The one way into visit, so that each element is checked against depth and work before it is
    // looked at. m_depth counts the levels of this recursion, whether they come from nesting or
    // from `use`; useDepth counts only the `use` steps on the way down. Both are needed: a chain
    // of references can be short but deep inside, or shallow but circular.
    void walk(const pugi::xml_node& node, Matrix m, Style style, int useDepth) {
        if (m_depth >= SvgLoader::kMaxDepth) {
            warnOnce(m_warnedDepth, node,
                     "elements nest more than " + std::to_string(SvgLoader::kMaxDepth) +
                         " deep; the deeper ones are not drawn");
            return;
        }
        // Charged before visit decides whether to draw, so elements that are then skipped cost
        // work as well.
        if (!spend(node, cost(node)))
            return;
        ++m_depth;
        visit(node, m, std::move(style), useDepth);
        --m_depth;
    }

    // The order matters: skipped tags leave first, then the transform and the style are brought up
    // to date, and only then come children, references and shapes, which all rely on both. A child
    // gets copies, so what it sets ends with it.
    void visit(const pugi::xml_node& node, Matrix m, Style style, int useDepth) {
        const std::string_view tag = node.name();
        // A `symbol` met here draws nothing; the `use` branch below goes to its children directly
        // for that reason.
        if (tag == "defs" || tag == "linearGradient" || tag == "radialGradient" || tag == "title" ||
            tag == "desc" || tag == "metadata" || tag == "symbol" || tag == "clipPath" || tag == "mask" ||
            tag.find(':') != std::string_view::npos || hidden(node))
            return; // definitions are drawn where they are used; editor metadata never
        if (const auto t = node.attribute("transform")) {
            const auto parsed = parseTransform(t.value());
            if (!parsed) {
                warn(node, std::string("bad transform \"") + shown(t.value()) + "\"; element skipped");
                return;
            }
            // The element's own transform acts on a point first and the ancestors' after it. With
            // translate(10) on the group and scale(2) on the child, x = 1 becomes 2 and then 12.
            m = m * *parsed;
        }
        style = inherit(node, style);
        if (tag == "svg" || tag == "g" || tag == "a") {
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() == pugi::node_element)
                    walk(child, m, style, useDepth);
            }
            return;
        }
        if (tag == "use") {
            // Plain `href` is preferred to the older `xlink:href`. For an absent attribute pugixml
            // gives an empty string and not null, so reading href[0] is defined and the reference
            // counts as unknown.
            const char* href = node.attribute("href") ? node.attribute("href").value()
                                                      : node.attribute("xlink:href").value();
            const auto target = href[0] == '#' ? m_ids.find(href + 1) : m_ids.end();
            if (target == m_ids.end()) {
                warn(node, std::string("<use> of unknown \"") + shown(href) + "\"");
                return;
            }
            // Stops a `use` that leads back to one of its own ancestors. It bounds only the length
            // of a chain; a tree in which each level is used several times is stopped by the work
            // limit.
            if (useDepth >= kMaxUseDepth) {
                warn(node, "<use> nested too deep (a cycle?)");
                return;
            }
            // `m` already holds the transform of the `use`, so x and y are measured inside it:
            // with scale(2) and x = 5 the content's origin lands at 10.
            const Matrix at = m * Matrix::translation(number(node, "x", 0), number(node, "y", 0));
            pugi::xml_node used = target->second;
            if (std::string_view(used.name()) == "symbol") {
                // visit never sees the symbol itself, so its own paint properties are applied here
                // before its children are walked.
                for (const pugi::xml_node& child : used.children())
                    walk(child, at, inherit(used, style), useDepth + 1);
            } else {
                walk(used, at, style, useDepth + 1);
            }
            return;
        }
        std::vector<PathCommand> path;
        // False means there is nothing to draw; where that deserves a message, shapePath has
        // already given it.
        if (!shapePath(node, tag, path))
            return;
        emit(node, path, m, style);
    }

    // Four cubic quarter arcs, from the rightmost point through the greatest y and back. With
    // radius 10 about the origin the first goes from (10, 0) by (10, 5.52) and (5.52, 10) to (0,
    // 10). Appends to `p`.
    static void ellipse(std::vector<PathCommand>& p, double cx, double cy, double rx, double ry) {
        const double kx = rx * kKappa, ky = ry * kKappa;
        p.push_back({Op::MoveTo, {cx + rx, cy}, {}, {}});
        p.push_back({Op::CubicTo, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}});
        p.push_back({Op::CubicTo, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}});
        p.push_back({Op::CubicTo, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}});
        p.push_back({Op::CubicTo, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}});
        p.push_back({Op::Close, {}, {}, {}});
    }

    // Gives the outline in the element's own coordinates; emit applies the matrix later. `p` must
    // be empty on entry, since some branches append to it. Returns false when there is nothing to
    // draw.
    bool shapePath(const pugi::xml_node& node, std::string_view tag, std::vector<PathCommand>& p) {
        if (tag == "path") {
            PathData parsed = parsePathData(node.attribute("d").value());
            // The commands before the error are kept, so the path is lost only when not even the
            // first could be read.
            if (!parsed.ok())
                warn(node, "bad path data (" + parsed.error + "); drawn up to there");
            if (parsed.commands.empty())
                return false;
            p = std::move(parsed.commands);
        } else if (tag == "rect") {
            const double x = number(node, "x", 0), y = number(node, "y", 0);
            const double w = number(node, "width", 0), h = number(node, "height", 0);
            // Also makes sure that the upper bounds of the clamps below are not under their lower
            // bound of 0.
            if (w <= 0 || h <= 0)
                return false;
            // -1 stands for "not given", and a single given radius serves both directions. With
            // only rx = 8 on a 10 by 40 rectangle, ry becomes 8 and rx is then cut to 5, half the
            // width. With neither given both stay at -1 and are clamped to 0, which gives square
            // corners.
            double rx = number(node, "rx", -1), ry = number(node, "ry", -1);
            if (rx < 0)
                rx = ry;
            if (ry < 0)
                ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            if (rx == 0 || ry == 0) {
                p = {{Op::MoveTo, {x, y}, {}, {}},
                     {Op::LineTo, {x + w, y}, {}, {}},
                     {Op::LineTo, {x + w, y + h}, {}, {}},
                     {Op::LineTo, {x, y + h}, {}, {}},
                     {Op::Close, {}, {}, {}}};
            } else {
                // Measured from the corner and not from the end of the arc: with a radius of 10
                // the control point is about 4.48 from the corner, which leaves 5.52 to the arc's
                // end.
                const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
                p = {{Op::MoveTo, {x + rx, y}, {}, {}},
                     {Op::LineTo, {x + w - rx, y}, {}, {}},
                     {Op::CubicTo, {x + w - kx, y}, {x + w, y + ky}, {x + w, y + ry}},
                     {Op::LineTo, {x + w, y + h - ry}, {}, {}},
                     {Op::CubicTo, {x + w, y + h - ky}, {x + w - kx, y + h}, {x + w - rx, y + h}},
                     {Op::LineTo, {x + rx, y + h}, {}, {}},
                     {Op::CubicTo, {x + kx, y + h}, {x, y + h - ky}, {x, y + h - ry}},
                     {Op::LineTo, {x, y + ry}, {}, {}},
                     {Op::CubicTo, {x, y + ky}, {x + kx, y}, {x + rx, y}},
                     {Op::Close, {}, {}, {}}};
            }
        } else if (tag == "circle" || tag == "ellipse") {
            const double r = number(node, "r", 0);
            const double rx = tag == "circle" ? r : number(node, "rx", 0);
            const double ry = tag == "circle" ? r : number(node, "ry", 0);
            if (rx <= 0 || ry <= 0)
                return false;
            ellipse(p, number(node, "cx", 0), number(node, "cy", 0), rx, ry);
        } else if (tag == "line") {
            p = {{Op::MoveTo, {number(node, "x1", 0), number(node, "y1", 0)}, {}, {}},
                 {Op::LineTo, {number(node, "x2", 0), number(node, "y2", 0)}, {}, {}}};
        } else if (tag == "polyline" || tag == "polygon") {
            const auto values = parseNumberList(node.attribute("points").value());
            // Writing the test as i + 1 < size drops an odd last coordinate and also holds for an
            // empty list, where size - 1 would wrap around. "0,0 10,0 10" gives two points.
            for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                p.push_back({i == 0 ? Op::MoveTo : Op::LineTo, {values[i], values[i + 1]}, {}, {}});
            if (p.empty())
                return false;
            if (tag == "polygon")
                p.push_back({Op::Close, {}, {}, {}});
        } else {
            warn(node, "<" + shown(tag) + "> is not drawn");
            return false;
        }
        return true;
    }

    // The box in the element's own coordinates, before any transform, as paintStyle needs it for
    // gradients. Control points are counted too; a curve stays within the hull of its points, so
    // the box holds the whole path. A path without points gives an empty rectangle.
    static Rectangle pathBounds(const std::vector<PathCommand>& path) {
        BoundsBuilder bb;
        for (const auto& c : path) {
            switch (c.op) {
            case Op::MoveTo:
            case Op::LineTo:
                bb.add(c.p1);
                break;
            case Op::CurveTo:
                bb.add(c.p1);
                bb.add(c.p2);
                break;
            case Op::CubicTo:
                bb.add(c.p1);
                bb.add(c.p2);
                bb.add(c.p3);
                break;
            case Op::Close:
                break;
            }
        }
        return bb.result().value_or(Rectangle{});
    }

    /// An attribute of a gradient, looked up along its href chain.
    pugi::xml_attribute gradientAttribute(pugi::xml_node g, const char* name) {
        // The gradient itself is asked first and then the ones it links to, so the nearest that
        // has the attribute wins. An attribute that none has comes back empty and tests false.
        for (int i = 0; g && i < kMaxUseDepth; ++i) {
            if (const auto a = g.attribute(name))
                return a;
            const char* href =
                g.attribute("href") ? g.attribute("href").value() : g.attribute("xlink:href").value();
            const auto next = href[0] == '#' ? m_ids.find(href + 1) : m_ids.end();
            g = next == m_ids.end() ? pugi::xml_node() : next->second;
        }
        return {};
    }

    // Turns a parsed paint into a fill style, for strokes as well as fills. An empty result means
    // "do not paint" and covers both an intended "none" and a reference that could not be used,
    // which is warned about. `bounds` must be the box before the transform, because `m` is
    // multiplied in at the end.
    std::optional<FillStyle> paintStyle(const pugi::xml_node& node, const SvgPaint& paint, double alpha,
                                        const Matrix& m, const Rectangle& bounds) {
        if (paint.kind == SvgPaint::Kind::None)
            return std::nullopt;
        if (paint.kind == SvgPaint::Kind::Color)
            return FillStyle::solid(paint.color.rgb, alpha);
        const auto found = m_ids.find(paint.reference);
        const std::string_view kind = found == m_ids.end() ? "" : found->second.name();
        if (kind != "linearGradient" && kind != "radialGradient") {
            warn(node, "paint url(#" + shown(paint.reference) + ") is not a gradient here; not painted");
            return std::nullopt;
        }
        const pugi::xml_node g = found->second;
        Gradient gradient;
        gradient.type = kind == "linearGradient" ? GradientType::Linear : GradientType::Radial;

        // Stops come from the first gradient along the href chain that has any.
        pugi::xml_node withStops = g;
        for (int i = 0; withStops && !withStops.child("stop") && i < kMaxUseDepth; ++i) {
            const char* href = withStops.attribute("href") ? withStops.attribute("href").value()
                                                           : withStops.attribute("xlink:href").value();
            const auto next = href[0] == '#' ? m_ids.find(href + 1) : m_ids.end();
            withStops = next == m_ids.end() ? pugi::xml_node() : next->second;
        }
        double lastRatio = 0;
        for (const pugi::xml_node& stop : withStops.children("stop")) {
            // Stops are read again for each shape painted with the gradient, so each reading is
            // charged.
            if (!spend(stop, cost(stop)))
                return std::nullopt;
            GradientStop s;
            // Each ratio is held between the one before and 1, so the stops never run backwards:
            // offsets 0.6 and 0.3 become 0.6 and 0.6.
            s.ratio = std::clamp(parseLength(stop.attribute("offset").as_string("0"), 1).value_or(0),
                                 lastRatio, 1.0);
            lastRatio = s.ratio;
            const auto color = property(stop, "stop-color");
            s.color = color ? parseColor(*color).value_or(SvgColor{}).rgb : 0;
            const auto opacity = property(stop, "stop-opacity");
            // The opacity of the shape is multiplied into each stop, as a gradient fill has no
            // alpha of its own here.
            s.alpha = std::clamp(opacity ? parseLength(*opacity, 1).value_or(1) : 1.0, 0.0, 1.0) * alpha;
            gradient.stops.push_back(s);
        }
        if (gradient.stops.empty()) {
            warn(g, "gradient without stops; not painted");
            return std::nullopt;
        }

        const bool userSpace =
            std::string_view(gradientAttribute(g, "gradientUnits").as_string()) == "userSpaceOnUse";
        const double unit =
            userSpace ? 100 : 1; // percentages: of the box, or (roughly) of a 100-unit viewport
        // Reads a coordinate along the href chain; one that is missing or unreadable gives the
        // fallback. "50%" is 0.5 when the gradient is measured in the shape's box and 50 in user
        // space.
        auto value = [&](const char* name, double fallback) {
            const auto a = gradientAttribute(g, name);
            return a ? parseLength(a.value(), unit).value_or(fallback) : fallback;
        };
        // Maps the unit square onto the shape's box: with x = 10 and width = 40, a gradient
        // coordinate of 0.5 lands at 30. User space needs no mapping.
        Matrix space = userSpace ? Matrix{} : Matrix{bounds.width, 0, 0, bounds.height, bounds.x, bounds.y};
        if (const auto t = gradientAttribute(g, "gradientTransform")) {
            if (const auto parsed = parseTransform(t.value()))
                space = space * *parsed;
        }
        // The gradient is laid out on a square from -k to k, and unitBox places that square in the
        // gradient's own coordinates.
        const double k = Gradient::kHalfSize;
        Matrix unitBox;
        if (gradient.type == GradientType::Linear) {
            const Point a{value("x1", 0), value("y1", 0)};
            const Point b{value("x2", unit), value("y2", 0)};
            // The square is centred on the middle of the line, turned along it and scaled so that
            // its full width 2k covers the length. From (0, 0) to (100, 0) the middle is 50, so -k
            // lands at 0 and k at 100.
            const Point mid = (a + b) * 0.5;
            // Keeps the scale above zero when both ends coincide, so the matrix can still be
            // inverted at this step.
            const double length = std::max(Point::distance(a, b), 1e-9);
            const double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
            unitBox = Matrix::translation(mid.x, mid.y) * Matrix::rotationDegrees(angle) *
                      Matrix::scaling(length / (2 * k), length / (2 * k));
        } else {
            const Point c{value("cx", unit / 2), value("cy", unit / 2)};
            const double r = std::max(value("r", unit / 2), 1e-9);
            const Point f{value("fx", c.x), value("fy", c.y)};
            // The focus is stored only as a distance along the x axis, so the square is turned
            // until that axis points at it. With centre (50, 50), r = 50 and focus (50, 75) the
            // angle is 90 degrees and the ratio 0.5.
            const Point towardsFocus = f - c;
            const double angle = std::atan2(towardsFocus.y, towardsFocus.x) * 180 / std::numbers::pi;
            // Held below 1, so the focus stays inside the circle.
            gradient.focalPointRatio = std::clamp(towardsFocus.length() / r, 0.0, 0.99);
            unitBox = Matrix::translation(c.x, c.y) * Matrix::rotationDegrees(angle) *
                      Matrix::scaling(r / k, r / k);
        }
        // Read from right to left: the gradient square, the gradient's coordinates, the shape's
        // coordinates, the drawing. `m` belongs here because emit stores the path points already
        // transformed.
        gradient.matrix = m * space * unitBox;
        const std::string_view spread = gradientAttribute(g, "spreadMethod").as_string("pad");
        gradient.spread = spread == "reflect"  ? SpreadMethod::Reflect
                          : spread == "repeat" ? SpreadMethod::Repeat
                                               : SpreadMethod::Pad;
        FillStyle fill;
        fill.kind = FillStyle::Kind::Gradient;
        fill.gradient = std::move(gradient);
        return fill;
    }

    // Adds the shape to the drawing, or nothing at all when neither fill nor stroke paints. The
    // element is built locally and added last, so each early return leaves the drawing as it was.
    void emit(const pugi::xml_node& node, const std::vector<PathCommand>& path, const Matrix& m,
              const Style& s) {
        const Rectangle bounds = pathBounds(path);
        GraphicsElement element;
        element.rule = s.rule;
        if (s.fill)
            element.fill = paintStyle(node, *s.fill, s.fillOpacity * s.opacity, m, bounds);
        if (s.stroke && s.strokeWidth > 0) {
            if (auto paint = paintStyle(node, *s.stroke, s.strokeOpacity * s.opacity, m, bounds)) {
                StrokeStyle stroke;
                // The points are stored transformed, so the width has to be scaled as well. The
                // root of the determinant is the geometric mean of the scales: width 1 under
                // scale(2, 8) becomes 4. The miter limit is a ratio and stays.
                stroke.width = s.strokeWidth * std::sqrt(std::abs(m.determinant()));
                stroke.paint = std::move(*paint);
                stroke.caps = s.cap;
                stroke.joints = s.join;
                stroke.miterLimit = s.miterLimit;
                element.stroke = std::move(stroke);
            }
        }
        if (!element.fill && !element.stroke)
            return;
        if (m_commands + path.size() > SvgLoader::kMaxPathCommands) {
            warnOnce(m_warnedCommands, node,
                     "the drawing has more than " + std::to_string(SvgLoader::kMaxPathCommands) +
                         " path commands; the rest is not drawn");
            // Set to the limit, so that later shapes are refused even if they are short enough to
            // fit; otherwise the drawing would go on with gaps in it.
            m_commands = SvgLoader::kMaxPathCommands;
            return;
        }
        m_commands += path.size();
        element.commands.reserve(path.size());
        // Finite numbers can still overflow when multiplied by the matrix, so each point is tested
        // after it. Points that the command does not use are transformed as well, which changes
        // nothing that is drawn.
        for (PathCommand c : path) {
            c.p1 = m.apply(c.p1);
            c.p2 = m.apply(c.p2);
            c.p3 = m.apply(c.p3);
            for (const Point p : {c.p1, c.p2, c.p3}) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                    warn(node, "coordinates out of range once transformed; shape skipped");
                    return;
                }
            }
            element.commands.push_back(c);
        }
        m_graphics->addElement(std::move(element));
    }

    // A reference and not a copy: the text must outlive the Builder, as it does in loadText, where
    // the Builder lives for one expression.
    const std::string& m_text;
    std::string m_name;
    pugi::xml_document m_doc;
    // std::less<> allows a search with a `const char*` or a view without building a string.
    std::map<std::string, pugi::xml_node, std::less<>> m_ids;
    std::shared_ptr<Graphics> m_graphics;
    std::vector<std::string> m_warnings;
    std::size_t m_unshownWarnings = 0;
    std::optional<std::vector<std::size_t>> m_newlines; ///< offsets of the text's line ends
    std::unordered_map<const void*, std::size_t> m_costs;
    std::unordered_map<const void*, std::map<std::string, std::string, std::less<>>> m_properties;
    std::size_t m_work = 0;
    std::size_t m_commands = 0;
    int m_depth = 0;
    bool m_warnedDepth = false;
    bool m_warnedWork = false;
    bool m_warnedCommands = false;
};

} // namespace

SvgResult SvgLoader::loadText(const std::string& text, const std::string& name) {
    return Builder(text, name).run();
}

SvgResult SvgLoader::loadFile(const std::string& path) {
    // The size limit is passed to the reader, so it applies before any parsing.
    const io::TextRead read = io::Files::readText(path, kMaxFileBytes, "an SVG file");
    if (!read.text) {
        SvgResult result;
        result.error = read.error;
        return result;
    }
    return loadText(*read.text, path);
}

} // namespace rt::assets
