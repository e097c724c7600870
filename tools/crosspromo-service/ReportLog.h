#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tools::crosspromo {

/// One request the service recorded: its kind ("auth", "install", "impression",
/// "moreappsImpression", "moreappsClick", "click", "packageRemove") and its fields.
struct Report {
    long long id = 0;
    std::string kind;
    std::map<std::string, std::string> fields;
};

/// Every report the service receives, kept in a SQLite database (or in memory), and the
/// master ids it hands out per device. Safe to use from the server's threads.
class ReportLog {
public:
    /// A database file (created when missing), or ":memory:". None (with the reason) when it
    /// cannot be opened.
    static std::unique_ptr<ReportLog> open(const std::string& path, std::string& error);
    ~ReportLog();
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;

    /// Records a report; false when the database refused it.
    bool record(std::string_view kind, const std::map<std::string, std::string>& fields);
    /// The reports in the order received; only those of `kind` when it is given.
    std::vector<Report> reports(std::optional<std::string_view> kind = std::nullopt) const;
    /// Forgets every report (the devices stay).
    void clear();

    /// The master id of the device, handed out at its first request (from 1).
    int masterIdFor(std::string_view deviceId);

private:
    explicit ReportLog(sqlite3* db) : m_db(db) {}

    sqlite3* m_db;
    mutable std::mutex m_mutex;
};

} // namespace tools::crosspromo
