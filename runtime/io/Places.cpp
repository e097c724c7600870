/*
 * Works out where files belong, once, and afterwards turns relative names into paths inside those
 * directories. The home directory is found first, because the defaults for data, configuration and
 * documents hang below it. Variables come before fallbacks, and an unusable value counts as one
 * that is not set. resolve() checks a name twice: part by part as text, and then by where the
 * symbolic links on disk lead.
 */
#include "runtime/io/Places.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rt::io {
namespace fs = std::filesystem;

namespace {

// Unset, empty and relative values all come back as none, so a caller needs one fallback for the
// three cases. Normalising is done on the text alone: "/data/x/../y" becomes "/data/y" without a
// look at the disk.
std::optional<fs::path> absoluteVariable(const Places::Environment& environment, const std::string& name) {
    const auto value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    fs::path path(*value);
    if (!path.is_absolute()) {
        Log::write("[io] ignoring " + name + "=\"" + printableForLog(*value) + "\": not an absolute path");
        return std::nullopt;
    }
    return path.lexically_normal();
}

fs::path homeDirectory(const Places::Environment& environment) {
    if (auto home = absoluteVariable(environment, "HOME")) {
        return *home;
    }
    // getpwuid_r() puts the strings of the entry into this buffer and pw_dir points into it, so
    // the directory is copied into a path before the function returns.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 is not enough: a user without an entry also gives 0, with `found` left null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute()) {
        return fs::path(found->pw_dir).lexically_normal();
    }
    std::error_code error;
    fs::path fallback = fs::temp_directory_path(error);
    if (error) {
        fallback = "/tmp";
    }
    // The user id keeps the fallbacks of different users apart: with /tmp as the temporary
    // directory, user 1000 gets /tmp/home-1000.
    fallback /= "home-" + std::to_string(::getuid());
    Log::write("[io] no home directory is known; using " + fallback.string());
    return fallback;
}

/// The documents directory named in an xdg-user-dirs file: a line XDG_DOCUMENTS_DIR="$HOME/..."
/// or XDG_DOCUMENTS_DIR="/absolute/path".
std::optional<fs::path> documentsFromUserDirs(const fs::path& file, const fs::path& home) {
    constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;
    const auto read = Files::readBytes(file, kMaxUserDirsBytes);
    // A read that is not ok, for whatever reason, counts as no entry, and the caller falls back to
    // its default.
    if (!read.ok()) {
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Steps past the newline before the line is examined, so every `continue` below goes on
        // with the next line. After a last line without a newline, `start` is text.size() + 1 and
        // the loop ends.
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        // The key includes the opening quote, so commented-out lines and unquoted values do not
        // match.
        if (!line.starts_with(kKey)) {
            continue;
        }
        line.remove_prefix(kKey.size());
        const auto close = line.find('"');
        if (close == std::string_view::npos) {
            continue;
        }
        const std::string_view value = line.substr(0, close);
        if (value.starts_with("$HOME")) {
            std::string_view rest = value.substr(5);
            // Passes over a longer variable name such as "$HOMEPAGE/docs", where "$HOME" is only
            // the beginning.
            if (!rest.empty() && rest.front() != '/') {
                continue;
            }
            // The leading slashes must go, because appending an absolute path with `/` would
            // replace `home` altogether. With the home /home/a, "$HOME/Docs" leaves "Docs" and
            // gives /home/a/Docs.
            while (!rest.empty() && rest.front() == '/') {
                rest.remove_prefix(1);
            }
            return (home / fs::path(rest)).lexically_normal();
        }
        // A relative value is passed over and the search goes on, so the first usable line wins.
        if (fs::path(value).is_absolute()) {
            return fs::path(value).lexically_normal();
        }
    }
    return std::nullopt;
}

/// True when `path` is `base` or lies below it (both already in the same, normal form).
bool isWithin(const fs::path& path, const fs::path& base) {
    // Compares whole path parts, not characters: /data/docs2 begins with the text /data/docs, yet
    // it fails at the part "docs2".
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        // A base of "/a/b/" iterates as "/", "a", "b" and an empty part; without this case, the
        // empty part would fail to match "/a/b/c".
        if (b->empty() && std::next(b) == base.end()) {
            return true; // a trailing separator on the base
        }
        if (p == path.end() || *p != *b) {
            return false;
        }
    }
    return true;
}

} // namespace

