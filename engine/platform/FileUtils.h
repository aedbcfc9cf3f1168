// Finds asset files along search paths (an artist override folder first, then the generated set)
// and owns the user's writable directory.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ww::files {

// Relative folders are made absolute (against the working directory) as they are set.
void setSearchPaths(std::vector<std::string> dirs);
const std::vector<std::string>& searchPaths();
// Full path of an asset name, or empty when no search path has it. A name is a plain file name looked
// up in each search path, or an absolute path that lies inside one of them; anything else (another
// absolute path, a name with folders or "..") is refused with a log line. Only regular files count.
std::string fullPath(const std::string& name);
bool exists(const std::string& name);

// A folder, relative to each search path, where sounds are looked up before their plain name: the
// game points it at the voice lines of the current language ("voice/fr"), so a line without a
// translation falls back to the plain one. Empty (the start) turns it off; a folder that is absolute
// or has "." or ".." parts is refused with a log line and turns it off too.
void setSoundFolder(const std::string& folder);
const std::string& soundFolder();
// Full path of a sound effect: the sound folder's file in any search path if there is one (then
// `fromFolder` is set), else fullPath(name). Names are checked as fullPath checks them.
std::string soundPath(const std::string& name, bool* fromFolder = nullptr);
// Goes up with every change of the search paths or the sound folder: a cache of look-ups made
// under another value is stale.
unsigned lookupGeneration();
// Told of every asset name fullPath found (the browser build's split of the assets into bundles
// is worked out from what each scene looks up); null for none.
void setLookupObserver(std::function<void(const std::string& name)> fn);

// Directory for settings and pictures the game writes; created on first use.
void setWritablePath(const std::string& dir);
std::string writablePath();
// The XDG data home of the user ($XDG_DATA_HOME or ~/.local/share) plus "/wigglewoof/".
std::string defaultWritablePath();

// Writes through a temporary file and a rename, so a crash never leaves half a file. The temporary
// name is fixed (PATH.tmp, locked while in use), so a kill during a save leaves at most that one
// file; it is always created afresh (never written through a link or into a file already there).
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
// Writes `data` as a new file under the first of nameFor(1) ... nameFor(tries) that is free when it
// is moved into place: a file already there is never replaced. The temporary file is
// temporaryName(nameFor(1)). Returns the name used, or empty (`error` says why).
std::string writeNewFile(const std::function<std::string(int)>& nameFor, int tries, const void* data, size_t size,
                         std::string* error = nullptr);
// Told of every file writeFileAtomically has put in place (the browser's host copies it to lasting
// storage then); null for none.
void setWriteObserver(std::function<void(const std::string& path)> fn);
// The temporary name writeFileAtomically uses for `path`.
std::string temporaryName(const std::string& path);
// Removes temporary files that saves killed half way left in `dir`: "STEM.tmp" that no writer holds
// (or that is a link), and "STEM.tmpNNN" of earlier versions whose process NNN is gone, for every
// STEM that `ours` accepts. Returns how many were removed.
int removeStaleTemporaries(const std::string& dir, const std::function<bool(const std::string& stem)>& ours);
// The same for the temporaries of the one file `path`.
int removeStaleTemporaries(const std::string& path);

// Far above any asset the game ships; a file beyond it is refused rather than read.
constexpr size_t kMaxFileBytes = size_t(256) << 20;
// Reads a whole regular file of at most `maxBytes`. Directories, FIFOs, devices and larger files are
// refused without blocking; `why` (if given) says which.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, size_t maxBytes = kMaxFileBytes,
                                             std::string* why = nullptr);
// The same for files the user names on purpose (a script): FIFOs and devices are read too, still
// never past `maxBytes`; only directories are refused.
std::optional<std::vector<uint8_t>> readStream(const std::string& path, size_t maxBytes, std::string* why = nullptr);

// An asset's bytes, at most `maxBytes`; `why` (if given) says what failed: "no such file in the asset
// folders", "it is larger than ..." or the system's reason.
std::optional<std::vector<uint8_t>> readAsset(const std::string& name, std::string* why = nullptr,
                                              size_t maxBytes = kMaxFileBytes);
std::optional<std::string> readAssetText(const std::string& name, std::string* why = nullptr,
                                         size_t maxBytes = kMaxFileBytes);

}  // namespace ww::files
