// What a player sees, measured on the pictures' visible pixels where the scenes put them: round
// buttons that read round, a main screen in the tablet's proportions on the wide class, a selection
// that is sky wherever its clouds drift, language names of one size with the current one marked, a
// wish bubble that stays on screen, lamps and hats whole and apart, the kiss on the cheek, the worn
// hat and glasses on the reward puppy, the puppies bowing over the plate, corner buttons clear of
// each other, the grown-ups' words inside their panel, the worn hat and glasses on screen and out
// from under the meter and the bubble wherever fingers take them, the wardrobe's items in the middle
// of their panel, and the bubble over the CD chooser.
#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/CharacterSelection.h"
#include "Classes/CompleteScreen.h"
#include "Classes/LanguageSelection.h"
#include "Classes/ParticleSetup.h"
#include "Classes/MainScreen.h"
#include "Classes/SettingPanel.h"
#include "Classes/SplashScreen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/MenuItem.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "host/DesktopHost.h"
#include "tests/game/MenuFixture.h"
#include "tests/game/play_area_dressup_fixture.h"
#include "tests/game/play_area_fixture.h"
#include "tests/support/needs_assets.h"

using namespace ww;

namespace {

const Size kTablet{1024, 768}, kWide{1136, 640};

// Box of a texture's visible pixels (alpha above a quarter) in its own pixels, y up; empty if none.
Rect inkOfTexture(Texture* t, Rect part) {
    const std::vector<uint8_t>& px = t->pixels();
    const int w = t->width();
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = int(part.minY()); y < int(part.maxY()); ++y)
        for (int x = int(part.minX()); x < int(part.maxX()); ++x)
            if (px[size_t(y * w + x) * 4 + 3] > 64) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    if (x1 < 0) return Rect();
    // Texture rows run top to bottom, node content bottom to top.
    return Rect(float(x0) - part.minX(), part.maxY() - float(y1), float(x1 - x0), float(y1 - y0));
}