Places::Places(fs::path privateStorage, fs::path documents, fs::path home, fs::path stores)
    : m_private(std::move(privateStorage)), m_documents(std::move(documents)), m_home(std::move(home)),
      m_stores(std::move(stores)) {}

Places Places::fromEnvironment(std::string_view applicationName, const Environment& environment) {
    const fs::path home = homeDirectory(environment);
    const fs::path dataHome =
        absoluteVariable(environment, "XDG_DATA_HOME").value_or(home / ".local" / "share");
    const fs::path privateStorage = dataHome / fs::path(applicationName);

    std::optional<fs::path> documents = absoluteVariable(environment, "XDG_DOCUMENTS_DIR");
    // The user-dirs file is read only when the variable gave no usable path.
    if (!documents) {
        const fs::path configHome =
            absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(home / ".config");
        documents = documentsFromUserDirs(configHome / "user-dirs.dirs", home);
    }
    return Places(privateStorage, documents.value_or(home / "Documents"), home, privateStorage / "stores");
}

Places Places::belowDataDirectory(const fs::path& dataDirectory) {
    std::error_code error;
    fs::path root = fs::absolute(dataDirectory, error);
    // fs::absolute() needs the current directory for a relative path; if that lookup fails, the
    // path is used as it was given.
    if (error) {
        root = dataDirectory;
    }
    root = root.lexically_normal();
    return Places(root / "private", root / "documents", root / "home", root / "stores");
}

Places::Environment Places::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        // Copied at once, since a later change to the environment may invalidate the pointer from
        // getenv().
        return std::string(value);
    };
}

const fs::path& Places::directory(Place place) const {
    switch (place) {
    case Place::PrivateStorage:
        return m_private;
    case Place::Documents:
        return m_documents;
    case Place::Home:
        return m_home;
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new place lacks a case.
    return m_private;
}

std::string_view Places::name(Place place) {
    switch (place) {
    case Place::PrivateStorage:
        return "private storage";
    case Place::Documents:
        return "documents";
    case Place::Home:
        return "home";
    }
    return "?";
}

// The result is the path as built from the base, with its links unresolved; the resolved forms
// serve only for the comparison.
std::optional<fs::path> Places::resolve(Place place, std::string_view relative) const {
    const auto refuse = [&](std::string_view why) -> std::optional<fs::path> {
        Log::write("[io] refused the path \"" + printableForLog(relative) + "\" in " +
                   std::string(name(place)) + ": " + std::string(why));
        return std::nullopt;
    };
    // System calls take C strings and stop at a NUL, so the name checked here would differ from
    // the name opened.
    if (relative.find('\0') != std::string_view::npos) {
        return refuse("it holds a NUL byte");
    }
    if (relative.starts_with('/')) {
        return refuse("it is absolute");
    }
    const fs::path& base = directory(place);
    fs::path result = base;
    std::size_t start = 0;
    // The `<=` lets an empty `relative` run once with an empty part, which leaves the base
    // unchanged. "a//b/" gives "a", "", "b" and "", of which only "a" and "b" are appended.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        // Refused wherever it stands, so even "a/../b" fails although it would end inside the
        // place.
        if (part == "..") {
            return refuse("it leads out of the directory");
        }
        result /= fs::path(part);
    }
    // A symbolic link inside the place may point anywhere; follow what exists and compare.
    std::error_code error;
    // The base is resolved as well, because it may itself be reached through a link: if /home/a
    // points to /mnt/a, the resolved result starts with /mnt/a and would not match the plain base.
    // The weak form accepts a path whose last parts do not exist yet, as for a file about to be
    // created.
    const fs::path realBase = fs::weakly_canonical(base, error);
    if (error) {
        return refuse("its directory cannot be inspected");
    }
    const fs::path realResult = fs::weakly_canonical(result, error);
    if (error) {
        return refuse("it cannot be inspected");
    }
    if (!isWithin(realResult, realBase)) {
        return refuse("a symbolic link leads out of the directory");
    }
    return result;
}

} // namespace rt::io
