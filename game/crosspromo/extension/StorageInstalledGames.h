#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::io {
class Places;
class StoreRegistry;
} // namespace rt::io

namespace game::crosspromo {

/// The registry through which the games of the publisher network on one device learn of
/// each other. Every game writes its key into a list kept in the file
/// "crossbeeinstalledList/installedGames.str" of the private storage, documents and home
/// places (the last two only when the documents place can be written) and in the field
/// `list` of the store "crossbeeinstalledList". Made once at the client's start: it reads
/// every place, adds this game's key and writes the list back when the key was new.
class StorageInstalledGames {
public:
    static constexpr const char* DIRECTORY = "crossbeeinstalledList";
    static constexpr const char* FILE_NAME = "installedGames.str";
    static constexpr const char* STORE_NAME = "crossbeeinstalledList";
    static constexpr const char* STORE_FIELD = "list";
    static constexpr const char* PROBE_FILE_NAME = "support.tss";

    static constexpr int DIR_APP = 0;
    static constexpr int DIR_DOC = 1;
    static constexpr int DIR_USER = 2;

    /// Probes the documents place, loads every place in use and adds `key`, this game's key.
    StorageInstalledGames(std::string_view key, const rt::io::Places& places, rt::io::StoreRegistry& stores);

    /// The known game keys; the same list object every time, never changed after creation.
    std::shared_ptr<const std::vector<std::string>> istalledGames() const { return _istalledGames; }

    /// The keys joined by ",".
    std::string istalledGamesString() const;

    /// Whether the documents and home places are used (the probe succeeded).
    bool externalWrite() const { return _externalWrite; }

private:
    bool probe(const rt::io::Places& places) const;
    std::optional<std::filesystem::path> filePath(const rt::io::Places& places, int place) const;
    void load(const rt::io::Places& places, rt::io::StoreRegistry& stores);
    void add(std::string_view text);
    void save(const rt::io::Places& places, rt::io::StoreRegistry& stores) const;

    bool _externalWrite = false;
    std::shared_ptr<std::vector<std::string>> _istalledGames = std::make_shared<std::vector<std::string>>();
};

} // namespace game::crosspromo
