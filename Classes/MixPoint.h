// Stirring sparkles: while running, throws a ring of ten small pictures (batter specks or
// sparkles) around its centre at a fixed interval; each flies a little outward and fades.
#pragma once

#include <string>

#include "engine.h"

class MixPoint : public engine::Node {
public:
    static constexpr int kSpecks = 10;
    // Life of one speck: half the interval, kept within these bounds.
    static constexpr float kMinLife = 0.2f;
    static constexpr float kMaxLife = 0.5f;

    static MixPoint* create();
    bool init() override;

    void setPointPath(const std::string& path);
    const std::string& getPointPath() const { return _pointPath; }
    void setIsEllipse(bool ellipse) { _isEllipse = ellipse; }
    bool getIsEllipse() const { return _isEllipse; }
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    float getInterval() const { return _interval; }

    // Stores the interval and starts the burst timer unless it already runs.
    void run(float interval);
    // Stops the node's own actions and the timer; thrown specks finish on their own.
    void stop();
    bool isRunningBursts() const;
    // Throws one ring of specks.
    void crateFunc();
    // Life of the specks thrown now.
    float speckLife() const;

private:
    void tick(float dt);
    engine::Texture2D* pointTexture();

    std::string _pointPath;
    bool _isEllipse = false;
    float _elapsed = 0;
    float _radius = 150;
    float _interval = 0;
    engine::RefPtr<engine::Texture2D> _texture;
    bool _textureFailed = false;
};
