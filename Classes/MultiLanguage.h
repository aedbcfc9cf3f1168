// The current language: settling `LanguageID` from the device language and the player's own choice,
// and localised texts from the string table "MultiLanguage.plist".
#pragma once

// `LanguageID` for the engine's device-language number (0 English ... 12 Arabic; 11 for any
// language without its own translation).
int languageIdForDeviceLanguage(int engineLanguage);

// The folder of the voice lines of a `LanguageID` inside the assets ("voice/fr"), or "" for
// English (10, and 11, which is shown as English): the English lines are the plain files.
const char* voiceFolderFor(int languageId);

// Makes `id` the current language: writes `LanguageID` and has the sound effects looked up first
// among its voice lines, falling back to the English ones.
void setLanguageID(int id);

// Device language first, then the player's choice ("IsLocalAppLanguage" with "MyMultiLanguageID")
// when one was made; writes and returns `LanguageID`. A stored choice outside 0..10 is ignored.
int settleLanguageID();

// The text of `key` in the current language (settled anew on every call); entry 10 (English) for
// `LanguageID` 11. Valid until the end of the current frame: copy it to keep it. A key the table
// lacks (or a missing table) gives the key itself, logged once per key. The table is parsed again
// only when its file changes (path, size or modification time).
const char* VyxMultiLanguageString(const char* key);

// Forgets which missing keys were already logged (tests).
void resetMultiLanguageLog();

// How many times the string table file has been parsed so far (tests).
int multiLanguageTableParses();
