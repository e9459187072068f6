#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "progression/store_item.h"

namespace courier {

class BagManager;
class EnhancedStoreManager;

/// The store's scene data: the item records in display order, the name tables to the vehicle roster and
/// to the bag look, and the bag look's texture and size per bag index.
struct StoreCatalogue {
    std::vector<StoreItemDataPtr> vehicles, bags;
    std::vector<VehicleMapping> vehicleMappings;
    std::vector<BagMapping> bagMappings;
    std::vector<std::string> bagTextures;  // by bag index
    std::vector<float> bagSizes;           // by bag index
};

/// Reads the store catalogue from `file` (a JSON object with "vehicles" and "bags" arrays). Returns
/// nothing, with the file, record and field logged, when any record is malformed, a name is used twice,
/// two records claim one roster or bag index, or the roster or bag indices leave a gap.
std::optional<StoreCatalogue> LoadStoreCatalogue(const std::filesystem::path& file);

/// Hands the catalogue to the store (records and name tables) and, when given, to the bag look (textures
/// and sizes). Call during scene assembly, before the store starts.
void ApplyStoreCatalogue(const StoreCatalogue& catalogue, EnhancedStoreManager& store, BagManager* bags);

/// The vehicles in roster order: each vehicle the name table maps sits at its roster index, and the
/// vehicles it does not map follow, in catalogue order. The saved "SelectedVehicle" and the store's
/// equip pick vehicles by that index, so an unmapped record must not take the place of a mapped one.
std::vector<StoreItemDataPtr> RosterVehicles(const StoreCatalogue& catalogue);

}  // namespace courier