// The visible part of a sprite on screen, in design units of the window.
Rect inkOnScreen(const Sprite* s) {
    Rect ink = inkOfTexture(s->getTexture(), s->getTextureRect());
    if (s->isFlipX()) ink.origin.x = s->getContentSize().width - ink.maxX();
    AffineTransform t = s->nodeToWorldTransform();
    Vec2 c[4] = {t.apply({ink.minX(), ink.minY()}), t.apply({ink.maxX(), ink.minY()}),
                 t.apply({ink.minX(), ink.maxY()}), t.apply({ink.maxX(), ink.maxY()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Width over height as the screen's pixels show it (exact fit stretches the design on wide frames).
float aspectOnScreen(Rect r, Size frame) {
    return (r.size.width * frame.width / 1024) / (r.size.height * frame.height / 768);
}

bool inside(Rect inner, Rect outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

std::string str(Rect r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") - (" + std::to_string(r.maxX()) +
           ", " + std::to_string(r.maxY()) + ")";
}

const Rect kWindow(0, 0, 1024, 768);

struct MenuArt : menutest::MenuTest {
    void SetUp() override {
        WW_NEEDS_ASSETS();
        MenuTest::SetUp();
    }
};

struct PlayArt : playtest::PlayAreaTest {
    void SetUp() override {
        WW_NEEDS_ASSETS();
    }
};

TEST_F(MenuArt, RoundButtonsReadRoundWhereverTheyAreSqueezed) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        h->runScene(MainScreen::scene());
        h->step();
        MainScreen* m = running<MainScreen>();
        for (const Sprite* b : {m->getSoundButton(), m->getLanguageButton()})
            EXPECT_NEAR(aspectOnScreen(inkOnScreen(b), frame), 1.0f, 0.08f) << "main screen";
        h->runScene(CharacterSelection::scene());
        h->step();
        CharacterSelection* c = running<CharacterSelection>();
        for (const Sprite* b : {c->getHomeButton(), c->getLanguageButton()})
            EXPECT_NEAR(aspectOnScreen(inkOnScreen(b), frame), 1.0f, 0.08f) << "selection";
    }
}

// Width over height of a node's own units as the screen shows them (for skeletons, whose pictures
// have no single box to measure).
float nodeAspectOnScreen(const Node* n, Size frame) {
    AffineTransform t = n->nodeToWorldTransform();
    return aspectOnScreen(Rect(0, 0, std::hypot(t.a, t.b), std::hypot(t.c, t.d)), frame);
}

TEST_F(MenuArt, TheMainScreenStageKeepsTheTabletsProportionsOnTheWideClass) {
    struct Look {
        std::string name;
        float aspect;
    };
    std::vector<Look> looks[2];
    const Size frames[2] = {kTablet, kWide};
    for (int i = 0; i < 2; ++i) {
        start(frames[i]);
        h->runScene(MainScreen::scene());
        h->step();
        MainScreen* m = running<MainScreen>();
        // The play button at the resting look its attention reset gives it.
        m->playEffect(0);
        m->getPlayButton()->stopAllActions();
        const std::pair<const char*, const Sprite*> sprites[] = {
            {"play", m->getPlayButton()},  {"camera", m->getCamera()},     {"cap 1", m->getCap(1)},
            {"cap 2", m->getCap(2)},       {"goggles", m->getGoggles()},   {"lamp", m->getLight(1)},
            {"title", m->getTitle()},      {"sound", m->getSoundButton()}, {"globe", m->getLanguageButton()}};
        for (auto& [name, s] : sprites) looks[i].push_back({name, aspectOnScreen(inkOnScreen(s), frames[i])});
        // The shadows are too faint for an ink box.
        looks[i].push_back({"shadow", nodeAspectOnScreen(m->getShadow(1), frames[i])});
        looks[i].push_back({"puppy 1", nodeAspectOnScreen(m->getPuppy1(), frames[i])});
        looks[i].push_back({"puppy 2", nodeAspectOnScreen(m->getPuppy2(), frames[i])});
    }
    for (size_t k = 0; k < looks[0].size(); ++k)
        EXPECT_NEAR(looks[1][k].aspect / looks[0][k].aspect, 1.0f, 0.02f) << looks[0][k].name;
    // The play button reads as the tablet's pill, not the long bar it was on the wide class.
    EXPECT_NEAR(looks[0][0].aspect, 1.35f, 0.1f);
}

TEST_F(PlayArt, SettingsButtonsReadRoundOnBothClasses) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        open(1, 1, frame);
        ASSERT_NE(Setting, nullptr);
        for (MenuItemImage* item : {Setting->getGear(), Setting->getHome(), Setting->getSound(), Setting->getShare()}) {
            Rect ink = inkOnScreen(item->getNormalImage());
            EXPECT_NEAR(aspectOnScreen(ink, frame), 1.0f, 0.08f) << item->dumpImage();
        }
        // The gear, on top of the folded column, stays whole inside the left edge.
        EXPECT_GE(inkOnScreen(Setting->getGear()->getNormalImage()).minX(), 0.0f);
    }
}

TEST_F(MenuArt, SplashCoversTheWindowAndIsNotStretched) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        h->runScene(SplashScreen::scene());
        h->step();
        Sprite* s = running<SplashScreen>()->getSplash();
        ASSERT_NE(s, nullptr);
        Rect box = s->boundingBox();
        EXPECT_TRUE(inside(kWindow, box)) << str(box);
        // Screen pixels per picture pixel, across and down.
        float across = box.size.width * frame.width / 1024 / s->getContentSize().width;
        float down = box.size.height * frame.height / 768 / s->getContentSize().height;
        EXPECT_NEAR(across / down, 1.0f, 0.02f);
    }
    // A frame far wider than the picture keeps it covering, stretched only as much as it must.
    Director::get().setFrameSize({3000, 768});
    EXPECT_FLOAT_EQ(SplashScreen::unstretch({1024, 768}, 1366), 1024.0f / 1366);
    EXPECT_FLOAT_EQ(SplashScreen::unstretch({768, 1024}, 1366), 1.0f);
}

// The selection's clouds drift at any height from 50 to 718: whatever of its backdrop they can pass
// over is sky (blue, white or the sun), nothing the colour of grass or ground.
TEST_F(MenuArt, ThePuppySelectionIsSkyWhereverItsCloudsDrift) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        h->runScene(CharacterSelection::scene());
        h->step();
        Sprite* sky = running<CharacterSelection>()->getBackdrop();
        ASSERT_NE(sky, nullptr);
        Texture* t = sky->getTexture();
        const std::vector<uint8_t>& px = t->pixels();
        AffineTransform toWorld = sky->nodeToWorldTransform();
        const float tallest = 140;  // the cloud picture's height at its largest scale
        int ground = 0, seen = 0;
        for (int y = 0; y < t->height(); y += 2) {
            float designY = toWorld.apply({0, sky->getContentSize().height - float(y)}).y;
            if (designY < 50 - tallest / 2 || designY > 718 + tallest / 2) continue;
            for (int x = 0; x < t->width(); x += 2) {
                const uint8_t* p = &px[size_t(y * t->width() + x) * 4];
                ++seen;
                if (p[1] > p[0] + 20 && p[1] > p[2] + 40) ++ground;  // grass
                if (p[0] > p[2] + 60 && p[1] < 180) ++ground;           // earth or wood
            }
        }
        EXPECT_GT(seen, 1000);
        EXPECT_EQ(ground, 0) << "of " << seen;
    }
}

