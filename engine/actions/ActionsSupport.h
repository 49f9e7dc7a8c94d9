// Small helpers shared by the action implementation files (not part of the public API).
#pragma once

#include <cstdint>
#include <new>

namespace engine::actions_detail {

// Allocates an action and hands it to the release pool (null if memory is exhausted).
template <typename T>
T* make() {
    T* a = new (std::nothrow) T();
    if (a) a->autorelease();
    return a;
}

// A negative or non-finite duration is misuse: it becomes 0 (one debug line).
float checkedDuration(float d, const char* who);

// A colour or opacity value clamped to 0..255 and truncated.
uint8_t toByte(float v);

// Relative slack for time boundaries inside composed actions: float sums of 1/60 s drift by a
// few millionths, which must not delay the next member (or a round's end) by a whole frame.
constexpr double kTimeSlack = 2e-5;
inline double slackFor(double length) { return kTimeSlack * length + 1e-9; }

}  // namespace engine::actions_detail
