/*
 * Fills the language table of the cross-promotion texts and manages the one instance the game
 * uses. The stores are kept apart from that instance, so they can be set before it exists without
 * creating it. Once it exists, new stores are both remembered and passed on to it.
 */
#include "game/crosspromo/localization/LocCROSSBEE.h"

#include "runtime/io/StoreRegistry.h"

namespace game::crosspromo {

namespace {

// A function-local static is initialised on first use, so it is ready even for a call made during
// static initialisation.
std::shared_ptr<rt::io::StoreRegistry>& instanceStores() {
    static std::shared_ptr<rt::io::StoreRegistry> stores;
    return stores;
}

} // namespace

LocCROSSBEE::LocCROSSBEE(std::shared_ptr<rt::io::StoreRegistry> stores)
    : LocalizationCrossbee(std::move(stores), 3, MENU_ALIGNMENT_CENTER) {
    addLanguage(LocCROSSBEE_EN, "en_us", "EN", "english");
    // Both English rows share the label "EN", so only the second argument tells them apart.
    addLanguage(LocCROSSBEE_UK, "en_uk", "EN", "english");
    addLanguage(LocCROSSBEE_RU, "ru", "RU", "русский");
    addLanguage(LocCROSSBEE_FR, "fr", "FR", "français");
    addLanguage(LocCROSSBEE_AR, "es_ar", "AR", "español");
    addLanguage(LocCROSSBEE_MX, "es_mx", "MX", "español");
    addLanguage(LocCROSSBEE_BR, "br", "BR", "português");
    addLanguage(LocCROSSBEE_PT, "pt", "PT", "português");
    addLanguage(LocCROSSBEE_NL, "nl", "NL", "nederlands");
    addLanguage(LocCROSSBEE_ZH, "zh", "ZH", "中文");
    addLanguage(LocCROSSBEE_DE, "de", "DE", "deutsch");
    addLanguage(LocCROSSBEE_ES, "es", "ES", "español");
    addLanguage(LocCROSSBEE_IT, "it", "IT", "italiano");
    addLanguage(LocCROSSBEE_JA, "ja", "JA", "日本語");
    addLanguage(LocCROSSBEE_PL, "pl", "PL", "język polsk");
    addLanguage(LocCROSSBEE_SV, "sv", "SV", "svenska");
    addLanguage(LocCROSSBEE_TR, "tr", "TR", "türkçe");
    addLanguage(LocCROSSBEE_KO, "ko", "KO", "한국어");
    // This row has the code "ar" and the label "AR"; the Spanish row "es_ar" above has the same
    // label, so the label alone does not identify a language.
    addLanguage(LocCROSSBEE_ARA, "ar", "AR", "العربية");
    addLanguage(LocCROSSBEE_MS, "ms", "MS", "bahasa Melayu");
    addLanguage(LocCROSSBEE_TH, "th", "TH", "ไทย");
    addLanguage(LocCROSSBEE_DA, "da", "DA", "dansk");
    addLanguage(LocCROSSBEE_FI, "fi", "FI", "suomi");
    addLanguage(LocCROSSBEE_HU, "hu", "HU", "magyar");
    addLanguage(LocCROSSBEE_NB, "nb", "NB", "norsk bokmål");
    addLanguage(LocCROSSBEE_HI, "hi", "HI", "हिन्दी, हिंदी");
    addLanguage(LocCROSSBEE_CS, "cs", "CS", "čeština");
    // Runs after the rows above, so the whole table is registered when the language is chosen.
    loadCookiesOrUseOSlangOrSetDefault();
    reserveDictionary(LocCROSSBEE_EN);
}

namespace {
// Null until the instance has been made, which lets the setter check for it without triggering its
// construction.
LocCROSSBEE* s_made = nullptr;
} // namespace

LocCROSSBEE& LocCROSSBEE::INS() {
    // Constructed once, with the stores known at that moment, or a null pointer if none were set;
    // later calls do not read them again.
    static LocCROSSBEE instance(instanceStores());
    s_made = &instance;
    return instance;
}

void LocCROSSBEE::setStores(std::shared_ptr<rt::io::StoreRegistry> stores) {
    // Copied here and moved only below, because the pointer is needed twice.
    instanceStores() = stores;
    if (s_made)
        s_made->useStores(std::move(stores));
}

} // namespace game::crosspromo
