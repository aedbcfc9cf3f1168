#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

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
bool plainName(const std::string& name) {
    // Asset names are single file names; anything that climbs out of the asset folders is refused.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}
}  // namespace

void setSearchPaths(std::vector<std::string> dirs) { paths() = std::move(dirs); }
const std::vector<std::string>& searchPaths() { return paths(); }

std::string fullPath(const std::string& name) {
    if (!plainName(name)) {
        if (!name.empty() && name[0] == '/' && fs::exists(name)) return name;
        return {};
    }
    for (const auto& dir : paths()) {
        fs::path p = fs::path(dir) / name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool exists(const std::string& name) { return !fullPath(name).empty(); }

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::vector<uint8_t>> readAsset(const std::string& name) {
    std::string p = fullPath(name);
    if (p.empty()) return std::nullopt;
    return readFile(p);
}

std::optional<std::string> readAssetText(const std::string& name) {
    auto d = readAsset(name);
    if (!d) return std::nullopt;
    return std::string(d->begin(), d->end());
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = "/tmp";
    return base + "/wigglewoof/";
}

void setWritablePath(const std::string& dir) {
    writable() = dir;
    if (!writable().empty() && writable().back() != '/') writable() += '/';
}

std::string writablePath() {
    if (writable().empty()) setWritablePath(defaultWritablePath());
    std::error_code ec;
    fs::create_directories(writable(), ec);
    return writable();
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

}  // namespace ww::files
