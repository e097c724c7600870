/*
 * Parses the small languages inside SVG attributes: colours, paints, lengths, number lists,
 * transforms and path data. Most of them read through a Scanner, which skips spaces and commas and
 * moves on only past what it has understood. Colours, paints, lengths and transforms are all or
 * nothing and give an empty optional for text they cannot read, while number lists and path data
 * keep what came before the fault. Nothing here logs; the caller turns an empty result or
 * PathData's error into a message. Numbers that are not finite are refused on reading, and path
 * points are tested again after arithmetic.
 */
#include "runtime/assets/SvgSyntax.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace rt::assets {

namespace {

/// Reads numbers, names and punctuation from SVG attribute text.
class Scanner {
public:
    // Keeps a view and no copy, so the text must outlive the scanner.
    explicit Scanner(std::string_view text) : m_text(text) {}

    // Any run of spaces and commas counts as one separator, and an empty run is allowed too, which
    // lets "10-5" be read as two numbers.
    void skipSeparators() {
        while (m_pos < m_text.size() &&
               (std::isspace(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == ','))
            ++m_pos;
    }
    bool atEnd() {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    // Skips separators but leaves the character itself in place. '\0' means the end of the text.
    char peek() {
        skipSeparators();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    // Does not skip separators, so callers use peek first to stand on the character they want.
    char take() { return m_pos < m_text.size() ? m_text[m_pos++] : '\0'; }
    std::size_t position() const { return m_pos; }
    bool startsNumber() {
        const char c = peek();
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Reads the longest number at this place and stops at the first character that cannot belong
    // to it: "1.5.5" gives 1.5 and then .5, as compact path data needs. On failure only separators
    // have been passed. from_chars does not depend on the locale, so the decimal point is always
    // '.'.
    std::optional<double> number() {
        skipSeparators();
        const char* begin = m_text.data() + m_pos;
        const char* end = m_text.data() + m_text.size();
        // from_chars does not accept a leading plus sign, which SVG allows.
        if (begin < end && *begin == '+')
            ++begin;
        double value = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        // A number too large for a double comes back as an error. from_chars also reads "inf" and
        // "nan" as numbers, and the second test refuses those.
        if (ec != std::errc() || !std::isfinite(value))
            return std::nullopt;
        m_pos = std::size_t(ptr - m_text.data());
        return value;
    }
    /// An arc flag: a single 0 or 1, which may touch the next number ("a1 1 0 01 10 10").
    std::optional<bool> flag() {
        const char c = peek();
        if (c != '0' && c != '1')
            return std::nullopt;
        // One character only: number() would take "01" as a single value and lose the second flag.
        ++m_pos;
        return c == '1';
    }
    // Letters only, and empty when the next character is not one; the caller has to test for that.
    std::string_view word() {
        skipSeparators();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Returns a narrower view of the same characters.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Matched exactly and with regard to case. A name that is not listed is an unreadable colour, not
// black.
constexpr std::array kNamedColors{
    NamedColor{"black", 0x000000},    NamedColor{"white", 0xFFFFFF},     NamedColor{"red", 0xFF0000},
    NamedColor{"green", 0x008000},    NamedColor{"blue", 0x0000FF},      NamedColor{"yellow", 0xFFFF00},
    NamedColor{"orange", 0xFFA500},   NamedColor{"purple", 0x800080},    NamedColor{"pink", 0xFFC0CB},
    NamedColor{"gray", 0x808080},     NamedColor{"grey", 0x808080},      NamedColor{"silver", 0xC0C0C0},
    NamedColor{"brown", 0xA52A2A},    NamedColor{"cyan", 0x00FFFF},      NamedColor{"magenta", 0xFF00FF},
    NamedColor{"lime", 0x00FF00},     NamedColor{"navy", 0x000080},      NamedColor{"teal", 0x008080},
    NamedColor{"gold", 0xFFD700},     NamedColor{"skyblue", 0x87CEEB},   NamedColor{"lightblue", 0xADD8E6},
    NamedColor{"darkgray", 0xA9A9A9}, NamedColor{"lightgray", 0xD3D3D3},
};

// Gives -1 for a character that is no hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Appends an elliptical arc as cubic curves (the SVG arc endpoint parameterisation). False, and
/// nothing appended, when the numbers are too large to give a finite arc.
bool appendArc(std::vector<PathCommand>& out, Point from, double rx, double ry, double angleDegrees,
               bool large, bool sweep, Point to) {
    // Equal ends leave the arc undefined, and SVG drops it; that counts as success with nothing
    // appended.
    if (from == to)
        return true;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A flat ellipse has no curve to follow, so SVG draws a straight line. It also keeps the
    // divisions below from dividing by zero.
    if (rx == 0 || ry == 0) {
        out.push_back({PathCommand::Op::LineTo, to, {}, {}});
        return true;
    }
    const double phi = angleDegrees * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    // Half the chord, turned into the ellipse's own axes, where the equation has no mixed term.
    const double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1 the radii are too small to span the two ends, and both grow by the same factor until
    // they just do. From (0, 0) to (20, 0) with radius 5, x1 is -10, lambda is 4 and the radius
    // becomes 10.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // When the radii only just reach, rounding can make the numerator slightly negative; the max
    // keeps the root real.
    double k = std::sqrt(std::max(0.0, num / den));
    // Two ellipses pass through both ends, and the sign picks the centre. From (10, 0) to (0, 10)
    // with radius 10, the flags large = 0 and sweep = 1 give k = 1 and centre (0, 0); with both 0,
    // k is -1 and the centre (10, 10).
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const Point centre{cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2,
                       sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2};
    // The signed angle from the first vector to the second, between -pi and pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    // Dividing by the radii turns the ellipse into a unit circle, where these are plain angles.
    // atan2 gives the shorter way round, and the flag may ask for the other: -90 degrees with
    // sweep set becomes 270.
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    // Has to come before the conversion to int below, which is undefined for a value that is not
    // finite.
    if (!std::isfinite(delta) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(rx) ||
        !std::isfinite(ry))
        return false;
    // |delta| is at most a full turn: up to four quarter-turn segments.
    const int segments = int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
    const double step = delta / segments;
    // The length of the control arms as a share of the derivative. A quarter turn gives about
    // 0.5523, the usual value for a circle drawn with cubics.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto pointAt = [&](double a) {
        return Point{centre.x + rx * std::cos(a) * cosPhi - ry * std::sin(a) * sinPhi,
                     centre.y + rx * std::cos(a) * sinPhi + ry * std::sin(a) * cosPhi};
    };
    auto derivative = [&](double a) {
        return Point{-rx * std::sin(a) * cosPhi - ry * std::cos(a) * sinPhi,
                     -rx * std::sin(a) * sinPhi + ry * std::cos(a) * cosPhi};
    };
    // Collected apart from `out`, so a point that overflows halfway leaves the path untouched.
    std::vector<PathCommand> curves;
    double a = theta;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        // The last curve ends on the given point itself and not on the computed one, so rounding
        // leaves no gap before the next command.
        const Point p0 = pointAt(a), p3 = i == segments - 1 ? to : pointAt(b);
        const PathCommand curve{PathCommand::Op::CubicTo, p0 + derivative(a) * t,
                                pointAt(b) - derivative(b) * t, p3};
        for (const Point p : {curve.p1, curve.p2, curve.p3}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        }
        curves.push_back(curve);
        a = b;
    }
    out.insert(out.end(), curves.begin(), curves.end());
    return true;
}

} // namespace

// Reads "#rgb", "#rrggbb", "rgb(...)" and the listed names. Anything else is empty, and so is an
// empty text, which is refused first because front() and back() need a character.
std::optional<SvgColor> parseColor(std::string_view text) {
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#') {
        text.remove_prefix(1);
        if (text.size() != 3 && text.size() != 6)
            return std::nullopt;
        std::uint32_t rgb = 0;
        for (char c : text) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            // Multiplying by 17 doubles a hex digit, so each of three digits fills a byte: "#f80"
            // becomes ff8800.
            rgb = text.size() == 3 ? (rgb << 8) | std::uint32_t(d * 17) : (rgb << 4) | std::uint32_t(d);
        }
        return SvgColor{rgb};
    }
    if (text.substr(0, 4) == "rgb(" && text.back() == ')') {
        // Leaves out the four characters "rgb(" and the closing bracket; the test above guarantees
        // that both are there.
        const std::string_view inside = text.substr(4, text.size() - 5);
        std::uint32_t rgb = 0;
        int count = 0;
        std::size_t start = 0;
        // The <= lets an empty part after a last comma be seen, so that "rgb(1,2,)" fails on it.
        while (start <= inside.size() && count < 3) {
            std::size_t end = inside.find(',', start);
            if (end == std::string_view::npos)
                end = inside.size();
            const auto part = trim(inside.substr(start, end - start));
            // A percentage is taken of 255: "50%" is 127.5 and rounds to 128. Values outside the
            // range are clamped, so 300 counts as 255.
            const auto v = parseLength(part, 255);
            if (!v)
                return std::nullopt;
            rgb = (rgb << 8) | std::uint32_t(std::clamp(std::lround(*v), 0L, 255L));
            ++count;
            start = end + 1;
        }
        return count == 3 ? std::optional<SvgColor>(SvgColor{rgb}) : std::nullopt;
    }
    for (const auto& named : kNamedColors) {
        if (named.name == text)
            return SvgColor{named.rgb};
    }
    return std::nullopt;
}

// Keeps two answers apart: a default SvgPaint means that nothing is to be painted, an empty
// optional that the text was not understood. A reference is only copied here, without its '#';
// whether such an id exists is for the caller to find out.
std::optional<SvgPaint> parsePaint(std::string_view text) {
    text = trim(text);
    if (text == "none" || text == "transparent")
        return SvgPaint{};
    if (text.substr(0, 5) == "url(#") {
        const auto close = text.find(')');
        if (close == std::string_view::npos)
            return std::nullopt;
        SvgPaint p;
        p.kind = SvgPaint::Kind::Reference;
        p.reference = std::string(text.substr(5, close - 5));
        return p;
    }
    const auto color = parseColor(text);
    if (!color)
        return std::nullopt;
    SvgPaint p;
    p.kind = SvgPaint::Kind::Color;
    p.color = *color;
    return p;
}

// Accepts a bare number, "px" or "%". `percentOf` is what 100% stands for, so "50%" gives 0.5 for
// 1 and 50 for 100; it has no effect on other values.
std::optional<double> parseLength(std::string_view text, double percentOf) {
    text = trim(text);
    bool percent = false;
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") {
        text.remove_suffix(2);
    } else if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        percent = true;
    }
    Scanner s(text);
    const auto v = s.number();
    // Text left after the number means an unknown unit, so "5em" is refused and not read as 5.
    if (!v || !s.atEnd())
        return std::nullopt;
    return percent ? *v * percentOf / 100 : *v;
}

