#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace ww {

namespace {
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;
}  // namespace

float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }
float Bone::worldRotation() const { return std::atan2(c, a) * kRadDeg; }

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
    inherit = data->inherit;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones.resize(data_->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &data_->bones[i];
        bones[i].parent = data_->bones[i].parent;
    }
    slots.resize(data_->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &data_->slots[i];
        slots[i].bone = data_->slots[i].bone;
    }
    drawOrder.resize(slots.size());
    updateActiveBones();
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        drawOrder[i] = int(i);
        s.color = s.data->color;
        s.dark = s.data->dark;
        setAttachment(int(i), s.data->attachment);
    }
}

void Skeleton::updateWorldTransform() {
    for (auto& bone : bones) {
        float rx = (bone.rotation + bone.shearX) * kDegRad, ry = (bone.rotation + 90 + bone.shearY) * kDegRad;
        float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
        float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
        if (bone.parent < 0) {
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldXValue = bone.x * scaleX + x;
            bone.worldYValue = bone.y * scaleY + y;
            continue;
        }
        const Bone& p = bones[size_t(bone.parent)];
        float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
        bone.worldXValue = pa * bone.x + pb * bone.y + p.worldXValue;
        bone.worldYValue = pc * bone.x + pd * bone.y + p.worldYValue;
        switch (bone.inherit) {
        case Inherit::Normal:
            bone.a = pa * la + pb * lc;
            bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            continue;
        case Inherit::OnlyTranslation:
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            break;
        case Inherit::NoRotationOrReflection: {
            float sx = scaleX != 0 ? scaleX : 1, sy = scaleY != 0 ? scaleY : 1;
            float s = pa * pa + pc * pc, prx;
            if (s > 0.0001f) {
                pa /= sx;
                pc /= sy;
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s;
                pd = pa * s;
                prx = std::atan2(pc, pa) * kRadDeg;
            } else {
                pa = 0;
                pc = 0;
                prx = 90 - std::atan2(pd, pb) * kRadDeg;
            }
            float r1 = (bone.rotation + bone.shearX - prx) * kDegRad;
            float r2 = (bone.rotation + bone.shearY - prx + 90) * kDegRad;
            float qa = std::cos(r1) * bone.scaleX, qb = std::cos(r2) * bone.scaleY;
            float qc = std::sin(r1) * bone.scaleX, qd = std::sin(r2) * bone.scaleY;
            bone.a = pa * qa - pb * qc;
            bone.b = pa * qb - pb * qd;
            bone.c = pc * qa + pd * qc;
            bone.d = pc * qb + pd * qd;
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            float sx = scaleX != 0 ? scaleX : 1, sy = scaleY != 0 ? scaleY : 1;
            float r = bone.rotation * kDegRad, cs = std::cos(r), sn = std::sin(r);
            float za = (pa * cs + pb * sn) / sx;
            float zc = (pc * cs + pd * sn) / sy;
            float len = std::sqrt(za * za + zc * zc);
            if (len > 0.00001f) len = 1 / len;
            za *= len;
            zc *= len;
            len = std::sqrt(za * za + zc * zc);
            // The perpendicular axis flips with a mirrored parent unless reflection is dropped too.
            if (bone.inherit == Inherit::NoScale && (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0))) len = -len;
            float rz = std::atan2(zc, za) + kPi / 2;
            float zb = std::cos(rz) * len, zd = std::sin(rz) * len;
            float ra = std::cos(bone.shearX * kDegRad) * bone.scaleX;
            float rb = std::cos((90 + bone.shearY) * kDegRad) * bone.scaleY;
            float rc = std::sin(bone.shearX * kDegRad) * bone.scaleX;
            float rd = std::sin((90 + bone.shearY) * kDegRad) * bone.scaleY;
            bone.a = za * ra + zb * rc;
            bone.b = za * rb + zb * rd;
            bone.c = zc * ra + zd * rc;
            bone.d = zc * rb + zd * rd;
            break;
        }
        }
        bone.a *= scaleX;
        bone.b *= scaleX;
        bone.c *= scaleY;
        bone.d *= scaleY;
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones[size_t(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots[size_t(i)];
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& key) const {
    if (key.empty()) return nullptr;
    if (skin_)
        if (const Attachment* a = skin_->find(slot, key)) return a;
    return data_->defaultSkin ? data_->defaultSkin->find(slot, key) : nullptr;
}

void Skeleton::setAttachment(int slot, const std::string& key) {
    if (slot < 0 || size_t(slot) >= slots.size()) return;
    Slot& s = slots[size_t(slot)];
    s.attachment = getAttachment(slot, key);
    s.attachmentName = s.attachment ? key : std::string();
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* next = name.empty() ? nullptr : data_->findSkin(name);
    if (!name.empty() && !next) return false;
    if (next == skin_) return true;
    if (next) {
        if (skin_) {
            // Slots showing an attachment of the old skin switch to the new skin's one of the same key.
            for (size_t i = 0; i < slots.size(); ++i) {
                Slot& s = slots[i];
                if (!s.attachment || s.attachmentName.empty()) continue;
                if (skin_->find(int(i), s.attachmentName) == s.attachment)
                    if (const Attachment* a = next->find(int(i), s.attachmentName)) s.attachment = a;
            }
        } else {
            for (size_t i = 0; i < slots.size(); ++i) {
                const std::string& key = slots[i].data->attachment;
                if (key.empty()) continue;
                if (const Attachment* a = next->find(int(i), key)) {
                    slots[i].attachment = a;
                    slots[i].attachmentName = key;
                }
            }
        }
    }
    skin_ = next;
    updateActiveBones();
    return true;
}

void Skeleton::updateActiveBones() {
    for (auto& b : bones) b.active = !b.data->skinRequired;
    if (!skin_) return;
    for (int i : skin_->bones) {
        // A skin bone brings its parents along.
        for (int j = i; j >= 0 && size_t(j) < bones.size(); j = bones[size_t(j)].parent) bones[size_t(j)].active = true;
    }
}

}  // namespace ww
