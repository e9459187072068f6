#include "progression/delivery_pay.h"

#include <climits>
#include <string>

#include "platform/engine.h"

namespace courier {

int DeliveryPay::Owed() {
    const int owed = platform::PlayerPrefs::GetInt(key, 0);
    return owed > 0 ? owed : 0;
}

void DeliveryPay::Store(long long owed) {
    // 0 rather than a deleted key: a key once saved stays in the save.
    platform::PlayerPrefs::SetInt(key, owed <= 0 ? 0 : owed > INT_MAX ? INT_MAX : static_cast<int>(owed));
}

void DeliveryPay::Owe(int amount) {
    if (amount <= 0) return;
    Store(static_cast<long long>(Owed()) + amount);
}

void DeliveryPay::Change(int from, int to) {
    const int owed = Owed();
    if (owed < from || from == to) return;
    Store(static_cast<long long>(owed) - from + to);
}

void DeliveryPay::Paid(int amount) {
    // Never below nothing: a pay shown without being recorded (a made-up result) owes nothing.
    Store(static_cast<long long>(Owed()) - amount);
}

}  // namespace courier
