/*
 * Picks a language, loads its texts and fits them into text fields, refitting those fields when
 * the language changes. Rows must be added first; choosing one stores its code, fills the
 * dictionary, redraws the registered fields and then raises the change callback. locText looks up
 * a key, applies the case mode and hands the text to writeInArea, which shrinks the font until the
 * line count and measured size suit the area or the passes run out. Two lists of weak references,
 * with records keyed by ownership, keep the starting values that refits reuse.
 */
#include "game/crosspromo/localization/LocalizationCrossbee.h"

#include "game/crosspromo/localization/LocUtf8.h"
#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/io/StoreRegistry.h"

#include <algorithm>
#include <cmath>

namespace game::crosspromo {

namespace {

/// Passes of the fitting loop before it gives up at the size reached.
constexpr int kMaxFitPasses = 100;
/// The fitting's first pass always runs: it starts as if the text took this many lines.
constexpr int kUnfittedLines = 10000;
/// A word broken inside counts this many extra lines, so the font shrinks until it fits.
constexpr int kBrokenWordLines = 1000;

template <class Ref>
bool holds(const std::vector<Ref>& list, const Ref& field) {
    // Two references match when neither orders before the other by owner. This needs no lock and
    // still works once the object is gone.
    return std::any_of(list.begin(), list.end(), [&](const Ref& other) {
        return !other.owner_before(field) && !field.owner_before(other);
    });
}

/// The field's horizontal over its vertical on-screen scale (a / d).
double scaleRatio(const ILocTextField& tf) {
    const rt::Matrix m = tf.concatenatedMatrix();
    // A field with no vertical scale would divide by zero, so it counts as unsqueezed.
    if (m.d == 0)
        return 1;
    return m.a / m.d;
}

std::string applyCase(std::string_view text, std::string_view caseMode) {
    if (caseMode == LocalizationCrossbee::CASE_UP)
        return locutf8::toUpper(text);
    if (caseMode == LocalizationCrossbee::CASE_LOW)
        return locutf8::toLower(text);
    if (caseMode == LocalizationCrossbee::CASE_UP_FIRST)
        return locutf8::upperFirst(text);
    if (caseMode == LocalizationCrossbee::CASE_UP_FIRST_ALL)
        return locutf8::upperFirstOfEveryWord(text);
    // CASE_NO and any unknown mode end here, with the text unchanged.
    return std::string(text);
}

} // namespace

LocalizationCrossbee::LocalizationCrossbee(std::shared_ptr<rt::io::StoreRegistry> stores, int /*menuColumns*/,
                                           std::string_view /*menuAlignment*/)
    : m_stores(std::move(stores)) {
    rt::Log::write("[LocalizationCrossbee v1.73]");
    // Points added to the fitted size, keyed by the row's short code; a language not listed gets
    // 0.
    _langSizeAdditive = {{"SV", -2}, {"FR", -1}, {"PL", -1}};
    if (!m_stores)
        rt::Log::write(std::string(errMsg) + "no local stores: the language choice is not kept");
}

LocalizationCrossbee::~LocalizationCrossbee() = default;

void LocalizationCrossbee::addLanguage(const LocDataFile& file, std::string iconLabel, std::string shortCode,
                                       std::string longName) {
    _arrLang.push_back({textOfFile(file), std::move(iconLabel), std::move(shortCode), std::move(longName)});
}

const LocLanguage* LocalizationCrossbee::langNow() const {
    // Points into the table, so adding a language later may invalidate it.
    return _langNow ? &_arrLang[*_langNow] : nullptr;
}

std::string LocalizationCrossbee::chosenCode() const {
    if (m_stores) {
        if (auto store = m_stores->open(STORE_NAME)) {
            if (auto stored = store->get(STORE_KEY)) {
                if (const std::string* text = stored->asText())
                    return *text;
                rt::Log::write(std::string(errMsg) + "the stored language \"" + stored->toText() +
                               "\" is not a text; ignored");
            }
        }
    }
    // Reached without stores, without a stored value, or with one that is not a text.
    return rt::Application::instance().device().languageCode;
}

void LocalizationCrossbee::loadCookiesOrUseOSlangOrSetDefault() {
    if (_arrLang.empty()) {
        rt::Log::write(std::string(errMsg) + "no languages to choose from");
        return;
    }
    std::string code = chosenCode();
    // Reduces a longer code to the form the table uses: "en-US" becomes "en", then "EN" below.
    if (code.size() > 2)
        code.resize(2);
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });

    std::size_t chosen = 0;
    // Searches from the end, so the later of two rows with the same code wins. Without a match,
    // row 0 stands.
    for (std::size_t row = _arrLang.size(); row-- > 0;) {
        if (_arrLang[row].short_ == code) {
            chosen = row;
            break;
        }
    }
    changeLanguage(chosen);
}

