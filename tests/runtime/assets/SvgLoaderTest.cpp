/*
 * Tests SVG reading at two levels. The syntax functions turn a colour, transform or path string
 * into values, and SvgLoader::loadText turns a whole document into graphics, which the tests probe
 * with hit tests or by reading fill styles. Bad colours and transforms give an empty result, while
 * a bad path keeps the commands read before the mistake together with an error. The loader
 * likewise separates an error, which comes without graphics, from warnings, which come with them.
 */
#include "runtime/assets/SvgLoader.h"

#include "runtime/assets/SvgSyntax.h"

#include <gtest/gtest.h>

namespace rt::assets {
namespace {

TEST(SvgSyntaxTest, Colours) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> rgb;
    };
    // Short hex doubles its digits, so #fff is 0xFFFFFF. Percentages are rounded: 50% of 255 is
    // 127.5, which becomes 0x80. Hex with the wrong length or a bad digit is refused, not guessed
    // at.
    const Case cases[] = {{"#fff", 0xFFFFFF},
                          {"#1a2B3c", 0x1A2B3C},
                          {"rgb(255, 0, 10)", 0xFF000A},
                          {"rgb(100%,50%,0%)", 0xFF8000},
                          {"gold", 0xFFD700},
                          {"#12", std::nullopt},
                          {"#ggg", std::nullopt},
                          {"chartreuse-ish", std::nullopt}};
    for (const Case& c : cases) {
        const auto color = parseColor(c.text);
        ASSERT_EQ(color.has_value(), c.rgb.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->rgb, *c.rgb) << c.text;
        }
    }
}

TEST(SvgSyntaxTest, TransformsComposeLeftToRight) {
    const auto m = parseTransform("translate(10,20) rotate(90) scale(2)");
    ASSERT_TRUE(m);
    // The transform written last acts first on the point: scaling takes (1, 0) to (2, 0), the
    // rotation to (0, 2) and the translation to (10, 22).
    const Point p = m->apply(Point{1, 0});
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 22, 1e-9);
    // SVG's rotate takes an angle alone or an angle with a centre, so two numbers are refused.
    EXPECT_FALSE(parseTransform("rotate(1 2)"));
    EXPECT_FALSE(parseTransform("wobble(3)"));
}

TEST(SvgSyntaxTest, PathDataBecomesAbsoluteCommands) {
    const auto data =
        parsePathData("m10 10 h20 v10 l-5 5 q5 5 10 0 t10 0 c1 1 2 2 3 3 s4 4 5 5 a10 10 0 0 1 20 0 z");
    ASSERT_TRUE(data.ok()) << data.error;
    const auto* path = &data.commands;
    using Op = PathCommand::Op;
    EXPECT_EQ(path->front().op, Op::MoveTo);
    EXPECT_EQ((*path)[1].p1, Point(30, 10));
    EXPECT_EQ((*path)[2].p1, Point(30, 20));
    EXPECT_EQ((*path)[4].p2, Point(35, 25)) << "relative quadratic end";
    EXPECT_EQ((*path)[5].p1, Point(40, 20)) << "smooth quadratic reflects the last control point";
    EXPECT_EQ(path->back().op, Op::Close);
    // Found from the end because an arc may turn into several cubics, which makes its index depend
    // on how it was split.
    const PathCommand& arcEnd = (*path)[path->size() - 2];
    EXPECT_EQ(arcEnd.op, Op::CubicTo);
    EXPECT_NEAR(arcEnd.p3.x, 73, 1e-9) << "the arc ends where it was told to";
}