// Height of the first letter of a button's name: the white fill of its leftmost columns, in the
// picture's pixels. Every Latin and Cyrillic name starts with a capital that stands on the line.
int capHeight(Texture* t) {
    const std::vector<uint8_t>& px = t->pixels();
    const int w = t->width(), h = t->height();
    auto white = [&](int x, int y) {
        const uint8_t* p = &px[size_t(y * w + x) * 4];
        return p[0] > 235 && p[1] > 235 && p[2] > 235 && p[3] > 200;
    };
    int x0 = -1;
    for (int x = 0; x < w && x0 < 0; ++x)
        for (int y = 0; y < h; ++y)
            if (white(x, y)) x0 = x;
    int top = h, bottom = -1;
    for (int x = x0; x >= 0 && x < std::min(w, x0 + 3); ++x)
        for (int y = 0; y < h; ++y)
            if (white(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    return bottom - top + 1;
}

TEST_F(MenuArt, LanguageNamesShareOneTypeSizeAndTheCurrentOneIsMarked) {
    // French, German, Spanish, Russian, Dutch, English.
    int lo = 1000, hi = 0;
    for (int i : {1, 2, 3, 4, 7, 10}) {
        Texture* t = TextureCache::get().addImage("Language_" + std::to_string(i) + ".png");
        ASSERT_NE(t, nullptr);
        int cap = capHeight(t);
        lo = std::min(lo, cap), hi = std::max(hi, cap);
    }
    EXPECT_GT(lo, 15);
    EXPECT_LE(hi - lo, 2) << "capitals " << lo << " to " << hi << " pixels tall";

    // The mark lies on the current language's button and on no other; a device language without a
    // translation of its own is English.
    for (Size frame : {kTablet, kWide}) {
        for (auto [id, shown] : {std::pair{0, 0}, {7, 7}, {10, 10}, {11, 10}}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " language " + std::to_string(id));
            start(frame);
            LanguageID = id;
            h->runScene(MainScreen::scene());
            h->step();
            auto* picker = LanguageSelection::create();
            running<MainScreen>()->addChild(picker, 500);
            ASSERT_NE(picker->getChosenMark(), nullptr);
            Rect mark = inkOnScreen(picker->getChosenMark());
            for (int i = 0; i < LanguageSelection::kLanguages; ++i) {
                Rect button = inkOnScreen(picker->getLanguageItem(i)->getNormalImage());
                if (i == shown)
                    EXPECT_TRUE(inside(button, mark)) << str(button) << " in " << str(mark);
                else
                    EXPECT_FALSE(button.intersectsRect(mark)) << i;
            }
        }
    }
}

TEST_F(MenuArt, StageLampsAreWholeAndTheTwoHatsLieApart) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        h->runScene(MainScreen::scene());
        h->step();
        MainScreen* m = running<MainScreen>();
        for (int n : {1, 2}) EXPECT_TRUE(inside(inkOnScreen(m->getLight(n)), kWindow)) << "lamp " << n;
        Rect a = inkOnScreen(m->getCap(1)), b = inkOnScreen(m->getCap(2));
        EXPECT_FALSE(a.intersectsRect(b)) << str(a) << " and " << str(b);
    }
}

TEST_F(MenuArt, HomeAndGlobeStayApartAndAsFarFromTheCornerOnBothClasses) {
    Rect home[2], globe[2];
    Size frames[2] = {kTablet, kWide};
    for (int i = 0; i < 2; ++i) {
        start(frames[i]);
        h->runScene(CharacterSelection::scene());
        h->step();
        CharacterSelection* c = running<CharacterSelection>();
        home[i] = inkOnScreen(c->getHomeButton());
        globe[i] = inkOnScreen(c->getLanguageButton());
        EXPECT_FALSE(home[i].intersectsRect(globe[i])) << frames[i].width;
    }
    // Distances to the left and top edges in screen pixels.
    auto left = [&](int i) { return home[i].minX() * frames[i].width / 1024; };
    auto top = [&](int i) { return (768 - home[i].maxY()) * frames[i].height / 768; };
    EXPECT_NEAR(left(1), left(0), 6.0f);
    EXPECT_NEAR(top(1), top(0), 6.0f);
}

