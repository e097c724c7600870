/*
 * Turns the line-based text of a symbol into a timeline of layers, spans and keyframes, or into a
 * text field. Loading reads the file and passes its text to parsing, where each line is split into
 * words and the first word picks the handler. Order matters: the symbol line comes first, a span
 * joins the latest layer and a key joins the latest span, so the parser carries state from line to
 * line. Checks that need the whole file, such as span ends and mask names, run after the last
 * line. The first error ends the parse, and no partial symbol is returned.
 */
#include "runtime/assets/SymbolFile.h"

#include "runtime/assets/SvgSyntax.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numbers>
#include <set>
#include <sstream>

namespace rt::assets {

namespace {

// Any run of whitespace separates words, so a value can't hold a space. A blank line gives an
// empty list, which `run` skips.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

/// A comment starts with "#" at the start of a line or after a space ("tint=#ff0000" is not one).
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The cast is needed because `std::isspace` is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

// The whole text must be digits with an optional minus: "12x", "+3", an empty text and a value too
// big for int all fail. `out` may be changed even on failure ("12x" leaves 12 in it), so use it
// only after true.
bool wholeNumber(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

/// A frame number: from 1 to the most frames a symbol may have.
bool frameNumber(const std::string& text, int& out) {
    return wholeNumber(text, out) && out >= 1 && out <= SymbolFile::kMaxFrames;
}

const std::string kFrameRange = "from 1 to " + std::to_string(SymbolFile::kMaxFrames);

// Takes what `parseLength` takes, so "50%" gives 0.5 and "alpha=50%" means the same as
// "alpha=0.5". On failure `out` keeps its old value.
bool realNumber(const std::string& text, double& out) {
    const auto v = parseLength(text, 1);
    if (v)
        out = *v;
    return v.has_value();
}

/// The transform parts a keyframe writes; each key starts from the one before it.
struct KeyParts {
    TransformParts transform; ///< rotation and skew in degrees here
    double alpha = 1;
    // "tint" and "color" both replace this whole value, so the last one written wins.
    ColorTransform color;
};

// Good for one `run` only: the result is moved out at the end and the counters are never reset.
class Parser {
public:
    Parser(std::string path) : m_path(std::move(path)) {}

    std::optional<SymbolFile> run(const std::string& text, std::string& error) {
        m_file.path = m_path;
        // Must exist before the first line is handled, since `command` dereferences it at once.
        m_file.timeline = std::make_shared<Timeline>();
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Counted before blank and comment lines are skipped, so messages give the line's real
            // place in the file.
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto w = words(withoutComment(line));
            if (w.empty())
                continue;
            if (!command(w)) {
                error = m_path + ":" + std::to_string(m_line) + ": " + io::printableForLog(m_error, 300);
                return std::nullopt;
            }
        }
        // Reached only when the file holds nothing but blank lines and comments, as `command`
        // refuses any other line before "symbol".
        if (m_file.name.empty()) {
            error = m_path + ": no \"symbol NAME\" line";
            return std::nullopt;
        }
        // Has to wait for the last line, because "frames" may come after the spans or be given
        // again. With "frames 12", a span 5-20 fails here and the message points to the span's own
        // line.
        for (const auto& layer : m_file.timeline->layers) {
            for (const auto& span : layer.spans) {
                if (span.last > m_file.timeline->totalFrames) {
                    error = span.sourceFile + ":" + std::to_string(span.sourceLine) +
                            ": span ends at frame " + std::to_string(span.last) + " of a " +
                            std::to_string(m_file.timeline->totalFrames) + "-frame symbol";
                    return std::nullopt;
                }
            }
        }
        if (!resolveMasks(error))
            return std::nullopt;
        return std::move(m_file);
    }

private:
    // Always returns false, so a handler can store the reason and leave in one statement; `run`
    // adds the path and line number.
    bool fail(std::string why) {
        m_error = std::move(why);
        return false;
    }

    // Expects at least one word. Returns false with `m_error` set when the line is refused.
    bool command(const std::vector<std::string>& w) {
        const std::string& verb = w[0];
        Timeline& t = *m_file.timeline;
        if (m_file.name.empty() && verb != "symbol")
            return fail("the file must start with \"symbol NAME\"");
        // Covers timeline lines after "text"; `textLine` makes the opposite check, so the two
        // can't be mixed in either order.
        if (m_file.textField && (verb == "layer" || verb == "span" || verb == "key" || verb == "frames"))
            return fail("a text symbol has no frames or layers");
        if (verb == "symbol") {
            if (w.size() != 2 || !m_file.name.empty())
                return fail("\"symbol NAME\" once, at the top");
            m_file.name = w[1];
            return true;
        }
        if (verb == "class") {
            if (w.size() != 2)
                return fail("\"class NAME\"");
            m_file.linkedClass = w[1];
            m_file.classLine = m_line;
            return true;
        }
        if (verb == "frames") {
            // Writes straight into the timeline, so a later "frames" line replaces an earlier one.
            // A refused value may be written too, but the parse then ends without a result.
            if (w.size() != 2 || !frameNumber(w[1], t.totalFrames))
                return fail("\"frames N\" with N " + kFrameRange);
            return true;
        }
        if (verb == "label") {
            FrameLabel label;
            if (w.size() != 3 || !frameNumber(w[2], label.frame))
                return fail("\"label NAME FRAME\" with FRAME " + kFrameRange);
            label.name = w[1];
            if (t.labels.size() >= std::size_t(SymbolFile::kMaxLabels))
                return fail("more than " + std::to_string(SymbolFile::kMaxLabels) + " labels");
            // Names must be unique, while several labels may share a frame.
            if (!m_labelNames.insert(label.name).second)
                return fail("label \"" + label.name + "\" is given twice");
            t.labels.push_back(label);
            return true;
        }
        if (verb == "stop") {
            if (w.size() < 2)
                return fail("\"stop FRAME ...\"");
            for (std::size_t i = 1; i < w.size(); ++i) {
                int frame = 0;
                if (!frameNumber(w[i], frame))
                    return fail("\"stop FRAME ...\" with frames " + kFrameRange);
                // Repeated frames are stored again, so the frame range alone would not bound this
                // list.
                if (t.stopFrames.size() >= std::size_t(SymbolFile::kMaxFrames))
                    return fail("more than " + std::to_string(SymbolFile::kMaxFrames) + " stop frames");
                t.stopFrames.push_back(frame);
            }
            return true;
        }
        if (verb == "layer") {
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "masks"))
                return fail("\"layer NAME\" or \"layer NAME masks OTHER\"");
            if (t.layers.size() >= std::size_t(SymbolFile::kMaxLayers))
                return fail("more than " + std::to_string(SymbolFile::kMaxLayers) + " layers");
            Layer layer;
            layer.name = w[1];
            if (w.size() == 4) {
                layer.isMask = true;
                // The size before the push is the index this layer is about to get. The other
                // layer is kept by name, since it may be declared further down.
                m_maskTargets.push_back({int(t.layers.size()), w[3], m_line});
            }
            t.layers.push_back(std::move(layer));
            return true;
        }
        if (verb == "text")
            return textLine(w);
        if (verb == "span")
            return span(w);
        if (verb == "key")
            return key(w);
        return fail("unknown line \"" + verb + "\"");
    }

