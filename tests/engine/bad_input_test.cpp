// Bad input, engine side: settings files that are no files, too big, too deep
// or of the wrong types; saves killed half way; pictures whose headers claim too much; asset names
// that reach outside the asset folders; particle definitions that would stall a frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/Atlas.h"

using namespace ww;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// caller asks for its size or opens it.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Counts log lines, not occurrences: a line that holds the text twice adds one.
int countLogged(const Headless& h, const std::string& text) {
    int n = 0;
    for (auto& l : h.logLines()) n += l.find(text) != std::string::npos;
    return n;
}

// --- settings ---------------------------------------------------------------------------------

struct BadSettingsTest : ::testing::Test {
    Headless h;
    fs::path path() const { return fs::path(h.dataDir()) / "settings.json"; }
    // Opens the settings again as a new launch would. The records are cleared first, so the log
    // checks that follow see only what this opening wrote.
    void reopen() {
        h.clearRecords();
        settings::open(path().string());
    }
};

// Item 2: a directory, a FIFO and an endless device where the file belongs give the defaults and a
// log line, at once and without an exception.
TEST_F(BadSettingsTest, PathThatIsNoRegularFileGivesDefaultsAtOnce) {
    // Each case puts something else at the settings path and names the part of the log line that
    // tells why it was turned down.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "directory"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left. For a symbolic link this deletes the link and not
        // the device it points to.
        fs::remove_all(path());
        c.make(path());
        // Opening a FIFO for reading normally waits until a writer appears, and the two devices
        // never reach an end, so the opening is timed as well as checked for exceptions.
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_NO_THROW(reopen());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        // Nothing could be loaded, so the caller's own fallback of 5 must come back.
        EXPECT_EQ(settings::getInt("MyMultiLanguageID", 5), 5);
        EXPECT_TRUE(h.logged("using defaults")) << ::testing::PrintToString(h.logLines());
        EXPECT_TRUE(h.logged(c.reason)) << ::testing::PrintToString(h.logLines());
        settings::setInt("MyMultiLanguageID", 2);
        // Only the absence of an exception is checked. Whether the save succeeds is left open, as
        // the path may still be a directory.
        EXPECT_NO_THROW(settings::flush());
        h.step();  // the frame loop goes on
    }
    fs::remove_all(path());
}

