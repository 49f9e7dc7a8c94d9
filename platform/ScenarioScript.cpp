// The scenario script parser: one command a line, blanks between words, "#" comments.
#include "ScenarioScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace splash {

namespace {

using Kind = ScenarioCommand::Kind;

// The carriage return counts as a blank, so a script with CRLF line ends parses like one with
// plain newlines. The fixed set does not depend on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Moves both ends inwards until they meet a non-blank; an all-blank string makes them meet and
// gives "".
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The line without its comment: "#" at the start or after a blank.
std::string stripComment(const std::string& line) {
    // A "#" inside a word belongs to the word: "tap a#b # go" becomes "tap a#b ", and the caller
    // trims the blank left at the end.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t b = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        // Blanks at the end of the text leave i equal to b, and this test keeps them from adding
        // an empty word.
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Everything after the first word, trimmed (file names and sound paths may hold blanks).
std::string restAfterFirstWord(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    return trim(s.substr(i));
}

// Accepts the text only when strtod consumes all of it, so "3s" fails, as do "inf" and "nan"
// through isfinite. On failure `out` keeps its old value.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod never resets errno on success, so a leftover ERANGE from an earlier call would reject
    // a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// `what` opens each message, so it must read as the subject of a sentence, such as "the timeout".
// Zero and exactly kMaxScenarioSeconds are both accepted, and `out` is written only on success.
bool parseSeconds(const std::string& text, const char* what, double& out, std::string& error) {
    double v = 0;
    if (!parseNumber(text, v)) {
        error = std::string(what) + " must be a number of seconds, not \"" + text + "\"";
        return false;
    }
    if (v < 0) {
        error = std::string(what) + " must not be negative";
        return false;
    }
    if (v > kMaxScenarioSeconds) {
        error = std::string(what) + " is longer than a day of game time";
        return false;
    }
    out = v;
    return true;
}

// "X,Y" into two finite numbers.
bool parsePair(const std::string& text, engine::Vec2& out) {
    const std::size_t comma = text.find(',');
    // Exactly one comma is allowed: "10,20" passes, "10" and "1,2,3" do not.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    double x = 0, y = 0;
    if (!parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y)) return false;
    // Bounds the values while they are still doubles, before they are narrowed to float.
    if (std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return false;
    out = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Decides how parseTarget reads a word. A node whose name begins with a digit, a sign or a dot can
// therefore not be named as a target.
bool startsLikeNumber(const std::string& s) {
    return !s.empty() &&
           (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.');
}

bool parseTarget(const std::string& text, ScenarioTarget& out, std::string& error) {
    // Starting from a fresh target brings back the centre fraction, which stays in force when the
    // text has no "@".
    out = ScenarioTarget();
    if (text.empty()) {
        error = "a TARGET is missing";
        return false;
    }
    if (startsLikeNumber(text) || text.find(',') != std::string::npos) {
        if (text.find('@') == std::string::npos && parsePair(text, out.point)) {
            out.isPoint = true;
            return true;
        }
        // What still passes here has a comma and an "@" and does not start like a number, so the
        // comma may belong to the fractions and the node branch below decides.
        if (startsLikeNumber(text) || text.find('@') == std::string::npos) {
            error = "\"" + text + "\" is neither X,Y nor a node name";
            return false;
        }
    }
    out.isPoint = false;
    const std::size_t at = text.find('@');
    // Without an "@", `at` is npos and substr takes the whole text as the name.
    out.node = text.substr(0, at);
    if (out.node.empty()) {
        error = "\"" + text + "\" has no node name before the @";
        return false;
    }
    // Only the number format and parsePair's wide bounds are checked, so fractions below 0 or
    // above 1 are accepted and name a point outside the node.
    if (at != std::string::npos && !parsePair(text.substr(at + 1), out.fraction)) {
        error = "\"" + text + "\": after the @ come two fractions FX,FY";
        return false;
    }
    return true;
}

struct Syntax {
    const char* word;
    Kind kind;
};

// The one link between script words and kinds: parseScenarioLine searches it by word, toString by
// kind. A new command needs a row here and a case in the parser's switch.
constexpr Syntax kCommands[] = {
    {"wait", Kind::Wait},
    {"wait-scene", Kind::WaitScene},
    {"tap", Kind::Tap},
    {"press", Kind::Press},
    {"move", Kind::Move},
    {"release", Kind::Release},
    {"cancel", Kind::Cancel},
    {"drag", Kind::Drag},
    {"hold", Kind::Hold},
    {"tilt", Kind::Tilt},
    {"back", Kind::Back},
    {"screenshot", Kind::Screenshot},
    {"expect-scene", Kind::ExpectScene},
    {"expect-visible", Kind::ExpectVisible},
    {"expect-hidden", Kind::ExpectHidden},
    {"expect-sound", Kind::ExpectSound},
    {"expect-file", Kind::ExpectFile},
};

}  // namespace

// A kind with no row in kCommands gives "?", so the result is never null.
const char* toString(ScenarioCommand::Kind kind) {
    for (const Syntax& s : kCommands)
        if (s.kind == kind) return s.word;
    return "?";
}

// Gives back the script's own notation. The buffer holds just the two numbers; the node name is
// joined as a string, so its length has no limit here.
std::string ScenarioTarget::describe() const {
    char buf[96];
    if (isPoint) {
        std::snprintf(buf, sizeof buf, "%g,%g", point.x, point.y);
        return buf;
    }
    if (fraction.x == 0.5f && fraction.y == 0.5f) return node;
    std::snprintf(buf, sizeof buf, "@%g,%g", fraction.x, fraction.y);
    return node + buf;
}

// Builds the result in a local command and hands it over only at the end, so after an error or a
// blank line the caller's `command` is unchanged and `isCommand` is false.
bool parseScenarioLine(const std::string& rawLine, int lineNumber, ScenarioCommand& command, bool& isCommand,
                       std::string& error) {
    isCommand = false;
    const std::string line = trim(stripComment(rawLine));
    if (line.empty()) return true;
    // The line is trimmed and not empty, so there is at least one word and w[0] exists.
    const std::vector<std::string> w = words(line);
    const std::string& word = w[0];
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands)
        if (word == s.word) syntax = &s;
    if (!syntax) {
        error = "unknown command \"" + word + "\"";
        return false;
    }
    ScenarioCommand c;
    c.kind = syntax->kind;
    c.line = lineNumber;
    c.source = line;
    const std::size_t argc = w.size() - 1;
    // Checks the number of words after the command. It must come first in each condition below:
    // the short-circuit keeps w[1] and later words from being read when they are absent.
    auto arity = [&](std::size_t min, std::size_t max, const char* usage) {
        if (argc >= min && argc <= max) return true;
        error = std::string("usage: ") + usage;
        return false;
    };

    switch (c.kind) {
        case Kind::Wait:
            if (!arity(1, 1, "wait SECONDS") || !parseSeconds(w[1], "wait", c.seconds, error)) return false;
            c.hasSeconds = true;
            break;
        case Kind::WaitScene:
            if (!arity(1, 2, "wait-scene NAME [TIMEOUT]")) return false;
            c.text = w[1];
            // The default goes into `seconds` while `hasSeconds` stays false, so a reader of the
            // command can still tell a given time from the default.
            c.seconds = kDefaultWaitSceneTimeout;
            if (argc == 2) {
                if (!parseSeconds(w[2], "the timeout", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Tap:
        case Kind::Press:
            if (!arity(1, 1, c.kind == Kind::Tap ? "tap TARGET" : "press TARGET") ||
                !parseTarget(w[1], c.target, error))
                return false;
            break;
        case Kind::Move:
            if (!arity(1, 2, "move TARGET [SECONDS]") || !parseTarget(w[1], c.target, error)) return false;
            if (argc == 2) {
                if (!parseSeconds(w[2], "move", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Release:
        case Kind::Cancel:
            if (!arity(0, 1, c.kind == Kind::Release ? "release [TARGET]" : "cancel [TARGET]")) return false;
            // The field starts out true, so it has to be set for the form without a target as
            // well.
            c.hasTarget = argc == 1;
            if (c.hasTarget && !parseTarget(w[1], c.target, error)) return false;
            break;
        case Kind::Drag:
            if (!arity(3, 4, "drag TARGET to TARGET [SECONDS]")) return false;
            if (w[2] != "to") {
                error = "usage: drag TARGET to TARGET [SECONDS]";
                return false;
            }
            if (!parseTarget(w[1], c.target, error) || !parseTarget(w[3], c.to, error)) return false;
            c.seconds = kDefaultDragSeconds;
            if (argc == 4) {
                if (!parseSeconds(w[4], "drag", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Hold:
            if (!arity(2, 2, "hold TARGET SECONDS") || !parseTarget(w[1], c.target, error) ||
                !parseSeconds(w[2], "hold", c.seconds, error))
                return false;
            c.hasSeconds = true;
            break;
        case Kind::Tilt:
            if (!arity(3, 4, "tilt X Y Z [SECONDS]")) return false;
            for (int i = 0; i < 3; ++i) {
                // Stops at the first bad component, and a magnitude above 1e6 is refused with the
                // same message.
                if (!parseNumber(w[1 + i], c.tilt[i]) || std::fabs(c.tilt[i]) > 1e6) {
                    error = "tilt: \"" + w[1 + i] + "\" is not a number";
                    return false;
                }
            }
            if (argc == 4) {
                if (!parseSeconds(w[4], "tilt", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Back:
            if (!arity(0, 0, "back")) return false;
            break;
        case Kind::Screenshot:
        case Kind::ExpectSound:
        case Kind::ExpectFile:
            // Taken from the line rather than from the words, so "screenshot my shot.png" keeps
            // its inner blank. A "#" after a blank has already cut the text.
            c.text = restAfterFirstWord(line);
            if (c.text.empty()) {
                error = std::string("usage: ") + syntax->word +
                        (c.kind == Kind::Screenshot    ? " FILE"
                         : c.kind == Kind::ExpectSound ? " PATH"
                                                       : " PATH");
                return false;
            }
            break;
        case Kind::ExpectScene:
        case Kind::ExpectVisible:
        case Kind::ExpectHidden:
            if (!arity(1, 1,
                       c.kind == Kind::ExpectScene     ? "expect-scene NAME"
                       : c.kind == Kind::ExpectVisible ? "expect-visible NODE"
                                                       : "expect-hidden NODE"))
                return false;
            // Only one word is accepted, so these checks cannot name a scene or node that contains
            // a blank.
            c.text = w[1];
            break;
    }
    command = std::move(c);
    isCommand = true;
    return true;
}

// Replaces the commands and leaves script.name alone. Parsing stops at the first bad line, and the
// commands before it stay in `script`.
bool parseScenario(const std::string& text, ScenarioScript& script, int& errorLine, std::string& error) {
    script.commands.clear();
    std::size_t pos = 0;
    // A byte-order mark from an editor is not part of the first command.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNumber = 0;
    // "<=" lets an empty text, or the empty piece after a final newline, pass through once as a
    // blank line; the break below then ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        ++lineNumber;
        ScenarioCommand command;
        bool isCommand = false;
        if (!parseScenarioLine(line, lineNumber, command, isCommand, error)) {
            // Blank and comment lines were counted too, so this is the line number an editor
            // shows.
            errorLine = lineNumber;
            return false;
        }
        if (isCommand) script.commands.push_back(std::move(command));
        if (end == text.size()) break;
        pos = end + 1;
    }
    errorLine = 0;
    return true;
}

bool loadScenarioFile(const std::string& path, ScenarioScript& script, std::string& error) {
    // Binary mode hands the bytes over unchanged; parseScenario deals with the byte-order mark and
    // the carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the scenario file";
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so the text is "" and the load succeeds with no commands.
    text << in.rdbuf();
    script.name = path;
    int line = 0;
    std::string message;
    if (!parseScenario(text.str(), script, line, message)) {
        // Gives, for example, "demo.txt:3: unknown command "tpa"".
        error = path + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    return true;
}

}  // namespace splash
