// The long run of the child-like player: one activity, one puppy, one screen size, for as long as
// asked, judged on its log and its memory samples. scripts/soak.sh runs it over every combination.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Classes/Globals.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "tools/soak/child_player.h"

namespace fs = std::filesystem;

// Libraries stay loaded until exit, so the leak check at exit can name the library an allocation
// came from; Mesa's drivers unload themselves otherwise, and their leaks could not be told apart.
extern "C" int dlclose(void*) { return 0; }

namespace {

const char* kUsage =
    "usage: wigglewoof-soak [--phase 1..5] [--puppy 1|2] [--size WxH] [--seed N] [--minutes M]\n"
    "                       [--draw-every SECONDS] [--warm-up MINUTES] [--allow FILE] [--report FILE]\n"
    "                       [--script-out FILE]\n"
    "Plays like a child for M simulated minutes in the activity with the puppy (all of them in turn\n"
    "when not given), after a minute of each activity first (--warm-up 5). Exit code 0 when nothing\n"
    "went wrong: no warning outside the --allow patterns (one regular expression a line), no\n"
    "assertion, memory bounded; 1 otherwise; 2 for a bad argument.\n";

// Accepts the text only when strtod used up all of it: "1.5" passes, while "" (nothing consumed)
// and "10x" (text left over) fail. *out is written either way, so read it only after a true
// result.
bool number(const char* s, double* out) {
    char* end = nullptr;
    *out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

// Blank lines and lines starting with # are skipped. A malformed expression clears *ok but reading
// goes on, so one run names each bad line of the file.
std::vector<std::regex> readPatterns(const std::string& path, bool* ok) {
    std::vector<std::regex> out;
    std::ifstream in(path);
    *ok = bool(in);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        try {
            out.emplace_back(line);
        } catch (const std::regex_error&) {
            std::fprintf(stderr, "wigglewoof-soak: %s: not a regular expression: %s\n", path.c_str(), line.c_str());
            *ok = false;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    wwsoak::ChildPlayerConfig cfg;
    // The config holds durations in seconds while --minutes and --warm-up take minutes, so
    // --minutes 1.5 becomes 90.
    cfg.seconds = 60 * 60;
    cfg.drawEvery = 2;
    cfg.warmUp = 300;
    wwhost::Options o;
    o.headless = true;
    std::string allowFile, reportFile, scriptFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        double d = 0;
        // Returns the exit code as well as printing, so a branch can reject its value with a plain
        // "return bad()".
        auto bad = [&] {
            std::fprintf(stderr, "wigglewoof-soak: bad value for %s\n%s", a.c_str(), kUsage);
            return 2;
        };
        if (a == "--help") {
            std::printf("%s", kUsage);
            return 0;
        }
        // Everything except --help takes a value, so a missing one is rejected here once and the
        // branches below can use v without a null check.
        if (!v) return bad();
        ++i;
        if (a == "--phase") {
            // 0 is accepted beside 1 to 5, and the fraction is cut off: 2.7 selects 2, 5.5 is
            // refused.
            if (!number(v, &d) || d < 0 || d > 5) return bad();
            cfg.phase = int(d);
        } else if (a == "--puppy") {
            if (!number(v, &d) || d < 0 || d > 2) return bad();
            cfg.puppy = int(d);
        } else if (a == "--size") {
            // Both numbers must be read: "800x600" converts two, "800" only one and is refused, as
            // is a side under 16.
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16) return bad();
        } else if (a == "--seed") {
            if (!number(v, &d) || d < 0) return bad();
            // One seed goes to both the player and the driver options.
            cfg.seed = o.seed = uint64_t(d);
            o.seedGiven = true;
        } else if (a == "--minutes") {
            if (!number(v, &d) || d <= 0) return bad();
            cfg.seconds = d * 60;
        } else if (a == "--draw-every") {
            if (!number(v, &d) || d < 0) return bad();
            cfg.drawEvery = d;
        } else if (a == "--warm-up") {
            if (!number(v, &d) || d < 0) return bad();
            cfg.warmUp = d * 60;
        } else if (a == "--allow") {
            allowFile = v;
        } else if (a == "--report") {
            reportFile = v;
        } else if (a == "--script-out") {
            scriptFile = v;
        } else {
            return bad();
        }
    }
    std::vector<std::regex> allowed;
    if (!allowFile.empty()) {
        bool ok = false;
        allowed = readPatterns(allowFile, &ok);
        if (!ok) {
            std::fprintf(stderr, "wigglewoof-soak: cannot read the patterns in \"%s\"\n", allowFile.c_str());
            return 2;
        }
    }

    // mkdtemp replaces the Xs in place, so this has to be a writable array. dataDir points into it
    // and is used until the folder is removed after the run.
    char tmpl[] = "/tmp/wigglewoof-soak-XXXXXX";
    const char* dataDir = ::mkdtemp(tmpl);
    if (!dataDir) {
        std::perror("wigglewoof-soak: mkdtemp");
        return 1;
    }
    std::string error;
    if (!wwhost::setUpPaths({}, dataDir, &error)) {
        std::fprintf(stderr, "wigglewoof-soak: %s\n", error.c_str());
        return 1;
    }
    // The final 0 keeps a driver already chosen in the environment. It has to be set before
    // runHeadless.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    wwsoak::ChildPlayer child(cfg);
    auto wallStart = std::chrono::steady_clock::now();
    int rc = wwhost::runHeadless(o, wwhost::gameHooks(o), child.liveScript());
    std::error_code ec;
    // The error_code overload keeps a failed deletion from throwing; the result is ignored because
    // it says nothing about the run.
    fs::remove_all(dataDir, ec);
    // The caches hold what the run loaded until the process ends; emptied, whatever the leak check
    // at exit still finds was lost during play.
    ww::particles::purgeCache();
    ww::SkeletonDataCache::get().removeAll();
    ww::TextureCache::get().removeAll();

    nlohmann::json report = child.reportJson();
    report["size"] = std::to_string(o.width) + "x" + std::to_string(o.height);
    report["driver_exit_code"] = rc;
    // The clock is read after the folder and the caches are cleared, so that time counts too.
    report["wall_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    report["peak_rss_kb"] = u.ru_maxrss;
    // Each check adds its reason instead of returning, so the report lists them all; the verdict
    // is simply whether this list stayed empty.
    std::vector<std::string> failures;
    if (rc != 0) failures.push_back("the driver ended with exit code " + std::to_string(rc));
    // A run that stopped early fails even when the driver returned 0.
    if (child.goalSeconds() < cfg.seconds)
        failures.push_back("played " + std::to_string(int(child.goalSeconds())) + " s of the " +
                           std::to_string(int(cfg.seconds)) + " s asked");
    for (const auto& [text, p] : child.report().problems) {
        // rfind with position 0 tests only the start of the text. A failed assertion therefore
        // starts as not ok, and no --allow pattern can excuse it.
        bool ok = text.rfind("Assert failed", 0) != 0;
        // regex_search matches anywhere in the message, so a pattern need not cover the whole
        // line. With no patterns, any_of is false and every logged problem counts as a failure.
        ok = ok && std::any_of(allowed.begin(), allowed.end(), [&](const std::regex& r) { return std::regex_search(text, r); });
        if (!ok) failures.push_back("logged " + std::to_string(p.count) + " times: " + text);
    }
    for (const auto& g : child.unboundedGrowth()) failures.push_back(g);
    report["failures"] = failures;

    // The temporary stream is flushed and closed at the end of the statement. The failures must
    // already be in the report by now.
    if (!reportFile.empty()) std::ofstream(reportFile) << report.dump(1) << "\n";
    // Written whatever the verdict, so a failed run leaves its script behind too.
    if (!scriptFile.empty()) std::ofstream(scriptFile) << child.script();
    std::printf("phase %d puppy %d %dx%d seed %llu: %.0f s simulated (%.0f s in the goal), peak %zu nodes, "
                "%zu texture bytes, peak RSS %ld MB, %.0f s wall: %s\n",
                cfg.phase, cfg.puppy, o.width, o.height, (unsigned long long)cfg.seed, child.report().simulatedSeconds,
                child.goalSeconds(), child.report().peakNodes, child.report().peakTextureBytes,
                long(u.ru_maxrss / 1024), report["wall_seconds"].get<double>(), failures.empty() ? "ok" : "FAILED");
    for (const auto& f : failures) std::printf("  %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}
