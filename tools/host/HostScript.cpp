/*
 * Turns the text of a host script into a vector of Command values and runs none of them.
 * ParseScript splits and numbers the lines, then hands each one that is neither blank nor a
 * comment to parseLine, which picks a branch by the first word. The branches share one stream: a
 * small reader takes the next word, checks its form and range and returns false if it is wrong, so
 * a chain of && stops at the first bad argument. Text in quotes is taken as the raw rest of the
 * line instead.
 */
#include "HostScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kelvohost {

namespace {

// Takes a whole word before converting it, so "12abc" is refused instead of leaving "abc" for the
// next reader. Both bounds are inclusive, and *out is written only on success, which lets a caller
// put a default there first.
bool readNumber(std::istringstream& in, double low, double high, double* out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    // strtod reports overflow through errno but does not clear it on success, so an older error
    // would otherwise refuse a good number.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // strtod accepts "inf" and "nan" without an error. A NaN would also pass the range test below,
    // as both of its comparisons are false, so it has to be stopped here.
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

bool readInteger(std::istringstream& in, long low, long high, long* out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed: "010" is ten, and "0x10" stops at the x and is refused.
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

// Takes a word to find out, so it belongs last in a chain. It is also true on a stream that has
// already failed, which "until" relies on when its optional part is absent.
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// A point in design units; generous bounds, the screen decides the rest.
bool readPoint(std::istringstream& in, float* x, float* y) {
    double a = 0, b = 0;
    if (!readNumber(in, -10000, 10000, &a) || !readNumber(in, -10000, 10000, &b)) return false;
    *x = static_cast<float>(a);
    *y = static_cast<float>(b);
    return true;
}

// The name becomes part of a file name in HostSession::shot, so a slash or dot must not get in,
// and the length limit keeps it within that method's buffer.
bool validShotName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The quoted text after the command: escapes \" and \\, nothing after the
// closing quote.
bool readQuoted(const std::string& rest, std::string* out) {
    size_t i = rest.find_first_not_of(" \t");
    if (i == std::string::npos || rest[i] != '"') return false;
    std::string text;
    for (++i; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\\') {
            // A backslash at the end of the line, or before anything but a quote or a backslash,
            // fails the line: "a\"b" gives a"b, while "a\n" is refused.
            if (i + 1 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) return false;
            text += rest[++i];
        } else if (c == '"') {
            if (rest.find_first_not_of(" \t\r", i + 1) != std::string::npos) return false;
            *out = text;
            return true;
        } else {
            text += c;
        }
    }
    return false;  // no closing quote
}

// A user default's name: 1 to 64 of A-Z a-z 0-9 _. The stored password is
// the credential store's, never a plain default.
bool validKey(const std::string& key) {
    if (key.empty() || key.size() > 64 || key == "userPwd") return false;
    // The cast matters because isalnum is undefined for a negative char, which bytes above 127 can
    // be.
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// One line's command; false with the reason.
bool parseLine(const std::string& line, Command& command, std::string& why) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    // Branches set the op before their arguments are checked, so a false return leaves the command
    // half filled; ParseScript then drops it.
    bool ok = false;
    if (name == "frames") {
        command.op = Op::Frames;
        ok = readInteger(in, 0, 1000000, &command.count) && atEnd(in);
    } else if (name == "wait") {
        command.op = Op::Wait;
        ok = readNumber(in, 0, 3600, &command.seconds) && atEnd(in);
    } else if (name == "until") {
        command.op = Op::UntilScene;
        std::string what;
        long scene = 0;
        // Set ahead of the optional part, which overwrites it only when a good number follows:
        // "until scene 5" keeps 30 seconds, "until scene 5 timeout 10" gets 10.
        command.seconds = kDefaultUntilTimeout;
        ok = (in >> what) && what == "scene" && readInteger(in, 0, 1000, &scene);
        command.scene = static_cast<int>(scene);
        std::string option;
        if (ok && (in >> option)) ok = option == "timeout" && readNumber(in, 0, 3600, &command.seconds);
        ok = ok && atEnd(in);
    } else if (name == "touch") {
        command.op = Op::Touch;
        ok = readPoint(in, &command.x1, &command.y1) && atEnd(in);
    } else if (name == "drag") {
        command.op = Op::Drag;
        ok = readPoint(in, &command.x1, &command.y1) && readPoint(in, &command.x2, &command.y2) &&
             readNumber(in, 0, 60, &command.seconds) && atEnd(in);
    } else if (name == "hold") {
        command.op = Op::Hold;
        ok = readPoint(in, &command.x1, &command.y1) && atEnd(in);
    } else if (name == "release") {
        command.op = Op::Release;
        ok = atEnd(in);
    } else if (name == "key") {
        command.op = Op::KeyBack;
        std::string key;
        ok = (in >> key) && key == "back" && atEnd(in);
    } else if (name == "text") {
        command.op = Op::Text;
        std::string rest;
        // getline keeps the spaces inside the quotes, where >> would stop at the first one.
        std::getline(in, rest);
        ok = readQuoted(rest, &command.text);
    } else if (name == "background" || name == "foreground" || name == "lose-context") {
        command.op = name == "background" ? Op::Background : name == "foreground" ? Op::Foreground : Op::LoseContext;
        ok = atEnd(in);
    } else if (name == "shot") {
        command.op = Op::Shot;
        ok = (in >> command.text) && validShotName(command.text) && atEnd(in);
    } else if (name == "scene") {
        command.op = Op::OpenScene;
        long scene = 0;
        ok = readInteger(in, 0, 1000, &scene) && atEnd(in);
        command.scene = static_cast<int>(scene);
    } else if (name == "layer") {
        command.op = Op::OpenLayer;
        ok = (in >> command.text) &&
             (command.text == "notice" || command.text == "playtime" || command.text == "agreement") && atEnd(in);
    } else if (name == "default") {
        command.op = Op::SetDefault;
        std::string rest;
        ok = (in >> command.key) && validKey(command.key);
        if (ok) {
            std::getline(in, rest);
            ok = readQuoted(rest, &command.text);
        }
    } else if (name == "heroes") {
        command.op = Op::LoadHeroes;
        ok = atEnd(in);
    } else if (name == "movie") {
        std::string what;
        ok = (in >> what) && (what == "start" || what == "end") && atEnd(in);
        // Any word but "start" lands on MovieEnd here, but ok is already false for words other
        // than the two.
        command.op = what == "start" ? Op::MovieStart : Op::MovieEnd;
    } else {
        why = "unknown command '" + name + "'";
        return false;
    }
    if (!ok) why = "bad arguments for '" + name + "'";
    return ok;
}

}  // namespace

const char* OpName(Op op) {
    switch (op) {
    case Op::Frames: return "frames";
    case Op::Wait: return "wait";
    case Op::UntilScene: return "until scene";
    case Op::Touch: return "touch";
    case Op::Drag: return "drag";
    case Op::KeyBack: return "key back";
    case Op::Text: return "text";
    case Op::Background: return "background";
    case Op::Foreground: return "foreground";
    case Op::LoseContext: return "lose-context";
    case Op::Shot: return "shot";
    case Op::OpenScene: return "scene";
    case Op::MovieStart: return "movie start";
    case Op::MovieEnd: return "movie end";
    case Op::SetDefault: return "default";
    case Op::OpenLayer: return "layer";
    case Op::LoadHeroes: return "heroes";
    case Op::Hold: return "hold";
    case Op::Release: return "release";
    }
    return "?";
}

// Appends to out without clearing it, and leaves error alone on success.
bool ParseScript(const std::string& script, std::vector<Command>& out, std::string& error) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF file, and a blank line would then count as
        // an unknown command.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        Command command;
        command.line = number;
        std::string why;
        if (!parseLine(line, command, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        out.push_back(command);
    }
    return true;
}

}  // namespace kelvohost
