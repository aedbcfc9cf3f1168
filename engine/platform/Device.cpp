/*
 * Keeps the current language, the message box handler and the list of notification observers as
 * process-wide state. Language look-ups match text against two tables and turn the matching index
 * into the enum value. Message boxes and notifications are each recorded in the trace before they
 * reach a handler or observer.
 */
#include "engine/platform/Device.h"

#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace ww::device {

namespace {
Language lang = Language::English;
MessageBoxFn boxFn;
// Both tables follow the order of the Language enum, since an index is cast straight to it. A new
// language needs an entry in each table, in the enum and in the two loop bounds of 13.
const char* const kNames[] = {"english", "chinese", "french", "italian", "german", "spanish", "dutch",
                              "russian", "korean", "japanese", "hungarian", "portuguese", "arabic"};
const char* const kCodes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar"};
}  // namespace

void setLanguage(Language l) { lang = l; }
Language currentLanguage() { return lang; }

bool languageFromName(const std::string& name, Language* out) {
    for (int i = 0; i < 13; ++i)
        if (name == kNames[i]) {
            *out = Language(i);
            return true;
        }
    return false;
}

Language languageFromLocale(const std::string& locale) {
    // Only the first two characters count: "fr_FR.UTF-8" gives "fr", index 2, French. A shorter
    // string or "C" matches nothing and falls through to English.
    std::string code = locale.substr(0, 2);
    for (int i = 0; i < 13; ++i)
        if (code == kCodes[i]) return Language(i);
    return Language::English;
}

void setMessageBoxHandler(MessageBoxFn fn) { boxFn = std::move(fn); }

void messageBox(const std::string& message, const std::string& title) {
    trace::emit("message-box", {{"message", message}, {"title", title}});
    if (boxFn) boxFn(message, title);
    else log("[message] %s: %s", title.c_str(), message.c_str());
}

}  // namespace ww::device

namespace ww::notifications {

namespace {
struct Entry {
    int handle;
    std::string name;
    Observer fn;
};
std::vector<Entry>& observers() {
    static std::vector<Entry> o;
    return o;
}
int nextHandle = 1;
}  // namespace

int addObserver(const std::string& name, Observer fn) {
    observers().push_back({nextHandle, name, std::move(fn)});
    return nextHandle++;
}

void removeObserver(int handle) {
    auto& o = observers();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it->handle == handle) {
            o.erase(it);
            return;
        }
}

void post(const std::string& name) {
    trace::emit("notification", {{"name", name}});
    // Looping over a copy lets an observer add or remove observers while it runs; such changes
    // take effect from the next post.
    auto copy = observers();
    for (auto& e : copy)
        if (e.name == name) e.fn(name);
}

}  // namespace ww::notifications
