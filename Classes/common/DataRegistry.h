// Development access to the recipes' data classes. A data class registers one setter per key, so
// that a developer or a scenario can start in the middle of a recipe (`--screen NAME --data
// flavor=chocolate`), and reports the values it changes, so that a session trace shows what the
// child chose ("data CookieFoodData flavor chocolate"). The game itself never reads this.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Sets the key's value; false when the data class has no such value (the value stays as it was).
using DataSetter = std::function<bool(const std::string& value)>;
using DataChangeObserver =
    std::function<void(const std::string& dataClass, const std::string& key, const std::string& value)>;

// Registers a key's setter, usually during static initialisation:
//   static const bool kFlavorKey = registerDataKey("flavor", [](const std::string& v) { ... });
// The first registration of a key wins; an empty setter is ignored. Returns whether it was taken.
bool registerDataKey(const std::string& key, DataSetter setter);

enum class DataKeyResult { Set, UnknownKey, BadValue };
DataKeyResult setDataKey(const std::string& key, const std::string& value);
// The registered keys, in name order.
std::vector<std::string> dataKeyNames();

// A data class tells that one of its values changed (the name as the class spells it).
void reportDataChange(const std::string& dataClass, const std::string& key, const std::string& value);
// Who hears the changes (the session trace); null stops listening.
void setDataChangeObserver(DataChangeObserver observer);
