// Everything the engine offers, in one include (for the game, platform and tests; the engine's
// own files include the headers they need by folder). The property-list reader is left out:
// it is how the engine reads atlases and particles, and code that reads plists itself (tests,
// fuzzers) includes "pixels/Plist.h", so a change to it does not rebuild the game.
//
// The folders are layers; a file includes its own layer and those below, never above
// (tools/check_layers.py checks it, docs/architecture.md has the picture):
//   6  stage/ (director, transitions), platform/ (application, headless)
//   5  layout/      4  ui/      3  nodes/ (drawable nodes)
//   2  scene/, actions/, events/, physics/ (the scene graph)
//   1  pixels/ (rasteriser, pictures, fonts, assets: no nodes), audio/
//   0  core/
// Below the stage the one global is sceneContext(): the scheduler, action manager and event
// dispatcher, filled in by the director. A frame: input dispatched, then Director::mainLoop
// runs timers, actions, physics, draws the tree (Director::drawFrame) and drains the pool.
#pragma once

#include "actions/Action.h"
#include "actions/Actions.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "events/Events.h"
#include "nodes/Animation.h"
#include "nodes/ClippingNode.h"
#include "nodes/GridActions.h"
#include "nodes/Label.h"
#include "nodes/LayerColor.h"
#include "nodes/NodeGrid.h"
#include "nodes/ParticleSystem.h"
#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsDebugNode.h"
#include "physics/PhysicsWorld.h"
#include "pixels/BlendFunc.h"
#include "pixels/Font.h"
#include "pixels/FragmentProgram.h"
#include "pixels/Image.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"
#include "pixels/View.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneContext.h"
#include "scene/Scheduler.h"
#include "stage/Director.h"
#include "stage/Transition.h"
