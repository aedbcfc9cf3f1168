// Setup values of the constraints a skeleton file defines: inverse kinematics, transform copies,
// paths and (4.2) physics. Immutable once loaded; each posed skeleton keeps its own current values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ww {

// What every constraint has: its place in the update order and whether only some skins use it.
struct ConstraintBase {
    std::string name;
    int index = 0;  // position in its own kind's list
    int order = 0;  // the file's update order; lower first
    bool skinRequired = false;  // active only while the current skin lists it
};

struct IkConstraintData : ConstraintBase {
    std::vector<int> bones;  // one bone, or a parent and its direct child
    int target = 0;
    float mix = 1;  // 0..1
    float softness = 0;  // skeleton units before full reach at which the chain starts to ease (4.x)
    int bendDirection = 1;  // +1: the child turns counter-clockwise from the parent, -1 clockwise
    bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData : ConstraintBase {
    std::vector<int> bones;
    int target = 0;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    // Added to what is copied from the target; rotation and shear in degrees.
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false;  // add the target's values instead of moving toward them
    bool local = false;  // work on local values instead of world transforms
};

enum class PositionMode : uint8_t { Fixed, Percent };
enum class SpacingMode : uint8_t { Length, Fixed, Percent, Proportional };
enum class RotateMode : uint8_t { Tangent, Chain, ChainScale };

struct PathConstraintData : ConstraintBase {
    std::vector<int> bones;
    int targetSlot = 0;  // the slot whose path attachment the bones follow
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;  // degrees
    float position = 0;  // along the path: skeleton units (fixed) or a fraction of its length (percent)
    float spacing = 0;  // between bones, in the units of the spacing mode
    float mixRotate = 1, mixX = 1, mixY = 1;
};

struct PhysicsConstraintData : ConstraintBase {
    int bone = 0;
    // How much of the simulated motion reaches each property of the bone, 0..1.
    float x = 0, y = 0, rotate = 0, scaleX = 0, shearX = 0;
    float limit = 5000;  // skeleton units per second the bone's own motion may reach before it is clamped
    float step = 1.0f / 60;  // seconds per simulation step
    // Inertia: how much of the bone's own movement the mass keeps (0..1). Damping: the speed kept
    // every sixtieth of a second. Wind and gravity: in reference-scale units per second squared.
    float inertia = 0.5f, strength = 100, damping = 0.85f, massInverse = 1, wind = 0, gravity = 0, mix = 1;
    // Set: timelines keying the value for all physics constraints at once reach this one too.
    bool inertiaGlobal = false, strengthGlobal = false, dampingGlobal = false, massGlobal = false,
         windGlobal = false, gravityGlobal = false, mixGlobal = false;
};

// Kinds of constraint, in the order they are updated when two share an `order`.
enum class ConstraintKind : uint8_t { Ik, Transform, Path, Physics };

}  // namespace ww
