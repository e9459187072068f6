#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace courier {

/// Payments the player has been shown and whose wallet credit is still on its way (a count-up, a
/// hand-over to the coin pipeline). Each is credited exactly once: when its holder settles it, or earlier
/// when the app goes to the background, quits or the holder is destroyed, since a backgrounded app may be
/// killed without another callback. A payment credited early stays listed, so that its animation still
/// runs and only shows it.
class PendingCredits {
public:
    using Id = std::uint64_t;
    struct Payment {
        Id id;
        int amount;
        bool credited;     // already in the wallet
        bool deliveryPay;  // a delivery's pay: its credit pays off what the save says is owed
    };

    /// `owner` and `awaited` word the log line of an early credit: owner + ": app paused, credited 5
    /// before " + awaited.
    PendingCredits(std::string owner, std::string awaited);

    Id Add(int amount, bool credited = false, bool deliveryPay = false);
    const Payment* Find(Id id) const;
    /// Forgets payment `id` and returns it, or nothing when it is not listed.
    std::optional<Payment> Take(Id id);
    /// Forgets payment `id` and credits it unless that already happened.
    void Settle(Id id);
    /// Credits every payment not credited yet, keeping them listed.
    void CreditOutstanding(const char* why);
    /// Credits every payment not credited yet and forgets them all: the holder is going away.
    void CreditAndForgetAll(const char* why);

    int count() const { return static_cast<int>(payments_.size()); }
    /// Listed payments not credited yet.
    int outstanding() const;

private:
    /// Marks every payment not credited yet as credited and returns their amounts, so that the credits
    /// run after the list is consistent: a credit raises the money event, whose listeners may add more.
    std::vector<Payment> MarkOutstanding();
    void Credit(const std::vector<Payment>& due, const char* why) const;

    std::string owner_, awaited_;
    std::vector<Payment> payments_;
    Id next_ = 0;
};

}  // namespace courier
