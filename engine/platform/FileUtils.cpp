#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/base/Log.h"
#include "engine/platform/AssetGroups.h"

namespace fs = std::filesystem;

namespace ww::files {

namespace {
std::vector<std::string>& paths() {
    static std::vector<std::string> p;
    return p;
}
std::string& writable() {
    static std::string w;
    return w;
}
std::string& soundDir() {
    static std::string d;
    return d;
}
unsigned generation = 1;
std::function<void(const std::string&)>& lookupObserver() {
    static std::function<void(const std::string&)> fn;
    return fn;
}
bool plainName(const std::string& name) {
    // Asset names are single file names; anything that climbs out of the asset folders is refused.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}
}  // namespace

void setSearchPaths(std::vector<std::string> dirs) {
    // Held absolute: paths built from a found file (a particle's picture beside its definition)
    // must still lie inside them, whatever the working directory was called.
    for (auto& d : dirs) {
        std::error_code ec;
        if (d.empty() || d[0] == '/') continue;
        fs::path a = fs::absolute(d, ec).lexically_normal();
        if (!ec) d = a.string();
    }
    paths() = std::move(dirs);
    ++generation;
}
const std::vector<std::string>& searchPaths() { return paths(); }

namespace {
// Whether `p` (absolute, lexically normal) lies inside one of the search paths.
bool insideSearchPaths(const fs::path& p) {
    // Compares text after trimming trailing slashes from the folder, and needs a slash right after
    // the match. With the folder "/data/art", "/data/art/x.png" passes but "/data/artwork/x.png"
    // does not, because the character at index 9 is "w".
    const std::string ps = p.string();
    for (const auto& dir : paths()) {
        std::error_code ec;
        std::string ds = fs::absolute(dir, ec).lexically_normal().string();
        if (ec || ds.empty()) continue;
        while (ds.size() > 1 && ds.back() == '/') ds.pop_back();
        if (ps.size() > ds.size() + 1 && ps.compare(0, ds.size(), ds) == 0 && ps[ds.size()] == '/') return true;
    }
    return false;
}
bool isRegular(const fs::path& p) {
    // The error_code overload makes an unreadable or absent path count as not regular instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

std::string fullPath(const std::string& name) {
    if (name.empty()) return {};
    if (plainName(name) && name.find('\0') == std::string::npos) {
        for (const auto& dir : paths()) {
            fs::path p = fs::path(dir) / name;
            if (isRegular(p)) {
                if (lookupObserver()) lookupObserver()(name);
                return p.string();
            }
        }
        return {};
    }
    // An absolute path is taken only when it names a file inside an asset folder (code that found
    // an asset and passes its path on); names read from asset files cannot reach anywhere else.
    if (name[0] == '/' && name.find('\0') == std::string::npos) {
        fs::path p = fs::path(name).lexically_normal();
        bool climbs = false;
        for (const auto& part : fs::path(name)) climbs = climbs || part == "..";
        if (!climbs && insideSearchPaths(p)) return isRegular(p) ? p.string() : std::string();
    }
    logWarning("[files] refused the asset name \"%s\": assets resolve only inside the asset folders", name.c_str());
    return {};
}

bool exists(const std::string& name) { return !fullPath(name).empty(); }

void setSoundFolder(const std::string& folder) {
    // Setting the same folder again leaves the generation alone, so cached look-ups stay valid.
    if (folder == soundDir()) return;
    bool ok = folder.empty() || (folder[0] != '/' && folder.find('\0') == std::string::npos);
    for (const auto& part : fs::path(folder)) ok = ok && part != "." && part != "..";
    if (!ok) {
        logWarning("[files] refused the sound folder \"%s\": it must lie inside the asset folders", folder.c_str());
        soundDir().clear();
        ++generation;
        return;
    }
    // Stored without trailing slashes: "voice/fr/" becomes "voice/fr".
    soundDir() = folder;
    while (!soundDir().empty() && soundDir().back() == '/') soundDir().pop_back();
    ++generation;
}

const std::string& soundFolder() { return soundDir(); }

void setLookupObserver(std::function<void(const std::string& name)> fn) { lookupObserver() = std::move(fn); }

unsigned lookupGeneration() { return generation + assetArrivals(); }

std::string soundPath(const std::string& name, bool* fromFolder) {
    if (fromFolder) *fromFolder = false;
    if (!soundDir().empty() && plainName(name) && name.find('\0') == std::string::npos) {
        for (const auto& dir : paths()) {
            fs::path p = fs::path(dir) / soundDir() / name;
            if (isRegular(p)) {
                if (fromFolder) *fromFolder = true;
                return p.string();
            }
        }
    }
    return fullPath(name);
}

namespace {

// Uses a larger unit only when it divides exactly, so the limit shown is never rounded: 2048 gives
// "2 KB", 1536 gives "1536 bytes".
std::string sizeText(size_t n) {
    if (n >= (size_t(1) << 20) && n % (size_t(1) << 20) == 0) return std::to_string(n >> 20) + " MB";
    if (n >= 1024 && n % 1024 == 0) return std::to_string(n >> 10) + " KB";
    return std::to_string(n) + " bytes";
}

// Shared by readFile and readStream; `regularOnly` decides whether FIFOs and devices are refused.
// On failure it returns nullopt with the reason in `why`, and the descriptor is closed on each
// path out.
std::optional<std::vector<uint8_t>> readOpen(const std::string& path, size_t maxBytes, std::string* why,
                                             bool regularOnly) {
    auto fail = [&](const std::string& w) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = w;
        return std::nullopt;
    };
    // Non-blocking, so a FIFO without a writer is seen and refused instead of waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file examined is the one that gets
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // The text is taken before close, which may overwrite errno.
        std::string w = std::strerror(errno);
        ::close(fd);
        return fail(w);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail("it is a directory");
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    // Refuses an oversized file before reading any of it. Only regular files have a meaningful
    // size here, so the loop below checks the limit again for streams and for files that grow
    // while being read.
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > uint64_t(maxBytes)) {
        ::close(fd);
        return fail("it is larger than " + sizeText(maxBytes));
    }
    std::vector<uint8_t> data;
    if (S_ISREG(st.st_mode)) data.reserve(size_t(st.st_size));
    uint8_t buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string w = std::strerror(errno);
            ::close(fd);
            return fail(w);
        }
        if (n == 0) break;
        // Tested before appending, so `data` never exceeds maxBytes; a file of exactly maxBytes is
        // accepted.
        if (data.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return fail("it is larger than " + sizeText(maxBytes));
        }
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

}  // namespace

std::optional<std::vector<uint8_t>> readFile(const std::string& path, size_t maxBytes, std::string* why) {
    return readOpen(path, maxBytes, why, true);
}

std::optional<std::vector<uint8_t>> readStream(const std::string& path, size_t maxBytes, std::string* why) {
    return readOpen(path, maxBytes, why, false);
}

std::optional<std::vector<uint8_t>> readAsset(const std::string& name, std::string* why, size_t maxBytes) {
    std::string p = fullPath(name);
    if (p.empty()) {
        if (why) *why = "no such file in the asset folders";
        return std::nullopt;
    }
    return readFile(p, maxBytes, why);
}

std::optional<std::string> readAssetText(const std::string& name, std::string* why, size_t maxBytes) {
    auto d = readAsset(name, why, maxBytes);
    if (!d) return std::nullopt;
    return std::string(d->begin(), d->end());
}

std::string defaultWritablePath() {
    // A variable that is set but empty is treated like an unset one, and /tmp is the last resort.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = "/tmp";
    return base + "/wigglewoof/";
}

void setWritablePath(const std::string& dir) {
    writable() = dir;
    // The trailing slash lets callers append a file name directly.
    if (!writable().empty() && writable().back() != '/') writable() += '/';
}

std::string writablePath() {
    // The default is filled in on the first call if no directory was set. The folder is then
    // created on each call if it is absent; an error there is ignored, so it shows up only when a
    // write fails.
    if (writable().empty()) setWritablePath(defaultWritablePath());
    std::error_code ec;
    fs::create_directories(writable(), ec);
    return writable();
}

// Stays in the target's own directory, because rename cannot move a file across file systems.
std::string temporaryName(const std::string& path) { return path + ".tmp"; }

namespace {

// Whether the file at `p` (opened without following a link) is a leftover nobody writes: a link or
// something else that is no plain file of ours, or a plain file no writer holds locked.
bool leftover(const std::string& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ELOOP;  // a symbolic link
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) &&
                 (!S_ISREG(st.st_mode) || st.st_nlink > 1 || ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    ::close(fd);
    return stale;
}

}  // namespace

int removeStaleTemporaries(const std::string& dir, const std::function<bool(const std::string&)>& ours) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        const size_t at = n.rfind(".tmp");
        if (at == std::string::npos || at == 0 || !ours(n.substr(0, at))) continue;
        const std::string digits = n.substr(at + 4);
        if (digits.empty()) {
            // The name every save uses now: gone once no writer holds it.
            if (leftover(it->path().string()) && ::unlink(it->path().c_str()) == 0) ++removed;
            continue;
        }
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        // Earlier versions named it after their process: only files whose writer is gone.
        long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid <= 0 || pid == long(::getpid()) || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rec;
        if (fs::remove(it->path(), rec)) ++removed;
    }
    return removed;
}