TEST_F(MenuArt, TheKissLandsOnTheNearCheek) {
    for (int puppy : {1, 2}) {
        SCOPED_TRACE(puppy);
        start(kTablet);
        characterSelected = puppy;
        h->runScene(CompleteScreen::scene());
        CompleteScreen* c = running<CompleteScreen>();
        double t0 = h->now(), sum = 0;
        int n = 0;
        // While the first mark shows: the cheek is the blush on the head's near side.
        for (double t = 3.05; t < 5.0; t += 0.25) {
            h->advance(t - (h->now() - t0));
            ASSERT_TRUE(c->getKissMark()->isVisible());
            Bone* head = c->getPuppy()->findBone("head");
            ASSERT_NE(head, nullptr);
            Vec2 cheek = c->getPuppy()->convertToWorldSpace(head->localToWorld({32, 58}));
            Rect mark = inkOnScreen(c->getKissMark());
            sum += Vec2(mark.midX(), mark.midY()).distance(cheek);
            ++n;
        }
        EXPECT_LT(sum / n, 14.0);
    }
}

// What the puppy wore comes to its reward: the glasses on its eyes, the hat on its head above them,
// wherever the kisses take the head, and both inside the window.
TEST_F(MenuArt, TheRewardPuppyWearsItsHatOnItsHeadAndItsGlassesOnItsEyes) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy));
            start(frame);
            characterSelected = puppy;
            CompleteScreen::Outfit worn;
            worn.hat = puppy == 1 ? 2 : 6;
            worn.glasses = puppy == 1 ? 4 : 9;
            h->runScene(CompleteScreen::scene(worn));
            CompleteScreen* c = running<CompleteScreen>();
            ASSERT_NE(c->getHat(), nullptr);
            ASSERT_NE(c->getGlasses(), nullptr);
            double t0 = h->now();
            for (double t = 0.5; t < 11.5; t += 0.75) {  // idle, both kisses and the idles between
                h->advance(t - (h->now() - t0));
                SkeletonAnimation* dog = c->getPuppy();
                Bone* a = dog->findBone("eye_R");
                Bone* b = dog->findBone("eye_L");
                ASSERT_TRUE(a && b);
                Vec2 eyes = dog->convertToWorldSpace(
                    (Vec2(a->worldX(), a->worldY()) + Vec2(b->worldX(), b->worldY())) * 0.5f);
                Rect glasses = inkOnScreen(c->getGlasses()), hat = inkOnScreen(c->getHat());
                EXPECT_LT(Vec2(glasses.midX(), glasses.midY()).distance(eyes), 8.0f) << t;
                EXPECT_GT(hat.minY(), eyes.y) << t;
                EXPECT_LT(hat.minY(), eyes.y + 70) << "the hat rests on the head, " << t;
                EXPECT_LT(std::abs(hat.midX() - eyes.x), 60.0f) << t;
                EXPECT_TRUE(inside(hat, kWindow)) << str(hat);
            }
        }
    }
    // Nothing worn, nothing shown.
    start(kTablet);
    h->runScene(CompleteScreen::scene());
    EXPECT_EQ(running<CompleteScreen>()->getHat(), nullptr);
    EXPECT_EQ(running<CompleteScreen>()->getGlasses(), nullptr);
}

// While it chews, each puppy bows over the plate: its snout comes down and forwards to the dish
// from where it sits upright; the glance at a food just picked leans part of that way, glad, never
// with the sad mouth. The eating view's places: puppy 1 at (465, 245), puppy 2 at (400, 248), both
// at (0.8, 1); the dish at (365, 280).
TEST_F(MenuArt, ThePuppyBowsOverThePlateWhileItChewsAndLeansGladlyAtAPickedFood) {
    Sprite* dish = Sprite::create("eating_dish.png");
    dish->setPosition(365, 280);
    Rect plate = inkOnScreen(dish);
    struct Case {
        const char* anim;
        float closer;  // how much nearer the plate the snout comes at least
    };
    for (Case c : {Case{"idle_eating_EB", 60}, Case{"idle_sad_looking_down_side_EB", 30}}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::string(c.anim) + " puppy " + std::to_string(puppy));
            const std::string stem = "dog_" + std::to_string(puppy);
            SkeletonAnimation* dog = SkeletonAnimation::create(stem + ".json", stem + ".atlas");
            ASSERT_NE(dog, nullptr);
            dog->retain();
            dog->setScale(0.8f, 1.0f);
            dog->setPosition(puppy == 1 ? Vec2(465, 245) : Vec2(400, 248));
            auto snout = [&] {
                Bone* b = dog->findBone("mouth_up");
                return dog->convertToWorldSpace({b->worldX(), b->worldY()});
            };
            dog->setAnimation(0, "idle", true);
            dog->update(0.01f);
            const Vec2 upright = snout();
            dog->setAnimation(0, c.anim, false);
            float nearest = 1e9f;
            for (int i = 0; i < 100; ++i) {
                dog->update(0.016f);
                nearest = std::min(nearest, snout().distance({plate.midX(), plate.maxY()}));
                Slot* mouth = dog->findSlot("mouth");
                ASSERT_NE(mouth, nullptr);
                EXPECT_NE(mouth->attachmentName, "mouth_sad") << "at frame " << i;
            }
            const float before = upright.distance({plate.midX(), plate.maxY()});
            EXPECT_LT(nearest, before - c.closer) << "from " << before;
            dog->release();
        }
    }
}

