// The one gameplay scene: the frame shared by all five phases and the phases themselves.
#pragma once
#include "engine/scene/Layer.h"

class PlayArea : public ww::Layer {
public:
    // A new scene holding a new play area.
    static ww::Scene* scene();
    static PlayArea* create();
    bool init() override;
    const char* typeName() const override { return "PlayArea"; }
};
