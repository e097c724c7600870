/*
 * Fills a Library from folders on disk and checks what was put in. Art loads in two passes,
 * pictures as shapes and then symbol files as clips or text fields; sounds are registered by name
 * and path. The check belongs after loading, because a clip may place symbols that are added
 * later. It tests class links, placed symbols, frame numbers and instance names, then looks for
 * clips nested in themselves. Problems are gathered in a Report, so one rejected file or span does
 * not stop the rest.
 */
#include "runtime/assets/AssetLibrary.h"

#include "runtime/assets/SvgLoader.h"
#include "runtime/assets/SymbolFile.h"
#include "runtime/text/TextField.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace rt::assets {

namespace fs = std::filesystem;

namespace {

// The extension is compared exactly, dot and letter case included. An error reported by the walk
// ends it, and the files found so far are returned.
std::vector<fs::path> filesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == extension)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end()); // the same order on every machine
    return files;
}

std::shared_ptr<DisplayObject> makeTextField(const TextSymbol& t) {
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.font = t.font;
    format.size = t.size;
    format.color = t.color;
    format.bold = t.bold;
    // Any other alignment text, an empty one included, means left.
    format.align = t.align == "center"  ? TextAlign::Center
                   : t.align == "right" ? TextAlign::Right
                                        : TextAlign::Left;
    field->setDefaultTextFormat(format);
    field->setBoxSize(t.width, t.height);
    field->setMultiline(t.multiline);
    field->setWordWrap(t.multiline);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setText(t.text);
    if (t.outline) {
        // The blur is at least 4: size 24 gives 24 ÷ 12 = 2, raised to 4, while size 96 gives 8.
        GlowFilter outline;
        outline.color = *t.outline;
        // A crisp rim about a tenth of the letter size wide.
        outline.blurX = outline.blurY = std::max(4.0, t.size / 12);
        outline.strength = 24;
        field->setFilters({outline});
    }
    return field;
}

std::string where(const Span& span) {
    return span.sourceFile + ":" + std::to_string(span.sourceLine) + ": ";
}

/// Reports every clip that is placed inside itself, directly or through others: making one would
/// build clips without end. The search keeps its own stack, so long chains cannot overflow it.
void findCycles(const Library& library, AssetLibrary::Report& report) {
    const auto& clips = library.clips();
    // The views point at strings held by the library, which must stay unchanged during the search.
    // When two symbols link the same class, the first in map order stands for it.
    std::map<std::string_view, std::string_view> symbolOfClass;
    for (const auto& [name, clip] : clips) {
        if (!clip.linkedClass.empty())
            symbolOfClass.emplace(clip.linkedClass, name);
    }
    // A span names a symbol or a linked class; creating it builds that clip's frame.
    const auto clipPlacedBy = [&](const Span& span) -> std::optional<std::string_view> {
        // Symbol names are tried before class names. A span that leads to no clip, such as one
        // placing a shape, is not followed further.
        if (const auto it = clips.find(span.symbol); it != clips.end())
            return std::string_view(it->first);
        if (const auto it = symbolOfClass.find(span.symbol); it != symbolOfClass.end())
            return it->second;
        return std::nullopt;
    };
    // Open clips are on the current path; Done clips have had all their spans followed. Meeting an
    // Open one closes a cycle, while a Done one needs no second visit.
    enum class Mark { Open, Done };
    std::map<std::string_view, Mark> marks;
    struct Visit {
        std::string_view clip;
        std::vector<const Span*> spans; ///< still to follow
    };
    const auto visitOf = [&](std::string_view name) {
        Visit visit{name, {}};
        for (const auto& layer : clips.find(name)->second.timeline->layers) {
            for (const auto& span : layer.spans)
                visit.spans.push_back(&span);
        }
        // Spans are taken from the back, so reversing them makes the search follow layer order.
        std::reverse(visit.spans.begin(), visit.spans.end());
        marks[name] = Mark::Open;
        return visit;
    };
    for (const auto& entry : clips) {
        if (marks.count(entry.first))
            continue;
        std::vector<Visit> path{visitOf(entry.first)};
        while (!path.empty()) {
            if (path.back().spans.empty()) {
                marks[path.back().clip] = Mark::Done;
                path.pop_back();
                continue;
            }
            // The span is popped before a new visit is pushed, because the push may move the
            // path's elements. The pointer refers to the library's own span and stays valid.
            const Span* span = path.back().spans.back();
            path.back().spans.pop_back();
            const auto placed = clipPlacedBy(*span);
            if (!placed)
                continue;
            const auto mark = marks.find(*placed);
            if (mark == marks.end()) {
                path.push_back(visitOf(*placed));
            } else if (mark->second == Mark::Open) {
                // If A places B and B places A, the path is A, B when A is met again, and the
                // message shows A, B, A. The search then goes on, so other cycles are still found.
                std::string cycle;
                auto from =
                    std::find_if(path.begin(), path.end(), [&](const Visit& v) { return v.clip == *placed; });
                for (; from != path.end(); ++from)
                    cycle += std::string(from->clip) + " -> ";
                report.errors.push_back(where(*span) + "\"" + std::string(*placed) +
                                        "\" is placed inside itself (" + cycle + std::string(*placed) +
                                        "): its clips would be built without end");
            }
        }
    }
}

} // namespace

