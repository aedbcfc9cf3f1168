// A picture shown in part, to display a value: a bar that grows from a midpoint or a clock-hand sweep.
// ProgressFromTo and ProgressTo run the value over time.
#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace ww {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;
    const char* typeName() const override { return "ProgressTimer"; }
    std::string dumpImage() const override;

    // The picture shown; its texture, texture rectangle, flips, tint and blend are used, its transform is not.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Shown share of the picture in percent; values outside 0..100 are stored as 0 or 100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // Bar: where the bar grows from, in fractions of the picture (0,0 bottom left).
    // Radial: the centre of the sweep.
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    // Bar: how much each axis follows the value (1 grows with it, 0 is always full).
    void setBarChangeRate(Vec2 r) { barChangeRate_ = r; }
    Vec2 getBarChangeRate() const { return barChangeRate_; }

    // Bar: the shown part of the picture in fractions of its size.
    Rect barFraction() const;
    // The outline shown, in fractions of the picture: a rectangle for a bar, a fan around the
    // midpoint for a sweep (first point the centre). Empty at 0 percent.
    std::vector<Vec2> shownOutline() const;

    void setOpacity(uint8_t o) override;
    void setColor(Color3B c) override;
    void draw(Renderer& r, const AffineTransform& world) override;

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

// Runs a progress display's value from one percentage to another.
class ProgressFromTo : public FiniteTimeAction {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), from_, to_); }
    float fromPercentage() const { return from_; }
    float toPercentage() const { return to_; }

private:
    float from_ = 0, to_ = 0;
};

// Runs a progress display's value from wherever it is to a percentage.
class ProgressTo : public FiniteTimeAction {
public:
    static ProgressTo* create(float duration, float toPercentage);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), to_); }

private:
    float from_ = 0, to_ = 0;
};

}  // namespace ww