void LocalizationCrossbee::changeLanguage(std::size_t row) {
    // Set before the redraw, because locText does nothing without a current language and
    // sizeAdditive reads it.
    _langNow = row;
    const LocLanguage& language = _arrLang[row];
    if (m_stores) {
        // Even a language chosen by default is stored, so the next choice finds it ahead of the
        // device's language.
        if (auto store = m_stores->open(STORE_NAME))
            store->set(STORE_KEY, rt::io::StoreValue::fromText(language.short_));
    }
    // The dictionary has to be filled before the redraw, which looks up each key again. The
    // callback comes last and so finds the fields already refitted.
    parseAndFillDic(language.strFile);
    redrawTextFieldsText();
    if (changeLangEvent)
        changeLangEvent();
}

int LocalizationCrossbee::sizeAdditive() const {
    if (!_langNow)
        return 0;
    const auto it = _langSizeAdditive.find(_arrLang[*_langNow].short_);
    return it == _langSizeAdditive.end() ? 0 : it->second;
}

void LocalizationCrossbee::locText(const std::shared_ptr<ILocTextField>& tf, const std::string& key,
                                   int lineLimit, LocRemember remember, std::string_view caseMode,
                                   LocCentre centre) {
    if (!_langNow || !tf)
        return;
    const int startSize = static_cast<int>(std::trunc(tf->textFormat().size)) + 1;
    const FieldRef ref = tf;
    // A field already listed takes its size and centre from its first record, since the earlier
    // fit may have changed both.
    if (!holds(_redrawList, ref))
        _redrawList.push_back(ref);
    else
        remember = LocRemember::No;

    TextRecord record{key,       static_cast<int>(std::trunc(tf->y() + tf->height() / 2)),
                      lineLimit, std::string(caseMode),
                      startSize, centre == LocCentre::Yes};
    if (remember == LocRemember::Yes) {
        // A limit of 0 becomes 1, both in the record and for the write below.
        record.lineLimit = std::clamp(lineLimit, 1, 999);
        _redrawListParam[ref] = record;
    } else if (const auto it = _redrawListParam.find(ref); it != _redrawListParam.end()) {
        record = it->second;
    }

    std::string text = getTxt(record.key).value_or("");
    if (text.empty())
        text = "!!!" + record.key + "!!!";
    // The "!!!" marker of a missing text goes through the case mode too, so its key may appear in
    // other letters.
    text = applyCase(text, record.caseMode);

    // Recentring is off because it is done below from this record, and the field is kept off the
    // area list so that a redraw does not fit it twice.
    writeInArea(tf, text, record.lineLimit, record.startSize, LocCentre::No, LocRemember::No,
                LocAreaList::KeepOff);
    // With a centre of 100, a text height of 40 and a ratio of 1, y becomes -2 + 100 - 20 = 78.
    if (record.centre)
        tf->setY(-2 + record.centreY - (tf->textHeight() * scaleRatio(*tf)) / 2);
}

void LocalizationCrossbee::lcTxt(const std::shared_ptr<ILocTextField>& tf, const std::string& key,
                                 int lineLimit, std::string_view caseMode) {
    locText(tf, key, lineLimit, LocRemember::Yes, caseMode, LocCentre::Yes);
}

