#pragma once

#include <cstdint>
#include <string>

namespace platform::sdk {

/// The device's memory as the platform reports it: the total from the system, the available amount
/// through platform objects (on a phone: the current activity, its activity manager and a memory-info
/// record) that must be acquired first and can go away.
class DeviceMemory {
public:
    virtual ~DeviceMemory() = default;
    /// Total memory of the device in bytes; 0 when unknown.
    virtual std::int64_t TotalBytes() = 0;
    /// Acquires the platform objects; false with `error` set when one is missing or fails.
    virtual bool Acquire(std::string& error) = 0;
    /// Drops the platform objects.
    virtual void Release() = 0;
    /// Fills the memory info and answers the available bytes; throws std::runtime_error when the
    /// platform call fails. Only called between a successful Acquire and the next Release.
    virtual std::int64_t AvailableBytes() = 0;
};

/// The desktop's memory, read from the system (/proc/meminfo on Linux).
class SystemDeviceMemory : public DeviceMemory {
public:
    std::int64_t TotalBytes() override;
    bool Acquire(std::string& error) override;
    void Release() override { acquired_ = false; }
    std::int64_t AvailableBytes() override;

private:
    bool acquired_ = false;
};

/// A device scripted by tests; it counts what it was asked.
class ScriptedDeviceMemory : public DeviceMemory {
public:
    std::int64_t totalBytes = 4096LL << 20;
    std::int64_t availableBytes = 1024LL << 20;
    /// Acquire answers false with this text when it is not empty.
    std::string acquireError;
    /// AvailableBytes throws with this text when it is not empty.
    std::string callError;

    int acquireCalls = 0;
    int releaseCalls = 0;
    int availableCalls = 0;
    bool acquired = false;

    std::int64_t TotalBytes() override { return totalBytes; }
    bool Acquire(std::string& error) override;
    void Release() override;
    std::int64_t AvailableBytes() override;
};

}  // namespace platform::sdk
