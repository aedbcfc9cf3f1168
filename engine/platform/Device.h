// Device services: the language the device reports, a message box, and the engine's
// notification centre. The desktop host and the headless driver install their own back ends.
#pragma once
#include <functional>
#include <string>

namespace ww::device {

// The engine's language numbering: the order in which the device query reports languages.
enum class Language {
    English = 0, Chinese, French, Italian, German, Spanish, Dutch, Russian, Korean, Japanese,
    Hungarian, Portuguese, Arabic
};

void setLanguage(Language l);
Language currentLanguage();
// "english", "chinese", ... (lower case); false for a name the engine does not know.
bool languageFromName(const std::string& name, Language* out);
// From a POSIX locale such as "fr_FR.UTF-8"; languages the engine cannot report give English.
Language languageFromLocale(const std::string& locale);

using MessageBoxFn = std::function<void(const std::string& message, const std::string& title)>;
void setMessageBoxHandler(MessageBoxFn fn);
void messageBox(const std::string& message, const std::string& title);

}  // namespace ww::device

namespace ww::notifications {

using Observer = std::function<void(const std::string& name)>;
// Returns a handle for removeObserver.
int addObserver(const std::string& name, Observer fn);
void removeObserver(int handle);
void post(const std::string& name);

}  // namespace ww::notifications
