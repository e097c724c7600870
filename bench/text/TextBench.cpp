#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <string>

namespace {

using rt::TextField;
using rt::TextFormat;

struct Sample {
    const char* name;
    const char* text;
};

// Three lines of the cross-promotion texts, as the banner and the more-games rows show them.
constexpr Sample kThreeLines[] = {
    {"Malay", "lebih banyak permainan\nbaru\nmemasang"},  {"Russian", "больше игр\nнова\nустанавливать"},
    {"Arabic", "المزيد من الألعاب\nجديد\nالتثبت"},        {"Thai", "เกมเพิ่มเติม\nใหม่\nติดตั้ง"},
    {"Japanese", "より多くゲーム\n新しい\nインストール"},
};

TextFormat bannerFormat() {
    TextFormat f;
    f.font = "Comfortaa";
    f.size = 15;
    f.bold = true;
    f.align = rt::TextAlign::Center;
    return f;
}

/// A new field, its text set, measured: what one pass of the localiser's fitting costs.
void BM_LayOutAndMeasureThreeLines(benchmark::State& state) {
    const Sample& sample = kThreeLines[state.range(0)];
    state.SetLabel(sample.name);
    for (auto _ : state) {
        TextField field;
        field.setDefaultTextFormat(bannerFormat());
        field.setBoxSize(290, 80);
        field.setText(sample.text);
        benchmark::DoNotOptimize(field.textWidth());
        benchmark::DoNotOptimize(field.textHeight());
    }
}
BENCHMARK(BM_LayOutAndMeasureThreeLines)->DenseRange(0, 4);

/// Asking an unchanged field again: the layout is cached.
void BM_RemeasureUnchanged(benchmark::State& state) {
    TextField field;
    field.setDefaultTextFormat(bannerFormat());
    field.setText(kThreeLines[0].text);
    benchmark::DoNotOptimize(field.textWidth());
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.textWidth());
        benchmark::DoNotOptimize(field.textHeight());
        benchmark::DoNotOptimize(field.numLines());
    }
}
BENCHMARK(BM_RemeasureUnchanged);

/// The localiser's line-break simulation for one size: the text rebuilt one character at a
/// time, set and measured after each (the worst case of its fitting, per pass).
void BM_FitCharacterByCharacter(benchmark::State& state) {
    const std::string text = "LEBIH BANYAK PERMAINAN";
    TextField field;
    field.setDefaultTextFormat(bannerFormat());
    field.setBoxSize(150, 40);
    for (auto _ : state) {
        std::string rebuilt;
        for (char c : text) {
            rebuilt += c;
            field.setText(rebuilt);
            benchmark::DoNotOptimize(field.textWidth());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FitCharacterByCharacter);

std::string privacyPage() {
    std::string html =
        "<html><head><title>Privacy</title><style>p{}</style></head><body><h1>Privacy policy</h1>";
    for (int i = 0; i < 120; ++i) {
        html += "<h2>Section " + std::to_string(i) +
                "</h2><p>We collect <b>no personal data</b> from children. "
                "Some adverts may use a device identifier; see <a href=\"https://example.org/ads\">our "
                "partners</a> "
                "for the details &amp; your choices.</p>\n";
    }
    return html + "</body></html>";
}

/// The privacy page (about 40 KB of HTML) read with the link style and laid out in the window.
void BM_PrivacyPageHtml(benchmark::State& state) {
    const std::string html = privacyPage();
    auto sheet = std::make_shared<rt::StyleSheet>();
    (void)sheet->parseCSS("a { font-weight: bold; color: #00C26F; }");
    for (auto _ : state) {
        TextField field;
        field.setMultiline(true);
        field.setWordWrap(true);
        field.setCondenseWhite(true);
        field.setBoxSize(900, 15000);
        field.setStyleSheet(sheet);
        field.setHtmlText(html);
        benchmark::DoNotOptimize(field.textHeight());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(html.size()));
}
BENCHMARK(BM_PrivacyPageHtml)->Unit(benchmark::kMillisecond);

/// Drawing a laid-out three-line field.
void BM_PaintThreeLines(benchmark::State& state) {
    TextField field;
    field.setDefaultTextFormat(bannerFormat());
    field.setBoxSize(290, 80);
    field.setText(kThreeLines[0].text);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 290, 80);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        rt::text::paintTextField(cr, field);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_PaintThreeLines);

} // namespace
