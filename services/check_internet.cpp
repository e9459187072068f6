#include "services/check_internet.h"

namespace courier {

void CheckInternet::Awake() {
    instance = this;
}

}  // namespace courier
