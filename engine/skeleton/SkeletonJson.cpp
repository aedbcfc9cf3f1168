// Reads Spine skeleton JSON (3.7 skins-as-object, 3.8, 4.0-4.2) into SkeletonData. Every value is
// type- and range-checked, so a broken or hostile file ends in one log line naming the place.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace ww {

using json = nlohmann::json;

namespace {

struct LoadError {
    std::string msg;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LoadError{where.empty() ? what : where + ": " + what};
}

std::string q(const std::string& s) { return "\"" + s + "\""; }

const json& requireObject(const json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    return j;
}

const json* member(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
}

float num(const json& o, const char* key, float def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_number()) fail(where, q(key) + " is not a number");
    float f = float(v->get<double>());
    if (!std::isfinite(f)) fail(where, q(key) + " is out of range");
    return f;
}

float numValue(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number");
    float f = float(v.get<double>());
    if (!std::isfinite(f)) fail(where, "number out of range");
    return f;
}

int intValue(const json& v, int lo, int hi, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a whole number");
    double d = v.get<double>();
    if (!(d >= lo && d <= hi) || d != std::floor(d)) fail(where, "whole number out of range");
    return int(d);
}

int wholeNum(const json& o, const char* key, int def, int lo, int hi, const std::string& where) {
    const json* v = member(o, key);
    return v ? intValue(*v, lo, hi, where + ": " + q(key)) : def;
}

std::string str(const json& o, const char* key, const std::string& def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_string()) fail(where, q(key) + " is not a string");
    return v->get<std::string>();
}

bool boolean(const json& o, const char* key, bool def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_boolean()) fail(where, q(key) + " is not true or false");
    return v->get<bool>();
}

int hexByte(const std::string& s, size_t i, const std::string& where) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
        char c = s[k];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) fail(where, "colour " + q(s) + " is not hexadecimal");
        v = v * 16 + d;
    }
    return v;
}

// RRGGBBAA, or RRGGBB (alpha stays as given) when `withAlpha` is false.
Color4F color(const json& o, const char* key, Color4F def, bool withAlpha, const std::string& where) {
    std::string s = str(o, key, "", where);
    if (s.empty()) return def;
    if (s.size() != (withAlpha ? 8u : 6u) && s.size() != 8u) fail(where, q(key) + " is not a colour");
    Color4F c = def;
    c.r = float(hexByte(s, 0, where)) / 255.0f;
    c.g = float(hexByte(s, 2, where)) / 255.0f;
    c.b = float(hexByte(s, 4, where)) / 255.0f;
    if (s.size() == 8 && withAlpha) c.a = float(hexByte(s, 6, where)) / 255.0f;
    return c;
}

