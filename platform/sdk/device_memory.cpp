/*
 * Reads memory figures from /proc/meminfo for the system device and plays back set values for the
 * scripted one. Both follow the same order: Acquire first, then AvailableBytes, which throws when
 * it cannot answer.
 */
#include "platform/sdk/device_memory.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform::sdk {

namespace {

/// One "Name: value kB" line of /proc/meminfo in bytes; -1 when absent.
std::int64_t MemInfo(const char* name) {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kb = -1;
        // The key is read with its colon, and the number stops before the unit: "MemTotal: 16 kB"
        // gives 16 * 1024 = 16384. A file that cannot be opened yields no lines and ends in -1
        // too.
        if (fields >> key >> kb && key == std::string(name) + ":") return kb * 1024;
    }
    return -1;
}

}  // namespace

std::int64_t SystemDeviceMemory::TotalBytes() {
    const std::int64_t fromFile = MemInfo("MemTotal");
    if (fromFile > 0) return fromFile;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // Widening before the multiplication keeps the product from overflowing where long has 32
    // bits.
    return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : 0;
}

bool SystemDeviceMemory::Acquire(std::string& error) {
    if (MemInfo("MemAvailable") < 0) {
        error = "the system does not report its available memory";
        return false;
    }
    acquired_ = true;
    return true;
}

std::int64_t SystemDeviceMemory::AvailableBytes() {
    const std::int64_t bytes = MemInfo("MemAvailable");
    if (bytes < 0) throw std::runtime_error("/proc/meminfo has no MemAvailable line");
    return bytes;
}

bool ScriptedDeviceMemory::Acquire(std::string& error) {
    ++acquireCalls;
    if (!acquireError.empty()) {
        error = acquireError;
        return false;
    }
    acquired = true;
    return true;
}

void ScriptedDeviceMemory::Release() {
    ++releaseCalls;
    acquired = false;
}

std::int64_t ScriptedDeviceMemory::AvailableBytes() {
    // Counted before the checks, so calls that throw are included.
    ++availableCalls;
    if (!acquired) throw std::runtime_error("memory info used without its platform objects");
    if (!callError.empty()) throw std::runtime_error(callError);
    return availableBytes;
}

}  // namespace platform::sdk
