// The scenario script parser: a table of lines and the commands they become, and a table of
// lines that must be refused with the reason.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioScript.h"

using splash::ScenarioCommand;
using splash::ScenarioScript;
using Kind = ScenarioCommand::Kind;

namespace {

// A row of the accepted table. The kind and text are compared for every row. The seconds and the
// two targets are compared only when the row gives a value, so an empty target here does not prove
// that the parser found none.
struct Good {
    const char* line;
    Kind kind;
    // Compared even when empty. For "tap btn_play" the name must therefore arrive in the target
    // and leave the text blank, while "wait-until logo hidden 2.5" puts its node name here.
    const char* text;    // scene, node, sound path or file ("" when none)
    // Zero is a real expectation, not a skip. Where the line gives no time, the number is the
    // command's default: 30 for "wait-scene HomeLayer", 0.5 for "drag spoon to bowl", 0 for "move
    // 10,20".
    double seconds;      // -1: not checked
    // The normalised spelling, not the input: "-10.5,3e2" is described as "-10.5,300", and
    // "=-5,-3" loses its equals sign, whereas "+20,-10" keeps its plus.
    const char* target;  // describe() of the first target ("" when none)
    const char* to;      // describe() of the drag's end ("" when none)
};

// Besides one plain use of a command, rows pin the lexical rules. A # after a blank starts a
// comment, but the one inside "sound/a#b.mp3" belongs to the path. Runs of blanks between
// arguments collapse, yet "log" keeps them inside its text, and a trailing carriage return is
// dropped.
const Good kGood[] = {
    {"wait 2", Kind::Wait, "", 2, "", ""},
    {"  wait   0.25   # a comment", Kind::Wait, "", 0.25, "", ""},
    {"wait 0", Kind::Wait, "", 0, "", ""},
    {"wait-scene HomeLayer", Kind::WaitScene, "HomeLayer", 30, "", ""},
    {"wait-scene ChooseLayer 12.5", Kind::WaitScene, "ChooseLayer", 12.5, "", ""},
    {"tap 320,480", Kind::Tap, "", -1, "320,480", ""},
    {"tap -10.5,3e2", Kind::Tap, "", -1, "-10.5,300", ""},
    {"tap =-5,-3", Kind::Tap, "", -1, "-5,-3", ""},
    {"tap +20,-10", Kind::Tap, "", -1, "+20,-10", ""},
    {"move -30,+0 0.5", Kind::Move, "", 0.5, "-30,+0", ""},
    {"tap item 3", Kind::Tap, "", -1, "item 3", ""},
    {"tap item", Kind::Tap, "", -1, "item", ""},
    {"tap tab 2", Kind::Tap, "", -1, "tab 2", ""},
    {"hold tab 1 of ScrollView 0.5", Kind::Hold, "", 0.5, "tab 1 of ScrollView", ""},
    {"drag item 0 of toppings to +0,+200 1", Kind::Drag, "", 1, "item 0 of toppings", "+0,+200"},
    {"release item 2", Kind::Release, "", -1, "item 2", ""},
    {"circle bowl 80 3", Kind::Circle, "", 3, "bowl", ""},
    {"circle bowl@0.5,0.4 -60 2 4", Kind::Circle, "", 2, "bowl@0.5,0.4", ""},
    {"wait-until btn_next visible", Kind::WaitUntil, "btn_next", 30, "", ""},
    {"wait-until logo hidden 2.5", Kind::WaitUntil, "logo", 2.5, "", ""},
    {"log stirring   the batter", Kind::Log, "stirring   the batter", -1, "", ""},
    {"expect-picture cup Cookie/cup 2.png", Kind::ExpectPicture, "cup", -1, "", ""},
    {"expect-count candy 5", Kind::ExpectCount, "candy", -1, "", ""},
    {"tap btn_play", Kind::Tap, "", -1, "btn_play", ""},
    {"tap btn_play@0,1", Kind::Tap, "", -1, "btn_play@0,1", ""},
    {"tap food0@0.25,0.75", Kind::Tap, "", -1, "food0@0.25,0.75", ""},
    {"press girl1", Kind::Press, "", -1, "girl1", ""},
    {"move 10,20", Kind::Move, "", 0, "10,20", ""},
    {"move bowl@0.5,0.2 1.5", Kind::Move, "", 1.5, "bowl@0.5,0.2", ""},
    {"release", Kind::Release, "", -1, "", ""},
    {"release 5,6", Kind::Release, "", -1, "5,6", ""},
    {"cancel", Kind::Cancel, "", -1, "", ""},
    {"drag spoon to bowl", Kind::Drag, "", 0.5, "spoon", "bowl"},
    {"drag 1,2 to 3,4 2", Kind::Drag, "", 2, "1,2", "3,4"},
    {"drag flour@0.5,0 to limit 0.75", Kind::Drag, "", 0.75, "flour@0.5,0", "limit"},
    {"hold btn_next 1.2", Kind::Hold, "", 1.2, "btn_next", ""},
    {"tilt 0.5 -0.25 -0.8", Kind::Tilt, "", 0, "", ""},
    {"tilt 1 0 0 3", Kind::Tilt, "", 3, "", ""},
    {"back", Kind::Back, "", -1, "", ""},
    {"key tab", Kind::Key, "tab", -1, "", ""},
    {"key shift+tab", Kind::Key, "shift+tab", -1, "", ""},
    {"key enter 3.2", Kind::Key, "enter", 3.2, "", ""},
    {"screenshot shots/01 home.png", Kind::Screenshot, "shots/01 home.png", -1, "", ""},
    {"expect-scene LoadingLayer", Kind::ExpectScene, "LoadingLayer", -1, "", ""},
    {"expect-visible btn_play", Kind::ExpectVisible, "btn_play", -1, "", ""},
    {"expect-hidden logo", Kind::ExpectHidden, "logo", -1, "", ""},
    {"expect-sound sound/general/award stick_in.mp3", Kind::ExpectSound, "sound/general/award stick_in.mp3",
     -1, "", ""},
    {"expect-sound sound/a#b.mp3", Kind::ExpectSound, "sound/a#b.mp3", -1, "", ""},
    {"expect-file fileImage.png\r", Kind::ExpectFile, "fileImage.png", -1, "", ""},
};

// Each row gets a fresh command, so a field the parser fails to set shows its initial value and
// not one left by the row before.
TEST(ScenarioScript, LinesBecomeCommands) {
    for (const Good& g : kGood) {
        // Adds the script line to any failure message below; without it a failed comparison in the
        // loop would not tell which row it came from.
        SCOPED_TRACE(g.line);
        ScenarioCommand c;
        bool isCommand = false;
        std::string error;
        // The 7 is an arbitrary line number, passed in only to see it come back in c.line. A
        // refused row ends the whole test here, since the comparisons after it would be
        // meaningless, so later rows stay unchecked until it passes.
        ASSERT_TRUE(splash::parseScenarioLine(g.line, 7, c, isCommand, error)) << error;
        ASSERT_TRUE(isCommand);
        EXPECT_EQ(c.kind, g.kind);
        EXPECT_EQ(c.line, 7);
        EXPECT_EQ(c.text, g.text);
        // The -1 sentinel fails this test while 0 passes it, which keeps rows such as "wait 0"
        // checked.
        if (g.seconds >= 0) {
            EXPECT_DOUBLE_EQ(c.seconds, g.seconds);
        }
        if (*g.target) {
            EXPECT_EQ(c.target.describe(), g.target);
        }
        if (*g.to) {
            EXPECT_EQ(c.to.describe(), g.to);
        }
    }
}

// Covers fields the table has no column for. One command object is reused for all the calls on
// purpose or not, so every parse must also overwrite what the previous one left behind.
TEST(ScenarioScript, ArgumentsAreKeptExactly) {
    ScenarioCommand c;
    bool isCommand = false;
    std::string error;
    ASSERT_TRUE(splash::parseScenarioLine("tilt 0.25 -0.5 -0.75 2", 1, c, isCommand, error));
    EXPECT_DOUBLE_EQ(c.tilt[0], 0.25);
    EXPECT_DOUBLE_EQ(c.tilt[1], -0.5);
    EXPECT_DOUBLE_EQ(c.tilt[2], -0.75);
    // Also sets up the check after "move 1,2": the flag is true here and must be false there,
    // which holds only if parsing resets it.
    EXPECT_TRUE(c.hasSeconds);

    ASSERT_TRUE(splash::parseScenarioLine("release", 1, c, isCommand, error));
    EXPECT_FALSE(c.hasTarget);
    ASSERT_TRUE(splash::parseScenarioLine("move 1,2", 1, c, isCommand, error));
    EXPECT_FALSE(c.hasSeconds);
    EXPECT_EQ(c.target.kind, splash::ScenarioTarget::Kind::Point);
    EXPECT_FLOAT_EQ(c.target.point.x, 1);
    EXPECT_FLOAT_EQ(c.target.point.y, 2);
    ASSERT_TRUE(splash::parseScenarioLine("tap cup@1.5,-0.5", 1, c, isCommand, error));
    EXPECT_EQ(c.target.kind, splash::ScenarioTarget::Kind::Node);
    EXPECT_EQ(c.target.node, "cup");
    // Fractions outside 0 to 1 are accepted and kept unclamped, so a target may lie beyond the
    // node's edges.
    EXPECT_FLOAT_EQ(c.target.fraction.x, 1.5f);
    EXPECT_FLOAT_EQ(c.target.fraction.y, -0.5f);
    ASSERT_TRUE(splash::parseScenarioLine("circle bowl -60 2 4", 1, c, isCommand, error));
    // The sign of the radius survives; only a radius of 0 is refused, as the table of bad lines
    // shows.
    EXPECT_DOUBLE_EQ(c.radius, -60);
    EXPECT_DOUBLE_EQ(c.turns, 4);
    ASSERT_TRUE(splash::parseScenarioLine("circle bowl 60 2.5", 1, c, isCommand, error));
    // With TURNS left out, 2.5 seconds give 2.5 turns. The previous call left 4 in this field, so
    // a default that was not written would show up.
    EXPECT_DOUBLE_EQ(c.turns, 2.5);  // one turn a second
    ASSERT_TRUE(splash::parseScenarioLine("wait-until logo hidden", 1, c, isCommand, error));
    EXPECT_FALSE(c.visible);
    ASSERT_TRUE(splash::parseScenarioLine("expect-picture cup Cookie/cup 2.png", 1, c, isCommand, error));
    // The path is everything after the node name, blank included, and is stored apart from the
    // text, which holds "cup".
    EXPECT_EQ(c.path, "Cookie/cup 2.png");
    ASSERT_TRUE(splash::parseScenarioLine("expect-count candy 5", 1, c, isCommand, error));
    EXPECT_EQ(c.count, 5);
    ASSERT_TRUE(splash::parseScenarioLine("tap item 12 of toppings", 1, c, isCommand, error));
    EXPECT_EQ(c.target.kind, splash::ScenarioTarget::Kind::Item);
    EXPECT_EQ(c.target.index, 12);
    EXPECT_EQ(c.target.node, "toppings");
    // The source is the command as written, without its comment.
    ASSERT_TRUE(splash::parseScenarioLine("  tap cup   # the cup ", 1, c, isCommand, error));
    EXPECT_EQ(c.source, "tap cup");
}

// A line without a command is a success, not an error: the parser returns true and reports the
// absence through isCommand alone. Callers have to look at both.
TEST(ScenarioScript, BlankAndCommentLinesAreNoCommands) {
    for (const char* line : {"", "   ", "\t\r", "# wait 3", "   #tap 1,2"}) {
        SCOPED_TRACE(line);
        ScenarioCommand c;
        // Starts as true so that the check below passes only if the parser clears it.
        bool isCommand = true;
        std::string error;
        EXPECT_TRUE(splash::parseScenarioLine(line, 1, c, isCommand, error));
        EXPECT_FALSE(isCommand);
    }
}

// A row of the refused table. Matching a part of the message leaves the wording around it free to
// change.
struct Bad {
    const char* line;
    const char* error;  // a part of the message
};

// Neighbouring rows separate reasons that are easily confused. "nan" and "inf" are refused as not
// being numbers, though C's own number parsing accepts them, and 100000 fails because a day has
// 86400 seconds. Command and key names are case-sensitive, hence "Wait" and "Tab". "tap item x"
// gets the usage text, while "tap item -1" gets a message about the number.
const Bad kBad[] = {
    {"jump 1,2", "unknown command \"jump\""},
    {"Wait 1", "unknown command \"Wait\""},
    {"wait", "usage: wait SECONDS"},
    {"wait 1 2", "usage: wait SECONDS"},
    {"wait soon", "must be a number of seconds"},
    {"wait -1", "must not be negative"},
    {"wait nan", "must be a number of seconds"},
    {"wait inf", "must be a number of seconds"},
    {"wait 1e300", "longer than a day"},
    {"wait 100000", "longer than a day"},
    {"wait-scene", "usage: wait-scene NAME [TIMEOUT]"},
    {"wait-scene HomeLayer -2", "must not be negative"},
    {"tap", "usage: tap TARGET"},
    {"tap 1,2,3", "neither X,Y nor a node name"},
    {"tap 1,", "neither X,Y nor a node name"},
    {"tap 12", "neither X,Y nor a node name"},
    {"tap @0,0", "no node name before the @"},
    {"tap cup@0.5", "two fractions FX,FY"},
    {"tap cup@a,b", "two fractions FX,FY"},
    {"press a b", "usage: press TARGET"},
    {"move", "usage: move TARGET [SECONDS]"},
    {"move cup x", "must be a number of seconds"},
    {"release a b", "usage: release [TARGET]"},
    {"drag a b", "usage: drag TARGET to TARGET [SECONDS]"},
    {"drag a onto b", "usage: drag TARGET to TARGET [SECONDS]"},
    {"drag a to b c d", "usage: drag TARGET to TARGET [SECONDS]"},
    {"hold cup", "usage: hold TARGET SECONDS"},
    {"tilt 1 2", "usage: tilt X Y Z [SECONDS]"},
    {"tilt 1 up 0", "tilt: \"up\" is not a number"},
    {"back now", "usage: back"},
    {"key", "usage: key NAME [SECONDS]"},
    {"key Tab", "key: no key \"Tab\""},
    {"key enter soon", "must be a number of seconds"},
    {"screenshot", "usage: screenshot FILE"},
    {"expect-sound   ", "usage: expect-sound PATH"},
    {"expect-file", "usage: expect-file PATH"},
    {"expect-scene A B", "usage: expect-scene NAME"},
    {"expect-visible", "usage: expect-visible NODE"},
    {"expect-hidden", "usage: expect-hidden NODE"},
    {"tap =cup", "neither X,Y nor a node name"},
    {"tap item x", "usage: tap TARGET"},
    {"tap item -1", "item: \"-1\" is not a number from 0"},
    {"tap item 2 of", "item K of NAME: the NAME is missing"},
    {"tap tab 1 2", "usage: tap TARGET"},
    {"drag item 1 to", "a TARGET is missing"},
    {"circle bowl", "usage: circle TARGET RADIUS SECONDS [TURNS]"},
    {"circle bowl 0 1", "the radius must not be 0"},
    {"circle bowl wide 1", "the radius must be a number"},
    {"circle bowl 80 0", "SECONDS must be above 0"},
    {"circle bowl 80 1 0", "the turns must be a number above 0"},
    {"circle bowl 80 1 2 3", "usage: circle"},
    {"wait-until logo", "usage: wait-until NODE visible|hidden [TIMEOUT]"},
    {"wait-until logo shown", "neither visible nor hidden"},
    {"wait-until logo hidden -1", "must not be negative"},
    {"expect-picture cup", "usage: expect-picture NODE PATH"},
    {"expect-count candy", "usage: expect-count NAME N"},
    {"expect-count candy many", "expect-count: \"many\" is not a whole number"},
};

TEST(ScenarioScript, BadLinesAreRefusedWithTheReason) {
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.line);
        ScenarioCommand c;
        bool isCommand = false;
        std::string error;
        EXPECT_FALSE(splash::parseScenarioLine(b.line, 1, c, isCommand, error));
        // The error string starts empty for each row, so a refusal that gives no reason fails here
        // too.
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

// Line numbers count from 1 and include comments and blank lines: "fly away" is the fifth line
// after "# demo", "wait 1", an empty line and "tap 1,2". The sixth line is bad as well, but the
// first fault is the one reported.
TEST(ScenarioScript, AScriptNamesTheLineOfItsFirstFault) {
    ScenarioScript script;
    int line = 0;
    std::string error;
    EXPECT_FALSE(splash::parseScenario("# demo\nwait 1\n\ntap 1,2\nfly away\nwait x\n", script, line, error));
    EXPECT_EQ(line, 5);
    EXPECT_NE(error.find("unknown command \"fly\""), std::string::npos);

    // Input as a Windows editor may save it: a UTF-8 byte order mark, CRLF line ends and no
    // newline after the last line. The hex escape ends at the "w" because that is no hex digit; a
    // first command starting with a to f, such as "back", would be swallowed into the escape.
    ASSERT_TRUE(splash::parseScenario("\xEF\xBB\xBFwait 1\r\ntap a\r\n\r\n# end", script, line, error))
        << error;
    // The script object was already used by the failed parse above, so exactly two commands also
    // means nothing from that attempt remains. The assertion guards the indexing that follows.
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, Kind::Wait);
    EXPECT_EQ(script.commands[1].line, 2);
}

TEST(ScenarioScript, AFileThatCannotBeReadIsOneLine) {
    ScenarioScript script;
    std::string error;
    EXPECT_FALSE(splash::loadScenarioFile("/nonexistent/demo.txt", script, error));
    // Compared whole, unlike the messages in the table: the path comes first, and the system's
    // reason in brackets must match to the letter.
    EXPECT_EQ(error, "/nonexistent/demo.txt: cannot read the scenario file (No such file or directory)");
}

// Keeps the demo script in step with the parser: a change to the grammar that breaks it fails
// here, with the loader's error printed.
TEST(ScenarioScript, TheDemoScenarioParses) {
    ScenarioScript script;
    std::string error;
    // SPLASH_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to
    // the path by literal concatenation.
    ASSERT_TRUE(splash::loadScenarioFile(SPLASH_SOURCE_DIR "/scenarios/demo.txt", script, error)) << error;
    // A script with no commands could load without an error, so success alone would not show that
    // anything was read.
    EXPECT_FALSE(script.commands.empty());
}

}  // namespace
