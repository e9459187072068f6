#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sdk {

/// One event as the analytics and attribution services receive it. `kind` names the channel ("design",
/// "progression", "ad", "ga_design", "ga_ad", "app", "third", "attribution"); `params` keep their order.
struct AnalyticsRecord {
    std::string kind;
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
    double time = 0.0;       // real seconds since start-up when sent
    std::int64_t frame = 0;  // engine frame when sent
};

/// Builds a record stamped with the current engine's real time and frame (0 and 0 when no engine exists).
AnalyticsRecord MakeRecord(std::string kind, std::string name,
                           std::vector<std::pair<std::string, std::string>> params = {});

/// Where analytics events go. Sends are fire-and-forget: a sink never reports failure to the game.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Takes one event; called on the main thread.
    virtual void Record(const AnalyticsRecord& record) = 0;
};

/// Drops everything; the stand-in used before the app installs a real one.
class NullAnalyticsSink : public AnalyticsSink {
public:
    void Record(const AnalyticsRecord&) override {}
};

/// Appends each event as one JSON line ({"service":..,"kind":..,"name":..,"time":..,"frame":..
/// [,"params":{..}]}) to a file, opening it for every line so nothing is lost on a crash. A write that fails is logged once per
/// failure streak and the event dropped; the file is never truncated.
class FileAnalyticsSink : public AnalyticsSink {
public:
    explicit FileAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}
    void Record(const AnalyticsRecord& record) override;
    const std::filesystem::path& file() const { return file_; }

    /// The JSON line (without the newline) written for `record`; text that is not valid UTF-8 is
    /// replaced, never thrown on.
    static std::string ToJsonLine(const AnalyticsRecord& record);
    /// The service a record's channel belongs to: "game_analytics", "app_analytics", "third_analytics",
    /// "attribution", "ads_sdk"; an unknown channel is its own service.
    static std::string_view ServiceOf(std::string_view kind);

private:
    std::filesystem::path file_;
    bool failing_ = false;
};

/// Keeps every event in memory, for tests.
class RecordingAnalyticsSink : public AnalyticsSink {
public:
    std::vector<AnalyticsRecord> records;
    void Record(const AnalyticsRecord& record) override { records.push_back(record); }

    /// Records of `kind`, in order.
    std::vector<AnalyticsRecord> OfKind(std::string_view kind) const;
    /// Names of the records of `kind`, in order.
    std::vector<std::string> Names(std::string_view kind) const;
};

}  // namespace platform::sdk
