// Fuzz target for the scenario reader: any text must either parse, every command's own line
// reading back as the same command, or be refused with a line number and a short reason (script
// text in messages is cut to its first 200 characters, whatever the line's length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ScenarioScript.h"

namespace {

// The longest a refusal may be: a few clipped quotes and the fixed words around them.
constexpr std::size_t kMaxErrorLength = 4 * (splash::kQuotedCharacters + 3) + 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    splash::ScenarioScript script;
    int errorLine = -1;
    std::string error;
    if (!splash::parseScenario(text, script, errorLine, error)) {
        if (errorLine < 1 || error.empty() || error.size() > kMaxErrorLength) std::abort();
        return 0;
    }
    if (errorLine != 0) std::abort();
    int previousLine = 0;
    for (const splash::ScenarioCommand& command : script.commands) {
        if (command.line <= previousLine) std::abort();  // in order, one command a line
        previousLine = command.line;
        // A command's source is the line without its comment: it reads back as the same command.
        splash::ScenarioCommand again;
        bool isCommand = false;
        std::string why;
        if (!splash::parseScenarioLine(command.source, command.line, again, isCommand, why) || !isCommand)
            std::abort();
        if (again.kind != command.kind || again.source != command.source || again.text != command.text ||
            again.target.kind != command.target.kind || again.target.describe() != command.target.describe())
            std::abort();
        if (command.hasSeconds && !(command.seconds >= 0 && command.seconds <= splash::kMaxScenarioSeconds))
            std::abort();
        (void)splash::toString(command.kind);
        (void)command.to.describe();
    }
    return 0;
}