TEST_F(PlayArt, TheWishBubbleStaysOnScreenAtTheTopOfItsPulse) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            for (int phase = 1; phase <= 5; ++phase) {
                SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy) + " phase " +
                             std::to_string(phase));
                open(phase, puppy, frame);
                ASSERT_TRUE(closeCurtain());
                area->setThinkPopup();
                h->advance(3.1);
                area->thinkPopup->stopAllActions();
                area->thinkPopup->setScale(-0.75f, 0.75f);
                Rect bubble = inkOnScreen(area->thinkPopup);
                EXPECT_TRUE(inside(bubble, kWindow)) << str(bubble);
                auto* wish = dynamic_cast<Sprite*>(area->thinkPopup->getChildByTag(3));
                ASSERT_NE(wish, nullptr);
                EXPECT_TRUE(inside(inkOnScreen(wish), bubble));
                area = nullptr;
            }
        }
    }
}

TEST_F(MenuArt, TheGrownUpsWordsFitTheirPanelInEveryLanguage) {
    for (int lang = 0; lang <= 10; ++lang) {
        SCOPED_TRACE(lang);
        Texture* label = TextureCache::get().addImage("host_hold_to_share_" + std::to_string(lang) + ".png");
        ASSERT_NE(label, nullptr);
        // Nothing of the words is cut off at the picture's sides.
        Rect ink = inkOfTexture(label, Rect(0, 0, float(label->width()), float(label->height())));
        EXPECT_GE(ink.minX(), 4.0f);
        EXPECT_LE(ink.maxX(), float(label->width()) - 4);
        for (Size design : {Size{1024, 768}, Size{768, 1024}}) {
            for (int place = 0; place < 4; ++place) {
                wwhost::GrownUpGate g;
                g.open(design, place);
                Rect box = g.labelBox({float(label->width()), float(label->height())});
                EXPECT_TRUE(inside(box, g.labelBand())) << str(box);
                EXPECT_TRUE(inside(g.labelBand(), g.panel()));
                // The button's ring (14 units round it) stays below the words.
                EXPECT_LT(g.buttonCentre().y + g.buttonRadius() + 14, box.minY()) << place;
            }
        }
    }
}

}  // namespace

// The frame's gear, meter and side panel are where and as large as they are in the dress-up, in
// every activity (the bath once drew the frame at its own scale on the wide class).
TEST_F(PlayArt, TheFrameLooksTheSameInEveryActivity) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy));
            open(1, puppy, frame);
            ASSERT_TRUE(closeCurtain());
            auto look = [&] {
                std::vector<Rect> r = {inkOnScreen(Setting->getGear()->getNormalImage()), inkOnScreen(area->progressFrame),
                                       inkOnScreen(area->sidePanelBackground)};
                for (int i = 1; i <= 5; ++i) r.push_back(inkOnScreen(area->sidePanelButtons[i]));
                return r;
            };
            const std::vector<Rect> dressUp = look();
            for (int phase = 2; phase <= 5; ++phase) {
                tapOn(area->sidePanelButtons[phase]);
                h->advance(0.6);
                ASSERT_TRUE(closeCurtain());
                h->advance(0.6);
                const std::vector<Rect> now = look();
                for (size_t k = 0; k < now.size(); ++k) {
                    // The current activity's button is drawn a fifth larger than the others.
                    if (k >= 3 && (k - 2 == size_t(phase) || k - 2 == 1)) continue;
                    EXPECT_NEAR(now[k].midX(), dressUp[k].midX(), 1.0f) << "phase " << phase << " part " << k;
                    EXPECT_NEAR(now[k].midY(), dressUp[k].midY(), 1.0f) << "phase " << phase << " part " << k;
                    EXPECT_NEAR(now[k].size.width, dressUp[k].size.width, 1.0f) << "phase " << phase << " part " << k;
                    EXPECT_NEAR(now[k].size.height, dressUp[k].size.height, 1.0f) << "phase " << phase << " part " << k;
                }
            }
            area = nullptr;
        }
    }
}