AssetLibrary::Report AssetLibrary::loadArt(const std::string& folder, Library& library) {
    Report report;
    if (!fs::is_directory(folder)) {
        report.errors.push_back(folder + ": no such art folder");
        return report;
    }
    // Shapes go in first so that the symbol pass can detect a name already taken by a picture.
    for (const auto& file : filesWithExtension(folder, ".svg")) {
        SvgResult svg = SvgLoader::loadFile(file.string());
        if (!svg.graphics) {
            report.errors.push_back(svg.error);
            continue;
        }
        report.warnings.insert(report.warnings.end(), svg.warnings.begin(), svg.warnings.end());
        // The name is the path inside the folder, with forward slashes and no extension:
        // ui/button.svg becomes ui/button.
        const std::string name = fs::relative(file, folder).replace_extension().generic_string();
        library.addShape(name, svg.graphics);
    }
    std::set<std::string> seen;
    for (const auto& file : filesWithExtension(folder, ".sym")) {
        std::string error;
        auto symbol = SymbolFile::load(file.string(), error);
        if (!symbol) {
            report.errors.push_back(error);
            continue;
        }
        // The first file in sorted order keeps a name; a later symbol with the same name is
        // reported and skipped.
        if (!seen.insert(symbol->name).second || library.shapes().count(symbol->name)) {
            report.errors.push_back(file.string() + ":1: symbol \"" + symbol->name + "\" is defined twice");
            continue;
        }
        // The factory captures its own copy of the text symbol, since the loaded one is gone after
        // this pass of the loop, and makes a new field on each call.
        if (symbol->textField)
            library.addObjectSymbol(symbol->name, [t = *symbol->textField] { return makeTextField(t); });
        else
            library.addClip(symbol->name, symbol->timeline, symbol->linkedClass);
    }
    return report;
}

AssetLibrary::Report AssetLibrary::loadSounds(const std::string& folder, Library& library) {
    Report report;
    if (!fs::is_directory(folder)) {
        report.errors.push_back(folder + ": no such sound folder");
        return report;
    }
    // Unlike an art name, a sound's name leaves out its subfolder: ui/click.wav becomes click. The
    // file is not opened here; only its path is passed on.
    for (const auto& file : filesWithExtension(folder, ".wav"))
        library.addSound(file.stem().string(), file.string());
    return report;
}

AssetLibrary::Report AssetLibrary::check(const Library& library) {
    Report report;
    for (const auto& [name, clip] : library.clips()) {
        if (!clip.linkedClass.empty() && !library.hasClass(clip.linkedClass)) {
            // The message borrows its source file from the first span found; a clip without spans
            // is reported without one.
            const Span* any = nullptr;
            for (const auto& layer : clip.timeline->layers) {
                if (!layer.spans.empty() && !any)
                    any = &layer.spans.front();
            }
            report.errors.push_back((any ? any->sourceFile + ": " : std::string()) + "symbol \"" + name +
                                    "\" is linked to the unknown class \"" + clip.linkedClass + "\"");
        }
        for (const auto& layer : clip.timeline->layers) {
            for (const auto& span : layer.spans) {
                if (!library.has(span.symbol))
                    report.errors.push_back(where(span) + "\"" + name + "\" places the unknown symbol \"" +
                                            span.symbol + "\"");
                const auto placed = library.clips().find(span.symbol);
                // A showFrame of 0 or less is not checked, nor is a span that names no clip symbol
                // directly. For a clip of 10 frames, 10 passes and 11 is an error.
                if (span.showFrame > 0 && placed != library.clips().end() &&
                    span.showFrame > placed->second.timeline->totalFrames)
                    report.errors.push_back(where(span) + "\"" + name + "\" shows frame " +
                                            std::to_string(span.showFrame) + " of \"" + span.symbol +
                                            "\", which has " +
                                            std::to_string(placed->second.timeline->totalFrames) + " frames");
            }
        }
        // Two spans first share a frame where the later one starts: only those frames need a look.
        std::set<int> starts;
        for (const auto& layer : clip.timeline->layers) {
            for (const auto& span : layer.spans) {
                if (!span.name.empty())
                    starts.insert(span.first);
            }
        }
        // Holds the pairs already reported, so two spans that clash on several examined frames
        // give one message. If one span covers frames 1 to 10 and another of the same name starts
        // on 5, frames 1 and 5 are examined and the clash is reported on 5.
        std::set<std::pair<const Span*, const Span*>> reported;
        for (const int frame : starts) {
            std::map<std::string, const Span*> names;
            for (const auto& layer : clip.timeline->layers) {
                const Span* span = layer.spanAt(frame);
                if (!span || span->name.empty())
                    continue;
                const auto [it, inserted] = names.emplace(span->name, span);
                if (!inserted && reported.insert({it->second, span}).second)
                    report.errors.push_back(where(*span) + "\"" + span->name + "\" is used twice on frame " +
                                            std::to_string(frame) + " of \"" + name + "\" (also at line " +
                                            std::to_string(it->second->sourceLine) + ")");
            }
        }
    }
    findCycles(library, report);
    return report;
}

} // namespace rt::assets