TEST(SvgSyntaxTest, AnErrorEndsThePathAtTheLastWholeCommand) {
    struct Case {
        const char* data;
        std::size_t kept;
        const char* error;
    };
    // The second column is the number of whole commands kept; characters count from 1. In the last
    // two cases the numbers are finite but arithmetic on them is not: 1e308 + 1e308 overflows a
    // double, and so does the distance from -1e308 to 1e308.
    const Case cases[] = {
        {"M 10", 0, "an incomplete 'M' command at character 1"},
        {"10 10", 0, "must start with a command"},
        {"M0 0 L10 10 L 5", 2, "incomplete 'L' command at character 13"},
        {"M0 0 z-", 2, "a number after a close command at character 7"},
        {"M0 0 Q1 1", 1, "incomplete 'Q'"},
        {"M0 0 X 1 1", 1, "unknown command 'X'"},
        {"M1e308 0 l1e308 0", 1, "out of range"},
        {"M-1e308 0 A1 1 0 0 1 1e308 0", 1, "out of range"},
    };
    for (const Case& c : cases) {
        const PathData data = parsePathData(c.data);
        EXPECT_EQ(data.commands.size(), c.kept) << c.data;
        EXPECT_NE(data.error.find(c.error), std::string::npos) << c.data << ": " << data.error;
    }
}

TEST(SvgLoaderTest, ShapesAreDrawnWhereTheFileSays) {
    const auto svg = SvgLoader::loadText(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <g transform="translate(100,0)" fill="#ff0000">
          <circle cx="0" cy="0" r="10"/>
          <rect x="20" y="-5" width="10" height="10" fill="none" stroke="blue" stroke-width="2"/>
        </g>
        <text x="0" y="0">not drawn</text>
      </svg>)svg",
                                         "inline.svg");
    ASSERT_TRUE(svg.graphics) << svg.error;
    ASSERT_EQ(svg.graphics->elements().size(), 2u);
    // The group shifts its children by 100: the circle is centred on (100, 0) and the rectangle
    // spans x 120 to 130. Its outline, 2 wide, covers 119 to 121 at the left edge.
    EXPECT_TRUE(svg.graphics->hitTest(Point{100, 0}));
    EXPECT_FALSE(svg.graphics->hitTest(Point{0, 0}));
    EXPECT_TRUE(svg.graphics->hitTest(Point{120, 0})) << "on the rectangle's outline";
    EXPECT_FALSE(svg.graphics->hitTest(Point{125, 0})) << "inside an unfilled rectangle";
    ASSERT_EQ(svg.warnings.size(), 1u);
    EXPECT_EQ(svg.warnings[0], "inline.svg:6: <text> is not drawn");
}

TEST(SvgLoaderTest, GradientsMapOntoTheGradientBox) {
    const auto svg = SvgLoader::loadText(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000"/>
          <stop offset="1" stop-color="#fff" stop-opacity="0.5"/></linearGradient>
        <rect x="10" y="0" width="100" height="20" fill="url(#g)" opacity="0.5"/>
      </svg>)svg",
                                         "g.svg");
    ASSERT_TRUE(svg.graphics) << svg.error;
    const FillStyle& fill = *svg.graphics->elements().at(0).fill;
    ASSERT_EQ(fill.kind, FillStyle::Kind::Gradient);
    // A gradient runs from -kHalfSize to kHalfSize in its own space. Its matrix must lay that on
    // the rectangle, x 10 to 110, because x1 and x2 are fractions of the shape's box.
    const Point start = fill.gradient.matrix.apply(Point{-Gradient::kHalfSize, 0});
    const Point end = fill.gradient.matrix.apply(Point{Gradient::kHalfSize, 0});
    EXPECT_NEAR(start.x, 10, 1e-9);
    EXPECT_NEAR(end.x, 110, 1e-9);
    EXPECT_DOUBLE_EQ(fill.gradient.stops[1].alpha, 0.25) << "stop opacity times element opacity";
}

TEST(SvgLoaderTest, BrokenFilesGiveTheLine) {
    const auto bad = SvgLoader::loadText("<svg>\n<rect></svg>", "bad.svg");
    EXPECT_FALSE(bad.graphics);
    // Searching backwards from position 0 can match just the start, so this checks the prefix.
    EXPECT_EQ(bad.error.rfind("bad.svg:2: not valid XML", 0), 0u) << bad.error;
    // The use element refers to the group that contains it. Loading has to end, keeping the
    // graphics and adding a warning.
    const auto cycle = SvgLoader::loadText(R"svg(<svg><g id="a"><use href="#a"/></g></svg>)svg", "cycle.svg");
    ASSERT_TRUE(cycle.graphics);
    EXPECT_FALSE(cycle.warnings.empty());
}

} // namespace
} // namespace rt::assets