// The photo preview lies under one dim that covers the whole window, the frame's gear, meter and
// side panel included, with the popup and its buttons over it.
TEST_F(PlayArt, ThePhotoPreviewDimsTheWholeWindowOnceUnderThePopup) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy));
            open(3, puppy, frame);
            ASSERT_TRUE(closeCurtain());
            PhotoActivityTestSeam seam(area);
            seam.openPreview();
            const PhotoState& p = seam.state();
            auto* dim = dynamic_cast<MenuItemImage*>(p.previewDim->getChildren().at(0));
            ASSERT_NE(dim, nullptr);
            const Rect dimmed = inkOnScreen(dim->getNormalImage());
            EXPECT_TRUE(inside(kWindow, dimmed)) << str(dimmed);
            EXPECT_FALSE(area->dimPanel->isVisible()) << "no second dim over the side panel";
            // Drawn after every part of the frame but the bubble and the sparkles.
            ASSERT_EQ(p.previewLayer->getParent(), area);
            for (Node* n : {static_cast<Node*>(Setting), static_cast<Node*>(area->sidePanelBackground),
                            static_cast<Node*>(area->sidePanelButtons[3]), static_cast<Node*>(area->progressFrame)})
                EXPECT_LT(n->getZOrder(), p.previewLayer->getZOrder());
            // The popup and its buttons over the dim, inside the window.
            for (Node* n : {static_cast<Node*>(p.previewPanel), static_cast<Node*>(p.magazineFrame),
                            static_cast<Node*>(p.cancelMenu), static_cast<Node*>(p.downloadMenu)}) {
                EXPECT_EQ(n->getParent(), p.previewLayer);
                EXPECT_GE(n->getZOrder(), p.previewDim->getZOrder());
            }
            EXPECT_TRUE(inside(inkOnScreen(p.previewPanel), kWindow)) << str(inkOnScreen(p.previewPanel));
            area = nullptr;
        }
    }
}

// The chosen curtain button keeps its full colour and sits inside a ring that shows round it, on
// the first curtain and on one chosen later.
TEST_F(PlayArt, TheChosenCurtainButtonIsRingedNotFaded) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        open(3, 1, frame);
        ASSERT_TRUE(closeCurtain());
        area->beganReaches[3] = true;
        PhotoActivityTestSeam seam(area);
        for (int k : {1, 4}) {
            if (k != 1) tapOn(seam.state().curtainButtons[k]);
            for (int i = 1; i <= 5; ++i) EXPECT_EQ(seam.state().curtainButtons[i]->getOpacity(), 255) << i;
            const Rect button = inkOnScreen(seam.state().curtainButtons[k]);
            const Rect ring = inkOnScreen(seam.state().chosenRing);
            EXPECT_TRUE(inside(button, ring)) << k << " " << str(button) << " in " << str(ring);
            EXPECT_GT(ring.size.width - button.size.width, 20.0f) << k;
        }
        area = nullptr;
    }
}

// The bird of the toy room flies under the heart bar at every height of its band.
TEST_F(PlayArt, TheToyRoomBirdFliesUnderTheHeartBar) {
    for (Size frame : {kTablet, kWide}) {
        SCOPED_TRACE(frame.width);
        open(4, 1, frame);
        ASSERT_TRUE(closeCurtain());
        Sprite* bird = ToysActivityTestSeam(area).state().birdSprite;
        const Rect bar = inkOnScreen(area->progressFrame);
        for (float x : {100.f, 250.f, 400.f}) {
            bird->setPosition(x, ToysState::kBirdBandBottom + 20);
            const Rect b = inkOnScreen(bird);
            EXPECT_LT(b.maxY(), bar.minY()) << x << " " << str(b) << " under " << str(bar);
        }
        area = nullptr;
    }
}

namespace {

// Calls f with the middle of every visible pixel of a sprite (every other one each way), in world
// units.
template <class F>
void forEachInk(const Sprite* s, F f) {
    Texture* t = s->getTexture();
    const Rect part = s->getTextureRect();
    const std::vector<uint8_t>& px = t->pixels();
    const AffineTransform m = s->nodeToWorldTransform();
    for (int y = int(part.minY()); y < int(part.maxY()); y += 2)
        for (int x = int(part.minX()); x < int(part.maxX()); x += 2)
            if (px[size_t(y * t->width() + x) * 4 + 3] > 64)
                f(m.apply({float(x) - part.minX() + 0.5f, part.maxY() - float(y) - 0.5f}));
}

// Whether a sprite shows a visible pixel at a world point.
bool showsAt(const Sprite* s, Vec2 world) {
    const Vec2 p = s->convertToNodeSpace(world);
    const Rect part = s->getTextureRect();
    const int x = int(part.minX() + p.x), y = int(part.maxY() - p.y);
    if (p.x < 0 || p.y < 0 || x >= int(part.maxX()) || y < int(part.minY())) return false;
    Texture* t = s->getTexture();
    return t->pixels()[size_t(y * t->width() + x) * 4 + 3] > 64;
}

struct DressArt : dresstest::DressUpTest {
    void SetUp() override { WW_NEEDS_ASSETS(); }

