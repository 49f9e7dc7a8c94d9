// An optional value carried with a component event: nothing, or one int, float, 2-D point or
// 3-D vector. Copying a DynAny copies the held value.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "core/Math.h"

class DynAny {
public:
    // The type-erased holder of one value.
    class Holder {
    public:
        virtual ~Holder() = default;
        virtual const std::type_info& type() const = 0;
        virtual Holder* cloneObj() const = 0;
    };

    template <typename T>
    static constexpr bool isSupported = std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                        std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3>;

    DynAny() = default;
    template <typename T, typename = std::enable_if_t<isSupported<std::decay_t<T>>>>
    DynAny(T value)  // NOLINT: implicit so that events can pass plain values
        : _holder(std::make_unique<ValueHolder<std::decay_t<T>>>(value)) {}
    DynAny(const DynAny& other) : _holder(other._holder ? other._holder->cloneObj() : nullptr) {}
    DynAny(DynAny&&) noexcept = default;
    DynAny& operator=(const DynAny& other) {
        if (this != &other) _holder.reset(other._holder ? other._holder->cloneObj() : nullptr);
        return *this;
    }
    DynAny& operator=(DynAny&&) noexcept = default;

    bool empty() const { return !_holder; }
    // typeid(void) when empty.
    const std::type_info& type() const { return _holder ? _holder->type() : typeid(void); }
    template <typename T>
    bool is() const {
        return _holder && _holder->type() == typeid(T);
    }
    // The held value, or null when the DynAny holds nothing or another type.
    template <typename T>
    const T* get() const {
        if (!is<T>()) return nullptr;
        return &static_cast<const ValueHolder<T>*>(_holder.get())->value;
    }
    // The held value, or `fallback` when it holds nothing or another type.
    template <typename T>
    T value(const T& fallback = T()) const {
        const T* v = get<T>();
        return v ? *v : fallback;
    }
    void reset() { _holder.reset(); }

private:
    template <typename T>
    class ValueHolder : public Holder {
    public:
        explicit ValueHolder(const T& v) : value(v) {}
        const std::type_info& type() const override { return typeid(T); }
        Holder* cloneObj() const override { return new ValueHolder<T>(value); }
        T value;
    };

    std::unique_ptr<Holder> _holder;
};
