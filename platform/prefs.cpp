#include "platform/prefs.h"

#include <cmath>

#include "platform/log.h"

namespace platform {

PrefValue PrefValue::Int(int value) {
    PrefValue v;
    v.type = PrefType::Int;
    v.i = value;
    return v;
}

PrefValue PrefValue::Float(float value) {
    PrefValue v;
    v.type = PrefType::Float;
    v.f = value;
    return v;
}

PrefValue PrefValue::String(std::string value) {
    PrefValue v;
    v.type = PrefType::String;
    v.s = std::move(value);
    return v;
}

bool operator==(const PrefValue& a, const PrefValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int:
            return a.i == b.i;
        case PrefType::Float:
            return a.f == b.f;
        case PrefType::String:
            return a.s == b.s;
    }
    return false;
}

std::map<std::string, PrefValue> MemoryPrefsBackend::LoadAll() {
    ++loadCount;
    return committed;
}

bool MemoryPrefsBackend::Commit(const std::vector<PrefChange>& changes) {
    if (failNextCommit || failEveryCommit) {
        failNextCommit = false;
        error_ = "memory backend refused a commit of " + std::to_string(changes.size()) +
                 " change(s) (failure injected by a test)";
        return false;
    }
    error_.clear();
    for (const auto& [key, value] : changes) {
        if (value)
            committed.insert_or_assign(key, *value);
        else
            committed.erase(key);
    }
    lastChanges = changes;
    ++commitCount;
    return true;
}

bool MemoryPrefsBackend::Clear() {
    committed.clear();
    ++clearCount;
    return true;
}

PrefStore::PrefStore(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        Log::Error("prefs: no storage available; preferences will work but will not be saved this session");
        backend_ = std::make_unique<MemoryPrefsBackend>();
    }
    for (auto& [key, value] : backend_->LoadAll()) values_.emplace(key, std::move(value));
}

PrefStore::~PrefStore() {
    // Saving here would hide a missing Save() call and could block on disk during shutdown, so the
    // changes are dropped, but loudly: a lost setting must be traceable.
    if (!pending_.empty())
        Log::Warning("prefs: " + std::to_string(pending_.size()) +
                     " unsaved preference change(s) dropped; call Save() to keep them");
}

const PrefValue* PrefStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    const PrefValue* v = Find(key);
    return v && v->type == PrefType::Int ? v->i : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* v = Find(key);
    return v && v->type == PrefType::Float ? v->f : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* v = Find(key);
    return v && v->type == PrefType::String ? v->s : std::string(defaultValue);
}

void PrefStore::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;

    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        p->second = std::move(value);
}

void PrefStore::SetInt(std::string_view key, int value) {
    Set(key, PrefValue::Int(value));
}

void PrefStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // SQLite turns a NaN into NULL, and the loader refuses an infinity: either would come back as an
        // unreadable row, so refuse it up front.
        Log::Error("prefs: refused to store the non-finite number " + std::to_string(value) + " at key '" +
                   std::string(key) + "'; the key keeps its value");
        return;
    }
    Set(key, PrefValue::Float(value));
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValue::String(std::string(value)));
}

bool PrefStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (!v) return std::nullopt;
    return v->type;
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);

    // Recorded even for a key we never saw: the backend may hold a row under it that failed to load,
    // and the caller asked for the key to be gone.
    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), std::nullopt);
    else
        p->second = std::nullopt;
}

void PrefStore::DeleteAll() {
    // Expressed as one deletion per known key rather than a backend Clear(), so that a DeleteAll followed
    // by new writes still lands as a single transaction at the next Save().
    for (const auto& [key, value] : values_) pending_.insert_or_assign(key, std::nullopt);
    values_.clear();
}

bool PrefStore::dirty() const {
    return !pending_.empty();
}

bool PrefStore::Save() {
    if (pending_.empty()) return true;
    std::vector<PrefChange> changes;
    changes.reserve(pending_.size());
    for (const auto& [key, value] : pending_) changes.emplace_back(key, value);
    if (!backend_->Commit(changes)) {
        lastError_ = backend_->lastError();
        // Every frame that wrote something saves; a disk that stays full must not fill the console too.
        if (!failing_)
            Log::Error("prefs: the game cannot save: " + lastError_ + "; play goes on, " +
                       std::to_string(changes.size()) +
                       " change(s) are kept in memory and every later save retries quietly");
        failing_ = true;
        return false;
    }
    if (failing_) Log::Warning("prefs: saving works again; every change kept in memory is now saved");
    failing_ = false;
    pending_.clear();
    return true;
}

PrefsBackend& PrefStore::backend() {
    return *backend_;
}

}  // namespace platform