    // The bubble at the top of its pulse, as a wish shows it.
    void showBubble() {
        area->setThinkPopup();
        h->advance(3.1);
        area->thinkPopup->stopAllActions();
        area->thinkPopup->setScale(-0.75f, 0.75f);
    }
    void drag(int finger, Vec2 from, Vec2 to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            h->move(finger, from + (to - from) * (float(i) / float(steps)));
            h->step();
        }
    }
};

Vec2 turned(Vec2 v, float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

}  // namespace

// Every hat and every pair of glasses on both puppies and classes: at rest, turned and spread by two
// fingers, pushed by one against the top of the window, into the bubble and over the meter, and
// grown to the largest, they show every pixel inside the window, none on the meter and none under a
// pixel of the wish bubble.
TEST_F(DressArt, WornHatsAndGlassesStayOnScreenOffTheMeterAndOutFromUnderTheBubble) {
    using S = DressUpState;
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            for (int category : {S::kHat, S::kGlasses}) {
                for (int n = 1; n <= 10; ++n) {
                    const char* what = category == S::kHat ? "hat" : "glasses";
                    SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy) + " " + what + " " +
                                 std::to_string(n));
                    open(puppy, frame);
                    showBubble();
                    choose(category, n);
                    Sprite* item = DressUpActivityTestSeam(area).wornSprite(category);
                    const Rect bar = inkOnScreen(area->progressFrame);
                    auto check = [&](const char* when) {
                        int outside = 0, onBar = 0, underBubble = 0;
                        forEachInk(item, [&](Vec2 p) {
                            outside += !kWindow.containsPoint(p);
                            onBar += bar.containsPoint(p);
                            underBubble += showsAt(area->thinkPopup, p);
                        });
                        EXPECT_EQ(outside, 0) << when << " " << str(inkOnScreen(item));
                        EXPECT_EQ(onBar, 0) << when << " " << str(inkOnScreen(item));
                        EXPECT_EQ(underBubble, 0) << when << " " << str(inkOnScreen(item));
                    };
                    check("at rest");

                    // Two fingers turn it a quarter and an eighth and spread to grow it.
                    Vec2 a = centre(item);
                    h->down(1, a);
                    h->step();
                    h->down(2, a + Vec2(-110, 0));
                    h->step();
                    for (int i = 1; i <= 15; ++i) {
                        h->move(2, a + turned({-110, 0}, -3.0f * float(i)) * (1 + 0.03f * float(i)));
                        h->step();
                    }
                    const float rest = category == S::kGlasses ? -20.0f : 0.0f;
                    EXPECT_GT(std::abs(item->getRotation() - rest), 30.0f) << "it turns: " << item->getRotation();
                    check("turned");
                    h->up(2, a);
                    h->up(1, a);
                    h->step();

                    // One finger: up against the top, right into the bubble, left over the meter.
                    a = centre(item);
                    h->down(1, a);
                    h->step();
                    ASSERT_TRUE(DressUpActivityTestSeam(area).state().isGestureActive);
                    drag(1, a, a + Vec2(0, 300), 10);
                    check("pushed up");
                    drag(1, a + Vec2(0, 300), a + Vec2(400, 300), 20);
                    check("pushed into the bubble");
                    drag(1, a + Vec2(400, 300), a + Vec2(-700, 300), 50);
                    check("pushed over the meter");
                    h->up(1, a + Vec2(-700, 300));
                    h->step();

                    // Grown to the largest where it came to rest.
                    a = centre(item);
                    h->down(1, a);
                    h->step();
                    h->down(2, a + Vec2(60, 0));
                    h->step();
                    drag(2, a + Vec2(60, 0), a + Vec2(89, 0), 6);
                    check("grown");
                    h->up(2, a + Vec2(89, 0));
                    h->up(1, a);
                    h->step();
                    area = nullptr;
                }
            }
        }
    }
}

