// The names of the events that components fire and screens listen for. Each constant's name in
// code equals its text.
#pragma once

// Touch components.
inline constexpr char ComponentTouchBegan[] = "ComponentTouchBegan";
// DragFall listens for this on its mover and tests the check point at each one until the target is
// reached.
inline constexpr char ComponentTouchMove[] = "ComponentTouchMove";
inline constexpr char ComponentTouchMoveStand[] = "ComponentTouchMoveStand";
inline constexpr char ComponentTouchMoveALL[] = "ComponentTouchMoveALL";
inline constexpr char ComponentTouchEnd[] = "ComponentTouchEnd";
// The text has the same spelling as the name, so a listener that passes a literal must write it
// this way too.
inline constexpr char ComponentTouchCancle[] = "ComponentTouchCancle";

// Picture changers.
inline constexpr char FrameChange[] = "FrameChange";
// The doubled e is part of the text; a literal with a single e would not match.
inline constexpr char FrameChangeeEnd[] = "FrameChangeeEnd";

// Inertia.
inline constexpr char InertiaInvoking[] = "InertiaInvoking";
inline constexpr char Inertiaing[] = "Inertiaing";
inline constexpr char InertiaStop[] = "InertiaStop";

// Tilt rotation.
inline constexpr char ACCLE_ROTE_END[] = "ACCLE_ROTE_END";
inline constexpr char ACCLE_ROTE_BACK[] = "ACCLE_ROTE_BACK";
inline constexpr char ACCLE_ROTE_NULL[] = "ACCLE_ROTE_NULL";

// Drag and pour.
inline constexpr char FallThingstartFall[] = "FallThingstartFall";
// When DragFall dispatches this, it stops its particles and sound before the listeners hear of it.
inline constexpr char FallThingfallEnd[] = "FallThingfallEnd";
// DragFall adds no handling of its own to this event or the two after it; it just passes them on.
inline constexpr char FallThingPause[] = "FallThingPause";
inline constexpr char FallThingResume[] = "FallThingResume";
inline constexpr char FallThingMoveEnd[] = "FallThingMoveEnd";

// Kept for components that no screen uses.
inline constexpr char MoveForeverCallBack[] = "MoveForeverCallBack";
inline constexpr char MoveDistancePercent[] = "MoveDistancePercent";
inline constexpr char FryOperateStart[] = "FryOperateStart";
inline constexpr char FryOperatePause[] = "FryOperatePause";
// This name and the two after it begin in lower case, unlike the start, pause and end events
// around them. Names are compared as strings, so case matters.
inline constexpr char fryOperateing[] = "fryOperateing";
inline constexpr char fryOperateOk[] = "fryOperateOk";
inline constexpr char fryOperateFailed[] = "fryOperateFailed";
inline constexpr char FryOperateEnd[] = "FryOperateEnd";
inline constexpr char cutDountFailed[] = "cutDountFailed";
inline constexpr char cutDountSuccess[] = "cutDountSuccess";
inline constexpr char cutDountEnd[] = "cutDountEnd";
inline constexpr char removeNode[] = "removeNode";
