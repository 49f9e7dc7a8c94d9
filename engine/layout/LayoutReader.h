// Reads layout files (JSON text, see docs/layout-format.md): the node tree with its widgets,
// pictures, sounds and layout rules, and the animation timeline. A file is parsed once and
// cached; every createNode call builds a new, independent tree.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace engine::layout {

class ActionTimeline;

class LayoutReader {
public:
    // The root node of a new tree (pooled), or null when the file is missing or malformed
    // (one log line naming the file and, for malformed text, the line and column).
    static Node* createNode(const std::string& file);
    // The file's timeline (pooled), to be started with root->runAction(timeline); null when the
    // file is missing, malformed or has no timeline.
    static ActionTimeline* createTimeline(const std::string& file);

    // The same from layout text in memory; `fileName` names it in log lines and is the base
    // for pictures next to the layout.
    static Node* createNodeFromContent(const std::string& content, const std::string& fileName);
    static ActionTimeline* createTimelineFromContent(const std::string& content, const std::string& fileName);

    // Reads the file now and starts decoding the pictures it names in the background, so that
    // building it later (the next screen) finds them ready; a missing file does nothing.
    static void prefetch(const std::string& file);

    // Forgets every parsed file (the next load reads the file again).
    static void purgeCache();
};

}  // namespace engine::layout
