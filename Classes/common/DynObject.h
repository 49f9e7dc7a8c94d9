// The class registry: a process-wide table from class name to a creator, so that screens and
// components can be made from a name known only as a string. Each registrable class has one
// static DynClassInfo record (`_classInfo`) that is registered during static initialisation.
#pragma once

#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "core/Ref.h"

class DynObject;

// The record of one registrable class. The registry never owns these; they are static objects.
class DynClassInfo {
public:
    using Creator = DynObject* (*)();
    DynClassInfo(std::string className, Creator classCreator)
        : name(std::move(className)), creator(classCreator) {}
    virtual ~DynClassInfo() = default;

    std::string name;  // the class name exactly as spelled in the code
    Creator creator;   // the class's createObject, or null when it cannot be made by name
};

// Second base of every registrable class (beside its engine base), so that an object made by
// name can be converted to the wanted type with a checked downcast.
class DynObject {
public:
    virtual ~DynObject() = default;
    virtual DynClassInfo* getClassInfo() const;

    // Inserts the record under its name; a null record is ignored and the first record of a
    // name wins.
    static void Register(DynClassInfo* info);
    // A new deferred-release object of the named class, or null when the name is unknown, its
    // record has no creator or the object's creation step fails.
    static DynObject* createDynObject(const std::string& name);
    // The registered record of that name, or null.
    static const DynClassInfo* findClassInfo(const std::string& name);
    // Every registered name, in name order.
    static std::map<std::string, DynClassInfo*> registeredClasses();

    static DynClassInfo _classInfo;
};

void Register(DynClassInfo* info);

// Registers one record when constructed (used by DYN_DEFINE_CLASS at static initialisation).
struct DynRegistrar {
    explicit DynRegistrar(DynClassInfo* info) { DynObject::Register(info); }
};

// Makes a T without throwing, runs its creation step (init()) and hands a reference-counted
// object to the engine's deferred-release pool; null when allocation or the creation step fails.
template <typename T>
DynObject* dynCreateObject() {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    if constexpr (std::is_base_of_v<engine::Ref, T>) object->autorelease();
    return object;
}

// Inside the class body of a registrable class.
#define DYN_DECLARE_CLASS(ClassName)  \
public:                               \
    static DynClassInfo _classInfo;   \
    static DynObject* createObject(); \
    DynClassInfo* getClassInfo() const override { return &ClassName::_classInfo; }

// In the class's source file: defines the record and the creator without registering the record
// (a class that can say what it is but is never made by name).
#define DYN_DEFINE_UNREGISTERED_CLASS(ClassName)                              \
    DynClassInfo ClassName::_classInfo(#ClassName, &ClassName::createObject); \
    DynObject* ClassName::createObject() { return dynCreateObject<ClassName>(); }

// In the class's source file: defines the record and the creator and registers the record.
#define DYN_DEFINE_CLASS(ClassName)          \
    DYN_DEFINE_UNREGISTERED_CLASS(ClassName) \
    static const DynRegistrar dynRegistrar_##ClassName(&ClassName::_classInfo);
