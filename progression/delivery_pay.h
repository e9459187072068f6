#pragma once

#include <string_view>

namespace courier {

/// A delivery's pay on its way to the wallet. From the frame of the delivery (where it lands in the save
/// with the task counter it pays for) until the frame its credit reaches the wallet (where it leaves the
/// save with the new balance), the amount owed is kept under "PendingDeliveryPay" (0 when nothing is). A game killed in
/// between (in the result panel, the reward panel's hand-over or the count-up) loses nothing: the wallet
/// credits what is still owed when it next loads, once, in the same commit that clears it.
class DeliveryPay {
public:
    static constexpr std::string_view key = "PendingDeliveryPay";

    /// The saved amount owed (0 when nothing is).
    static int Owed();
    /// A delivery happened: `amount` more is owed.
    static void Owe(int amount);
    /// The owed pay of one delivery became `to` instead of `from` (the result settled, the doubling
    /// granted). Ignored when less than `from` is owed: that pay was never recorded or has been paid.
    static void Change(int from, int to);
    /// `amount` of the owed pay reached the wallet; called in the frame of the credit, before the
    /// wallet's save, so both land in one commit.
    static void Paid(int amount);

    /// While one lives, a payment that the reward panel takes is a delivery's pay, and its credit pays
    /// off what is owed. Held by the result panel around its hand-over.
    class HandOver {
    public:
        HandOver() : previous_(handingOver_) { handingOver_ = true; }
        ~HandOver() { handingOver_ = previous_; }
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

    private:
        bool previous_;
    };
    /// True inside a `HandOver`.
    static bool handingOver() { return handingOver_; }

private:
    static void Store(long long owed);
    static inline bool handingOver_ = false;
};

}  // namespace courier
