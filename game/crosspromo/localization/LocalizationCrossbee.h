#pragma once

#include "game/crosspromo/localization/ILocTextField.h"
#include "game/crosspromo/localization/LocLanguage.h"
#include "game/crosspromo/localization/LocalizationDictionary.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class MovieClip;
namespace io {
class StoreRegistry;
}
} // namespace rt

namespace game::crosspromo {

/// Whether a write keeps a record of how the field was fitted, for the refits.
enum class LocRemember { No, Yes };
/// Whether the field is moved so its text is centred on the field's former centre line.
enum class LocCentre { No, Yes };
/// Whether `writeInArea` puts the field on the list of fields refitted on their own.
enum class LocAreaList { Join, KeepOff };

/// The language table, the choice of the language (stored choice, else the device's
/// language, else the first row), the case modes, and the fitting of texts into text fields
/// by shrinking the font and breaking lines. Fields written through it are registered (held
/// weakly) and refitted when the language changes.
class LocalizationCrossbee : public LocalizationDictionary {
public:
    static constexpr const char* CASE_UP = "caseUp";
    static constexpr const char* CASE_LOW = "caseLow";
    static constexpr const char* CASE_NO = "caseNo";
    static constexpr const char* CASE_UP_FIRST_ALL = "caseUpFirstAll";
    static constexpr const char* CASE_UP_FIRST = "caseUpFirst";
    static constexpr const char* MENU_ALIGNMENT_LEFT = "menuAlignmentLeft";
    static constexpr const char* MENU_ALIGNMENT_CENTER = "menuAlignmentCenter";
    /// Added to measured widths in the line-break simulation.
    static constexpr double WIDTH_MARGIN = 0;

    /// The store and key of the language chosen last.
    static constexpr const char* STORE_NAME = "localization";
    static constexpr const char* STORE_KEY = "loc";

    /// The language choice is kept in the store "localization" of `stores`; without stores
    /// it is made afresh each time (logged). The menu arguments are accepted and unused:
    /// there is no language menu.
    LocalizationCrossbee(std::shared_ptr<rt::io::StoreRegistry> stores, int menuColumns,
                         std::string_view menuAlignment);
    ~LocalizationCrossbee() override;

    /// Chooses the language again (stored choice, else device language, else row 1), keeps
    /// the choice, loads its texts and refits every registered field.
    void loadCookiesOrUseOSlangOrSetDefault();

    /// Writes the text of `key` into `tf`, in case mode `caseMode`, fitted into at most
    /// `lineLimit` lines starting one point above the field's font size; a missing text
    /// shows as "!!!KEY!!!". Does nothing before a language is chosen.
    void locText(const std::shared_ptr<ILocTextField>& tf, const std::string& key, int lineLimit = 3,
                 LocRemember remember = LocRemember::Yes, std::string_view caseMode = CASE_NO,
                 LocCentre centre = LocCentre::Yes);

    /// `locText` with remember and centre on.
    void lcTxt(const std::shared_ptr<ILocTextField>& tf, const std::string& key, int lineLimit = 3,
               std::string_view caseMode = CASE_NO);

    /// Fits `text` into `tf`: bold, tried first at `startSize` (-1: the field's own size),
    /// lowered a point at a time until it takes at most `lineLimit` lines and fits the field
    /// (100 steps at most), then changed by the language's size change.
    void writeInArea(const std::shared_ptr<ILocTextField>& tf, const std::string& text, int lineLimit = 1,
                     int startSize = -1, LocCentre recentre = LocCentre::Yes,
                     LocRemember remember = LocRemember::Yes, LocAreaList areaList = LocAreaList::Join);

    /// Rewrites every field written with `locText` (from the last to the first), then `redrawAreas`.
    void redrawTextFieldsText();
    /// Refits the present text of every field on the area list, from its record.
    void redrawAreas();
    /// Takes `tf` off the area list (not off the text list).
    void removeTextFieldFromRedrawList(const std::shared_ptr<ILocTextField>& tf);

    /// Records the entry "RedrawEveryNSec" as (0, seconds × fps, 999999999); nothing reads it.
    void redrawEveryNseconds(double seconds, double framesPerSecond = 30);

    /// Makes `clip` a hover button: hand cursor, no pointer events for its children, frame 2
    /// while the pointer is over it, frame 1 when it leaves. A second call does nothing.
    void mcToBtn(const std::shared_ptr<rt::MovieClip>& clip);

    /// There is no language menu.
    void mcComboBox() {}

    /// Keeps the language choice in `stores` from the next choice on.
    void useStores(std::shared_ptr<rt::io::StoreRegistry> stores) { m_stores = std::move(stores); }

    /// The current language, or null before the first choice.
    const LocLanguage* langNow() const;
    /// The language table in the order rows were added.
    const std::vector<LocLanguage>& languages() const { return _arrLang; }
    /// The width factor of the last fitting (1, or 1.1 for fields squeezed to 75 % or 80 %).
    double widthFactor() const { return _dSclX; }

    /// Called after every change of language.
    std::function<void()> changeLangEvent;

protected:
    /// Reads `file` as UTF-8 text and appends a row.
    void addLanguage(const LocDataFile& file, std::string iconLabel, std::string shortCode,
                     std::string longName);

    /// Writes the consistency diagnostics for the key constants `keys`: repeated values,
    /// keys without text, texts of keys that are not listed.
    void checkForError(const std::vector<std::string>& keys) const;

private:
    struct TextRecord {
        std::string key;
        int centreY = 0;
        int lineLimit = 3;
        std::string caseMode;
        int startSize = 0;
        bool centre = true;
    };
    struct AreaRecord {
        std::string text;
        double centreY = 0;
        int lineLimit = 1;
        int size = 0;
        bool recentre = true;
    };
    using FieldRef = std::weak_ptr<ILocTextField>;
    template <class Record>
    using FieldRecords = std::map<FieldRef, Record, std::owner_less<FieldRef>>;

    void changeLanguage(std::size_t row);
    std::string chosenCode() const;
    int simulateLines(ILocTextField& tf, const std::string& text) const;
    int sizeAdditive() const;

    std::shared_ptr<rt::io::StoreRegistry> m_stores;
    std::vector<LocLanguage> _arrLang;
    std::optional<std::size_t> _langNow;
    std::map<std::string, int, std::less<>> _langSizeAdditive;
    double _dSclX = 1;
    std::vector<FieldRef> _redrawList;
    FieldRecords<TextRecord> _redrawListParam;
    std::vector<FieldRef> _redrawListAreas;
    FieldRecords<AreaRecord> _redrawListParamAreas;
    std::map<std::string, std::array<double, 3>, std::less<>> _redrawStack;
    std::vector<std::weak_ptr<rt::MovieClip>> m_buttons;
};

} // namespace game::crosspromo