Inherit inheritMode(const std::string& s, const std::string& where) {
    if (s == "normal") return Inherit::Normal;
    if (s == "onlyTranslation") return Inherit::OnlyTranslation;
    if (s == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
    if (s == "noScale") return Inherit::NoScale;
    if (s == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
    fail(where, "unknown inherit mode " + q(s));
}

// The largest "time" anywhere below `j`, for the parts of an animation that are not played.
float maxTime(const json& j, int depth) {
    float m = 0;
    if (depth > 8) return m;
    if (j.is_object()) {
        auto it = j.find("time");
        if (it != j.end() && it->is_number()) {
            float t = float(it->get<double>());
            if (std::isfinite(t)) m = std::max(m, t);
        }
        for (const auto& [k, v] : j.items())
            if (v.is_structured()) m = std::max(m, maxTime(v, depth + 1));
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (v.is_structured()) m = std::max(m, maxTime(v, depth + 1));
    }
    return m;
}

}  // namespace

struct SkeletonJsonLoader {
    explicit SkeletonJsonLoader(SkeletonData& data) : d(data) {}
    SkeletonData& d;
    float scale = 1;
    bool v4 = false;
    bool v37 = false;

    struct PendingLink {
        Attachment* mesh;
        std::string skin, parent;
        int slot;
        std::string where;
    };
    std::vector<PendingLink> links;

    void load(const json& root) {
        requireObject(root, "top level");
        if (const json* sk = member(root, "skeleton")) {
            requireObject(*sk, "skeleton");
            d.version = str(*sk, "spine", "", "skeleton");
        }
        int major = 3, minor = 8;
        if (!d.version.empty() && std::sscanf(d.version.c_str(), "%d.%d", &major, &minor) < 1) major = 3;
        v4 = major >= 4;
        v37 = major < 3 || (major == 3 && minor < 8);
        readBones(root);
        readSlots(root);
        readSkins(root);
        resolveLinks();
        readAnimations(root);
    }

    void readBones(const json& root) {
        const json* arr = member(root, "bones");
        if (!arr) return;
        if (!arr->is_array()) fail("bones", "expected an array");
        for (const auto& b : *arr) {
            std::string where = "bone " + std::to_string(d.bones.size());
            requireObject(b, where);
            BoneData bd;
            bd.name = str(b, "name", "", where);
            if (bd.name.empty()) fail(where, "has no name");
            where = "bone " + q(bd.name);
            if (d.boneIndex_.count(bd.name)) fail(where, "defined twice");
            bd.index = int(d.bones.size());
            std::string parent = str(b, "parent", "", where);
            if (!parent.empty()) {
                bd.parent = d.findBone(parent);
                if (bd.parent < 0) fail(where, "parent " + q(parent) + " is not defined before it");
            }
            bd.length = num(b, "length", 0, where) * scale;
            bd.x = num(b, "x", 0, where) * scale;
            bd.y = num(b, "y", 0, where) * scale;
            bd.rotation = num(b, "rotation", 0, where);
            bd.scaleX = num(b, "scaleX", 1, where);
            bd.scaleY = num(b, "scaleY", 1, where);
            bd.shearX = num(b, "shearX", 0, where);
            bd.shearY = num(b, "shearY", 0, where);
            std::string mode = str(b, "inherit", str(b, "transform", "normal", where), where);
            bd.inherit = inheritMode(mode, where);
            bd.skinRequired = boolean(b, "skin", false, where);
            d.boneIndex_[bd.name] = bd.index;
            d.bones.push_back(std::move(bd));
        }
    }

    void readSlots(const json& root) {
        const json* arr = member(root, "slots");
        if (!arr) return;
        if (!arr->is_array()) fail("slots", "expected an array");
        for (const auto& s : *arr) {
            std::string where = "slot " + std::to_string(d.slots.size());
            requireObject(s, where);
            SlotData sd;
            sd.name = str(s, "name", "", where);
            if (sd.name.empty()) fail(where, "has no name");
            where = "slot " + q(sd.name);
            if (d.slotIndex_.count(sd.name)) fail(where, "defined twice");
            sd.index = int(d.slots.size());
            std::string bone = str(s, "bone", "", where);
            sd.bone = d.findBone(bone);
            if (sd.bone < 0) fail(where, "bone " + q(bone) + " is not defined");
            sd.color = color(s, "color", Color4F{}, true, where);
            if (member(s, "dark")) {
                sd.hasDark = true;
                sd.dark = color(s, "dark", Color4F{0, 0, 0, 1}, false, where);
            }
            sd.attachment = str(s, "attachment", "", where);
            std::string blend = str(s, "blend", "normal", where);
            if (blend == "normal") sd.blend = SlotBlend::Normal;
            else if (blend == "additive") sd.blend = SlotBlend::Additive;
            else if (blend == "multiply") sd.blend = SlotBlend::Multiply;
            else if (blend == "screen") sd.blend = SlotBlend::Screen;
            else fail(where, "unknown blend mode " + q(blend));
            d.slotIndex_[sd.name] = sd.index;
            d.slots.push_back(std::move(sd));
        }
    }

    void readSkins(const json& root) {
        const json* skins = member(root, "skins");
        if (!skins) return;
        if (skins->is_array()) {
            for (const auto& s : *skins) {
                std::string where = "skin " + std::to_string(d.skins.size());
                requireObject(s, where);
                std::string name = str(s, "name", "", where);
                if (name.empty()) fail(where, "has no name");
                where = "skin " + q(name);
                auto skin = newSkin(name, where);
                if (const json* bones = member(s, "bones")) {
                    if (!bones->is_array()) fail(where, "\"bones\" is not an array");
                    for (const auto& b : *bones) {
                        if (!b.is_string()) fail(where, "a bone name is not a string");
                        int bi = d.findBone(b.get<std::string>());
                        if (bi < 0) fail(where, "bone " + q(b.get<std::string>()) + " is not defined");
                        skin->bones.push_back(bi);
                    }
                }
                if (const json* atts = member(s, "attachments")) readSkinAttachments(*skin, *atts, where);
            }
        } else if (skins->is_object()) {
            for (const auto& [name, atts] : skins->items()) {
                std::string where = "skin " + q(name);
                auto skin = newSkin(name, where);
                readSkinAttachments(*skin, atts, where);
            }
        } else {
            fail("skins", "expected an array or an object");
        }
        d.defaultSkin = d.findSkin("default");
    }

    Skin* newSkin(const std::string& name, const std::string& where) {
        if (d.findSkin(name)) fail(where, "defined twice");
        auto skin = std::make_unique<Skin>();
        skin->name = name;
        skin->attachments.resize(d.slots.size());
        d.skins.push_back(std::move(skin));
        return d.skins.back().get();
    }

    void readSkinAttachments(Skin& skin, const json& atts, const std::string& where) {
        requireObject(atts, where + ": attachments");
        for (const auto& [slotName, entries] : atts.items()) {
            int slot = d.findSlot(slotName);
            std::string w = where + ": slot " + q(slotName);
            if (slot < 0) fail(w, "is not defined");
            requireObject(entries, w);
            for (const auto& [key, a] : entries.items()) {
                std::string aw = w + ": attachment " + q(key);
                requireObject(a, aw);
                auto att = readAttachment(a, key, slot, skin.name, aw);
                if (att) skin.attachments[size_t(slot)][key] = std::move(att);
            }
        }
    }

    std::string regionName(const json& a, const std::string& path, const std::string& where) {
        const json* seq = member(a, "sequence");
        if (!seq) return path;
        requireObject(*seq, where + ": sequence");
        int start = wholeNum(*seq, "start", 1, 0, 1 << 20, where);
        int digits = wholeNum(*seq, "digits", 0, 0, 9, where);
        int setup = wholeNum(*seq, "setup", 0, 0, 1 << 20, where);
        std::string n = std::to_string(std::clamp(start + setup, 0, 1 << 24));
        while (int(n.size()) < digits) n = "0" + n;
        return path + n;
    }

    const AtlasRegion* findRegion(const std::string& path, const std::string& where) {
        const AtlasRegion* r = d.atlas ? d.atlas->findRegion(path) : nullptr;
        if (!r)
            logWarning("[skeleton] skeleton \"%s\": %s: picture \"%s\" is not in the atlas; it is not drawn", d.name.c_str(),
                where.c_str(), path.c_str());
        return r;
    }

    std::unique_ptr<Attachment> readAttachment(const json& a, const std::string& key, int slot,
                                               const std::string& skinName, const std::string& where) {
        std::string type = str(a, "type", "region", where);
        auto att = std::make_unique<Attachment>();
        att->name = str(a, "name", key, where);
        att->path = str(a, "path", att->name, where);
        att->color = color(a, "color", Color4F{}, true, where);
        if (type == "region") {
            att->type = Attachment::Type::Region;
            float x = num(a, "x", 0, where) * scale, y = num(a, "y", 0, where) * scale;
            float rot = num(a, "rotation", 0, where);
            float sx = num(a, "scaleX", 1, where), sy = num(a, "scaleY", 1, where);
            float w = num(a, "width", 32, where) * scale, h = num(a, "height", 32, where) * scale;
            if (const AtlasRegion* r = findRegion(regionName(a, att->path, where), where)) setRegion(*att, *r, x, y, rot, sx, sy, w, h);
            return att;
        }
        if (type == "mesh" || type == "linkedmesh") {
            att->type = Attachment::Type::Mesh;
            if (type == "mesh") readMesh(*att, a, where);
            const AtlasRegion* region = findRegion(regionName(a, att->path, where), where);
            if (type == "linkedmesh") {
                std::string parent = str(a, "parent", "", where);
                if (parent.empty()) fail(where, "linked mesh has no parent");
                links.push_back({att.get(), str(a, "skin", "default", where), parent, slot, where});
                if (region) att->page = region->page;
                // The geometry comes from the parent once every skin is read; keep the region for its UVs.
                regionOf_[att.get()] = region;
                return att;
            }
            if (region) mapMeshUVs(*att, *region);
            return att;
        }
        if (type == "boundingbox" || type == "path" || type == "point" || type == "clipping") return nullptr;
        (void)skinName;
        fail(where, "unknown attachment type " + q(type));
    }

    std::unordered_map<const Attachment*, const AtlasRegion*> regionOf_;
    std::unordered_map<const Attachment*, std::vector<float>> regionUVs_;

    void setRegion(Attachment& att, const AtlasRegion& r, float x, float y, float rot, float sx, float sy, float w,
                   float h) {
        att.page = r.page;
        float W = float(r.originalWidth), H = float(r.originalHeight);
        float rsx = W > 0 ? w / W * sx : 0, rsy = H > 0 ? h / H * sy : 0;
        float x1 = -w / 2 * sx + r.offsetX * rsx, y1 = -h / 2 * sy + r.offsetY * rsy;
        float x2 = x1 + float(r.width) * rsx, y2 = y1 + float(r.height) * rsy;
        float rad = rot * kPi / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
        for (int i = 0; i < 4; ++i) {
            float px = corners[i * 2], py = corners[i * 2 + 1];
            att.offset[i * 2] = px * cs - py * sn + x;
            att.offset[i * 2 + 1] = px * sn + py * cs + y;
        }
        float u = r.u, v = r.v, u2 = r.u2, v2 = r.v2;
        const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
        const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy_n(r.degrees == 90 ? turned : plain, 8, att.uvs);
    }

    void readMesh(Attachment& att, const json& a, const std::string& where) {
        const json* uvs = member(a, "uvs");
        const json* tris = member(a, "triangles");
        const json* verts = member(a, "vertices");
        if (!uvs || !uvs->is_array() || !tris || !tris->is_array() || !verts || !verts->is_array())
            fail(where, "mesh needs \"uvs\", \"triangles\" and \"vertices\" arrays");
        if (uvs->size() % 2 || uvs->empty()) fail(where, "\"uvs\" must hold u,v pairs");
        if (uvs->size() / 2 > 65535) fail(where, "mesh has too many vertices");
        att.vertexCount = int(uvs->size() / 2);
        att.meshUVs.reserve(uvs->size());
        for (const auto& v : *uvs) att.meshUVs.push_back(numValue(v, where + ": uvs"));
        regionUVs_[&att] = att.meshUVs;
        if (tris->size() % 3) fail(where, "\"triangles\" must hold index triples");
        for (const auto& t : *tris) att.triangles.push_back(uint16_t(intValue(t, 0, att.vertexCount - 1, where + ": triangles")));
        att.hullLength = wholeNum(a, "hull", 0, 0, att.vertexCount, where);
        if (verts->size() == uvs->size()) {
            for (const auto& v : *verts) att.vertices.push_back(numValue(v, where + ": vertices") * scale);
            return;
        }
        size_t i = 0, n = verts->size();
        int bones = int(d.bones.size());
        for (int vi = 0; vi < att.vertexCount; ++vi) {
            if (i >= n) fail(where, "weighted vertices end early");
            int count = intValue((*verts)[i++], 0, bones, where + ": vertices");
            if (n - i < size_t(count) * 4) fail(where, "weighted vertices end early");
            att.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                att.bones.push_back(intValue((*verts)[i++], 0, bones - 1, where + ": vertex bone"));
                att.vertices.push_back(numValue((*verts)[i++], where + ": vertices") * scale);
                att.vertices.push_back(numValue((*verts)[i++], where + ": vertices") * scale);
                att.vertices.push_back(numValue((*verts)[i++], where + ": vertices"));
            }
        }
        if (i != n) fail(where, "\"vertices\" has more numbers than the uvs call for");
    }

    // Mesh UVs are relative to the original picture; map them to the packed rectangle on the page.
    void mapMeshUVs(Attachment& att, const AtlasRegion& r) {
        att.page = r.page;
        const std::vector<float>& src = regionUVs_[&att];
        att.meshUVs.resize(src.size());
        float W = float(r.originalWidth), H = float(r.originalHeight);
        float w = r.width > 0 ? float(r.width) : 1, h = r.height > 0 ? float(r.height) : 1;
        for (size_t i = 0; i + 1 < src.size(); i += 2) {
            float px = (src[i] * W - r.offsetX) / w;
            float py = (src[i + 1] * H - (H - float(r.height) - r.offsetY)) / h;
            if (r.degrees == 90) {
                att.meshUVs[i] = r.u + py * (r.u2 - r.u);
                att.meshUVs[i + 1] = r.v2 - px * (r.v2 - r.v);
            } else {
                att.meshUVs[i] = r.u + px * (r.u2 - r.u);
                att.meshUVs[i + 1] = r.v + py * (r.v2 - r.v);
            }
        }
    }

    void resolveLinks() {
        for (auto& l : links) {
            const Skin* skin = d.findSkin(l.skin);
            if (!skin) fail(l.where, "linked mesh skin " + q(l.skin) + " is not defined");
            const Attachment* parent = skin->find(l.slot, l.parent);
            if (!parent || parent->type != Attachment::Type::Mesh || parent->vertexCount == 0)
                fail(l.where, "linked mesh parent " + q(l.parent) + " is not a mesh of that slot");
            Attachment& m = *l.mesh;
            m.bones = parent->bones;
            m.vertices = parent->vertices;
            m.triangles = parent->triangles;
            m.vertexCount = parent->vertexCount;
            m.hullLength = parent->hullLength;
            regionUVs_[&m] = regionUVs_[parent];
            m.meshUVs = regionUVs_[&m];
            if (const AtlasRegion* r = regionOf_[&m]) mapMeshUVs(m, *r);
            else m.page = -1;
        }
    }

    // --- animations -------------------------------------------------------------------------

    struct Key {
        float time;
        float v[7];
        const json* obj;
    };

    // Reads an array of keys; `values` fills each key's channel values.
    template <class Fn>
    std::vector<Key> readKeys(const json& arr, const std::string& where, Fn values) {
        if (!arr.is_array()) fail(where, "expected an array of keys");
        std::vector<Key> keys;
        keys.reserve(arr.size());
        for (size_t i = 0; i < arr.size(); ++i) {
            std::string kw = where + " key " + std::to_string(i);
            const json& k = requireObject(arr[i], kw);
            Key key{num(k, "time", 0, kw), {0, 0, 0, 0, 0, 0, 0}, &k};
            values(k, key.v, kw);
            keys.push_back(key);
        }
        // Exports are in time order; a hand-edited file might not be.
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        return keys;
    }

    // Builds the curves of `keys`, scaling absolute bezier values of a 4.x file by `valueScale`.
    Curves buildCurves(std::vector<Key>& keys, int channels, float valueScale, bool wrapRotation,
                       const std::string& where) {
        Curves c;
        c.channels = channels;
        size_t n = keys.size();
        c.times.resize(n);
        c.values.resize(n * size_t(channels));
        c.kinds.assign(n, Curves::Linear);
        for (size_t i = 0; i < n; ++i) {
            c.times[i] = keys[i].time;
            for (int ch = 0; ch < channels; ++ch) c.values[i * size_t(channels) + size_t(ch)] = keys[i].v[ch];
        }
        if (wrapRotation && n > 1) {
            // Keys before 4.0 always turn the short way: unwrap them, and keep the whole turns aside
            // so the posed angle at a key is the key's own value.
            c.shift.assign(n, 0);
            for (size_t i = 1; i < n; ++i) {
                float raw = c.values[i];
                float diff = raw - (c.values[i - 1] + c.shift[i - 1]);
                diff -= 360.0f * std::round(diff / 360.0f);
                float unwrapped = c.values[i - 1] + diff;
                c.shift[i] = raw - unwrapped;
                c.values[i] = unwrapped;
            }
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            const json* cv = member(*keys[i].obj, "curve");
            if (!cv) continue;
            std::string kw = where + " key " + std::to_string(i);
            if (cv->is_string()) {
                std::string s = cv->get<std::string>();
                if (s == "stepped") c.kinds[i] = Curves::Stepped;
                else if (s != "linear") fail(kw, "unknown curve " + q(s));
                continue;
            }
            float t0 = c.times[i], t1 = c.times[i + 1];
            auto setBezier = [&](int ch, float cx1, float cy1, float cx2, float cy2) {
                if (c.bezier.empty()) c.bezier.assign(n * size_t(channels) * 4, 0);
                float* h = &c.bezier[(i * size_t(channels) + size_t(ch)) * 4];
                h[0] = std::clamp(cx1, t0, t1);
                h[1] = cy1;
                h[2] = std::clamp(cx2, t0, t1);
                h[3] = cy2;
            };
            auto normalised = [&](float c1, float c2, float c3, float c4) {
                c.kinds[i] = Curves::Bezier;
                for (int ch = 0; ch < channels; ++ch) {
                    float v0 = c.values[i * size_t(channels) + size_t(ch)];
                    float dv = c.values[(i + 1) * size_t(channels) + size_t(ch)] - v0;
                    setBezier(ch, t0 + c1 * (t1 - t0), v0 + c2 * dv, t0 + c3 * (t1 - t0), v0 + c4 * dv);
                }
            };
            if (cv->is_number()) {
                const json& k = *keys[i].obj;
                normalised(numValue(*cv, kw + ": curve"), num(k, "c2", 0, kw), num(k, "c3", 1, kw), num(k, "c4", 1, kw));
            } else if (cv->is_array()) {
                if (!v4) {
                    if (cv->size() != 4) fail(kw, "curve needs four numbers");
                    normalised(numValue((*cv)[0], kw), numValue((*cv)[1], kw), numValue((*cv)[2], kw),
                               numValue((*cv)[3], kw));
                    continue;
                }
                if (cv->size() < size_t(channels) * 4) fail(kw, "curve needs four numbers per channel");
                c.kinds[i] = Curves::Bezier;
                for (int ch = 0; ch < channels; ++ch) {
                    const json& a = *cv;
                    size_t b = size_t(ch) * 4;
                    float sh = c.shift.empty() ? 0 : c.shift[i];
                    setBezier(ch, numValue(a[b], kw), numValue(a[b + 1], kw) * valueScale - sh, numValue(a[b + 2], kw),
                              numValue(a[b + 3], kw) * valueScale - sh);
                }
            } else {
                fail(kw, "curve is neither a name, a number nor an array");
            }
        }
        return c;
    }

    void addBoneTimeline(Animation& anim, int bone, std::vector<Key> keys, int channels, BoneProperty p0,
                         BoneProperty p1, float valueScale, bool wrap, const std::string& where) {
        if (keys.empty()) return;
        auto t = std::make_unique<BoneTimeline>();
        t->bone = bone;
        t->props[0] = p0;
        t->props[1] = p1;
        t->curves = buildCurves(keys, channels, valueScale, wrap, where);
        anim.timelines.push_back(std::move(t));
    }

    void readBoneTimelines(Animation& anim, const json& bones, const std::string& where) {
        requireObject(bones, where + ": bones");
        for (const auto& [boneName, tls] : bones.items()) {
            std::string bw = where + ": bone " + q(boneName);
            int bone = d.findBone(boneName);
            if (bone < 0) fail(bw, "is not defined");
            requireObject(tls, bw);
            for (const auto& item : tls.items()) {
                // Named references rather than structured bindings: lambdas below capture them.
                const std::string& name = item.key();
                const json& arr = item.value();
                std::string tw = bw + ": " + name;
                using P = BoneProperty;
                auto pair = [&](const char* a, const char* b, float def, float s) {
                    return readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                        v[0] = num(k, a, def, kw) * s;
                        v[1] = num(k, b, def, kw) * s;
                    });
                };
                auto single = [&](float def, float s) {
                    return readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                        v[0] = num(k, "value", def, kw) * s;
                    });
                };
                if (name == "rotate") {
                    auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                        v[0] = v4 ? num(k, "value", num(k, "angle", 0, kw), kw) : num(k, "angle", num(k, "value", 0, kw), kw);
                    });
                    addBoneTimeline(anim, bone, std::move(keys), 1, P::Rotate, P::Rotate, 1, !v4, tw);
                } else if (name == "translate") {
                    addBoneTimeline(anim, bone, pair("x", "y", 0, scale), 2, P::X, P::Y, scale, false, tw);
                } else if (name == "scale") {
                    addBoneTimeline(anim, bone, pair("x", "y", 1, 1), 2, P::ScaleX, P::ScaleY, 1, false, tw);
                } else if (name == "shear") {
                    addBoneTimeline(anim, bone, pair("x", "y", 0, 1), 2, P::ShearX, P::ShearY, 1, false, tw);
                } else if (name == "translatex") {
                    addBoneTimeline(anim, bone, single(0, scale), 1, P::X, P::X, scale, false, tw);
                } else if (name == "translatey") {
                    addBoneTimeline(anim, bone, single(0, scale), 1, P::Y, P::Y, scale, false, tw);
                } else if (name == "scalex") {
                    addBoneTimeline(anim, bone, single(1, 1), 1, P::ScaleX, P::ScaleX, 1, false, tw);
                } else if (name == "scaley") {
                    addBoneTimeline(anim, bone, single(1, 1), 1, P::ScaleY, P::ScaleY, 1, false, tw);
                } else if (name == "shearx") {
                    addBoneTimeline(anim, bone, single(0, 1), 1, P::ShearX, P::ShearX, 1, false, tw);
                } else if (name == "sheary") {
                    addBoneTimeline(anim, bone, single(0, 1), 1, P::ShearY, P::ShearY, 1, false, tw);
                } else {
                    // Inherit-mode keys and anything newer: not played, but they count for the duration.
                    anim.duration = std::max(anim.duration, maxTime(arr, 0));
                }
            }
        }
    }

    void addColorTimeline(Animation& anim, int slot, const json& arr, std::initializer_list<uint8_t> comps,
                          const std::string& tw, const char* lightKey, const char* darkKey, bool alphaValue) {
        int channels = int(comps.size());
        bool lightAlpha = std::find(comps.begin(), comps.end(), uint8_t(3)) != comps.end() && !alphaValue;
        auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
            int ch = 0;
            if (alphaValue) {
                v[ch++] = num(k, "value", 1, kw);
                return;
            }
            Color4F light = color(k, lightKey, Color4F{}, lightAlpha, kw);
            for (uint8_t c : comps) {
                if (c > 3) break;
                v[ch++] = c == 0 ? light.r : c == 1 ? light.g : c == 2 ? light.b : light.a;
            }
            if (darkKey) {
                Color4F dark = color(k, darkKey, Color4F{0, 0, 0, 1}, false, kw);
                v[ch++] = dark.r;
                v[ch++] = dark.g;
                v[ch++] = dark.b;
            }
        });
        if (keys.empty()) return;
        auto t = std::make_unique<SlotColorTimeline>();
        t->slot = slot;
        int i = 0;
        for (uint8_t c : comps) t->components[i++] = c;
        t->curves = buildCurves(keys, channels, 1, false, tw);
        anim.timelines.push_back(std::move(t));
    }

    void readSlotTimelines(Animation& anim, const json& slots, const std::string& where) {
        requireObject(slots, where + ": slots");
        for (const auto& [slotName, tls] : slots.items()) {
            std::string sw = where + ": slot " + q(slotName);
            int slot = d.findSlot(slotName);
            if (slot < 0) fail(sw, "is not defined");
            requireObject(tls, sw);
            for (const auto& [name, arr] : tls.items()) {
                std::string tw = sw + ": " + name;
                if (name == "attachment") {
                    if (!arr.is_array()) fail(tw, "expected an array of keys");
                    auto t = std::make_unique<AttachmentTimeline>();
                    t->slot = slot;
                    std::vector<std::pair<float, std::string>> keys;
                    for (size_t i = 0; i < arr.size(); ++i) {
                        std::string kw = tw + " key " + std::to_string(i);
                        const json& k = requireObject(arr[i], kw);
                        keys.emplace_back(num(k, "time", 0, kw), str(k, "name", "", kw));
                    }
                    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
                    for (auto& [time, n] : keys) {
                        t->times.push_back(time);
                        t->names.push_back(n);
                    }
                    if (!t->times.empty()) anim.timelines.push_back(std::move(t));
                } else if (name == "color" || name == "rgba") {
                    addColorTimeline(anim, slot, arr, {0, 1, 2, 3}, tw, "color", nullptr, false);
                } else if (name == "rgb") {
                    addColorTimeline(anim, slot, arr, {0, 1, 2}, tw, "color", nullptr, false);
                } else if (name == "alpha") {
                    addColorTimeline(anim, slot, arr, {3}, tw, "value", nullptr, true);
                } else if (name == "twoColor" || name == "rgba2") {
                    addColorTimeline(anim, slot, arr, {0, 1, 2, 3, 4, 5, 6}, tw, "light", "dark", false);
                } else if (name == "rgb2") {
                    addColorTimeline(anim, slot, arr, {0, 1, 2, 4, 5, 6}, tw, "light", "dark", false);
                } else {
                    anim.duration = std::max(anim.duration, maxTime(arr, 0));
                }
            }
        }
    }

    void readDrawOrder(Animation& anim, const json& arr, const std::string& where) {
        if (!arr.is_array()) fail(where, "expected an array of keys");
        auto t = std::make_unique<DrawOrderTimeline>();
        std::vector<std::pair<float, std::vector<int>>> keys;
        int n = int(d.slots.size());
        for (size_t i = 0; i < arr.size(); ++i) {
            std::string kw = where + " key " + std::to_string(i);
            const json& k = requireObject(arr[i], kw);
            float time = num(k, "time", 0, kw);
            std::vector<int> order;
            if (const json* offs = member(k, "offsets")) {
                if (!offs->is_array()) fail(kw, "\"offsets\" is not an array");
                order.assign(size_t(n), -1);
                std::vector<int> unchanged;
                int original = 0;
                for (const auto& o : *offs) {
                    requireObject(o, kw);
                    std::string slotName = str(o, "slot", "", kw);
                    int slot = d.findSlot(slotName);
                    if (slot < 0) fail(kw, "slot " + q(slotName) + " is not defined");
                    if (slot < original) fail(kw, "offsets are not in slot order");
                    while (original != slot) unchanged.push_back(original++);
                    int target = original + wholeNum(o, "offset", 0, -n, n, kw);
                    if (target < 0 || target >= n || order[size_t(target)] != -1)
                        fail(kw, "offset of slot " + q(slotName) + " is out of range");
                    order[size_t(target)] = original++;
                }
                while (original < n) unchanged.push_back(original++);
                for (int i2 = n - 1; i2 >= 0; --i2)
                    if (order[size_t(i2)] == -1) {
                        order[size_t(i2)] = unchanged.back();
                        unchanged.pop_back();
                    }
            }
            keys.emplace_back(time, std::move(order));
        }
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [time, order] : keys) {
            t->times.push_back(time);
            t->orders.push_back(std::move(order));
        }
        if (!t->times.empty()) anim.timelines.push_back(std::move(t));
    }

    void readAnimations(const json& root) {
        const json* anims = member(root, "animations");
        if (!anims) return;
        requireObject(*anims, "animations");
        for (const auto& [name, a] : anims->items()) {
            std::string where = "animation " + q(name);
            requireObject(a, where);
            auto anim = std::make_unique<Animation>();
            anim->name = name;
            for (const auto& [part, v] : a.items()) {
                if (part == "bones") readBoneTimelines(*anim, v, where);
                else if (part == "slots") readSlotTimelines(*anim, v, where);
                else if (part == "drawOrder" || part == "draworder") readDrawOrder(*anim, v, where + ": draw order");
                // Events, deforms, constraints and physics are not played; their keys still count.
                else anim->duration = std::max(anim->duration, maxTime(v, 0));
            }
            for (const auto& t : anim->timelines) anim->duration = std::max(anim->duration, t->lastTime());
            d.animationIndex_[name] = int(d.animations.size());
            d.animations.push_back(std::move(anim));
        }
    }
};

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& jsonText, std::shared_ptr<Atlas> atlas,
                                                  float scale, const std::string& jsonName) {
    auto data = std::make_shared<SkeletonData>();
    data->name = jsonName;
    data->atlas = std::move(atlas);
    if (!std::isfinite(scale)) {
        logWarning("[skeleton] cannot load \"%s\": the scale is not a number", jsonName.c_str());
        return nullptr;
    }
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        logWarning("[skeleton] bad skeleton \"%s\": JSON syntax error at byte %zu", jsonName.c_str(), size_t(e.byte));
        return nullptr;
    } catch (const std::exception& e) {
        logWarning("[skeleton] bad skeleton \"%s\": %s", jsonName.c_str(), e.what());
        return nullptr;
    }
    try {
        SkeletonJsonLoader loader(*data);
        loader.scale = scale;
        loader.load(root);
    } catch (const LoadError& e) {
        logWarning("[skeleton] bad skeleton \"%s\": %s", jsonName.c_str(), e.msg.c_str());
        return nullptr;
    } catch (const std::exception& e) {
        logWarning("[skeleton] bad skeleton \"%s\": %s", jsonName.c_str(), e.what());
        return nullptr;
    }
    return data;
}

}  // namespace ww
