/*
 * Keeps a comma-separated list of game keys in up to three files and one store, and merges all the
 * copies into a single list in memory. The constructor does all the work in a fixed order: probe,
 * load, look for the own key, and save only if it was missing. The probe result decides which
 * files both reading and writing touch, so it must come first. Failures in one place are logged or
 * skipped, and the remaining places are still used.
 */
#include "game/crosspromo/extension/StorageInstalledGames.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/io/Places.h"
#include "runtime/io/StoreRegistry.h"
#include "runtime/io/StringFile.h"

#include <algorithm>

namespace game::crosspromo {

namespace {

constexpr const char* kLog = "[StorageInstalledGames] ";

/// Keys shorter than this are not game keys.
constexpr std::size_t kMinKeyCharacters = 3;

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (binary 10xxxxxx). For
// example "é" is the bytes C3 A9: C3 counts, A9 does not, so the result is 1.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string join(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) {
        if (!out.empty())
            out += ',';
        out += key;
    }
    return out;
}

} // namespace

StorageInstalledGames::StorageInstalledGames(std::string_view key, const rt::io::Places& places,
                                             rt::io::StoreRegistry& stores) {
    _externalWrite = probe(places);
    load(places, stores);
    const bool known =
        std::find(_istalledGames->begin(), _istalledGames->end(), key) != _istalledGames->end();
    // A known key means nothing is written, so copies that differ between places stay different
    // until a new key triggers a save.
    if (known)
        return;
    _istalledGames->emplace_back(key);
    save(places, stores);
}

std::string StorageInstalledGames::istalledGamesString() const {
    return join(*_istalledGames);
}

bool StorageInstalledGames::probe(const rt::io::Places& places) const {
    const auto path =
        places.resolve(rt::io::Place::Documents, std::string(DIRECTORY) + "/" + PROBE_FILE_NAME);
    // The probe really writes an empty file, as a successful write is the test; the file is left
    // in place.
    return path && rt::io::Files::writeBytes(*path, {});
}

std::optional<std::filesystem::path> StorageInstalledGames::filePath(const rt::io::Places& places,
                                                                     int place) const {
    // The private file is used whatever the probe found, while one probe of the documents place
    // decides for both documents and home.
    if (place != DIR_APP && !_externalWrite)
        return std::nullopt;
    const rt::io::Place where = place == DIR_APP   ? rt::io::Place::PrivateStorage
                                : place == DIR_DOC ? rt::io::Place::Documents
                                                   : rt::io::Place::Home;
    return places.resolve(where, std::string(DIRECTORY) + "/" + FILE_NAME);
}

void StorageInstalledGames::load(const rt::io::Places& places, rt::io::StoreRegistry& stores) {
    // Emptied in place, so the shared list object stays the same one.
    _istalledGames->clear();
    for (const int place : {DIR_APP, DIR_DOC, DIR_USER}) {
        const auto path = filePath(places, place);
        if (!path)
            continue;
        const rt::io::StringFileRead read = rt::io::StringFile::read(*path);
        if (read.ok())
            add(read.text);
        else if (read.status == rt::io::StringFileStatus::Unreadable)
            rt::Log::write(std::string(kLog) + "not a string file, ignored: " + path->string());
    }
    if (auto store = stores.open(STORE_NAME)) {
        if (auto value = store->get(STORE_FIELD)) {
            if (const std::string* text = value->asText())
                add(*text);
            else
                rt::Log::write(std::string(kLog) + "the stored list is not a text, ignored");
        }
    }
}

// Splits the text at commas and appends the new keys from last to first. With "abc,de,xyz" and an
// empty list, "xyz" goes in, "de" is too short, then "abc" goes in, giving "xyz,abc".
void StorageInstalledGames::add(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        // The part after the last comma is already stored at this point; an empty text yields one
        // empty part, which the length check drops.
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (characters(*it) < kMinKeyCharacters)
            continue;
        // Keys found in an earlier place keep their position, so the order of reading decides the
        // order of the merged list.
        if (std::find(_istalledGames->begin(), _istalledGames->end(), *it) == _istalledGames->end())
            _istalledGames->emplace_back(*it);
    }
}

void StorageInstalledGames::save(const rt::io::Places& places, rt::io::StoreRegistry& stores) const {
    // Every place gets the same merged list, including keys that were found in only one of them.
    const std::string text = join(*_istalledGames);
    for (const int place : {DIR_APP, DIR_DOC, DIR_USER}) {
        const auto path = filePath(places, place);
        if (path && !rt::io::StringFile::write(*path, text))
            rt::Log::write(std::string(kLog) + "could not write the list to " + path->string() +
                           "; the other places still have it");
    }
    if (auto store = stores.open(STORE_NAME)) {
        if (store->set(STORE_FIELD, rt::io::StoreValue::fromText(text)) != rt::io::FlushStatus::Flushed)
            rt::Log::write(std::string(kLog) + "could not keep the list in the store \"" + STORE_NAME + "\"");
    }
}

} // namespace game::crosspromo