int removeStaleTemporaries(const std::string& path) {
    fs::path target(path);
    const std::string name = target.filename().string();
    return removeStaleTemporaries(target.parent_path().string(), [&](const std::string& stem) { return stem == name; });
}

namespace {

// Creates `tmp` afresh and locks it: never a file that was already there, never through a link.
// What is in the way is waited for while a writer holds it, and then removed (the name only: the
// file a link points to is left alone).
int createTemporary(const std::string& tmp, std::string* why) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0) {
            int rc;
            do rc = ::flock(fd, LOCK_EX);
            while (rc != 0 && errno == EINTR);
            struct stat locked {}, named {};
            // Another writer may have taken our fresh file for a leftover and removed it meanwhile.
            if (rc == 0 && ::fstat(fd, &locked) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
                locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
                return fd;
            ::close(fd);
            continue;
        }
        if (errno != EEXIST) {
            *why = std::strerror(errno);
            return -1;
        }
        int other = ::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (other < 0) {
            if (errno == ELOOP) ::unlink(tmp.c_str());  // a symbolic link is never ours
            else if (errno != ENOENT) {
                *why = std::strerror(errno);
                return -1;
            }
            continue;
        }
        struct stat st {};
        if (::fstat(other, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(other);
            *why = "the temporary file is not a regular file";
            return -1;
        }
        if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
            // A writer at work holds it until it is renamed; a leftover of a killed save does not.
            int rc;
            do rc = ::flock(other, LOCK_EX);
            while (rc != 0 && errno == EINTR);
        }
        struct stat named {};
        if (::lstat(tmp.c_str(), &named) == 0 && named.st_ino == st.st_ino && named.st_dev == st.st_dev)
            ::unlink(tmp.c_str());
        ::close(other);
    }
    *why = "the temporary file keeps changing";
    return -1;
}

