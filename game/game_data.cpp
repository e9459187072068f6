#include "game/game_data.h"

#include "game/order_records.h"

#ifndef COURIER_DATA_DIR
#define COURIER_DATA_DIR "data"
#endif

namespace courier {

std::filesystem::path DefaultDataFolder() { return COURIER_DATA_DIR; }

std::optional<GameData> LoadGameData(const std::filesystem::path& folder) {
    GameData data;
    data.folder = folder;
    auto orders = LoadOrderRecords(folder / "orders.json");
    if (!orders) return std::nullopt;
    data.orders = std::move(*orders);
    return data;
}

}  // namespace courier
