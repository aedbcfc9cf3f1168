// The headless driver's script: one command a line, '#' comments, coordinates in design units.
#pragma once
#include <string>
#include <vector>

namespace wwhost {

struct Command {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Back, Background, Foreground, Host, Shot, Dump };
    Kind kind;
    int line = 0;
    int id = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double seconds = 0;
    std::string name, arg, file;
};

// Parses the whole script first, so a bad line stops the run before anything happens.
// On failure returns false and sets `error` to "line N: why".
bool parseScript(const std::string& text, std::vector<Command>* out, std::string* error);

}  // namespace wwhost