    // Fills a fresh `TextSymbol`, so a second "text" line replaces the first one entirely instead
    // of adding to it.
    bool textLine(const std::vector<std::string>& w) {
        if (!m_file.timeline->layers.empty() || m_file.timeline->totalFrames != 1)
            return fail("a text symbol has no frames or layers");
        TextSymbol t;
        for (std::size_t i = 1; i < w.size(); ++i) {
            // Splits at the first "=", so "say=a=b" gives the text "a=b". Without "=" the whole
            // word is the name and the value is empty.
            const auto eq = w[i].find('=');
            const std::string name = w[i].substr(0, eq);
            const std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            double number = 0;
            // Each branch tests name and value together, so a known name with a bad value, such as
            // "size=0", falls through to the error at the end.
            if (name == "bold" && value.empty()) {
                t.bold = true;
            } else if (name == "multiline" && value.empty()) {
                t.multiline = true;
            } else if ((name == "width" || name == "height" || name == "size") && realNumber(value, number) &&
                       number > 0) {
                (name == "width" ? t.width : name == "height" ? t.height : t.size) = number;
            } else if (name == "font" && !value.empty()) {
                t.font = value;
            } else if (name == "color" && parseColor(value)) {
                t.color = parseColor(value)->rgb;
            } else if (name == "outline" && parseColor(value)) {
                t.outline = parseColor(value)->rgb;
            } else if (name == "align" && (value == "left" || value == "center" || value == "right")) {
                t.align = value;
            } else if (name == "say") {
                // The rest of the line, with underscores for spaces: say=0 or say=Hello_there.
                t.text = value;
                std::replace(t.text.begin(), t.text.end(), '_', ' ');
            } else {
                return fail("bad text option \"" + w[i] + "\"");
            }
        }
        m_file.textField = t;
        return true;
    }