void LocalizationCrossbee::writeInArea(const std::shared_ptr<ILocTextField>& tf, const std::string& text,
                                       int lineLimit, int startSize, LocCentre recentre, LocRemember remember,
                                       LocAreaList areaList) {
    if (!tf)
        return;
    LocTextFormat format = tf->textFormat();
    format.bold = true;
    // The area and the centre line are measured before the loop rewrites the text.
    const double areaWidth = std::trunc(tf->width());
    const double areaHeight = std::trunc(tf->height());
    double centreY = tf->y() + tf->height() / 2;

    const FieldRef ref = tf;
    bool writeRecord = remember == LocRemember::Yes;
    // Only the call that first puts the field on the list may write a record; other calls use an
    // existing one.
    if (!holds(_redrawListAreas, ref) && areaList == LocAreaList::Join)
        _redrawListAreas.push_back(ref);
    else
        writeRecord = false;

    // One above the first size tried, because the loop lowers it before measuring. A startSize of
    // 21 gives 22 and a first try at 21; with -1, a field at 18.5 gives 19 and tries 18.
    int size = startSize == -1 ? static_cast<int>(std::trunc(format.size)) + 1 : startSize + 1;
    bool recentreOn = recentre == LocCentre::Yes;
    // An existing record overrides the arguments. Its size already includes the extra point, so a
    // refit starts where the first fit did.
    if (!writeRecord) {
        if (const auto it = _redrawListParamAreas.find(ref); it != _redrawListParamAreas.end()) {
            centreY = it->second.centreY;
            lineLimit = it->second.lineLimit;
            size = it->second.size;
            recentreOn = it->second.recentre;
        }
    }
    const int recordedSize = size;
    // A start of -5 gives -4 here and is replaced by 30, so the first try is 29.
    if (size < 0)
        size = 30;

    const double r = scaleRatio(*tf);
    const long percent = std::lround(r * 100);
    // Set before the loop, since both simulateLines and the loop condition use it. A ratio of
    // 0.752 rounds to 75 and selects 1.1.
    _dSclX = (percent == 75 || percent == 80) ? 1.1 : 1.0;

    // Each pass tries one point smaller. When the passes run out, the field keeps the size
    // and line breaks of the last pass.
    int lines = kUnfittedLines;
    int passes = 0;
    do {
        // The limit ends fits that cannot succeed: LocTextField draws sizes below 4 at 4, so
        // further shrinking changes nothing there.
        if (++passes > kMaxFitPasses)
            break;
        tf->setText(text);
        --size;
        format.size = size;
        tf->setTextFormat(format);
        // Leaves the text with its inserted breaks in the field, so the height and width checked
        // next are those of the broken text. Each needs 5 to spare: a height of 30 passes only in
        // an area of 35 or more.
        lines = simulateLines(*tf, text);
    } while (lines > lineLimit || tf->textHeight() + 5 > areaHeight ||
             tf->textWidth() * _dSclX + 5 > areaWidth);

    // Applied after the fit and not measured again: for "SV" a fitted 20 becomes 18 with the same
    // line breaks.
    format.size = size + sizeAdditive();
    tf->setTextFormat(format);

    if (writeRecord)
        _redrawListParamAreas[ref] = {tf->text(), centreY, std::clamp(lineLimit, 1, 999), recordedSize,
                                      recentreOn};
    if (recentreOn)
        tf->setY(-2 + centreY - (tf->textHeight() * r) / 2);
}

// Counts only the breaks it inserts itself; line breaks already in the text do not raise the
// result.
int LocalizationCrossbee::simulateLines(ILocTextField& tf, const std::string& text) const {
    tf.setText("");
    // Read while the field is empty, so the text cannot influence the width it is tested against.
    const double w = tf.width();
    tf.setText(text);
    if (tf.textWidth() * _dSclX + WIDTH_MARGIN <= w)
        return 1;

    int lines = 1;
    std::string rebuilt;
    rebuilt.reserve(text.size() + 8);
    // Grows the text by one code point at a time and breaks it on overflow. If "RED CA" is too
    // wide, it becomes "RED\nCA" and the count rises to 2.
    for (std::string_view piece : locutf8::codePoints(text)) {
        rebuilt += piece;
        tf.setText(rebuilt);
        if (tf.textWidth() * _dSclX + WIDTH_MARGIN <= w)
            continue;
        ++lines;
        const std::size_t space = rebuilt.rfind(' ');
        if (space != std::string::npos) {
            rebuilt[space] = '\n';
        } else {
            rebuilt.resize(locutf8::withoutLast(rebuilt).size());
            rebuilt += '\n';
            // Recorded line limits are clamped to 999, so a count such as 1 + 1 + 1000 exceeds
            // them and forces a smaller font.
            lines += kBrokenWordLines;
        }
        tf.setText(rebuilt);
    }
    return lines;
}