// The wardrobe's items, in every category on both classes and puppies: the row in the middle of the
// panel's body between the tips of its scallops and the window's bottom edge, each picture filling
// its button, and buttons large enough for a small finger.
TEST_F(DressArt, WardrobeItemsSitInTheMiddleOfThePanelAndFillTheirButtons) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy));
            open(puppy, frame);
            DressUpState& d = DressUpActivityTestSeam(area).state();
            // The tips of the scallops: up the picture's middle from inside its body until the
            // colour changes.
            Sprite* panel = d.dressupBottomPanel;
            Texture* t = panel->getTexture();
            const int x = int(t->width() * 0.5f + (1044.0f / 32) / 2);  // the middle of a scallop
            auto at = [&](int y) { return &t->pixels()[size_t(y * t->width() + x) * 4]; };
            const uint8_t* body = at(t->height() / 2 + 10);
            int tip = t->height() / 2 + 10;
            while (tip > 0 && std::abs(at(tip - 1)[0] - body[0]) + std::abs(at(tip - 1)[1] - body[1]) +
                                      std::abs(at(tip - 1)[2] - body[2]) < 24)
                --tip;
            const float top = panel->convertToWorldSpace({0, float(t->height() - tip)}).y;
            const float bottom = std::max(0.0f, inkOnScreen(panel).minY());
            EXPECT_GT(top - bottom, 70.0f) << "the panel's body as the window shows it";
            for (int c = 1; c <= DressUpState::kCategories; ++c) {
                SCOPED_TRACE(c);
                tapOn(d.wardrobeButtons[c - 1]);
                h->advance(2.2);
                int seen = 0;
                for (MenuItemImage* item : d.wardrobeItems[c - 1]) {
                    const Sprite* picture = dynamic_cast<const Sprite*>(item->getNormalImage());
                    ASSERT_NE(picture, nullptr);
                    const Rect ink = inkOnScreen(picture);
                    if (ink.maxX() < 0 || ink.minX() > 1024) continue;
                    ++seen;
                    const Vec2 b0 = item->getParent()->convertToWorldSpace({item->boundingBox().minX(), item->boundingBox().minY()});
                    const Vec2 b1 = item->getParent()->convertToWorldSpace({item->boundingBox().maxX(), item->boundingBox().maxY()});
                    const Rect button(b0.x, b0.y, b1.x - b0.x, b1.y - b0.y);
                    EXPECT_NEAR(button.midY(), (top + bottom) / 2, 4.0f) << str(button) << " in " << bottom << " - " << top;
                    EXPECT_GE(button.minY(), bottom - 1) << str(button);
                    EXPECT_LE(button.maxY(), top + 1) << str(button);
                    // Most of the way along one side, well over half along the other.
                    EXPECT_TRUE((ink.size.width >= 0.8f * button.size.width && ink.size.height >= 0.6f * button.size.height) ||
                                (ink.size.height >= 0.8f * button.size.height && ink.size.width >= 0.6f * button.size.width))
                        << str(ink) << " in " << str(button);
                    // In screen pixels, the larger side at least that of a fingertip's press.
                    const float across = button.size.width * frame.width / 1024, down = button.size.height * frame.height / 768;
                    EXPECT_GE(std::max(across, down), 64.0f) << str(button);
                }
                EXPECT_GE(seen, 4);
            }
            area = nullptr;
        }
    }
}

// The wish bubble stays on top of the play area while the CD chooser is open: the chooser covers
// where the bubble shows and is drawn before it, and nothing of the frame but its sparkles comes
// after the bubble.
TEST_F(PlayArt, TheWishBubbleIsDrawnOverTheCdChooser) {
    for (Size frame : {kTablet, kWide}) {
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + " puppy " + std::to_string(puppy));
            open(4, puppy, frame);
            ASSERT_TRUE(closeCurtain());
            area->beganReaches[4] = true;
            area->setThinkPopup();
            h->advance(3.1);
            ToysActivityTestSeam seam(area);
            area->touchPoint = {500, 100};
            seam.choose(seam.state().toyButtons[8]);
            h->advance(1.0);
            tapOn(seam.state().cdPlayer);
            h->advance(1.2);
            ASSERT_TRUE(seam.state().isCdPopupOpen);
            const Rect bubble = inkOnScreen(area->thinkPopup);
            EXPECT_TRUE(area->thinkPopup->isVisible());
            EXPECT_GT(bubble.size.width, 50.0f);
            EXPECT_TRUE(inside(bubble, inkOnScreen(seam.state().cdPopupBackground))) << str(bubble);
            Node* chooser = seam.state().cdPopupLayer;
            ASSERT_EQ(chooser->getParent(), area);
            EXPECT_LT(chooser->getZOrder(), area->thinkPopup->getZOrder());
            for (Node* n : area->getChildren()) {
                if (n == area->thinkPopup || n->getZOrder() < area->thinkPopup->getZOrder()) continue;
                EXPECT_TRUE(n == static_cast<Node*>(particleObjPlyArea) || !n->isVisible())
                    << n->typeName() << " at z " << n->getZOrder();
            }
            area = nullptr;
        }
    }
}