    // Adds a span to the latest layer and makes it the one that following "key" lines write to.
    bool span(const std::vector<std::string>& w) {
        Timeline& t = *m_file.timeline;
        if (t.layers.empty())
            return fail("a span needs a layer first");
        if (w.size() < 3)
            return fail("\"span FIRST[-LAST] SYMBOL [name=INSTANCE] [frame=N] [cache]\"");
        if (++m_spans > SymbolFile::kMaxSpans)
            return fail("more than " + std::to_string(SymbolFile::kMaxSpans) + " spans");
        Span s;
        // "5-12" gives 5 and 12, and "5" alone gives 5 for both ends. "5-" and "-5" fail because
        // one side is empty.
        const auto dash = w[1].find('-');
        if (!frameNumber(w[1].substr(0, dash), s.first) ||
            !frameNumber(dash == std::string::npos ? w[1] : w[1].substr(dash + 1), s.last) ||
            s.last < s.first)
            return fail("bad frames \"" + w[1] + "\" (frames " + kFrameRange + ")");
        s.symbol = w[2];
        for (std::size_t i = 3; i < w.size(); ++i) {
            if (w[i].rfind("name=", 0) == 0 && w[i].size() > 5)
                s.name = w[i].substr(5);
            else if (w[i] == "cache")
                s.cacheAsBitmap = true;
            else if (w[i].rfind("frame=", 0) == 0) {
                if (!frameNumber(w[i].substr(6), s.showFrame))
                    return fail("\"frame=N\" with N " + kFrameRange);
            } else
                return fail("unknown span option \"" + w[i] + "\"");
        }
        Layer& layer = t.layers.back();
        // Keeps each layer's spans in order and without overlap, so comparing with the last one is
        // enough. After 1-10, a span from 10 is refused and one from 11 or later is accepted; gaps
        // are allowed.
        if (!layer.spans.empty() && layer.spans.back().last >= s.first)
            return fail("span starts at frame " + std::to_string(s.first) + " before the last one ends");
        s.sourceFile = m_path;
        s.sourceLine = m_line;
        // Every span gets a key at its first frame, so `keys` is never empty and `key` can use its
        // front and back freely.
        Keyframe first;
        first.frame = s.first;
        s.keys.push_back(first);
        layer.spans.push_back(std::move(s));
        // Values carry over between keys of one span only; a new span starts from the defaults.
        m_parts = {};
        m_keysWritten = 0;
        return true;
    }

