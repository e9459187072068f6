#include "game/store_catalogue.h"

#include <algorithm>
#include <climits>
#include <map>

#include "game/data_file.h"
#include "progression/bag_manager.h"
#include "progression/enhanced_store_manager.h"

namespace courier {

namespace {

const std::vector<std::string> kVehicleTypes = {"Cycle", "Motorcycle", "Car"};
const std::vector<std::string> kPurchaseTypes = {"Money", "Ad", "Free"};

/// The fields both kinds of item share. Stats are ratings on a 0..100 scale.
StoreItemDataPtr ReadItem(DataFile& data, const nlohmann::json& r, const std::string& where, ItemType type) {
    auto d = std::make_shared<StoreItemData>();
    d->itemType = type;
    d->itemName = data.String(r, where, "itemName", "", true);
    if (data.ok() && d->itemName.empty()) data.Fail(where, "itemName", "must not be empty");
    d->price = data.Int(r, where, "price", 0, bounds::kMoney);
    d->purchaseType = static_cast<PurchaseType>(data.Enum(r, where, "purchaseType", kPurchaseTypes, 0));
    d->canTry = data.Bool(r, where, "canTry", false);
    d->itemSprite.name = data.String(r, where, "itemSprite", "");
    d->congrats_itemSprite.name = data.String(r, where, "congrats_itemSprite", "");
    d->isDefaultOwned = data.Bool(r, where, "isDefaultOwned", false);
    d->isActionButtonEnabled = data.Bool(r, where, "isActionButtonEnabled", true);
    if (type == ItemType::Vehicle) {
        d->_vehicleType = static_cast<VehicleType>(data.Enum(r, where, "vehicleType", kVehicleTypes, 0));
        d->engineSize = data.String(r, where, "engineSize", d->engineSize);
        d->speed = data.Int(r, where, "speed", 50, bounds::kRating);
        d->acceleration = data.Int(r, where, "acceleration", 50, bounds::kRating);
        d->hold = data.Int(r, where, "hold", 50, bounds::kRating);
    } else {
        d->insulation = data.Int(r, where, "insulation", 50, bounds::kRating);
        d->capacity = data.Int(r, where, "capacity", 50, bounds::kRating);
        d->hardness = data.Int(r, where, "hardness", 50, bounds::kRating);
    }
    return d;
}

/// Fails the file unless the claimed indices run from 0 without a gap.
bool NoIndexGap(DataFile& data, const std::map<int, std::string>& claimed, const char* list,
                const char* indexField) {
    if (claimed.empty()) return true;
    for (int i = 0; i < claimed.rbegin()->first; ++i) {
        if (!claimed.count(i)) {
            data.Fail("", list,
                      std::string("no record has ") + indexField + " " + std::to_string(i) +
                          " although a higher index is used");
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<StoreCatalogue> LoadStoreCatalogue(const std::filesystem::path& file) {
    DataFile data(file);
    StoreCatalogue catalogue;
    std::map<std::string, std::string> names;  // item name -> the record that has it
    std::map<int, std::string> rosterIndices, bagIndices;

    auto readList = [&](const char* key, const char* kind, ItemType type) -> bool {
        const nlohmann::json* list = data.Array(key);
        if (!list) return false;
        if (list->empty()) {
            // Position 0 of each list is the item every player starts with.
            data.Fail("", key, "holds no records");
            return false;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& r = (*list)[i];
            const std::string where = std::string(kind) + " record " + std::to_string(i);
            if (!r.is_object()) {
                data.Fail(where, "", "expected an object");
                return false;
            }
            StoreItemDataPtr d = ReadItem(data, r, where, type);
            if (!data.ok()) return false;
            // The store finds and saves items by name: a second item of one name would share the first's
            // saved state and hide it from the lookup.
            if (auto [it, fresh] = names.emplace(d->itemName, where); !fresh) {
                data.Fail(where, "itemName", "\"" + d->itemName + "\" is already used by " + it->second);
                return false;
            }
            const char* indexField = type == ItemType::Vehicle ? "vehicleManagerIndex" : "bagManagerIndex";
            int index = data.Int(r, where, indexField, -1, bounds::Index(list->size()));
            if (!data.ok()) return false;
            if (index >= 0) {
                auto& claimed = type == ItemType::Vehicle ? rosterIndices : bagIndices;
                if (auto [it, fresh] = claimed.emplace(index, where); !fresh) {
                    data.Fail(where, indexField,
                              "index " + std::to_string(index) + " is already used by " + it->second);
                    return false;
                }
            }
            if (type == ItemType::Vehicle) {
                d->vehicleManagerIndex = index < 0 ? 0 : index;
                if (index >= 0) catalogue.vehicleMappings.push_back({d->itemName, index});
                catalogue.vehicles.push_back(d);
            } else {
                if (index >= 0) {
                    std::string texture = data.String(r, where, "texture", "", true);
                    // A zero or negative size would make the bag vanish or turn inside out.
                    float size = data.Float(r, where, "size", 1.0f, bounds::kScale);
                    if (!data.ok()) return false;
                    if (catalogue.bagTextures.size() <= static_cast<std::size_t>(index)) {
                        catalogue.bagTextures.resize(static_cast<std::size_t>(index) + 1);
                        catalogue.bagSizes.resize(static_cast<std::size_t>(index) + 1, 0.0f);
                    }
                    catalogue.bagTextures[static_cast<std::size_t>(index)] = texture;
                    catalogue.bagSizes[static_cast<std::size_t>(index)] = size;
                    catalogue.bagMappings.push_back({d->itemName, index});
                }
                catalogue.bags.push_back(d);
            }
        }
        return true;
    };
    if (!readList("vehicles", "vehicle", ItemType::Vehicle)) return std::nullopt;
    if (!readList("bags", "bag", ItemType::Bag)) return std::nullopt;

    // The roster holds one vehicle per record in index order, so an index past a gap names a roster entry
    // that does not exist: buying that vehicle would charge and leave the old one ridden. The bag look is
    // indexed by bag index; a gap there would show an untextured bag.
    if (!NoIndexGap(data, rosterIndices, "vehicles", "vehicleManagerIndex")) return std::nullopt;
    if (!NoIndexGap(data, bagIndices, "bags", "bagManagerIndex")) return std::nullopt;
    return catalogue;
}

void ApplyStoreCatalogue(const StoreCatalogue& catalogue, EnhancedStoreManager& store, BagManager* bags) {
    store.vehicleItemsData = catalogue.vehicles;
    store.bagItemsData = catalogue.bags;
    store.vehicleMappings = catalogue.vehicleMappings;
    store.bagMappings = catalogue.bagMappings;
    if (bags) {
        bags->_bagTextures = catalogue.bagTextures;
        bags->_bagSize = catalogue.bagSizes;
    }
}

std::vector<StoreItemDataPtr> RosterVehicles(const StoreCatalogue& catalogue) {
    std::map<std::string, int> mapped;
    for (const VehicleMapping& m : catalogue.vehicleMappings) mapped.emplace(m.itemName, m.vehicleManagerIndex);
    const auto index = [&](const StoreItemDataPtr& d) {
        auto it = mapped.find(d->itemName);
        return it == mapped.end() ? INT_MAX : it->second;
    };
    std::vector<StoreItemDataPtr> order = catalogue.vehicles;
    std::stable_sort(order.begin(), order.end(),
                     [&](const StoreItemDataPtr& x, const StoreItemDataPtr& y) { return index(x) < index(y); });
    return order;
}

}  // namespace courier
