/*
 * Keeps a table of setters by key and a single change observer, both reached through accessor
 * functions; setting a key runs its setter, while changes reach the observer only through
 * reportDataChange.
 */
#include "common/DataRegistry.h"

#include <map>

namespace {

// Created on first call, so keys can register during static initialisation whatever the order of
// the source files.
std::map<std::string, DataSetter>& setters() {
    static std::map<std::string, DataSetter> table;
    return table;
}

DataChangeObserver& observer() {
    static DataChangeObserver listener;
    return listener;
}

}  // namespace

bool registerDataKey(const std::string& key, DataSetter setter) {
    if (key.empty() || !setter) return false;
    // emplace leaves an existing entry alone, and its flag becomes the result.
    return setters().emplace(key, std::move(setter)).second;
}

DataKeyResult setDataKey(const std::string& key, const std::string& value) {
    auto it = setters().find(key);
    if (it == setters().end()) return DataKeyResult::UnknownKey;
    return it->second(value) ? DataKeyResult::Set : DataKeyResult::BadValue;
}

std::vector<std::string> dataKeyNames() {
    std::vector<std::string> names;
    for (const auto& entry : setters()) names.push_back(entry.first);
    return names;
}

void reportDataChange(const std::string& dataClass, const std::string& key, const std::string& value) {
    if (observer()) observer()(dataClass, key, value);
}

void setDataChangeObserver(DataChangeObserver listener) { observer() = std::move(listener); }
