// The host's callbacks arrive on threads of its own while the play area runs its frames: the view
// scale, and the two advertising callbacks, which must reach the settings and the message box on
// the main thread only. Run under ThreadSanitizer by `scripts/test.sh --tsan`.
#include <atomic>
#include <thread>

#include "host/EntryPoints.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "play_area_fixture.h"

using playtest::PlayAreaTest;

TEST_F(PlayAreaTest, HostThreadCallbacksRaceThePlayAreaSafely) {
    std::atomic<int> boxes{0};
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> boxOffMain{false};
    ww::device::setMessageBoxHandler([&](const std::string&, const std::string&) {
        ++boxes;
        if (std::this_thread::get_id() != mainThread) boxOffMain = true;
    });
    open(1);
    ASSERT_TRUE(closeCurtain());

    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < kRounds; ++i) {
            ww_host_scale_my_view(i % 2 ? "99" : "90");
            ww_host_adcolony_ad_available();
            ww_host_adcolony_video_shown();
        }
        ww_host_scale_my_view("99");
        done = true;
    });
    // Frames with touches, as a child keeps playing meanwhile.
    int frame = 0;
    while (!done) {
        if (++frame % 7 == 0) h->tap({300.0f + float(frame % 200), 300});
        h->step();
    }
    host.join();
    h->advance(1.0);

    EXPECT_EQ(boxes.load(), 2 * kRounds) << "every callback shows its box, once";
    EXPECT_FALSE(boxOffMain.load()) << "message boxes open on the main thread only";
    EXPECT_FALSE(ww::settings::getBool("isAdColonyAdAvailable")) << "the last callback said the video was shown";
    EXPECT_NEAR(area->getScaleY(), 1.0f, 1e-4f) << "the last request was back to full height";
    ww::device::setMessageBoxHandler(nullptr);
}
