/*
 * Keeps a list of payments whose wallet credit is pending and sees that each is credited once,
 * whether it is settled normally or early. The credited flag carries that rule: MarkOutstanding
 * sets it before any money moves, and Settle skips payments that have it. List changes come before
 * wallet calls throughout, because a credit can lead back into Add.
 */
#include "progression/pending_credits.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "progression/coins_generator.h"

namespace courier {

PendingCredits::PendingCredits(std::string owner, std::string awaited)
    : owner_(std::move(owner)), awaited_(std::move(awaited)) {}

PendingCredits::Id PendingCredits::Add(int amount, bool credited, bool deliveryPay) {
    // Ids start at 1 and are not reused, so a late Settle for a forgotten payment finds nothing.
    const Id id = ++next_;
    payments_.push_back(Payment{id, amount, credited, deliveryPay});
    return id;
}

// The pointer goes into the vector, so it holds only until the next Add, Take or clear.
const PendingCredits::Payment* PendingCredits::Find(Id id) const {
    auto it = std::find_if(payments_.begin(), payments_.end(), [id](const Payment& p) { return p.id == id; });
    return it == payments_.end() ? nullptr : &*it;
}

std::optional<PendingCredits::Payment> PendingCredits::Take(Id id) {
    auto it = std::find_if(payments_.begin(), payments_.end(), [id](const Payment& p) { return p.id == id; });
    if (it == payments_.end()) return std::nullopt;
    Payment p = *it;
    payments_.erase(it);
    return p;
}

void PendingCredits::Settle(Id id) {
    // Forgotten before the credit: the wallet's money event may add another payment.
    std::optional<Payment> p = Take(id);
    if (p && !p->credited) CoinsGenerator::CreditWallet(p->amount, p->deliveryPay);
}

int PendingCredits::outstanding() const {
    return static_cast<int>(
        std::count_if(payments_.begin(), payments_.end(), [](const Payment& p) { return !p.credited; }));
}

std::vector<PendingCredits::Payment> PendingCredits::MarkOutstanding() {
    std::vector<Payment> due;
    for (Payment& p : payments_) {
        if (p.credited) continue;
        p.credited = true;
        // The copy lets Credit loop over a list that a payment added meanwhile cannot reallocate.
        due.push_back(p);
    }
    return due;
}

void PendingCredits::Credit(const std::vector<Payment>& due, const char* why) const {
    for (const Payment& p : due) {
        platform::Debug::Log(owner_ + ": " + why + ", credited " + std::to_string(p.amount) + " before " +
                             awaited_);
        CoinsGenerator::CreditWallet(p.amount, p.deliveryPay);
    }
}

void PendingCredits::CreditOutstanding(const char* why) {
    Credit(MarkOutstanding(), why);
}

void PendingCredits::CreditAndForgetAll(const char* why) {
    std::vector<Payment> due = MarkOutstanding();
    // Cleared before crediting, so a payment added by a listener during the credits stays listed.
    payments_.clear();
    Credit(due, why);
}

}  // namespace courier
