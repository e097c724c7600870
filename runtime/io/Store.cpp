/*
 * Keeps a whole store in memory and rewrites its whole file after a change. Loading decodes the
 * file once; a file that cannot be used is renamed aside, and if that fails too, it is blocked and
 * the store lives in memory. Changes go to the map first, then m_dirty is set and the file
 * written. The flag survives a failed write, so the next change or flush() writes everything still
 * pending.
 */
#include "runtime/io/Store.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"
#include "runtime/io/StoreCodec.h"
#include "runtime/io/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <utility>

namespace rt::io {
namespace fs = std::filesystem;

namespace {

/// Renames `from` to `to` unless `to` exists. 0, EEXIST, or another error number.
int renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    // The flag makes the check and the rename one step in the kernel, so an existing target is not
    // replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These two errors mean that the flag or the call itself is not supported here, and the
    // fallback below is tried. Any other error, EEXIST among them, is the answer.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse to replace; check first (one process owns its stores).
    if (Files::exists(to)) {
        return EEXIST;
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Goes through lists recursively and returns the first problem found. problemWith() checks the
// nesting depth before it calls this, which bounds the recursion.
std::optional<std::string> problemWithValue(const StoreValue& value) {
    switch (value.kind()) {
    case StoreValue::Kind::Number:
        if (!std::isfinite(*value.asNumber())) {
            return "the number is not finite";
        }
        return std::nullopt;
    case StoreValue::Kind::Text:
        if (!isValidUtf8(*value.asText())) {
            return "the text is not valid UTF-8";
        }
        return std::nullopt;
    case StoreValue::Kind::Boolean:
        return std::nullopt;
    case StoreValue::Kind::List:
        for (const auto& item : *value.asList()) {
            if (auto problem = problemWithValue(item)) {
                return problem;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Store::Store(std::string name, fs::path file) : m_name(std::move(name)), m_file(std::move(file)) {}

std::shared_ptr<Store> Store::load(std::string name, fs::path file) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Store> store(new Store(std::move(name), std::move(file)));
    store->loadFile();
    return store;
}

void Store::loadFile() {
    const FileRead read = Files::readBytes(m_file, kMaxFileBytes);
    // No file yet is the normal state of a new store: it starts empty, with nothing logged or
    // renamed.
    if (read.status == ReadStatus::Missing) {
        return;
    }
    if (!read.ok()) {
        setAside("its file cannot be read");
        return;
    }
    StoreDecode decoded = StoreCodec::decode(read.bytes);
    if (!decoded.contents) {
        setAside("its file is corrupt (" + decoded.problem + ")");
        return;
    }
    m_values = std::move(*decoded.contents);
}

void Store::setAside(std::string_view problem) {
    constexpr int kMaxSetAside = 1000;
    // Only a name already taken moves on to the next number: with ".corrupt-1" present, the file
    // becomes ".corrupt-2". Another error, or all 1000 names taken, leads to the blocked state
    // below.
    for (int n = 1; n <= kMaxSetAside; ++n) {
        fs::path aside = m_file;
        aside += ".corrupt-" + std::to_string(n);
        const int error = renameWithoutReplacing(m_file, aside);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            break;
        }
        Log::write("[io] store \"" + m_name + "\": " + std::string(problem) + "; kept aside as " +
                   aside.string() + "; starting empty");
        return;
    }
    // From here on flush() and writeFile() return Failed before they touch the file, so its
    // unreadable contents are kept.
    m_fileBlocked = true;
    Log::write("[io] store \"" + m_name + "\": " + std::string(problem) + " and cannot be set aside; " +
               m_file.string() + " is left as it is and the store lives in memory only");
}

std::optional<StoreValue> Store::get(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Store::has(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

std::vector<std::string> Store::keys() const {
    std::vector<std::string> names;
    names.reserve(m_values.size());
    for (const auto& entry : m_values) {
        names.push_back(entry.first);
    }
    return names;
}

std::optional<std::string> Store::problemWith(std::string_view key, const StoreValue& value) const {
    if (key.empty()) {
        return "the key is empty";
    }
    if (key.size() > kMaxKeyBytes) {
        return "the key is longer than " + std::to_string(kMaxKeyBytes) + " bytes";
    }
    if (!isValidUtf8(key)) {
        return "the key is not valid UTF-8";
    }
    // Must come before problemWithValue(), which recurses once per level of nesting.
    if (value.depth() > StoreValue::kMaxDepth) {
        return "lists are nested more than " + std::to_string(StoreValue::kMaxDepth) + " deep";
    }
    return problemWithValue(value);
}

// The size limit applies to the whole encoded file, so the value is put into the map first and the
// result measured. A result that is too large is undone before m_dirty is set, which leaves map
// and flag as they were.
FlushStatus Store::set(std::string_view key, StoreValue value) {
    if (auto problem = problemWith(key, value)) {
        Log::write("[io] store \"" + m_name + "\": refused to set \"" + printableForLog(key, 60) +
                   "\": " + *problem);
        return FlushStatus::Refused;
    }
    auto it = m_values.find(key);
    // While an earlier write is still pending, even an equal value goes on to the write, so
    // setting it again acts as a retry.
    if (it != m_values.end() && it->second == value && !m_dirty) {
        return FlushStatus::Flushed;
    }
    // Stays none when the key is new; undoing the change then means erasing the entry instead of
    // restoring a value.
    std::optional<StoreValue> previous;
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), std::move(value)).first;
    } else {
        previous = std::exchange(it->second, std::move(value));
    }
    const Bytes bytes = StoreCodec::encode(m_values);
    if (bytes.size() > kMaxFileBytes) {
        if (previous) {
            it->second = std::move(*previous);
        } else {
            m_values.erase(it);
        }
        Log::write("[io] store \"" + m_name + "\": refused to set \"" + printableForLog(key, 60) +
                   "\": the store would be larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return FlushStatus::Refused;
    }
    m_dirty = true;
    return writeFile(bytes);
}

FlushStatus Store::remove(std::string_view key) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        m_values.erase(it);
        m_dirty = true;
    }
    // Runs for an absent key too: that writes nothing when the file is up to date, but retries a
    // write that failed before.
    return flush();
}

FlushStatus Store::clear() {
    if (!m_values.empty()) {
        m_values.clear();
        m_dirty = true;
    }
    return flush();
}

FlushStatus Store::flush() {
    // Tested before m_dirty, so a blocked store reports Failed even when nothing has changed.
    if (m_fileBlocked) {
        return FlushStatus::Failed;
    }
    if (!m_dirty) {
        return FlushStatus::Flushed;
    }
    return writeFile(StoreCodec::encode(m_values));
}

FlushStatus Store::writeFile(const Bytes& bytes) {
    if (m_fileBlocked) {
        return FlushStatus::Failed;
    }
    if (!Files::writeBytes(m_file, bytes)) {
        Log::write("[io] store \"" + m_name +
                   "\": the change is kept in memory and written with the next one");
        return FlushStatus::Failed;
    }
    // Cleared only after the write has succeeded; clearing it earlier would make flush() report
    // changes as saved that are only in memory.
    m_dirty = false;
    return FlushStatus::Flushed;
}

} // namespace rt::io
