#include "MultiLanguage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kTableFile = "MultiLanguage.plist";
constexpr int kEnglish = 10;
constexpr int kLastTranslated = 10;

// Indexed by the engine's language number; 13 is a language this engine never reports.
constexpr int kDeviceToLanguageID[] = {10, 0, 1, 11, 2, 3, 7, 4, 5, 6, 11, 11, 8, 9};

// One parse of the string table, kept while the file is unchanged; a replaced table lives on until the
// end of the frame, so the texts already handed out stay valid until then.
class StringTable : public ww::Ref {
public:
    std::unordered_map<std::string, std::vector<std::string>> entries;
};

// Holds the key returned for a missing text until the end of the frame.
class Fallback : public ww::Ref {
public:
    std::string text;
};

// Problems already reported: missing keys by name, the table and the stored choice under "\001..." names.
std::set<std::string>& reportedKeys() {
    static std::set<std::string> s;
    return s;
}

void reportOnce(const std::string& key, const std::string& what) {
    if (reportedKeys().insert(key).second) ww::logWarning("[strings] %s", what.c_str());
}

// The file the last parse read, by path, size and modification time, and what came of it.
struct Parsed {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type mtime;
    ww::RefPtr<StringTable> table;  // null when the file did not parse
    std::string problemKey, problem;
};

Parsed& parsed() {
    static Parsed p;
    return p;
}

int& parseCount() {
    static int n = 0;
    return n;
}

void forget() {
    Parsed& p = parsed();
    if (p.table) {
        // Texts of this table may still be on screen this frame.
        p.table->retain();
        p.table->autorelease();
    }
    p = Parsed();
}

StringTable* parseTable(const std::string& text, std::string* problemKey, std::string* problem) {
    ++parseCount();
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!r || !dict) {
        *problemKey = "\001bad-table";
        *problem = std::string("cannot load \"") + kTableFile + "\": " + (r ? "no <plist><dict>" : r.description());
        return nullptr;
    }
    auto* t = new StringTable();
    // A dict alternates <key> and its value; a key followed by anything but an array is skipped.
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (std::string(n.name()) != "key") continue;
        pugi::xml_node v = n.next_sibling();
        if (!v || std::string(v.name()) != "array") continue;
        std::vector<std::string> texts;
        for (pugi::xml_node s : v.children("string")) texts.emplace_back(s.child_value());
        t->entries[n.child_value()] = std::move(texts);
        n = v;
    }
    return t;
}

// The current table, parsed again only when the file found along the search paths changed; null
// (reported once) when it is missing or broken.
StringTable* loadTable() {
    std::string path = ww::files::fullPath(kTableFile);
    std::error_code sizeErr, timeErr;
    std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, sizeErr);
    auto mtime = path.empty() ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, timeErr);
    Parsed& p = parsed();
    bool same = !path.empty() && !sizeErr && !timeErr && p.path == path && p.size == size && p.mtime == mtime;
    if (!same) {
        forget();
        std::string why = "no such asset";
        auto text = path.empty() ? std::nullopt : ww::files::readAssetText(kTableFile, &why);
        if (!text) {
            reportOnce("\001missing-table", std::string("cannot load \"") + kTableFile + "\": " + why);
            return nullptr;
        }
        StringTable* t = parseTable(*text, &p.problemKey, &p.problem);
        p.table = t;
        if (t) t->release();  // the RefPtr holds it now
        if (!sizeErr && !timeErr) {
            p.path = path;
            p.size = size;
            p.mtime = mtime;
        }
    }
    if (!p.table) reportOnce(p.problemKey, p.problem);
    return p.table.get();
}

}  // namespace

int languageIdForDeviceLanguage(int engineLanguage) {
    constexpr int n = int(sizeof(kDeviceToLanguageID) / sizeof(kDeviceToLanguageID[0]));
    if (engineLanguage < 0 || engineLanguage >= n) return 11;
    return kDeviceToLanguageID[engineLanguage];
}

const char* voiceFolderFor(int languageId) {
    // In `LanguageID` order; the generator writes each language's lines into these folders.
    static const char* const folders[] = {"voice/zh", "voice/fr", "voice/de", "voice/es", "voice/ru",
                                          "voice/ko", "voice/ja", "voice/nl", "voice/ar", "voice/hi"};
    if (languageId >= 0 && languageId < int(sizeof(folders) / sizeof(folders[0]))) return folders[languageId];
    return "";
}

void setLanguageID(int id) {
    LanguageID = id;
    ww::files::setSoundFolder(voiceFolderFor(id));
}

int settleLanguageID() {
    int id = languageIdForDeviceLanguage(int(ww::device::currentLanguage()));
    if (ww::settings::getBool("IsLocalAppLanguage")) {
        int stored = ww::settings::getInt("MyMultiLanguageID");
        // A damaged or hand-edited file must not pick a language that has no table entry.
        if (stored >= 0 && stored <= kLastTranslated)
            id = stored;
        else
            reportOnce("\001bad-choice", "stored MyMultiLanguageID " + std::to_string(stored) +
                                             " is not a language: using the device language");
    }
    setLanguageID(id);
    return LanguageID;
}

const char* VyxMultiLanguageString(const char* key) {
    settleLanguageID();
    std::string k = key ? key : "";
    auto showKey = [&k] {
        auto* f = new Fallback();
        f->autorelease();
        f->text = k;
        return f->text.c_str();
    };
    StringTable* table = loadTable();
    if (!table) return showKey();

    auto it = table->entries.find(k);
    if (it == table->entries.end()) {
        reportOnce(k, "no text for \"" + k + "\" in " + kTableFile + ": showing the key");
        return showKey();
    }
    int i = LanguageID == 11 ? kEnglish : LanguageID;
    const auto& texts = it->second;
    if (i < 0 || size_t(i) >= texts.size()) {
        // A short array: English if it is there, else the key.
        reportOnce(k, "\"" + k + "\" has no text for language " + std::to_string(i) + " in " + kTableFile);
        if (size_t(kEnglish) < texts.size()) i = kEnglish;
        else return showKey();
    }
    ww::logDebug("String %s", texts[size_t(i)].c_str());
    ww::logDebug("LanguageID %d", i);
    return texts[size_t(i)].c_str();
}

void resetMultiLanguageLog() { reportedKeys().clear(); }

int multiLanguageTableParses() { return parseCount(); }
