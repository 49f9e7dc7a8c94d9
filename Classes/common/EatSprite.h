// The eating picture: food pictures that lose a bite wherever the player taps. Each bite cuts the
// bite picture's shape out of the food and leaves a rim of a darker "inside" copy around it, plays
// the bite sound and drops crumbs. The picture can also measure how much of the food is gone.
//
// How it works: the food pictures sit in an inverted clipping node whose stencil is the bite layer
// (one bite picture per bite), so they show everywhere except in the bites. Below it, darker copies
// sit in a second inverted clipping node whose stencil holds the same bites at 0.85 of the size, so
// the copies show only in the ring between the two sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"

class EatSprite : public engine::Node {
public:
    // Scale of the rim layer's bite against the bite itself.
    static constexpr float kRimScale = 0.85f;
    // Colour factor of the darker copies.
    static constexpr float kDarkFactor = 0.8f;
    // Interval of the self-measurement, in seconds.
    static constexpr float kCheckInterval = 2.0f;
    static constexpr float kAlphaThreshold = 0.05f;
    static constexpr int kCrumbsZOrder = 15;
    static constexpr const char* kCheckKey = "EatSprite.checkEatStatus";

    static EatSprite* create();
    EatSprite();
    ~EatSprite() override;
    bool init() override;

    // Appends a food picture (drawn in the order added) and keeps a reference to it.
    virtual void addSprite(engine::Sprite* sprite);
    // Measures the eaten share now (only while biting is enabled) and reports it.
    virtual void checkEatStatus(float dt);
    virtual bool getEnable() const { return _enable; }
    virtual void setEnable(bool enable) { _enable = enable; }
    virtual bool getCheckEnable() const { return _checkEnable; }
    // Switches the self-measurement every 2 s on or off (at once when the picture is on stage).
    virtual void setCheckEnable(bool enable);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool onTouchBegin(engine::Touch* touch, engine::Event* event);

    // Makes the darker copy of every food picture. Call once, after the last addSprite.
    void CloneSprite();

    // From frames of this many pixels on, the frame-sized pictures of the masks and the kept
    // pictures are made on a worker thread as the picture enters.
    static constexpr int kFramePicturesAheadFrom = 1024 * 1024;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // Draws each food picture from its kept clipped picture once its bites' masks are up to
    // date for this drawing (the very pixels of the clipping nodes), else as the nodes draw.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    struct Picture;
    class FramePictures;

    // Content the screen may replace before the first bite.
    std::string eatPath = "eat.png";            // the bite picture
    std::string particlePath = "biting.plist";  // the crumbs
    std::string eatSound = "eat.mp3";           // the bite sound

    // Gets the eaten share (0 = untouched) after each measurement but the first.
    std::function<void(float)> eatPercentageCallback;
    // Called when a bite starts on a food picture.
    std::function<void()> biteCallback;

    const std::vector<engine::Sprite*>& getSprites() const { return _sprites; }
    engine::Node* getBiteLayer() const { return _biteLayer; }
    engine::Node* getRimLayer() const { return _rimLayer; }
    engine::ClippingNode* getFrontClipping() const { return _frontClip; }
    engine::ClippingNode* getBackClipping() const { return _backClip; }
    uint64_t getFullCount() const { return _fullCount; }
    uint64_t getCurrentCount() const { return _currentCount; }

    // Food pictures drawn from a kept clipped picture the last time this was drawn.
    std::size_t getKeptPictureCount() const;

    // Counts the pixels of this picture that still show food (rendered off-screen now).
    uint64_t countFoodPixels();

private:
    // The drawing from the kept pictures; false (nothing drawn) when it cannot be used now.
    bool drawPictures(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld);
    void scheduleCheck();
    // A picture of the bite, or null (a missing picture is reported once).
    engine::Sprite* makeBitePicture() const;

    bool _enable = true;
    bool _checkEnable = true;
    engine::Node* _biteLayer = nullptr;                       // retained; stencil of the front clipping node
    engine::Node* _rimLayer = nullptr;                        // retained; stencil of the back clipping node
    std::vector<engine::Sprite*> _sprites;                    // each retained
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // retained
    uint64_t _fullCount = 0;
    uint64_t _currentCount = 0;
    engine::ClippingNode* _frontClip = nullptr;     // child, z-order 3
    engine::ClippingNode* _backClip = nullptr;      // child, z-order 2
    engine::RenderTexture* _canvas = nullptr;       // retained between measurements
    engine::RefPtr<engine::RenderTarget> _scratch;  // frame-sized, where the kept pictures are drawn
    std::shared_ptr<FramePictures> _framePictures;  // frame-sized pictures made ahead
    std::vector<Picture> _pictures;                 // the food pictures as last drawn, in drawing order
};
