// The scenario script parser: one command a line, blanks between words, "#" comments.
#include "ScenarioScript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "WindowInput.h"

namespace splash {

namespace {

using Kind = ScenarioCommand::Kind;

// A carriage return counts as a blank, so a script with CRLF line ends parses like any other: trim
// takes the "\r" off the end of each line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trim(const std::string& s) {
    // Half-open range [b, e). An all-blank string runs b up to e, which stops the second loop and
    // gives "".
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The line without its comment: "#" at the start or after a blank.
std::string stripComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A "#" inside a word stays, so a node called "slot#2" can be named, while "log step #3"
        // keeps only "log step". This runs before the command is known, so it holds for file names
        // and log text too.
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// No word is ever empty. parseScenarioLine relies on this: a trimmed line that is not empty has at
// least w[0].
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t b = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Everything after the first word, trimmed (file names and sound paths may hold blanks).
std::string restAfterFirstWord(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    // i is at most s.size(), so a line of one word gives "" rather than an exception. Leading
    // blanks are skipped first, so the function can be applied to its own result to drop a second
    // word.
    return trim(s.substr(i));
}

// The whole text must be a number: "1.5s" and "" fail. On failure `out` keeps its value.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise make a good number fail.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // "1e999" is caught as out of range. strtod also reads "inf" and "nan", which the finite check
    // turns away, so the limit checks of the callers only meet ordinary numbers.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Accepts 0 up to and including kMaxScenarioSeconds. `out` is written only on success, and `what`
// opens the message so that it names the command or the timeout.
bool parseSeconds(const std::string& text, const char* what, double& out, std::string& error) {
    double v = 0;
    if (!parseNumber(text, v)) {
        error = std::string(what) + " must be a number of seconds, not " + quoted(text);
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
    // Exactly one comma: "3" and "1,2,3" both fail. A blank cannot occur around it, since the text
    // is a single word.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    double x = 0, y = 0;
    if (!parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y)) return false;
    // The limit is checked on the doubles, before narrowing. Within 1e7 a float still holds whole
    // numbers exactly. The same limit applies to the fractions after an "@", which are not held to
    // 0..1.
    if (std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return false;
    out = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Looks at the first character only, so "-x" and "2nd" count too. The cast is needed because
// isdigit is undefined for negative char values, which UTF-8 bytes can be.
bool startsLikeNumber(const std::string& s) {
    return !s.empty() &&
           (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.');
}

bool isSigned(const std::string& s) { return !s.empty() && (s[0] == '+' || s[0] == '-'); }

// A whole number from 0 (list items and tabs).
bool parseIndex(const std::string& text, int& out) {
    // Six digits at most, so atoi below cannot overflow: the largest index is 999999. Signs and
    // decimal points fail the digit check, so "+1" and "1.0" are refused.
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(text.c_str());
    return true;
}

// One word: "X,Y", "=X,Y", "+DX,+DY", "NAME" or "NAME@FX,FY".
bool parseTargetWord(const std::string& text, ScenarioTarget& out, std::string& error) {
    using TK = ScenarioTarget::Kind;
    // Starting from a fresh target keeps the default centre fraction and drops whatever the caller
    // had in it.
    out = ScenarioTarget();
    if (text.empty()) {
        error = "a TARGET is missing";
        return false;
    }
    if (text[0] == '=' || startsLikeNumber(text) || text.find(',') != std::string::npos) {
        const bool absolute = text[0] == '=';
        const std::string pair = absolute ? text.substr(1) : text;
        if (pair.find('@') == std::string::npos && parsePair(pair, out.point)) {
            const std::size_t comma = pair.find(',');
            // Both numbers need a sign to be an offset: "+10,-5" is relative, "-10,5" is a world
            // point. The leading "=" gives a way to write a point with two signed numbers, as in
            // "=-10,-5".
            const bool relative = !absolute && isSigned(pair) && isSigned(pair.substr(comma + 1));
            out.kind = relative ? TK::Relative : TK::Point;
            return true;
        }
        // A word that starts like a number is never taken as a node name, nor is one with a comma
        // and no "@", so a mistyped pair such as "10;20" or "a,b" is reported here and not looked
        // up as a node during play.
        if (absolute || startsLikeNumber(text) || text.find('@') == std::string::npos) {
            error = quoted(text) + " is neither X,Y nor a node name";
            return false;
        }
    }
    out.kind = TK::Node;
    const std::size_t at = text.find('@');
    // Without an "@", `at` is npos and substr takes the whole word. The first "@" splits, so a
    // node name cannot contain one.
    out.node = text.substr(0, at);
    if (out.node.empty()) {
        error = quoted(text) + " has no node name before the @";
        return false;
    }
    // "Door@" fails here since the empty rest is no pair. Without an "@" the fraction stays at the
    // centre.
    if (at != std::string::npos && !parsePair(text.substr(at + 1), out.fraction)) {
        error = quoted(text) + ": after the @ come two fractions FX,FY";
        return false;
    }
    return true;
}

// A target from w[i] on: one word, or "item K [of NAME]" / "tab K [of NAME]". Moves i past it.
bool takeTarget(const std::vector<std::string>& w, std::size_t& i, ScenarioTarget& out, std::string& error) {
    using TK = ScenarioTarget::Kind;
    if (i >= w.size()) {
        error = "a TARGET is missing";
        return false;
    }
    const std::string& word = w[i];
    // "item" and "tab" are keywords only before something that starts like a number, so "tap item"
    // still means a node of that name. In "move tab 2" the 2 is therefore the tab's index, not a
    // time.
    if ((word == "item" || word == "tab") && i + 1 < w.size() && startsLikeNumber(w[i + 1])) {
        out = ScenarioTarget();
        out.kind = word == "item" ? TK::Item : TK::Tab;
        if (!parseIndex(w[i + 1], out.index)) {
            error = word + ": " + quoted(w[i + 1]) + " is not a number from 0";
            return false;
        }
        i += 2;
        // "of" is optional; any other word is left for the caller. That is how "drag item 1 to
        // item 2" stops before "to" with i on that word.
        if (i < w.size() && w[i] == "of") {
            if (i + 1 >= w.size()) {
                error = word + " K of NAME: the NAME is missing";
                return false;
            }
            out.node = w[i + 1];
            i += 2;
        }
        return true;
    }
    // `word` refers to the element itself, so moving i first does not change what is parsed.
    ++i;
    return parseTargetWord(word, out, error);
}

// One row ties a command word to its kind. The parser reads the table from word to kind, toString
// from kind to word.
struct Syntax {
    const char* word;
    Kind kind;
};

// A new command needs a row here to be recognised and a case in parseScenarioLine to have its
// arguments checked. The words must be unique, as the lookup keeps the last match.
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
    {"key", Kind::Key},
    {"circle", Kind::Circle},
    {"wait-until", Kind::WaitUntil},
    {"log", Kind::Log},
    {"screenshot", Kind::Screenshot},
    {"expect-scene", Kind::ExpectScene},
    {"expect-visible", Kind::ExpectVisible},
    {"expect-hidden", Kind::ExpectHidden},
    {"expect-sound", Kind::ExpectSound},
    {"expect-file", Kind::ExpectFile},
    {"expect-picture", Kind::ExpectPicture},
    {"expect-count", Kind::ExpectCount},
};

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed. A kind without a
// row gives "?".
const char* toString(ScenarioCommand::Kind kind) {
    for (const Syntax& s : kCommands)
        if (s.kind == kind) return s.word;
    return "?";
}

std::string clipped(const std::string& text) {
    // Characters, not bytes: never cut inside a UTF-8 sequence.
    std::size_t count = 0, i = 0;
    for (; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The loop can thus
        // stop only at the start of character 201, which makes i a clean place to cut.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == kQuotedCharacters) break;
        ++count;
    }
    // A text of exactly 200 characters runs i to the end and comes back whole, without dots.
    return i < text.size() ? text.substr(0, i) + "..." : text;
}

std::string quoted(const std::string& text) { return "\"" + clipped(text) + "\""; }

std::string ScenarioTarget::describe() const {
    // Only formatted numbers go into this buffer. Node names may be long and are joined as strings
    // instead.
    char buf[96];
    switch (kind) {
        case Kind::Point:
            std::snprintf(buf, sizeof buf, "%g,%g", point.x, point.y);
            return buf;
        case Kind::Relative:
            // The forced signs keep an offset apart from a point: (10, -5) reads "+10,-5", as it
            // is written in a script.
            std::snprintf(buf, sizeof buf, "%+g,%+g", point.x, point.y);
            return buf;
        case Kind::Item:
        case Kind::Tab:
            return std::string(kind == Kind::Item ? "item " : "tab ") + std::to_string(index) +
                   (node.empty() ? std::string() : " of " + clipped(node));
        case Kind::Node:
            break;
    }
    if (fraction.x == 0.5f && fraction.y == 0.5f) return clipped(node);
    std::snprintf(buf, sizeof buf, "@%g,%g", fraction.x, fraction.y);
    return clipped(node) + buf;
}

bool parseScenarioLine(const std::string& rawLine, int lineNumber, ScenarioCommand& command, bool& isCommand,
                       std::string& error) {
    // Set first, so that blank lines and every failure leave it false. The command is built in a
    // local and handed over only at the end, so a line that fails leaves `command` as it was.
    isCommand = false;
    const std::string line = trim(stripComment(rawLine));
    if (line.empty()) return true;
    const std::vector<std::string> w = words(line);
    const std::string& word = w[0];
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands)
        if (word == s.word) syntax = &s;
    if (!syntax) {
        error = "unknown command " + quoted(word);
        return false;
    }
    ScenarioCommand c;
    c.kind = syntax->kind;
    c.line = lineNumber;
    c.source = line;
    const std::size_t argc = w.size() - 1;
    // Counts the words after the command and sets the usage error itself. It must come first in
    // each condition, because it is what makes the following w[...] accesses valid. For commands
    // with a target it is only a coarse check, since a target takes one, two or four words; the
    // position left by takeTarget settles the rest.
    auto arity = [&](std::size_t min, std::size_t max, const char* usage) {
        if (argc >= min && argc <= max) return true;
        error = std::string("usage: ") + usage;
        return false;
    };
    auto usageError = [&](const char* usage) {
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
            // The default goes in first and a given timeout overwrites it. hasSeconds stays false
            // for the default, so the two can be told apart.
            c.seconds = kDefaultWaitSceneTimeout;
            if (argc == 2) {
                if (!parseSeconds(w[2], "the timeout", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Tap:
        case Kind::Press: {
            const char* usage = c.kind == Kind::Tap ? "tap TARGET" : "press TARGET";
            // Word 0 is the command, so targets start at 1. takeTarget moves i past what it used.
            std::size_t i = 1;
            if (!arity(1, 4, usage) || !takeTarget(w, i, c.target, error)) return false;
            // Leftover words are an error: "tap item 2 now" passes the count with 3 words, but i
            // stops at 3 of 4.
            if (i != w.size()) return usageError(usage);
            break;
        }
        case Kind::Move: {
            std::size_t i = 1;
            if (!arity(1, 5, "move TARGET [SECONDS]") || !takeTarget(w, i, c.target, error)) return false;
            // After the target at most one word may remain, the time. Without it seconds stays 0
            // and hasSeconds false.
            if (i + 1 < w.size()) return usageError("move TARGET [SECONDS]");
            if (i < w.size()) {
                if (!parseSeconds(w[i], "move", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        }
        case Kind::Release:
        case Kind::Cancel: {
            const char* usage = c.kind == Kind::Release ? "release [TARGET]" : "cancel [TARGET]";
            if (!arity(0, 4, usage)) return false;
            // The field defaults to true for the commands that require a target, so it has to be
            // cleared here when none is given.
            c.hasTarget = argc > 0;
            std::size_t i = 1;
            if (c.hasTarget && !takeTarget(w, i, c.target, error)) return false;
            if (c.hasTarget && i != w.size()) return usageError(usage);
            break;
        }
        case Kind::Drag: {
            const char* usage = "drag TARGET to TARGET [SECONDS]";
            std::size_t i = 1;
            if (!arity(3, 9, usage) || !takeTarget(w, i, c.target, error)) return false;
            if (i >= w.size() || w[i] != "to") return usageError(usage);
            ++i;
            if (!takeTarget(w, i, c.to, error)) return false;
            if (i + 1 < w.size()) return usageError(usage);
            c.seconds = kDefaultDragSeconds;
            if (i < w.size()) {
                if (!parseSeconds(w[i], "drag", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        }
        case Kind::Hold: {
            std::size_t i = 1;
            if (!arity(2, 5, "hold TARGET SECONDS") || !takeTarget(w, i, c.target, error)) return false;
            // Here the time is required, so exactly one word must remain after the target.
            if (i + 1 != w.size()) return usageError("hold TARGET SECONDS");
            if (!parseSeconds(w[i], "hold", c.seconds, error)) return false;
            c.hasSeconds = true;
            break;
        }
        case Kind::Circle: {
            const char* usage = "circle TARGET RADIUS SECONDS [TURNS]";
            std::size_t i = 1;
            if (!arity(3, 7, usage) || !takeTarget(w, i, c.target, error)) return false;
            // Two or three words must remain: radius and seconds, then perhaps the turns. For
            // "circle Knob 40 2", i is 2 and w.size() is 4, so both tests pass.
            if (i + 2 > w.size() || i + 3 < w.size()) return usageError(usage);
            if (!parseNumber(w[i], c.radius) || std::fabs(c.radius) > 1e5) {
                error = "circle: the radius must be a number of points, not " + quoted(w[i]);
                return false;
            }
            // Only 0 is refused; a negative radius is valid and carries the direction.
            if (c.radius == 0) {
                error = "circle: the radius must not be 0";
                return false;
            }
            if (!parseSeconds(w[i + 1], "circle", c.seconds, error)) return false;
            // parseSeconds lets 0 through, so a circle needs its own check.
            if (c.seconds <= 0) {
                error = "circle: SECONDS must be above 0";
                return false;
            }
            c.hasSeconds = true;
            // One turn a second by default: 2.5 seconds give 2.5 turns. A fourth argument
            // overwrites this.
            c.turns = c.seconds;
            if (i + 2 < w.size()) {
                if (!parseNumber(w[i + 2], c.turns) || c.turns <= 0 || c.turns > 1e4) {
                    error = "circle: the turns must be a number above 0, not " + quoted(w[i + 2]);
                    return false;
                }
            }
            break;
        }
        case Kind::WaitUntil:
            if (!arity(2, 3, "wait-until NODE visible|hidden [TIMEOUT]")) return false;
            // A plain node name, not a TARGET: "item K" and "@FX,FY" have no meaning here.
            c.text = w[1];
            if (w[2] != "visible" && w[2] != "hidden") {
                error = "wait-until: " + quoted(w[2]) + " is neither visible nor hidden";
                return false;
            }
            c.visible = w[2] == "visible";
            c.seconds = kDefaultWaitSceneTimeout;
            if (argc == 3) {
                if (!parseSeconds(w[3], "the timeout", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        case Kind::Log:
            // Taken from the line and not from the words, so blanks inside the text are kept. An
            // empty text is accepted.
            c.text = restAfterFirstWord(line);
            break;
        case Kind::ExpectPicture:
            // Only a minimum is checked, because the path may contain blanks and so count as
            // several words.
            if (argc < 2) {
                error = "usage: expect-picture NODE PATH";
                return false;
            }
            c.text = w[1];
            // The inner call drops the command, the outer one the node: "expect-picture Logo
            // ui/big logo.png" leaves "ui/big logo.png".
            c.path = restAfterFirstWord(restAfterFirstWord(line));
            break;
        case Kind::ExpectCount:
            if (!arity(2, 2, "expect-count NAME N")) return false;
            c.text = w[1];
            // 0 is a valid count, so a script can expect that there is no such node.
            if (!parseIndex(w[2], c.count)) {
                error = "expect-count: " + quoted(w[2]) + " is not a whole number";
                return false;
            }
            break;
        case Kind::Tilt:
            if (!arity(3, 4, "tilt X Y Z [SECONDS]")) return false;
            for (int i = 0; i < 3; ++i) {
                if (!parseNumber(w[1 + i], c.tilt[i]) || std::fabs(c.tilt[i]) > 1e6) {
                    error = "tilt: " + quoted(w[1 + i]) + " is not a number";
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
        case Kind::Key: {
            if (!arity(1, 2, "key NAME [SECONDS]")) return false;
            SDL_Event event;
            // Called only to learn whether the key name is known; the event itself is dropped. A
            // misspelt key thus fails when the script is read, not in the middle of a run.
            if (!WindowInput::keyEvent(w[1], true, 0, event)) {
                error = "key: no key " + quoted(w[1]) +
                        " (tab, shift+tab, enter, space, escape, m, y, n, f11, f12)";
                return false;
            }
            c.text = w[1];
            if (argc == 2) {
                if (!parseSeconds(w[2], "key", c.seconds, error)) return false;
                c.hasSeconds = true;
            }
            break;
        }
        case Kind::Screenshot:
        case Kind::ExpectSound:
        case Kind::ExpectFile:
            // The whole rest of the line is one argument, so no word count is checked, only that
            // something is there.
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
            c.text = w[1];
            break;
    }
    command = std::move(c);
    isCommand = true;
    return true;
}

bool parseScenario(const std::string& text, ScenarioScript& script, int& errorLine, std::string& error) {
    // Only the commands are replaced; the name stays, as loadScenarioFile sets it before parsing.
    script.commands.clear();
    std::size_t pos = 0;
    // A byte-order mark from an editor is not part of the first command.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNumber = 0;
    // "<=" lets an empty text, or one that ends in a newline, yield a last empty line, which
    // counts as blank. The break below ends the loop after the last line, so pos never passes the
    // end.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Blank and comment lines count too, so the numbers match what an editor shows.
        ++lineNumber;
        ScenarioCommand command;
        bool isCommand = false;
        if (!parseScenarioLine(line, lineNumber, command, isCommand, error)) {
            // Parsing stops at the first bad line. The commands read before it are still in
            // `script`, so a caller must go by the return value.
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
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot read the scenario file (" + std::strerror(errno) + ")";
        return false;
    }
    // Checked before opening: a folder gets a clear message, and opening a named pipe could block
    // until something writes to it.
    if (!S_ISREG(st.st_mode)) {
        error =
            path + ": " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file") + ", not a scenario file";
        return false;
    }
    // Binary mode leaves the bytes as they are; isBlank deals with carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the scenario file";
        return false;
    }
    std::ostringstream text;
    // For an empty file this sets the fail bit on `text`, not the bad bit on `in`, so an empty
    // file is read as a script without commands.
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read the scenario file";
        return false;
    }
    script.name = path;
    int line = 0;
    std::string message;
    if (!parseScenario(text.str(), script, line, message)) {
        error = path + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    return true;
}

}  // namespace splash
