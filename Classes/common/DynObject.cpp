// The class registry's table and look-ups.
#include "common/DynObject.h"

namespace {

// Created on the first registration (during static initialisation) and kept for the process.
std::map<std::string, DynClassInfo*>& registry() {
    static std::map<std::string, DynClassInfo*> table;
    return table;
}

}  // namespace

// A bare DynObject is not reference counted, so nothing could own one made by name: its record
// is registered without a creator.
DynClassInfo DynObject::_classInfo("DynObject", nullptr);
static const DynRegistrar dynRegistrar_DynObject(&DynObject::_classInfo);

DynClassInfo* DynObject::getClassInfo() const { return &DynObject::_classInfo; }

void DynObject::Register(DynClassInfo* info) {
    auto& table = registry();
    if (!info) return;
    table.emplace(info->name, info);  // keeps an existing entry
}

void Register(DynClassInfo* info) { DynObject::Register(info); }

DynObject* DynObject::createDynObject(const std::string& name) {
    const DynClassInfo* info = findClassInfo(name);
    if (!info || !info->creator) return nullptr;
    return info->creator();
}

const DynClassInfo* DynObject::findClassInfo(const std::string& name) {
    auto& table = registry();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

std::map<std::string, DynClassInfo*> DynObject::registeredClasses() { return registry(); }
