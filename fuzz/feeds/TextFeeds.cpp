#include "fuzz/feeds/Feeds.h"
#include "runtime/text/HtmlCost.h"
#include "runtime/text/HtmlReader.h"
#include "runtime/text/StyleSheet.h"
#include "runtime/text/TextField.h"

#include <gumbo.h>
#include <memory>
#include <vector>

namespace fuzz {

namespace {

/// A style sheet of the kind a privacy page is shown with.
std::shared_ptr<const rt::StyleSheet> pageSheet() {
    static const auto sheet = [] {
        auto s = std::make_shared<rt::StyleSheet>();
        (void)s->parseCSS("p { font-size: 14px; margin-left: 4px } a { color: #1E9E4A; font-weight: bold }"
                          " h1, h2 { font-size: 20px } .note { font-style: italic }");
        return s;
    }();
    return sheet;
}

/// How deep the parser's tree of the markup really is, read as the reader reads it.
int treeDepth(std::string_view html) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    const std::string document = "<body>" + std::string(html);
    GumboOutput* output = gumbo_parse_with_options(&options, document.data(), document.size());
    int deepest = 0;
    struct Visit {
        const GumboNode* node;
        int depth;
    };
    std::vector<Visit> todo{{output->root, 1}};
    while (!todo.empty()) {
        const Visit visit = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, visit.depth);
        if (visit.node->type != GUMBO_NODE_ELEMENT && visit.node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = visit.node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            todo.push_back({static_cast<const GumboNode*>(children.data[i]), visit.depth + 1});
    }
    gumbo_destroy_output(&options, output);
    return deepest;
}

} // namespace

void feedHtml(Input input, FeedReport& report) {
    const std::string_view html = textOf(input);
    // As the privacy page is shown: a wide multi-line field that condenses white space, with a sheet.
    rt::TextField field;
    field.setBoxSize(1000, 600);
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setCondenseWhite(true);
    field.setStyleSheet(pageSheet());
    field.setHtmlText(html);
    report.add("shown: " + std::to_string(field.numLines()) + " lines");

    // What the reader let through nests no deeper than its measure said (the table parts the
    // parser adds, and its root and body, come on top).
    const rt::text::HtmlCost cost = rt::text::HtmlCost::of(html, rt::text::kMaxDepth, rt::text::kMaxHtmlWork);
    if (html.size() <= rt::text::kMaxHtmlBytes && cost.depth <= rt::text::kMaxDepth &&
        cost.work <= rt::text::kMaxHtmlWork && treeDepth(html) > 2 * cost.depth + 16)
        broken("the HTML nests deeper than its measure");
}

void feedCss(Input input, FeedReport& report) {
    rt::StyleSheet sheet;
    if (!sheet.parseCSS(textOf(input)))
        report.add("some rules skipped");
    for (const auto& name : sheet.styleNames())
        sheet.getStyle(name);
    report.add(std::to_string(sheet.styleNames().size()) + " styles");
}

} // namespace fuzz