// Items 2 and 9: a file beyond 64 KB is refused with a log line; the next save replaces it with the
// game's few bytes.
TEST_F(BadSettingsTest, FileBeyondTheSizeCapGivesDefaultsAndALogLine) {
    // The sizes lie on both sides of the cap: exactly kMaxFileBytes must still load, and one byte
    // more must not.
    struct Case {
        size_t bytes;
        bool loads;
    } cases[] = {{1000, true}, {settings::kMaxFileBytes, true}, {settings::kMaxFileBytes + 1, false},
                 {size_t(3) << 20, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string head = "{\"MyMultiLanguageID\": 4, \"pad\": \"", tail = "\"}";
        // Pads the text to exactly the wanted size. Head and tail take 33 and 2 bytes, so the
        // 1000-byte case gets 965 fillers. The size must be at least 35, or the unsigned
        // subtraction wraps round.
        writeText(path(), head + std::string(c.bytes - head.size() - tail.size(), 'x') + tail);
        ASSERT_EQ(fs::file_size(path()), c.bytes);
        reopen();
        EXPECT_EQ(settings::getInt("MyMultiLanguageID"), c.loads ? 4 : 0);
        // Compares in both directions: the line must appear for a refused file and must be absent
        // for one that loads.
        EXPECT_EQ(h.logged("larger than 64 KB"), !c.loads) << ::testing::PrintToString(h.logLines());
        if (!c.loads) {
            // The refused content must not find its way into the next save. With one small key
            // set, the new file has to stay under 200 bytes.
            settings::setInt("MyMultiLanguageID", 1);
            ASSERT_TRUE(settings::flush());
            EXPECT_LT(fs::file_size(path()), 200u);
        }
    }
}

// Item 3: nesting beyond a small depth is refused before parsing; the save that follows writes the
// game's flat keys and nothing structured.
TEST_F(BadSettingsTest, DeeplyNestedFileGivesDefaultsAndTheSaveIsFlat) {
    // Builds balanced brackets: nested(2) is "[[]]". The object around the value is a level of its
    // own, so kMaxDepth brackets inside it are one level too many.
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    struct Case {
        const char* name;
        std::string text;
        int expectId;        // MyMultiLanguageID read back
        const char* logged;  // part of the log line, or null for none
    } cases[] = {
        {"arrays 30000 deep", "{\"MyMultiLanguageID\": 3, \"x\": " + nested(30000) + "}", 0, "nests deeper than"},
        {"objects 5000 deep", "{\"MyMultiLanguageID\": 3, \"x\": " + [] {
             // Wraps the number 1 in 5000 objects and closes them all again. The text is valid
             // JSON, so its depth is the only ground for refusing it.
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "{\"a\":";
             return s + "1" + std::string(5000, '}');
         }() + "}", 0, "nests deeper than"},
        {"one level too deep", "{\"MyMultiLanguageID\": 3, \"x\": " + nested(settings::kMaxDepth) + "}", 0,
         "nests deeper than"},
        {"a small structure is dropped", "{\"MyMultiLanguageID\": 3, \"x\": {\"y\": [1, 2]}}", 3, "dropping \"x\""},
        {"brackets inside strings do not count", "{\"MyMultiLanguageID\": 3, \"s\": \"" + nested(50) + "\"}", 3,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path(), c.text);
        reopen();
        ASSERT_EQ(settings::getInt("MyMultiLanguageID"), c.expectId);
        // A case without an expected message must leave the log empty, so a harmless file causes
        // no noise.
        if (c.logged) EXPECT_TRUE(h.logged(c.logged)) << ::testing::PrintToString(h.logLines());
        else EXPECT_TRUE(h.logLines().empty()) << ::testing::PrintToString(h.logLines());
        // Changes a value so that there is something to save, then reads the file back with the
        // JSON library itself and not through the settings code.
        settings::setBool("IsLocalAppLanguage", true);
        ASSERT_TRUE(settings::flush());
        auto saved = nlohmann::json::parse(readText(path()));
        ASSERT_TRUE(saved.is_object());
        // Arrays and objects count as structured. Not even the small structure of the accepted
        // file may survive the save.
        for (auto& [k, v] : saved.items()) EXPECT_FALSE(v.is_structured()) << k;
        EXPECT_EQ(saved["IsLocalAppLanguage"], true);
    }
}

// Item 11: a stored value of the wrong type gives the fallback and one log line naming the key.
TEST_F(BadSettingsTest, ValuesOfTheWrongTypeFallBackWithALogLine) {
    writeText(path(), R"({"asString": "7", "huge": 1e300, "word": "yes", "number": 5, "nothing": null,
                          "flag": true, "ok": 6, "fine": 0.5})");
    reopen();
    struct Case {
        const char* key;
        // Asks for the key as a type it does not hold and says whether the fallback came back. The
        // huge number is asked for twice because 1e300 fits neither an int nor a float.
        std::function<bool()> fellBack;
    } cases[] = {
        {"asString", [] { return settings::getInt("asString", -1) == -1; }},
        {"huge", [] { return settings::getInt("huge", -1) == -1; }},
        {"huge", [] { return settings::getFloat("huge", -1) == -1; }},
        {"word", [] { return settings::getBool("word", true) == true; }},
        {"number", [] { return settings::getString("number", "fb") == "fb"; }},
        {"nothing", [] { return settings::getInt("nothing", -1) == -1; }},
        {"flag", [] { return settings::getString("flag", "fb") == "fb"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        h.clearRecords();
        // Asked twice on purpose: both calls must fall back, but the second may not add another
        // log line.
        EXPECT_TRUE(c.fellBack());
        EXPECT_TRUE(c.fellBack());
        // Once per key: the same question again says nothing new.
        EXPECT_LE(countLogged(h, std::string("\"") + c.key + "\" holds"), 1);
        settings::open(path().string());  // forget what was reported
    }
    // The last round opened the file afresh, so nothing counts as reported and the first wrong
    // read below must log exactly once.
    h.clearRecords();
    EXPECT_EQ(settings::getInt("asString", -1), -1);
    EXPECT_EQ(countLogged(h, "\"asString\" holds a string (\"7\"), not a whole number"), 1)
        << ::testing::PrintToString(h.logLines());
    EXPECT_EQ(settings::getInt("ok"), 6);
    EXPECT_FLOAT_EQ(settings::getFloat("fine"), 0.5f);
    EXPECT_TRUE(settings::getBool("flag"));
    // The three reads of well-typed values must not add a line, so the count stays at the one for
    // the string.
    EXPECT_EQ(countLogged(h, "holds"), 1);
}

// Item 8: saves killed at random moments leave at most one temporary file, and the ones earlier
// versions left (named after their dead process) go at the next launch.
TEST_F(BadSettingsTest, SavesKilledHalfWayLeaveAtMostOneTemporaryFile) {
    const std::string target = path().string();
    // A large content keeps the child busy writing, which makes it likely that the signal lands in
    // the middle of a save.
    const std::string big(300000, 'x');
    // The waiting time grows with each round, from 3 ms to 13.5 ms, so the kills hit different
    // points of the write.
    for (int i = 0; i < 16; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child writes until it is killed and never leaves this loop, so it cannot go on
            // to run the rest of the test as a second copy.
            for (;;) files::writeFileAtomically(target, big.data(), big.size());
        }
        ::usleep(useconds_t(3000 + 700 * i));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Counts the files in the data folder whose names begin with the temporary prefix, whatever
    // follows it. Searching backwards from position 0 can only match at the start.
    auto temporaries = [&] {
        int n = 0;
        for (auto& e : fs::directory_iterator(h.dataDir()))
            n += e.path().filename().string().rfind("settings.json.tmp", 0) == 0;
        return n;
    };
    // Sixteen killed writers may leave one file between them, so a later save has to reuse or
    // replace an earlier one's temporary.
    EXPECT_LE(temporaries(), 1);

    // A name of the old kind, of a process that is gone.
    pid_t gone = 4000000;
    while (::kill(gone, 0) == 0 || errno != ESRCH) ++gone;
    // Signal 0 only asks whether a process exists, and ESRCH says it does not. The loop above went
    // on until it found such an id, so this file belongs to nobody.
    writeText(target + ".tmp" + std::to_string(gone), "orphan");
    // This process is alive, so its file stands for a save in progress and must survive the
    // cleaning.
    writeText(target + ".tmp" + std::to_string(::getpid()), "ours: still being written");
    // Opening the settings does the cleaning, so the two checks below look at its effect.
    reopen();
    EXPECT_FALSE(fs::exists(target + ".tmp" + std::to_string(gone)));
    EXPECT_TRUE(fs::exists(target + ".tmp" + std::to_string(::getpid())));
    // The test removes its own file, which the cleaning rightly kept, so that the final count can
    // reach zero.
    fs::remove(target + ".tmp" + std::to_string(::getpid()));
    settings::setInt("k", 1);
    ASSERT_TRUE(settings::flush());
    // A completed save leaves no temporary behind, including one that the killed children may have
    // left.
    EXPECT_EQ(temporaries(), 0);
}

// A link or a leftover put at the temporary name beforehand is never written through: the save
// replaces the name, the file behind it keeps what it held, and the next launch clears a leftover.
TEST_F(BadSettingsTest, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    const std::string target = path().string(), tmp = files::temporaryName(target);
    const fs::path other = fs::path(h.dataDir()) / "someone-elses.txt";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"hard link", [&] { fs::create_hard_link(other, tmp); }},
        {"symbolic link", [&] { fs::create_symlink(other, tmp); }},
        {"dangling symbolic link", [&] { fs::create_symlink(fs::path(h.dataDir()) / "nowhere", tmp); }},
        {"leftover of a killed save", [&] { writeText(tmp, "{\"half"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(tmp);
        writeText(other, "not yours");
        c.make();
        settings::setInt("MyMultiLanguageID", 7);
        EXPECT_TRUE(settings::flush()) << ::testing::PrintToString(h.logLines());
        EXPECT_EQ(readText(other), "not yours");
        EXPECT_FALSE(fs::exists(fs::path(h.dataDir()) / "nowhere"));
        EXPECT_FALSE(fs::is_symlink(target));
        reopen();
        EXPECT_EQ(settings::getInt("MyMultiLanguageID"), 7);
    }
    // The plain temporary name of today's writer, left by a kill, goes at the next launch.
    writeText(tmp, "{\"half");
    reopen();
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_TRUE(h.logged("removed 1 temporary files")) << ::testing::PrintToString(h.logLines());
    EXPECT_EQ(settings::getInt("MyMultiLanguageID"), 7);
}

// --- pictures ---------------------------------------------------------------------------------

std::vector<uint8_t> be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A PNG signature and IHDR claiming w x h, followed by `rest` (nothing decodable unless given).
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h, size_t padTo = 60) {
    // The 8 signature bytes, then the length 13 of the header chunk and its name.
    std::vector<uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the high byte first, width before height: 16384 becomes 00 00 40 00.
    for (auto b : be32(w)) d.push_back(b);
    for (auto b : be32(h)) d.push_back(b);
    // Five header fields, here 8 bits a channel with colour type 6 (RGBA), and four bytes in the
    // checksum's place.
    for (uint8_t b : {8, 6, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}) d.push_back(b);  // depth, colour..., bad CRC
    // Fills up to the wanted length with bytes that are no valid chunk. The larger of the two
    // sizes is taken, so the 33 bytes of signature and header are never cut off.
    d.resize(std::max(d.size(), padTo), 0x5A);
    return d;
}

// A BMP header claiming w x h (24 bits, uncompressed) and a few bytes of pixels.
std::vector<uint8_t> bmpHeader(int32_t w, int32_t h) {
    // 14 bytes of file header, 40 of picture header and 16 of pixels, all zero until set below.
    std::vector<uint8_t> d(54 + 16, 0);
    // Stores a number at offset o with the low byte first, as BMP wants it.
    auto le = [&](size_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[o + size_t(i)] = uint8_t(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    le(2, uint32_t(d.size()));
    // Pixels start after both headers, 14 + 40 = 54, and 40 is the size of the second header.
    le(10, 54);
    le(14, 40);
    le(18, uint32_t(w));
    // The height is signed, and a negative one means rows stored from the top down. The cast keeps
    // the bit pattern, so -30000 arrives in the header unchanged.
    le(22, uint32_t(h));
    d[26] = 1;
    d[28] = 24;
    return d;
}

// A real picture of w x h made by SDL, as PNG, JPEG or BMP bytes.
std::vector<uint8_t> encoded(const char* format, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    // The memory stream cannot grow, so the buffer is made generously large: a 40 x 30 picture
    // gets 9600 + 65536 bytes.
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 8 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 after the stream tells the save functions to leave it open, because its position is
    // still needed.
    int rc = std::string(format) == "png"   ? IMG_SavePNG_RW(s, rw, 0)
             : std::string(format) == "jpg" ? IMG_SaveJPG_RW(s, rw, 0, 90)
                                            : SDL_SaveBMP_RW(s, rw, 0);
    // The write position is the encoded length. It has to be read before the stream is closed.
    out.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << format << ": " << SDL_GetError();
    return out;
}

// The JPEG with its frame header's size replaced.
std::vector<uint8_t> jpegClaiming(uint16_t w, uint16_t h) {
    // Starts from a real 8 x 8 picture, so everything but the claimed size is genuine.
    auto d = encoded("jpg", 8, 8);
    // Skips the two-byte start marker and looks for a baseline (C0) or progressive (C2) frame
    // header. The bound keeps the last byte written, i + 8, inside the data.
    for (size_t i = 2; i + 9 < d.size(); ++i)
        if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2)) {
            // After the marker come two length bytes and one for the sample precision, then the
            // height and only then the width.
            d[i + 5] = uint8_t(h >> 8), d[i + 6] = uint8_t(h);
            d[i + 7] = uint8_t(w >> 8), d[i + 8] = uint8_t(w);
            return d;
        }
    ADD_FAILURE() << "no frame header";
    return d;
}

std::vector<uint8_t> tiffClaiming(uint32_t w, uint32_t h) {
    // A little-endian TIFF header whose directory starts at byte 8 and holds two entries.
    std::vector<uint8_t> d = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
    // A directory entry has 12 bytes: the tag, the type (4, a 32-bit number), a count of 1 and the
    // value itself.
    auto entry = [&](uint16_t tag, uint32_t v) {
        uint8_t e[12] = {uint8_t(tag), uint8_t(tag >> 8), 4, 0, 1, 0, 0, 0,
                         uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        d.insert(d.end(), e, e + 12);
    };
    // Tags 256 and 257 are the picture's width and height; entries must be in ascending order of
    // tag.
    entry(256, w);
    entry(257, h);
    // The first four zero bytes say that no further directory follows.
    d.resize(d.size() + 8, 0);
    return d;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Item 5: one limit for every format (8192 a side, 64 MB decoded), checked before decoding.
TEST(BadPictureTest, EveryFormatsSizeIsCheckedBeforeDecoding) {
    // Sizes are chosen around both limits. 9000 x 1 is tiny but has too long a side; 8192 x 8192
    // has allowed sides but needs 256 MB at four bytes a pixel; 4096 x 4096 needs exactly 64 MB
    // and passes. INT_MIN is there because its positive value does not fit an int.
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int w, h;            // expected size; 0: refused
        const char* reason;  // part of the refusal
    } cases[] = {
        {"PNG header claiming 16384 square", pngHeader(16384, 16384), 0, 0, "beyond the limit"},
        {"PNG header claiming 8192 square (256 MB)", pngHeader(8192, 8192), 0, 0, "beyond the limit"},
        {"PNG header claiming 9000 x 1", pngHeader(9000, 1), 0, 0, "beyond the limit"},
        {"PNG header claiming 0 x 5", pngHeader(0, 5), 0, 0, "out of range"},
        {"BMP claiming 30000 square", bmpHeader(30000, 30000), 0, 0, "beyond the limit"},
        {"BMP claiming 30000 square top-down", bmpHeader(30000, -30000), 0, 0, "beyond the limit"},
        {"BMP claiming INT_MIN rows", bmpHeader(4, INT32_MIN), 0, 0, "beyond the limit"},
        {"JPEG claiming 20000 square", jpegClaiming(20000, 20000), 0, 0, "beyond the limit"},
        {"JPEG claiming 8192 x 8192", jpegClaiming(8192, 8192), 0, 0, "beyond the limit"},
        {"TIFF claiming 9000 x 10", tiffClaiming(9000, 10), 0, 0, "beyond the limit"},
        {"SVG of any size", bytesOf("<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>"), 0,
         0, "not a PNG, JPEG, BMP or TIFF"},
        {"GIF", bytesOf("GIF89a\x10\x27\x10\x27\x00\x00\x00;"), 0, 0, "not a PNG, JPEG, BMP or TIFF"},
        {"JPEG cut before its frame header", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J'}, 0, 0, "damaged"},
        {"PNG 40 x 30", encoded("png", 40, 30), 40, 30, nullptr},
        {"JPEG 24 x 16", encoded("jpg", 24, 16), 24, 16, nullptr},
        {"BMP 12 x 9", encoded("bmp", 12, 9), 12, 9, nullptr},
        {"PNG 4096 x 4096 is within", pngHeader(4096, 4096), 4096, 4096, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        std::string why;
        bool sized = readImageSize(c.data, &w, &h, &why);
        // The expected width doubles as the verdict: 0 means the header must be refused.
        EXPECT_EQ(sized, c.w > 0) << why;
        if (c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
        if (sized) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
        // Decodes the same bytes on their own, with separate outputs, to see that the decoder
        // keeps to the same limits.
        std::vector<uint8_t> rgba;
        int dw = 0, dh = 0;
        std::string dwhy;
        bool decoded = decodeImage(c.data, &rgba, &dw, &dh, &dwhy);
        // A picture whose size was refused must not decode. The reverse is not demanded, because
        // the 4096 x 4096 case is a header without usable pixels.
        if (!sized) {
            EXPECT_FALSE(decoded);
        }
        if (decoded) {
            EXPECT_EQ(dw, c.w);
            // Pixels come out as four bytes each: 40 x 30 gives 4800 bytes.
            EXPECT_EQ(rgba.size(), size_t(c.w) * size_t(c.h) * 4);
        }
    }
}

// Item 5: through the texture cache, a picture refused by its header loads as nothing, and one whose
// header is fine but whose data is broken draws the small shared stand-in, not one of its claimed size.
TEST(BadPictureTest, TextureCacheRefusesHugeClaimsAndTheStandInIsSmall) {
    Headless h;
    fs::path dir = fs::path(h.dataDir()) / "assets";
    fs::create_directories(dir);
    auto saved = files::searchPaths();
    files::setSearchPaths({dir.string()});
    // All files are named .png, even those holding BMP or JPEG data, so the size limit must hold
    // whatever the extension says. The 4000 x 4000 picture needs 64,000,000 bytes and is within
    // the limit, so it fails only when its data is decoded.
    struct Case {
        const char* file;
        std::vector<uint8_t> data;
        bool loads;
        const char* logged;
    } cases[] = {
        {"claims16384.png", pngHeader(16384, 16384), false, "beyond the limit"},
        {"bitmap30000.png", bmpHeader(30000, 30000), false, "beyond the limit"},
        {"jpeg20000.png", jpegClaiming(20000, 20000), false, "beyond the limit"},
        {"broken4000.png", pngHeader(4000, 4000, 4096), true, "cannot decode"},
        {"fine.png", encoded("png", 16, 8), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(dir / c.file, std::ios::binary).write(reinterpret_cast<const char*>(c.data.data()),
                                                             std::streamsize(c.data.size()));
        h.clearRecords();
        Texture* t = TextureCache::get().addImage(c.file);
        EXPECT_EQ(t != nullptr, c.loads);
        if (t) {
            // For the good picture the pixel data must match the size the texture reports; for the
            // broken one it must stay at 16384 bytes or less.
            const auto& px = t->pixels();
            // Never more than the placeholder's 64 x 64 for a picture that cannot be decoded.
            if (c.logged) EXPECT_LE(px.size(), size_t(64 * 64 * 4));
            else EXPECT_EQ(px.size(), t->byteSize());
        }
        if (c.logged) EXPECT_TRUE(h.logged(c.logged)) << ::testing::PrintToString(h.logLines());
        else EXPECT_TRUE(h.logLines().empty()) << ::testing::PrintToString(h.logLines());
    }
    EXPECT_LE(TextureCache::get().decodedBytes(), size_t(1) << 20);
    // The cache is reached through a global accessor, so its textures are dropped here and do not
    // carry over into other tests.
    TextureCache::get().removeAll();
    files::setSearchPaths(saved);
}

// --- asset names ------------------------------------------------------------------------------

// Item 6: atlas page names (like every asset name) resolve only inside the asset folders; absolute
// paths elsewhere, "..", and devices are refused with a log line and draw the placeholder.
TEST(BadAssetNameTest, AtlasPagesResolveOnlyInsideTheAssetFolders) {
    Headless h;
    const std::string skel = std::string(WW_TEST_DATA_DIR) + "/skeleton";
    // A picture that really exists, so it can only be refused for where it lies.
    const std::string outside = std::string(WW_TEST_DATA_DIR) + "/ui/ui_button.png";
    auto saved = files::searchPaths();
    files::setSearchPaths({skel});
    // Some of the refused names would lead back to a real file once their ".." is resolved, such
    // as "sub/../rig.png". They are refused for containing it, wherever they end up.
    struct Case {
        std::string page;
        bool loads;
    } cases[] = {
        {"/etc/passwd", false},
        {"/dev/zero", false},
        {outside, false},
        {"../ui/ui_button.png", false},
        {skel + "/../ui/ui_button.png", false},
        {"sub/../rig.png", false},
        {"/", false},
        {"rig.png", true},
        {skel + "/rig.png", true},  // an absolute path inside an asset folder is that asset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        h.clearRecords();
        auto t0 = std::chrono::steady_clock::now();
        // A minimal atlas: the page's file name on the first line, then one region with its
        // position and size. The page size is not given.
        auto atlas = Atlas::parse(c.page + "\nbox\n  xy: 0, 0\n  size: 8, 8\n", "bad.atlas");
        // A bad page name does not make the parsing fail; it shows up only when the textures are
        // loaded.
        ASSERT_TRUE(atlas);
        atlas->loadTextures();
        // A device such as /dev/zero has no end, so trying to read it whole would show up as lost
        // time.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        ASSERT_EQ(atlas->pages.size(), 1u);
        // Compares pointers, so a refused page must use the cache's one shared placeholder and not
        // a copy.
        bool placeholder = atlas->pages[0].texture == TextureCache::get().placeholder();
        EXPECT_EQ(placeholder, !c.loads);
        if (c.loads) {
            // The atlas text gives no page size, so the 16 has to come from the picture that was
            // loaded.
            EXPECT_EQ(atlas->pages[0].width, 16);
            EXPECT_TRUE(h.logLines().empty()) << ::testing::PrintToString(h.logLines());
        } else {
            // The log must quote the name just as the atlas wrote it, so that the faulty entry can
            // be found.
            EXPECT_TRUE(h.logged("refused the asset name \"" + c.page + "\"")) << ::testing::PrintToString(h.logLines());
            EXPECT_TRUE(h.logged("drawing a placeholder"));
        }
    }
    // The same rule for any asset read.
    EXPECT_FALSE(files::readAsset("/etc/passwd"));
    EXPECT_FALSE(files::readAsset(outside));
    // An absolute path is accepted when it lies inside a search path.
    EXPECT_TRUE(files::readAsset(skel + "/rig.png"));
    TextureCache::get().removeAll();
    files::setSearchPaths(saved);
}

// --- particles --------------------------------------------------------------------------------

struct QuadAreaRenderer : Renderer {
    // Sum of the areas of all quads drawn, in square points. Overlapping quads count in full,
    // since each of them costs drawing time.
    double area = 0;
    int quads = 0;
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int n, const uint16_t*, int) override {
        // Takes the vertices in fours, one quad each, and ignores the indices.
        for (int q = 0; q + 3 < n; q += 4) {
            Vec2 a = v[q].pos, b = v[q + 1].pos, c = v[q + 2].pos;
            // The cross product of two edges from the first corner is the area of the
            // parallelogram they span, also when the quad is rotated. Corners (0,0), (10,0) and
            // (0,10) give 100. The absolute value makes the winding irrelevant.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            ++quads;
        }
    }
    // Clipping is ignored, so parts that would be cut off count towards the area too.
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// Wraps key and value pairs in the property list frame that the particle parser expects.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

std::string key(const char* k, double v) {
    // Whole numbers are written as reals with six decimals as well, so 320 becomes 320.000000.
    return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>\n";
}

// Item 10: sizes, lifetimes, emission rates and speeds are clamped with a log line, and the pool is cut
// so that what a full pool draws stays within the coverage budget.
TEST(BadParticleTest, DefinitionsAreClampedSoAFrameCostsABoundedAmount) {
    // Each body sets only the keys its case is about. In the first case, 12 particles of 1024 x
    // 1024 points cover about 12.6 million square points, which is what the reduced pool still
    // allows.
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> warnings;  // parts of the expected notes
    } cases[] = {
        {"16384 particles of size 5000",
         key("maxParticles", 16384) + key("particleLifespan", 1) + key("startParticleSize", 5000) +
             key("finishParticleSize", 5000),
         {"startParticleSize 5000 clamped to 1024", "finishParticleSize 5000 clamped to 1024",
          "maxParticles 16384 of up to 1024 points across reduced to 12"}},
        {"size variance",
         key("maxParticles", 16384) + key("particleLifespan", 1) + key("startParticleSize", 10) +
             key("startParticleSizeVariance", 1e6),
         {"startParticleSizeVariance 1e+06 clamped to 1024", "reduced to"}},
        {"lifetime, rate and speeds",
         key("maxParticles", 100) + key("particleLifespan", 1e8) + key("particleLifespanVariance", -1e8) +
             key("emissionRate", 1e9) + key("speed", 1e8) + key("speedVariance", 1e7) + key("gravityy", -1e9) +
             key("radialAcceleration", 1e9) + key("tangentialAccelVariance", -1e9) + key("startParticleSize", 4),
         {"particleLifespan 1e+08 clamped to 60", "particleLifespanVariance -1e+08 clamped to -60",
          "emissionRate 1e+09 clamped to 100000", "speed 1e+08 clamped to 10000", "speedVariance 1e+07 clamped to 10000",
          "gravityy -1e+09 clamped to -100000", "radialAcceleration 1e+09 clamped to 100000",
          "tangentialAccelVariance -1e+09 clamped to -100000"}},
        {"radius mode", key("emitterType", 1) + key("maxParticles", 10) + key("particleLifespan", 1) +
                            key("maxRadius", 1e8) + key("rotatePerSecond", 1e7),
         {"maxRadius 1e+08 clamped to 10000", "rotatePerSecond 1e+07 clamped to 36000"}},
        {"a sane file is left alone",
         key("maxParticles", 320) + key("particleLifespan", 2) + key("startParticleSize", 44) +
             key("startParticleSizeVariance", 14) + key("speed", 700) + key("gravityy", -650),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto def = std::make_shared<ParticleDefinition>();
        std::string why;
        std::vector<std::string> warnings;
        // Values out of range are no parse error: the call must succeed and report what it changed
        // as warnings.
        ASSERT_TRUE(parseParticleDefinition(plist(c.body), "bad.plist", "", def.get(), &why, &warnings)) << why;
        // None of these definitions names a texture, so remarks about that are dropped. Otherwise
        // the sane file could not be expected to give no warnings.
        warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                      [](const std::string& w) { return w.find("texture") != std::string::npos; }),
                       warnings.end());
        for (const auto& want : c.warnings) {
            bool found = false;
            // The expected texts are only parts of warnings and may come in any order, so each is
            // looked for in all of them.
            for (const auto& w : warnings) found = found || w.find(want) != std::string::npos;
            EXPECT_TRUE(found) << want << " in " << ::testing::PrintToString(warnings);
        }
        if (c.warnings.empty()) {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        }
        const ParticleEmitterDef& e = def->emitter;
        // A value and its variance are clamped one by one, so together they can reach twice the
        // limit: a life of 60 and a variance of -60 add up to 120.
        EXPECT_LE(e.life + std::fabs(e.lifeVar), 2 * kMaxParticleLife);
        EXPECT_LE(e.emissionRate, kMaxEmissionRate);
        EXPECT_LE(std::fabs(e.speed) + std::fabs(e.speedVar), 2 * kMaxParticleSpeed);

        // What a full pool draws in the worst frame stays within the budget.
        Headless h;
        // The clamped definition now runs in a real scene, because the budget is about what gets
        // drawn and not just about the numbers stored.
        auto* scene = Scene::create();
        h.runScene(scene);
        auto* p = ParticleSystem::createWithDefinition(def);
        p->setPosition({512, 384});
        scene->addChild(p);
        double worst = 0;
        // 90 frames are about 1.5 s, longer than the one-second life in the cases with oversized
        // particles, so the largest frame falls within the watched time.
        for (int i = 0; i < 90; ++i) {
            h.step();
            // A new renderer for each frame starts its sum at zero, so the areas of different
            // frames are not added together.
            QuadAreaRenderer r;
            Director::get().drawScene(r);
            worst = std::max(worst, r.area);
        }
        // The extra 0.1 percent leaves room for rounding in the vertex positions.
        EXPECT_LE(worst, kMaxParticleCoverage * 1.001);
        EXPECT_LE(p->getParticleCount(), kMaxParticlesCap);
    }
}

}  // namespace
