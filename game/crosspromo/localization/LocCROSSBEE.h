#pragma once

#include "game/crosspromo/localization/LocalizationCrossbee.h"

#include <memory>

namespace game::crosspromo {

/// The localiser of the cross-promotion client: 27 languages, the three texts it writes, and
/// English as the fallback for keys a language lacks.
class LocCROSSBEE : public LocalizationCrossbee {
public:
    static constexpr const char* IDS_TR_MORE_GAMES = "IDS_TR_MORE_GAMES";
    static constexpr const char* IDS_TR_NEW = "IDS_TR_NEW";
    static constexpr const char* IDS_TR_INSTALL = "IDS_TR_INSTALL";

    // The built-in language files, one per row of the table (compiled in from
    // assets/crosspromo/lang).
    static const LocDataFile LocCROSSBEE_EN;
    static const LocDataFile LocCROSSBEE_UK;
    static const LocDataFile LocCROSSBEE_RU;
    static const LocDataFile LocCROSSBEE_FR;
    static const LocDataFile LocCROSSBEE_AR;
    static const LocDataFile LocCROSSBEE_MX;
    static const LocDataFile LocCROSSBEE_BR;
    static const LocDataFile LocCROSSBEE_PT;
    static const LocDataFile LocCROSSBEE_NL;
    static const LocDataFile LocCROSSBEE_ZH;
    static const LocDataFile LocCROSSBEE_DE;
    static const LocDataFile LocCROSSBEE_ES;
    static const LocDataFile LocCROSSBEE_IT;
    static const LocDataFile LocCROSSBEE_JA;
    static const LocDataFile LocCROSSBEE_PL;
    static const LocDataFile LocCROSSBEE_SV;
    static const LocDataFile LocCROSSBEE_TR;
    static const LocDataFile LocCROSSBEE_KO;
    static const LocDataFile LocCROSSBEE_ARA;
    static const LocDataFile LocCROSSBEE_MS;
    static const LocDataFile LocCROSSBEE_TH;
    static const LocDataFile LocCROSSBEE_DA;
    static const LocDataFile LocCROSSBEE_FI;
    static const LocDataFile LocCROSSBEE_HU;
    static const LocDataFile LocCROSSBEE_NB;
    static const LocDataFile LocCROSSBEE_HI;
    static const LocDataFile LocCROSSBEE_CS;

    /// Adds the 27 rows, chooses the language (kept in the store "localization" of `stores`)
    /// and builds the English fallback.
    explicit LocCROSSBEE(std::shared_ptr<rt::io::StoreRegistry> stores);

    /// The instance of the game, made on first use with the stores given to `setStores`.
    static LocCROSSBEE& INS();
    static LocCROSSBEE& instance() { return INS(); }

    /// The stores the instance keeps the language choice in (from the next choice on, when the
    /// instance exists already).
    static void setStores(std::shared_ptr<rt::io::StoreRegistry> stores);
};

} // namespace game::crosspromo
