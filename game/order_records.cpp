/*
 * Turns the "orders" array of a JSON file into shared OrderData records, kept in file order. Each
 * record is read field by field with fallbacks, and the first bad record ends the load, so the
 * caller gets the full list or nothing.
 */
#include "game/order_records.h"

#include "game/data_file.h"

namespace courier {

std::optional<std::vector<OrderDataPtr>> LoadOrderRecords(const std::filesystem::path& file) {
    DataFile data(file);
    const nlohmann::json* list = data.Array("orders");
    if (!list) return std::nullopt;
    // The index of a name is cast to PickupType, so the order must follow that enum; a new type
    // needs its name at the same position.
    static const std::vector<std::string> kPickupTypes = {
        "furnitureBox", "Rack1", "fish",     "bottlerack", "chair",      "fridge",
        "sofa",         "Pizza", "IceCream", "Premium",    "GeneralItem"};
    std::vector<OrderDataPtr> records;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& r = (*list)[i];
        // Counted from zero: the third order is logged as "record 2".
        std::string where = "record " + std::to_string(i);
        if (!r.is_object()) {
            data.Fail(where, "", "expected an object");
            return std::nullopt;
        }
        auto d = std::make_shared<OrderData>();
        d->_pickupType = static_cast<PickupType>(data.Enum(r, where, "pickupType", kPickupTypes, 0));
        d->foodName = data.String(r, where, "foodName", "", true);
        d->foodImage.name = data.String(r, where, "foodImage", "");
        d->price = data.Int(r, where, "price", 0, bounds::kMoney);
        d->distance = data.Float(r, where, "distance", 0.0f, bounds::kShownDistance);
        d->currencySymbol = data.String(r, where, "currencySymbol", "$");
        d->distanceUnit = data.String(r, where, "distanceUnit", "m");
        // A deadline of zero or less would fail an order in the frame it is accepted.
        d->orderDuration = data.Float(r, where, "orderDuration", 60.0f, {1.0, bounds::kLongestSeconds});
        d->rewardPoints = data.Int(r, where, "rewardPoints", 10, bounds::kMoney);
        d->backgroundColor = data.Color(r, where, "backgroundColor", platform::Color::White());
        d->description = data.String(r, where, "description", "");
        // Checked once per record, after its last field, so a bad record is never added and no
        // later one is read.
        if (!data.ok()) return std::nullopt;
        records.push_back(std::move(d));
    }
    // An empty array skips the loop without an error, so it is turned away here; a returned list
    // holds at least one record.
    if (records.empty()) {
        data.Fail("", "orders", "holds no records");
        return std::nullopt;
    }
    return records;
}

}  // namespace courier