// Stops at the first thing that is not a number and returns what it has; the caller is not told
// that the list was cut short.
std::vector<double> parseNumberList(std::string_view text) {
    std::vector<double> out;
    Scanner s(text);
    while (!s.atEnd()) {
        const auto v = s.number();
        if (!v)
            break;
        out.push_back(*v);
    }
    return out;
}

// Multiplies the functions in the order they are written, so the rightmost acts on a point first:
// "translate(10) scale(2)" takes x = 1 to 2 and then to 12. Empty text gives the identity. One
// unknown name or wrong number of arguments refuses the whole list.
std::optional<Matrix> parseTransform(std::string_view text) {
    Scanner s(text);
    Matrix result;
    while (!s.atEnd()) {
        const std::string_view name = s.word();
        if (name.empty() || s.peek() != '(')
            return std::nullopt;
        s.take();
        std::vector<double> args;
        // At the end of the text peek gives '\0', number() then fails, and a missing bracket is
        // refused instead of looping forever.
        while (s.peek() != ')') {
            const auto v = s.number();
            if (!v)
                return std::nullopt;
            args.push_back(*v);
        }
        s.take();
        const std::size_t n = args.size();
        Matrix m;
        if (name == "matrix" && n == 6) {
            m = {args[0], args[1], args[2], args[3], args[4], args[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            // A missing second value is 0 for translate but repeats the first for scale.
            m = Matrix::translation(args[0], n == 2 ? args[1] : 0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            m = Matrix::scaling(args[0], n == 2 ? args[1] : args[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            m = Matrix::rotationDegrees(args[0]);
            // Turning about a point: move it to the origin, rotate, move it back.
            if (n == 3)
                m = Matrix::translation(args[1], args[2]) * m * Matrix::translation(-args[1], -args[2]);
        } else if (name == "skewX" && n == 1) {
            // Adds y times the tangent to x; skewY below does the same with the axes exchanged.
            m.c = std::tan(args[0] * std::numbers::pi / 180);
        } else if (name == "skewY" && n == 1) {
            m.b = std::tan(args[0] * std::numbers::pi / 180);
        } else {
            return std::nullopt;
        }
        result = result * m;
    }
    return result;
}

// Keeps the pen, the start of the current subpath and the last control point from one command to
// the next. On an error it returns the commands read so far together with the message, so the
// caller can draw up to that place.
PathData parsePathData(std::string_view text) {
    using Op = PathCommand::Op;
    PathData data;
    std::vector<PathCommand>& out = data.commands;
    Scanner s(text);
    Point pen, start, lastControl;
    char previous = 0;
    char command = 0;
    // Positions count from 0, and the message counts from 1.
    const auto fail = [&](std::size_t at, const std::string& what) {
        data.error = what + " at character " + std::to_string(at + 1);
        return data;
    };
    const auto finite = [](Point p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    };
    while (!s.atEnd()) {
        // atEnd has just skipped the separators, so this is the place of the command or number
        // itself.
        const std::size_t commandStart = s.position();
        // A number where a letter could stand repeats the command before it: "L 1 1 2 2" draws two
        // lines. That makes no sense before the first command or after a close, which takes no
        // numbers.
        if (std::isalpha(static_cast<unsigned char>(s.peek())))
            command = s.take();
        else if (command == 0)
            return fail(commandStart, "path data must start with a command");
        else if (command == 'Z' || command == 'z')
            return fail(commandStart, "a number after a close command");
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // Taken before the command moves the pen, so all the points of one relative curve are
        // measured from where that curve starts.
        const Point base = relative ? pen : Point{};
        bool outOfRange = false;
        // Empty both when a number is missing and when adding the base overflows; outOfRange tells
        // the two apart for the message.
        auto point = [&]() -> std::optional<Point> {
            const auto x = s.number();
            const auto y = x ? s.number() : std::nullopt;
            if (!y)
                return std::nullopt;
            const Point p = Point{*x, *y} + base;
            if (!finite(p)) {
                outOfRange = true;
                return std::nullopt;
            }
            return p;
        };
        // Each command is read whole before it is added, so an error drops only the command that holds it.
        const std::size_t kept = out.size();
        const char upper = char(std::toupper(static_cast<unsigned char>(command)));
        bool whole = true;
        switch (upper) {
        case 'M': {
            const auto p = point();
            if (!(whole = p.has_value()))
                break;
            out.push_back({Op::MoveTo, *p, {}, {}});
            // `start` is where a later close brings the pen back to.
            pen = start = *p;
            command = relative ? 'l' : 'L'; // further pairs are lines
            break;
        }
        case 'L': {
            const auto p = point();
            if (!(whole = p.has_value()))
                break;
            out.push_back({Op::LineTo, *p, {}, {}});
            pen = *p;
            break;
        }
        case 'H':
        case 'V': {
            const auto v = s.number();
            if (!(whole = v.has_value()))
                break;
            // Only one coordinate changes. A relative step may overflow when added, hence the test
            // below.
            Point p = pen;
            (upper == 'H' ? p.x : p.y) = *v + (relative ? (upper == 'H' ? pen.x : pen.y) : 0);
            if (!(whole = finite(p))) {
                outOfRange = true;
                break;
            }
            out.push_back({Op::LineTo, p, {}, {}});
            pen = p;
            break;
        }
        case 'C':
        case 'S': {
            // S mirrors the last control point about the pen, but only directly after another
            // cubic. With the pen at (10, 10) and the last control at (8, 6) it is (12, 14). After
            // anything else the pen itself serves as the control point.
            Point c1 = pen;
            std::optional<Point> first = c1;
            if (upper == 'C')
                first = point();
            else if (previous == 'C' || previous == 'S')
                first = pen * 2 - lastControl;
            const auto c2 = first ? point() : std::nullopt;
            const auto end = c2 ? point() : std::nullopt;
            // `end` is set only when `first` was, so *first is read only when it holds a value.
            // The mirrored point has not been through point(), so it is tested for overflow here.
            if (!(whole = end && finite(*first))) {
                outOfRange = outOfRange || (end && !finite(*first));
                break;
            }
            out.push_back({Op::CubicTo, *first, *c2, *end});
            lastControl = *c2;
            pen = *end;
            break;
        }
        case 'Q':
        case 'T': {
            // The same rule as for S, with the quadratic commands. A T after a C does not mirror,
            // as `previous` has to be Q or T.
            std::optional<Point> c = pen;
            if (upper == 'Q')
                c = point();
            else if (previous == 'Q' || previous == 'T')
                c = pen * 2 - lastControl;
            const auto end = c ? point() : std::nullopt;
            if (!(whole = end && finite(*c))) {
                outOfRange = outOfRange || (end && !finite(*c));
                break;
            }
            out.push_back({Op::CurveTo, *c, *end, {}});
            lastControl = *c;
            pen = *end;
            break;
        }
        case 'A': {
            // Each value is read only if the one before it was, and the flags go through flag()
            // because they may stand without a separator.
            const auto rx = s.number();
            const auto ry = rx ? s.number() : std::nullopt;
            const auto angle = ry ? s.number() : std::nullopt;
            const auto large = angle ? s.flag() : std::nullopt;
            const auto sweep = large ? s.flag() : std::nullopt;
            const auto end = sweep ? point() : std::nullopt;
            if (!(whole = end.has_value()))
                break;
            if (!(whole = appendArc(out, pen, *rx, *ry, *angle, *large, *sweep, *end))) {
                outOfRange = true;
                break;
            }
            pen = *end;
            break;
        }
        case 'Z':
            out.push_back({Op::Close, {}, {}, {}});
            // A relative command after the close is measured from here.
            pen = start;
            break;
        default:
            return fail(commandStart, std::string("unknown command '") + command + "'");
        }
        if (!whole) {
            out.resize(kept);
            return fail(commandStart, outOfRange ? "a coordinate out of range in this command"
                                                 : std::string("an incomplete '") + command + "' command");
        }
        // Stored as a capital, so S and T need not tell relative from absolute.
        previous = upper;
    }
    return data;
}

} // namespace rt::assets