    // Adds a keyframe to the latest span, starting from the values the previous key left in
    // `m_parts`.
    bool key(const std::vector<std::string>& w) {
        Timeline& t = *m_file.timeline;
        if (t.layers.empty() || t.layers.back().spans.empty())
            return fail("a key needs a span first");
        Span& s = t.layers.back().spans.back();
        if (++m_keys > SymbolFile::kMaxKeys)
            return fail("more than " + std::to_string(SymbolFile::kMaxKeys) + " keys");
        int frame = 0;
        if (w.size() < 2 || !wholeNumber(w[1], frame) || frame < s.first || frame > s.last)
            return fail("\"key FRAME ...\" with FRAME inside the span (" + std::to_string(s.first) + "-" +
                        std::to_string(s.last) + ")");
        // Skipped for the first written key, because only the placeholder from `span` is there and
        // a key on the same frame has to replace it.
        if (m_keysWritten > 0 && frame <= s.keys.back().frame)
            return fail("keys must go forward in time");
        Keyframe k;
        k.frame = frame;
        // Properties change `m_parts`, so unnamed ones persist: "x=10" on one key and "y=5" on the
        // next gives the second both. Tween and ease live in the fresh `k` and must be written on
        // each key.
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (!property(w[i], k))
                return false;
        }
        // Converts to radians only for this call, so `m_parts` stays in degrees for the next key:
        // rotation=90 is passed as pi/2.
        k.state.matrix =
            compose({m_parts.transform.x, m_parts.transform.y, m_parts.transform.scaleX,
                     m_parts.transform.scaleY, m_parts.transform.rotation * std::numbers::pi / 180,
                     m_parts.transform.skew * std::numbers::pi / 180});
        k.state.alpha = m_parts.alpha;
        k.state.color = m_parts.color;
        // In a span 5-20, a first key at 5 replaces the placeholder. A first key at 8 is added
        // after it and lends it its state, so frames 5 to 7 don't start from defaults. Either way
        // the keys stay in rising frame order.
        if (m_keysWritten == 0 && frame == s.first)
            s.keys.front() = k;
        else {
            if (m_keysWritten == 0)
                s.keys.front().state = k.state; // the span starts as its first written key
            s.keys.push_back(k);
        }
        ++m_keysWritten;
        return true;
    }

    // Applies one "name=value" word, left to right as written: tween settings go to `k`, the rest
    // to `m_parts`.
    bool property(const std::string& item, Keyframe& k) {
        const auto eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (name == "tween") {
            k.tween = true;
            if (!value.empty() && !easeFromName(value, k.ease))
                return fail("unknown ease \"" + value + "\"");
            if (value.empty())
                k.ease = Ease::Linear;
            return true;
        }
        if (name == "tint") {
            const auto comma = value.find(',');
            const auto color = parseColor(value.substr(0, comma));
            double amount = 1;
            if (!color || (comma != std::string::npos && !realNumber(value.substr(comma + 1), amount)))
                return fail("\"tint=#rrggbb[,amount]\"");
            ColorTransform c;
            // Mixes towards the colour by `amount`: "tint=#ff0000,0.5" gives multipliers of 0.5, a
            // red offset of 127.5 and green and blue offsets of 0. Without an amount the
            // multipliers are 0 and only the colour is left.
            const double keep = 1 - amount;
            c.redMultiplier = c.greenMultiplier = c.blueMultiplier = keep;
            c.redOffset = double((color->rgb >> 16) & 0xFF) * amount;
            c.greenOffset = double((color->rgb >> 8) & 0xFF) * amount;
            c.blueOffset = double(color->rgb & 0xFF) * amount;
            m_parts.color = c;
            return true;
        }
        if (name == "color") {
            const auto v = parseNumberList(value);
            if (v.size() != 8)
                return fail("\"color=rm,gm,bm,am,ro,go,bo,ao\"");
            m_parts.color = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
            return true;
        }
        double number = 0;
        // All remaining properties are numeric, so the value is checked before the name.
        if (!realNumber(value, number))
            return fail("\"" + item + "\" needs a number");
        TransformParts& p = m_parts.transform;
        // Order on the line counts: "scale=2 scaleX=3" ends as 3 by 2, while "scaleX=3 scale=2"
        // ends as 2 by 2.
        if (name == "x")
            p.x = number;
        else if (name == "y")
            p.y = number;
        else if (name == "scale")
            p.scaleX = p.scaleY = number;
        else if (name == "scaleX")
            p.scaleX = number;
        else if (name == "scaleY")
            p.scaleY = number;
        else if (name == "rotation")
            p.rotation = number;
        else if (name == "skew")
            p.skew = number;
        else if (name == "alpha")
            m_parts.alpha = number;
        else
            return fail("unknown key property \"" + name + "\"");
        return true;
    }

    // Turns mask names into layer indices once all layers are known. Every layer with the name is
    // marked, except the mask itself, so a layer can't mask itself. If two masks name the same
    // layer, the later one wins.
    bool resolveMasks(std::string& error) {
        auto& layers = m_file.timeline->layers;
        for (const auto& target : m_maskTargets) {
            bool found = false;
            for (std::size_t i = 0; i < layers.size(); ++i) {
                if (layers[i].name == target.masked && int(i) != target.maskLayer) {
                    layers[i].maskedBy = target.maskLayer;
                    found = true;
                }
            }
            if (!found) {
                error = m_path + ":" + std::to_string(target.line) + ": no layer \"" + target.masked +
                        "\" to mask";
                return false;
            }
        }
        return true;
    }

    // A "masks" request held until the end; `line` lets a missing name be reported where it was
    // written.
    struct MaskTarget {
        int maskLayer;
        std::string masked;
        int line;
    };

    std::string m_path;
    SymbolFile m_file;
    int m_line = 0;
    std::string m_error;
    KeyParts m_parts;
    // Keys written in the current span; 0 means it holds only the placeholder.
    int m_keysWritten = 0;
    // This and `m_keys` count over the whole file, not per layer or span.
    int m_spans = 0;
    int m_keys = 0;
    std::set<std::string> m_labelNames;
    std::vector<MaskTarget> m_maskTargets;
};

} // namespace

// Reads no file: `path` serves only for messages and the source place stored in spans.
std::optional<SymbolFile> SymbolFile::parse(const std::string& text, const std::string& path,
                                            std::string& error) {
    return Parser(path).run(text, error);
}

// A failed read passes on the reader's own message, and nothing is parsed.
std::optional<SymbolFile> SymbolFile::load(const std::string& path, std::string& error) {
    const io::TextRead read = io::Files::readText(path, kMaxFileBytes, "a symbol file");
    if (!read.text) {
        error = read.error;
        return std::nullopt;
    }
    return parse(*read.text, path, error);
}

} // namespace rt::assets