// Writes `data` into the locked temporary `fd` and syncs it; removes it on failure.
bool fillTemporary(int fd, const std::string& tmp, const void* data, size_t size, std::string* why) {
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            *why = std::strerror(errno);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0) {
        *why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Moves `from` to `to` only if nothing has that name yet; EEXIST in errno when something has.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system (or C library, the browser build's) without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::function<void(const std::string&)> writeObserver;

}  // namespace

void setWriteObserver(std::function<void(const std::string& path)> fn) { writeObserver = std::move(fn); }

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    std::string why;
    const std::string tmp = temporaryName(path);
    int fd = createTemporary(tmp, &why);
    if (fd < 0 || !fillTemporary(fd, tmp, data, size, &why)) {
        if (fd >= 0) ::close(fd);
        if (error) *error = why;
        return false;
    }
    // Renamed while still locked, so the next writer finds a fresh temporary name.
    bool ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok && error) *error = why;
    if (ok && writeObserver) writeObserver(path);
    return ok;
}

std::string writeNewFile(const std::function<std::string(int)>& nameFor, int tries, const void* data, size_t size,
                         std::string* error) {
    std::string why;
    const std::string tmp = temporaryName(nameFor(1));
    int fd = createTemporary(tmp, &why);
    if (fd < 0 || !fillTemporary(fd, tmp, data, size, &why)) {
        if (fd >= 0) ::close(fd);
        if (error) *error = why;
        return {};
    }
    std::string placed;
    why = "every name up to \"" + nameFor(tries) + "\" is taken";
    for (int n = 1; n <= tries && placed.empty(); ++n) {
        std::string name = nameFor(n);
        if (renameNoReplace(tmp, name)) placed = name;
        else if (errno != EEXIST) {
            why = std::strerror(errno);
            break;
        }
    }
    if (placed.empty()) ::unlink(tmp.c_str());
    ::close(fd);
    if (placed.empty() && error) *error = why;
    return placed;
}

}  // namespace ww::files
