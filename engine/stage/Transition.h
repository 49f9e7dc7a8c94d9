// Scene transitions: the outgoing and the incoming scene shown together for a while, input off.
// The outgoing scene gets onExitTransitionDidStart when the transition starts and onExit when
// it ends; the incoming scene gets onEnter at the start and onEnterTransitionDidFinish at the end.
#pragma once

#include "core/Math.h"
#include "scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // Set by the director when the transition starts: the scene that was on screen.
    void setOutScene(Scene* scene);

protected:
    // Shows the state of the transition at progress t (plain node properties).
    virtual void applyProgress(float t);
    // Puts both scenes back to their normal look.
    virtual void restoreScenes();
    // Which scene is drawn on top while the transition runs.
    virtual bool isInSceneOnTop() const { return true; }
    void finish();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
    bool _started = false;
};

// The page turns: forward, the old scene slides and tilts away to the left revealing the new
// one below; backward, the new scene comes in from the left over the old one.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
    bool isBackwards() const { return _backwards; }

protected:
    void applyProgress(float t) override;
    bool isInSceneOnTop() const override { return _backwards; }

private:
    bool _backwards = false;
};

// Fade through a colour: a full-screen layer of the colour covers the old scene during the
// first half; the new scene then shows through it as it clears during the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene) {
        return create(duration, scene, Color3B::BLACK);
    }
    const Color3B& getFadeColor() const { return _fadeColor; }
    // The colour layer (a child of the transition); its opacity is the fade.
    Node* getOverlay() const { return _overlay; }

    void onEnter() override;

protected:
    void applyProgress(float t) override;
    bool isInSceneOnTop() const override { return _elapsed * 2 >= _duration; }

private:
    Color3B _fadeColor = Color3B::BLACK;
    Node* _overlay = nullptr;  // a child
};

}  // namespace engine
