/*
 * Stamps game events and turns them into lines of JSON or in-memory lists. MakeRecord reads the
 * engine clock when the record is built, so the stamp is not the moment a sink writes it. The file
 * sink's Record gets its text from ToJsonLine, which asks ServiceOf for the service, and then
 * appends it.
 */
#include "platform/sdk/analytics_sink.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform::sdk {

AnalyticsRecord MakeRecord(std::string kind, std::string name,
                           std::vector<std::pair<std::string, std::string>> params) {
    AnalyticsRecord record;
    record.kind = std::move(kind);
    record.name = std::move(name);
    record.params = std::move(params);
    if (Engine::exists()) {
        // Real time is kept in microseconds, so 2,500,000 becomes 2.5 seconds.
        record.time = static_cast<double>(Engine::current().realMicros()) / 1e6;
        record.frame = Engine::current().frameCount();
    }
    return record;
}

std::string_view FileAnalyticsSink::ServiceOf(std::string_view kind) {
    if (kind == "design" || kind == "progression" || kind == "ad" || kind == "ga_design" || kind == "ga_ad" ||
        kind == "ga_progression" || kind == "ga_init")
        return "game_analytics";
    if (kind == "app") return "app_analytics";
    if (kind == "third" || kind == "third_config") return "third_analytics";
    if (kind == "attribution") return "attribution";
    if (kind == "ads_sdk_init") return "ads_sdk";
    // The result here views the caller's own text, so it must not outlive `kind`; ToJsonLine
    // copies it at once.
    return kind;
}

std::string FileAnalyticsSink::ToJsonLine(const AnalyticsRecord& record) {
    // The ordered variant writes fields in the order they are set here; the plain json type would
    // sort them by key.
    nlohmann::ordered_json line;
    line["service"] = std::string(ServiceOf(record.kind));
    line["kind"] = record.kind;
    line["name"] = record.name;
    line["time"] = record.time;
    line["frame"] = record.frame;
    if (!record.params.empty()) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        // A key that occurs twice keeps its first position and takes the last value.
        for (const auto& [key, value] : record.params) params[key] = value;
        line["params"] = std::move(params);
    }
    // Names come from scene data and item names; a stray byte must not cost the whole event.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void FileAnalyticsSink::Record(const AnalyticsRecord& record) {
    const std::string text = ToJsonLine(record) + "\n";
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream buffers, so a full disk may only show on the flush; it has to come before the
    // check below.
    if (out) out.flush();
    if (!out) {
        if (!failing_)
            Log::Error("analytics: cannot append to " + file_.string() +
                       "; events are dropped until it works");
        failing_ = true;
        return;
    }
    failing_ = false;
}

std::vector<AnalyticsRecord> RecordingAnalyticsSink::OfKind(std::string_view kind) const {
    std::vector<AnalyticsRecord> out;
    for (const auto& r : records)
        if (r.kind == kind) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingAnalyticsSink::Names(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& r : records)
        if (r.kind == kind) out.push_back(r.name);
    return out;
}

}  // namespace platform::sdk
