// A screen layer built from one layout file: the layout fitted to the visible size, depth-first
// look-up of nodes by name, the layout's named animations, the sounds attached to its nodes,
// picture swaps, and every widget of the layout wired to one click path with a press squash and
// a click sound. Touches are ignored while the input lock is set (from creation until the
// entering transition has finished, and again from the start of the exit transition).
#pragma once

#include <functional>
#include <string>

#include "common/DynObject.h"
#include "engine.h"
#include "layout/ActionTimeline.h"
#include "ui/Widget.h"

class StudioLayer : public engine::Layer, public DynObject {
    DYN_DECLARE_CLASS(StudioLayer)

public:
    // Tag of the press squash that a touch on a button runs.
    static constexpr int kPressActionTag = 521;
    // The click sound of buttons without their own "Audio" sound.
    static std::string generalBtnSound;

    // A layer showing the layout fitted to the visible size, or null. A missing file still
    // gives a layer: it is empty and every look-up returns null.
    static StudioLayer* create(const std::string& file);
    // The same, the layout read as it is stored (not fitted; the layer takes the root's size).
    static StudioLayer* createNoLayout(const std::string& file);

    StudioLayer();
    ~StudioLayer() override;
    bool init() override;

    virtual bool getIsChange() const { return _isChange; }
    virtual void setIsChange(bool locked) { _isChange = locked; }
    // Handles one touch report of a layout widget (press squash, click, sound, clickCallback).
    virtual void touchBtn(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFileNoLayout(const std::string& file);
    // Called first on every completed click; empty here.
    virtual void clickBtn(engine::ui::Widget* widget);

    // The first node of that name, depth first from this layer (a node before its children).
    engine::Node* getNodeByName(const std::string& name) const;
    template <typename T>
    T getNodeByName(const std::string& name) const {
        return dynamic_cast<T>(getNodeByName(name));
    }
    // World position of the named node's anchor point; (0, 0) when there is none.
    engine::Vec2 getPosinWord(const std::string& name) const;
    // The layout's timeline, or null when the file has none.
    engine::layout::ActionTimeline* getAction() const { return _timeline.get(); }
    engine::Node* getRoot() const { return _root; }
    const std::string& getFileName() const { return _fileName; }

    // Plays a named animation; a non-empty callback is called once when it reaches its end.
    void playAction(const std::string& name, std::function<void()> callback = nullptr, bool loop = false);
    // Plays the sound of the named node's direct child "Audio"; its id, or -1.
    int playNodeSound(const std::string& name);

    // Picture swaps of the named node (nothing when the node or the picture is missing).
    void changeNode(const std::string& name, const std::string& picture);
    void changeNode(const std::string& name, engine::SpriteFrame* frame);
    void changeNode(const std::string& name, engine::Sprite* picture);
    void changeNode(const std::string& name, engine::Texture2D* texture);

    // Binds / unbinds the touch handler of `node` and every widget below it.
    void registLisnter(engine::Node* node);
    void removeLesner(engine::Node* node);

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // Called after every completed click on a widget of the layout.
    std::function<void(engine::ui::Widget*)> clickCallback;

protected:
    bool loadFile(const std::string& file, bool fitted);

    bool _isChange = true;
    std::function<void()> _actionEndCallback;
    engine::Node* _root = nullptr;  // a child
    engine::RefPtr<engine::layout::ActionTimeline> _timeline;
    std::string _fileName;
};
