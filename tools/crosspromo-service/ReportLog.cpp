/*
 * Stores reports and device ids in two SQLite tables over one connection, which the log owns and
 * closes. Opening creates missing tables, so an existing database file keeps its rows. Report
 * fields are written as one JSON object and parsed back when reports are read. Each operation
 * after opening takes the same mutex for its whole length and prepares its own statement, which is
 * finalised before the lock is released.
 */
#include "tools/crosspromo-service/ReportLog.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace tools::crosspromo {

namespace {

// AUTOINCREMENT never hands out an id again, so report ids keep rising after clear(). The UNIQUE
// device_id gives a device at most one master id.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS reports ("
                                "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                "  received TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now')),"
                                "  kind TEXT NOT NULL,"
                                "  fields TEXT NOT NULL);"
                                "CREATE TABLE IF NOT EXISTS devices ("
                                "  master_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                "  device_id TEXT NOT NULL UNIQUE);";

/// A prepared statement that finalises itself.
class Statement {
public:
    // When preparing fails the pointer stays null. Callers must check ok() before binding or
    // stepping; finalising null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before
        // step(). Parameter indexes start at 1, while result columns start at 0.
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_stmt); }
    std::string text(int column) const {
        const auto* p = sqlite3_column_text(m_stmt, column);
        // A NULL column becomes an empty string. The length comes from SQLite, so text containing
        // zero bytes is not cut short.
        return p ? std::string(reinterpret_cast<const char*>(p),
                               std::size_t(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

std::unique_ptr<ReportLog> ReportLog::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing. SQLite can return
        // a handle even when opening fails, and that handle must still be closed.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "cannot create the tables";
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<ReportLog>(new ReportLog(db));
}

ReportLog::~ReportLog() {
    sqlite3_close(m_db);
}

bool ReportLog::record(std::string_view kind, const std::map<std::string, std::string>& fields) {
    // Fields come from the network: kept as JSON text, bound as a parameter, never spliced into SQL.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : fields)
        object[name] = value;
    // By default dump() throws on invalid UTF-8. Replacing the bad bytes lets a malformed request
    // still be recorded.
    const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT INTO reports (kind, fields) VALUES (?1, ?2)");
    if (!insert.ok())
        return false;
    insert.bind(1, kind);
    insert.bind(2, text);
    return insert.step() == SQLITE_DONE;
}

std::vector<Report> ReportLog::reports(std::optional<std::string_view> kind) const {
    std::lock_guard lock(m_mutex);
    Statement select(m_db, kind ? "SELECT id, kind, fields FROM reports WHERE kind = ?1 ORDER BY id"
                                : "SELECT id, kind, fields FROM reports ORDER BY id");
    std::vector<Report> out;
    if (!select.ok())
        return out;
    if (kind)
        select.bind(1, *kind);
    while (select.step() == SQLITE_ROW) {
        Report r;
        r.id = select.integer(0);
        r.kind = select.text(1);
        // With exceptions off, text that does not parse gives a discarded value, which is not an
        // object; the report is then still returned, with no fields.
        const auto fields = nlohmann::json::parse(select.text(2), nullptr, false);
        if (fields.is_object()) {
            for (const auto& [name, value] : fields.items()) {
                if (value.is_string())
                    r.fields[name] = value.get<std::string>();
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

void ReportLog::clear() {
    std::lock_guard lock(m_mutex);
    sqlite3_exec(m_db, "DELETE FROM reports", nullptr, nullptr, nullptr);
}

int ReportLog::masterIdFor(std::string_view deviceId) {
    // One lock covers lookup and insert. Otherwise two first requests from one device could both
    // miss the row, and another insert on this connection could change the last row id before it
    // is read. Zero means failure, as ids start at 1.
    std::lock_guard lock(m_mutex);
    {
        Statement select(m_db, "SELECT master_id FROM devices WHERE device_id = ?1");
        if (!select.ok())
            return 0;
        select.bind(1, deviceId);
        if (select.step() == SQLITE_ROW)
            return int(select.integer(0));
    }
    Statement insert(m_db, "INSERT INTO devices (device_id) VALUES (?1)");
    if (!insert.ok())
        return 0;
    insert.bind(1, deviceId);
    return insert.step() == SQLITE_DONE ? int(sqlite3_last_insert_rowid(m_db)) : 0;
}

} // namespace tools::crosspromo