void LocalizationCrossbee::redrawTextFieldsText() {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = _redrawList.size(); i-- > 0;) {
        const FieldRef ref = _redrawList[i];
        auto tf = ref.lock();
        if (!tf) {
            // The record's key orders by owner, so it can still be found after the field is gone.
            _redrawListParam.erase(ref);
            _redrawList.erase(_redrawList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const auto it = _redrawListParam.find(ref);
        // A field first written without remembering is listed but has no record, and keeps its
        // text.
        if (it == _redrawListParam.end())
            continue;
        const TextRecord record = it->second;
        locText(tf, record.key, record.lineLimit, LocRemember::No, record.caseMode,
                record.centre ? LocCentre::Yes : LocCentre::No);
    }
    redrawAreas();
}

void LocalizationCrossbee::redrawAreas() {
    for (std::size_t i = _redrawListAreas.size(); i-- > 0;) {
        const FieldRef ref = _redrawListAreas[i];
        auto tf = ref.lock();
        if (!tf) {
            _redrawListParamAreas.erase(ref);
            _redrawListAreas.erase(_redrawListAreas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The limit, size and centring given here count only for a field without a record. As the
        // field is already listed, the list does not grow during the loop.
        writeInArea(tf, tf->text(), 1, -1, LocCentre::Yes, LocRemember::No, LocAreaList::Join);
    }
}

void LocalizationCrossbee::removeTextFieldFromRedrawList(const std::shared_ptr<ILocTextField>& tf) {
    const FieldRef ref = tf;
    std::erase_if(_redrawListAreas, [&](const FieldRef& other) {
        return !other.owner_before(ref) && !ref.owner_before(other);
    });
    // With entry and record both gone, the next joining write can register the field afresh.
    _redrawListParamAreas.erase(ref);
}

void LocalizationCrossbee::redrawEveryNseconds(double seconds, double framesPerSecond) {
    _redrawStack["RedrawEveryNSec"] = {0, seconds * framesPerSecond, 999999999};
}

void LocalizationCrossbee::mcToBtn(const std::shared_ptr<rt::MovieClip>& clip) {
    if (!clip)
        return;
    // The listeners capture this weak reference, so they do not keep the clip alive.
    const std::weak_ptr<rt::MovieClip> ref = clip;
    std::erase_if(m_buttons, [](const std::weak_ptr<rt::MovieClip>& b) { return b.expired(); });
    // Returning here keeps a clip from getting its listeners twice; expired entries were dropped
    // just before.
    if (holds(m_buttons, ref))
        return;
    m_buttons.push_back(ref);
    clip->setButtonMode(true);
    clip->setUseHandCursor(true);
    clip->setMouseChildren(false);
    clip->addEventListener(rt::MouseEvent::MOUSE_OVER, [ref](rt::Event&) {
        if (auto c = ref.lock())
            c->gotoAndStop(2);
    });
    clip->addEventListener(rt::MouseEvent::MOUSE_OUT, [ref](rt::Event&) {
        if (auto c = ref.lock())
            c->gotoAndStop(1);
    });
}

void LocalizationCrossbee::checkForError(const std::vector<std::string>& keys) const {
    const std::string prefix(errMsg);
    std::map<std::string, int, std::less<>> seen;
    for (const auto& key : keys) {
        // Logs at the second occurrence only, so a value listed three times is reported once.
        if (++seen[key] == 2)
            rt::Log::write(prefix + "same constant value: " + key + " " + key);
    }
    std::map<std::string, bool, std::less<>> checked;
    for (const auto& key : keys) {
        if (!checked.emplace(key, true).second)
            continue;
        const auto it = dic().find(key);
        // Looks in this table alone: a text found only in the fallback dictionary is still
        // reported.
        if (it == dic().end() || it->second.empty())
            rt::Log::write(prefix + "text absent for constant: " + key);
    }
    for (const auto& [key, text] : dic()) {
        if (!seen.contains(key))
            rt::Log::write(prefix + "useless text: " + key);
    }
}

} // namespace game::crosspromo
