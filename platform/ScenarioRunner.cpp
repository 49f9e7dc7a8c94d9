// The scenario runner: one command after the other, game time advanced frame by frame.
#include "ScenarioRunner.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "GameHooks.h"
#include "ProcessMemory.h"
#include "WindowInput.h"
#include "engine.h"
#include "ui/UI.h"

namespace splash {

using engine::Director;
using engine::Node;
using engine::Vec2;
using Kind = ScenarioCommand::Kind;

namespace {

// The fallback to 1/60 s covers a director that gives zero or a negative interval. framesFor
// divides by this value and step passes it to the main loop, so the result has to stay above zero.
float frameInterval() {
    const float interval = Director::getInstance()->getAnimationInterval();
    return interval > 0 ? interval : 1.0f / 60.0f;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder or a path that
// cannot be read gives false.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file exists at the path, whose last part may hold "*" wildcards (files named by the time
// they were saved, such as album photos).
bool matchingFileExists(const std::string& path) {
    // Only the part after the last slash is a pattern; a "*" in the folder part is taken
    // literally. "album/photo_*.png" splits into the folder "album" and the pattern "photo_*.png",
    // and a bare "photo_*.png" is looked for in ".".
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('*') == std::string::npos) return isRegularFile(path);
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
        // The pattern is tried first because it costs no file access. The regular-file test then
        // drops folders that match, including "." and "..", which a plain "*" would match too.
        if (::fnmatch(name.c_str(), entry->d_name, 0) == 0 && isRegularFile(folder + "/" + entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// One probe for the whole process, made on first use. Its functions are empty until setListProbe
// fills them, so callers test each one before calling it.
ScenarioListProbe& listProbe() {
    static ScenarioListProbe probe;
    return probe;
}

using ListOfNodes = std::pair<Node*, std::vector<Node*>>;

// The item lists at and below `node`, depth first (a list's own items are not searched).
void collectItemLists(Node* node, std::vector<ListOfNodes>& out) {
    if (!node) return;
    std::vector<Node*> items;
    // With no probe installed this test fails at each node, the walk collects nothing, and an
    // "item K" target ends with the "no item list" message.
    if (listProbe().itemsOf && listProbe().itemsOf(node, items)) {
        out.emplace_back(node, std::move(items));
        return;
    }
    for (Node* child : node->getChildren()) collectItemLists(child, out);
}

// A node counts as inside itself. A null ancestor gives false, because the loop stops before it
// would compare a null pointer, so nothing is inside a scene that is not there.
bool isInside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

Vec2 centreOf(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Scrolls the nearest scroll view around `item` so that the item's centre lies in its view, at
// once and without a touch (as a swipe would have brought it). False while the list is moving.
bool scrollIntoView(Node* item, std::string& why) {
    // The search starts at the parent, so an item that is itself a scroll view is not taken for
    // the list around it, and it stops at the first scroll view it meets.
    engine::ui::ScrollView* view = nullptr;
    for (Node* n = item->getParent(); n && !view; n = n->getParent())
        view = dynamic_cast<engine::ui::ScrollView*>(n);
    // With no scroll view around the item there is nothing to move. Whether the item can be seen
    // is left to the isShown check that the caller makes afterwards.
    if (!view) return true;
    const engine::Size& size = view->getViewSize();
    // The centre is measured in the view's own coordinates, where 0 to the view size is the part
    // that shows. An item already there is left where it is, even while the list is moving.
    const Vec2 inView = view->convertToNodeSpace(centreOf(item));
    if (inView.x >= 0 && inView.x <= size.width && inView.y >= 0 && inView.y <= size.height) return true;
    // An action still running on the container could go on moving it after the jump, and the point
    // worked out for the touch would then miss the item.
    if (view->getInnerContainer()->getNumberOfRunningActions() > 0) {
        why = "the list is still moving (wait for it)";
        return false;
    }
    using Direction = engine::ui::ScrollView::Direction;
    const Direction direction = view->getDirection();
    // The offset changes by the distance from the item's centre to the middle of the view, only
    // along the axes the list scrolls. In a view 400 high with the item's centre at y = -100,
    // offset.y grows by 200 + 100 = 300, which brings the centre to 200.
    Vec2 offset = view->getContentOffset();
    if (direction == Direction::HORIZONTAL || direction == Direction::BOTH)
        offset.x += size.width / 2 - inView.x;
    if (direction == Direction::VERTICAL || direction == Direction::BOTH)
        offset.y += size.height / 2 - inView.y;
    // Items near either end of the list cannot be centred without pulling the container past its
    // limits. Clamping stops at the limit, so such an item ends up off the middle.
    const Vec2 lo = view->minContainerOffset(), hi = view->maxContainerOffset();
    offset.x = std::clamp(offset.x, lo.x, hi.x);
    offset.y = std::clamp(offset.y, lo.y, hi.y);
    view->setContentOffset(offset, false);
    return true;
}

// "item K" and "tab K": the list on screen (inside the node named by the target, if any).
bool resolveListTarget(const ScenarioTarget& target, Vec2& world, std::string& why) {
    const bool isItem = target.kind == ScenarioTarget::Kind::Item;
    const char* what = isItem ? "item list" : "category tab list";
    Node* scope = Trace::currentScene();
    if (!target.node.empty()) {
        scope = ScenarioRunner::findNode(target.node);
        if (!scope) {
            why = "no node named " + quoted(target.node) + " on screen";
            return false;
        }
    }
    std::vector<ListOfNodes> lists, shown;
    if (isItem) {
        collectItemLists(scope, lists);
    } else if (listProbe().tabLists) {
        // The tab probe is not given a scope, so it may return lists from outside the named node.
        // The isInside test below narrows them down.
        listProbe().tabLists(lists);
    }
    for (ListOfNodes& list : lists)
        if (isInside(list.first, scope) && ScenarioRunner::isShown(list.first))
            shown.push_back(std::move(list));
    const std::string where = target.node.empty() ? std::string("on screen") : "in " + quoted(target.node);
    if (shown.empty()) {
        why = std::string("no ") + what + " " + where;
        return false;
    }
    // Several lists are an error only when the script named no node. With a name given, the first
    // list found shown inside that node is used.
    if (shown.size() > 1 && target.node.empty()) {
        why = std::to_string(shown.size()) + " " + what + "s on screen: name one (" +
              (isItem ? "item" : "tab") + " K of NAME)";
        return false;
    }
    const std::vector<Node*>& items = shown.front().second;
    // Indexes count from zero: in a list of 3 entries the last valid index is 2, and 3 is reported
    // as out of range.
    if (target.index >= static_cast<int>(items.size())) {
        why = target.describe() + " is out of range: the list has " + std::to_string(items.size()) +
              (items.size() == 1 ? " entry" : " entries");
        return false;
    }
    Node* item = items[static_cast<std::size_t>(target.index)];
    // The order matters. Scrolling moves the item, so both the visibility check and the centre
    // must be read after it; a centre taken earlier would be the place the item has left. On
    // failure scrollIntoView has already filled in the reason.
    if (!scrollIntoView(item, why)) return false;
    if (!ScenarioRunner::isShown(item)) {
        why = target.describe() + " is not on screen";
        return false;
    }
    world = centreOf(item);
    return true;
}

// The picture file a texture was loaded from, without the resource root (for messages).
std::string shortPath(const std::string& path) {
    const std::string root = engine::FileUtils::getInstance()->getDefaultResourceRootPath();
    if (!root.empty() && path.compare(0, root.size(), root) == 0) {
        // Slashes after the root are skipped, so the result is the same whether or not the root
        // ends in one: with the root "/res", "/res/ui/a.png" becomes "ui/a.png".
        std::size_t from = root.size();
        while (from < path.size() && path[from] == '/') ++from;
        return path.substr(from);
    }
    return path;
}

// Whether a picture node has its picture; nodes that are not pictures are Other.
enum class Picture { Other, Has, Missing };

// Image views and buttons draw through an inner renderer, so the texture is looked for there and
// not on the widget. An ImageView without a renderer is Missing, like one whose renderer has no
// texture.
Picture pictureOf(const Node* node) {
    using engine::ui::Button;
    using engine::ui::ImageView;
    using engine::ui::Scale9Sprite;
    if (auto* image = dynamic_cast<const ImageView*>(node)) {
        const Scale9Sprite* renderer = image->getVirtualRenderer();
        return renderer && renderer->getTexture() ? Picture::Has : Picture::Missing;
    }
    if (auto* button = dynamic_cast<const Button*>(node)) {
        const Scale9Sprite* normal = button->getRendererNormal();
        if (normal && normal->getTexture()) return Picture::Has;
        // A button drawn as its title alone still shows.
        const engine::Label* title = button->getTitleRenderer();
        return title && title->isVisible() && !title->getString().empty() ? Picture::Has : Picture::Missing;
    }
    if (auto* stretched = dynamic_cast<const Scale9Sprite*>(node))
        return stretched->getTexture() ? Picture::Has : Picture::Missing;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        return sprite->getTexture() ? Picture::Has : Picture::Missing;
    return Picture::Other;
}

std::string parentFolder(const std::string& path) {
    // The result is empty when there is no slash or when the only one is the leading slash, as in
    // "/a.png". The caller then makes no folder. "/tmp/shots/a.png" gives "/tmp/shots".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

ScenarioRunner::ScenarioRunner(const ScenarioScript& script, Trace& trace, Options options)
    : _script(script), _trace(trace), _options(std::move(options)) {}

ScenarioRunner::~ScenarioRunner() {
    // This asks for the current scene, and the lines below ask for the director, so a runner has
    // to be destroyed before the application is shut down.
    if (_options.frameTimes) _options.frameTimes->finish(Trace::screenName(Trace::currentScene()));
    if (_renderer) {
        // The renderer made for screenshots belongs to the runner. If the director still points at
        // it, the director must let go first, or it would keep a pointer to a deleted object.
        if (Director::getInstance()->getRenderer() == _renderer)
            Director::getInstance()->setRenderer(nullptr);
        delete _renderer;
    }
}

int ScenarioRunner::framesFor(double seconds) {
    // Written as a negated comparison so that a NaN gives 0 frames as well, as do zero and
    // negative times.
    if (!(seconds > 0)) return 0;
    // The small slack keeps 0.3 s at 18 frames despite float rounding.
    return static_cast<int>(std::ceil(seconds / static_cast<double>(frameInterval()) - 1e-3));
}

int ScenarioRunner::run() {
    _failure.clear();
    _trace.poll();
    // A trace that cannot be written ends the run: a half-written trace must not pass.
    auto traceFailed = [this] {
        if (_trace.writeError().empty()) return false;
        _failure = _trace.writeError();
        return true;
    };
    // The counters run over all rounds together, so a script of 10 commands played for 3 rounds
    // ends with 30 lines played.
    _played = _failed = 0;
    _reachedEnd = false;
    const int rounds = std::max(1, _options.rounds);
    std::string firstFailure;
    // Nothing is reset between rounds: the game, the tilt, a finger still down and the previous
    // target carry over, so each later round starts from the state the one before left behind.
    for (int round = 1; round <= rounds; ++round) {
        // Resetting the peak before each round makes the figure printed below belong to that round
        // alone, so that growth from round to round can be seen.
        if (rounds > 1) resetPeakResident();
        for (const ScenarioCommand& command : _script.commands) {
            if (traceFailed()) return 1;
            if (gameEnded()) {
                // A game that has ended stops the run even with keepGoing, since no later line
                // could play. _reachedEnd stays false, which tells this case from a run that
                // finished with failed lines.
                fail(command, "the game has ended before this line");
                return 1;
            }
            // Counted before it is executed, so a line that fails is among the lines played.
            ++_played;
            if (execute(command)) continue;
            // Without keepGoing the first failed line ends the run, and _failure still holds its
            // message for the caller.
            if (!_options.keepGoing) return 1;
            ++_failed;
            // Each failure overwrites _failure, so the first message is kept apart for the summary
            // at the end.
            if (firstFailure.empty()) firstFailure = _failure;
            std::fprintf(stderr, "%s\n", _failure.c_str());
            _failure.clear();
        }
        if (rounds > 1)
            std::printf("%s: round %d of %d: peak resident memory %.1f MiB\n", scriptName().c_str(), round,
                        rounds, static_cast<double>(peakResidentKiB()) / 1024.0);
    }
    // Checked once more after the loop because the last command's own frames may have been the
    // ones that could not be written. Without this a broken trace could still return 0.
    if (traceFailed()) return 1;
    _reachedEnd = true;
    if (_failed == 0) return 0;
    // The summary replaces the message of a single line and reads like "demo: 2 of 30 lines
    // failed, the first: demo:4: ...".
    _failure = scriptName() + ": " + std::to_string(_failed) + " of " + std::to_string(_played) +
               " lines failed, the first: " + firstFailure;
    return 1;
}

std::string ScenarioRunner::scriptName() const {
    return _script.name.empty() ? std::string("scenario") : _script.name;
}

// Plays a single command with the same checks run makes before each line, but without its counters
// or rounds. The finger, the tilt and the previous target live in the runner, so commands given
// one after the other build on each other as they do in a script.
bool ScenarioRunner::play(const ScenarioCommand& command) {
    _failure.clear();
    if (!_trace.writeError().empty()) {
        _failure = _trace.writeError();
        return false;
    }
    if (gameEnded()) return fail(command, "the game has ended before this line");
    return execute(command);
}

bool ScenarioRunner::fail(const ScenarioCommand& command, const std::string& why) {
    // The message has the form script:line: source: reason, for example "demo:12: wait 1: the game
    // has ended before this line". The result is always false, so a caller can fail and return in
    // one statement.
    _failure =
        scriptName() + ":" + std::to_string(command.line) + ": " + clipped(command.source) + ": " + why;
    return false;
}

bool ScenarioRunner::gameEnded() const {
    Director* director = Director::getInstance();
    return director->isEnded() || !director->getRunningScene();
}

// Advances the game by `count` frames; all commands that take game time come through here. The
// result is false once the game has ended, and frames left over are then not run. A count of 0
// runs nothing and only reports whether the game is still going.
bool ScenarioRunner::step(int count) {
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        if (gameEnded()) return false;
        // Like a device with its sensor on: a sample before every frame.
        engine::Acceleration sample;
        sample.x = _tilt[0];
        sample.y = _tilt[1];
        sample.z = _tilt[2];
        sample.timestamp = director->getTotalTime();
        // Queued before the main loop so that this frame can already read it. The tilt is sent
        // again for each frame, which is how a value set by one tilt command lasts until the next.
        engine::InputQueue::instance().acceleration(sample);
        if (_options.frameTimes) {
            timedFrame();
        } else {
            director->mainLoop(frameInterval());
        }
        ++_frames;
        _trace.poll();
    }
    return !gameEnded();
}

void ScenarioRunner::timedFrame() {
    Director* director = Director::getInstance();
    // Kept only to compare addresses after the frame. The frame may replace and free this scene,
    // so the pointer must not be followed afterwards.
    const engine::Scene* running = director->getRunningScene();
    // Taken before the frame runs, so that a frame which changes the screen is booked to the
    // screen it started on.
    const std::string screen = Trace::screenName(Trace::currentScene());
    // The wall clock is read first here and last below, so the wall time encloses the CPU time
    // measured within it.
    const double wall0 = FrameTimes::wallNow(), cpu0 = FrameTimes::threadCpuNow();
    director->mainLoop(frameInterval());
    const double cpu = FrameTimes::threadCpuNow() - cpu0, wall = FrameTimes::wallNow() - wall0;
    // A switch runs from the frame that asks for a transition (the next screen is built then)
    // through the frame that makes another scene the running one.
    const bool switching = director->isInTransition() || director->getRunningScene() != running;
    const engine::Renderer* renderer = director->getRenderer();
    _options.frameTimes->frame(screen, switching, wall, cpu, renderer ? renderer->getStats().draws : 0,
                               renderer ? renderer->getRedrawnRows() : 0,
                               renderer ? renderer->getRedrawnPixels() : 0);
}

// The runner plays a single finger, with touch id 0. A second press is refused and queues nothing.
// The touch only enters the input queue here; the game sees it when a later step runs a frame.
bool ScenarioRunner::touchDown(const Vec2& p) {
    if (_touching) return false;
    _touching = true;
    _finger = p;
    engine::InputQueue::instance().touchBegan(0, p);
    return true;
}

void ScenarioRunner::touchMove(const Vec2& p) {
    _finger = p;
    engine::InputQueue::instance().touchMoved(0, p);
}

// Lifts or cancels the finger and keeps its last position in _finger. There is no check here that
// a finger is down, so callers must make sure of it.
void ScenarioRunner::touchUp(const Vec2& p, bool cancelled) {
    _touching = false;
    _finger = p;
    if (cancelled)
        engine::InputQueue::instance().touchCancelled(0, p);
    else
        engine::InputQueue::instance().touchEnded(0, p);
}

// Null both when there is no current scene and when no node below it has the name. Callers have to
// handle null, and for some commands a missing node is a valid answer.
Node* ScenarioRunner::findNode(const std::string& name) {
    engine::Scene* scene = Trace::currentScene();
    return scene ? scene->findDescendant(name) : nullptr;
}

// Applies to all runners at once, since they share one probe. A later call replaces both
// functions, so a probe that sets only one of them leaves the other kind of list unavailable.
void ScenarioRunner::setListProbe(ScenarioListProbe probe) { listProbe() = std::move(probe); }

bool ScenarioRunner::resolveTarget(const ScenarioTarget& target, Vec2& world, std::string& why) {
    using TK = ScenarioTarget::Kind;
    if (target.kind == TK::Point) {
        world = target.point;
        return true;
    }
    // This method keeps no memory of earlier targets, so it cannot place a relative one. resolve
    // deals with relative targets before it gets here.
    if (target.kind == TK::Relative) {
        why = "there is no previous target for " + target.describe();
        return false;
    }
    if (target.kind == TK::Item || target.kind == TK::Tab) return resolveListTarget(target, world, why);
    Node* node = findNode(target.node);
    if (!node) {
        why = "no node named " + quoted(target.node) + " on screen";
        return false;
    }
    const engine::Size& size = node->getContentSize();
    // The fraction is applied in the node's own coordinates before the change to world space, so
    // scale and rotation are taken into account. A fraction of 0.5, 0.5 on a 200 by 80 node is the
    // local point 100, 40. Unlike list entries, a named node is not checked for being shown.
    world = node->convertToWorldSpace(Vec2(size.width * target.fraction.x, size.height * target.fraction.y));
    return true;
}

// Turns a target into a world point and remembers it for relative targets that follow. With
// `fromFinger` a relative target counts from the finger, which must be down; otherwise it counts
// from the last resolved target.
bool ScenarioRunner::resolve(const ScenarioTarget& target, Vec2& world, std::string& why, bool fromFinger) {
    if (target.kind == ScenarioTarget::Kind::Relative) {
        if (fromFinger) {
            if (!_touching) {
                why = "no finger is down (press first)";
                return false;
            }
            world = _finger + target.point;
        } else {
            if (!_hasPrevious) {
                why = "there is no previous target for " + target.describe();
                return false;
            }
            // Relative targets chain: after a target at 100,200, an offset of 30,0 gives 130,200,
            // and the same offset again gives 160,200.
            world = _previous + target.point;
        }
    } else if (!resolveTarget(target, world, why)) {
        return false;
    }
    // Stored only on success, so a target that could not be found leaves the earlier point in
    // place.
    _previous = world;
    _hasPrevious = true;
    return true;
}

int ScenarioRunner::countShown(const std::string& name) {
    int count = 0;
    // Held in a std::function because the lambda has to call itself by name. The walk starts at
    // the scene itself, so the scene counts too if it bears the name.
    std::function<void(Node*)> walk = [&](Node* node) {
        if (!node) return;
        if (node->getName() == name && isShown(node)) ++count;
        for (Node* child : node->getChildren()) walk(child);
    };
    walk(Trace::currentScene());
    return count;
}

bool ScenarioRunner::showsPicture(Node* node, const std::string& path, std::string& shown) {
    using engine::SpriteFrame;
    using engine::Texture2D;
    // The script may name a picture by its file or by a sprite frame in the cache, so both
    // readings are prepared here and either one may match.
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    SpriteFrame* named = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path);
    auto sameTexture = [&](const Texture2D* texture) {
        // `full` must not be empty for this comparison: a texture made in memory has an empty
        // path, and a file name that resolved to nothing would otherwise match it.
        return texture && (texture->getPath() == path || (!full.empty() && texture->getPath() == full));
    };
    auto sameFrame = [&](const SpriteFrame* frame) {
        if (!frame) return false;
        // Frames cut from one sheet share a texture, so the rectangle has to agree as well.
        // Otherwise any picture of the sheet would pass for the one named.
        if (named && frame->getTexture() == named->getTexture() && frame->getRect().equals(named->getRect()))
            return true;
        return sameTexture(frame->getTexture());
    };
    auto describe = [&](const Texture2D* texture) {
        if (!texture)
            shown = "shows no picture";
        else if (texture->getPath().empty())
            shown = "shows a picture made in memory";
        else
            shown = "shows " + shortPath(texture->getPath());
    };
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
        if (image->getTextureFile() == path) return true;
        // From here on the widget is replaced by the node that draws for it. If that is null, both
        // casts below fail and the answer is "is not a picture".
        node = image->getVirtualRenderer();
    } else if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        node = button->getRendererNormal();
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (sameTexture(sprite->getTexture()) || (named && sprite->isFrameDisplayed(named))) return true;
        describe(sprite->getTexture());
        return false;
    }
    if (auto* stretched = dynamic_cast<engine::ui::Scale9Sprite*>(node)) {
        const SpriteFrame* frame = stretched->getSpriteFrame();
        if (sameFrame(frame)) return true;
        describe(frame ? frame->getTexture() : nullptr);
        return false;
    }
    shown = "is not a picture";
    return false;
}

bool ScenarioRunner::circle(const ScenarioCommand& c, std::string& why) {
    Vec2 centre;
    // The centre becomes the previous target, so a relative target after a circle counts from its
    // centre and not from where the finger stopped.
    if (!resolve(c.target, centre, why)) return false;
    const double radius = std::fabs(c.radius);
    // The sign of the radius gives the direction. With centre 0,0, radius 100 and one turn, the
    // angle starts at 90 degrees, the point 0,100, and after a quarter of the way is at 0 degrees,
    // the point 100,0, which is clockwise.
    const double turn = (c.radius > 0 ? -2.0 : 2.0) * M_PI;  // clockwise with y up: the angle falls
    // From the top of the circle, or from where the finger that is down lies round the centre.
    double start = M_PI / 2;
    const bool newFinger = !_touching;
    if (!newFinger) {
        const Vec2 d = _finger - centre;
        // A finger lying on the centre has no direction from it, so the start at the top is kept.
        // A finger at another distance keeps its angle, and the first move takes it onto the
        // circle.
        if (d.x * d.x + d.y * d.y > 1e-6f) start = std::atan2(d.y, d.x);
    }
    auto at = [&](double angle) {
        return centre + Vec2(static_cast<float>(radius * std::cos(angle)),
                             static_cast<float>(radius * std::sin(angle)));
    };
    if (newFinger) {
        touchDown(at(start));
        step(1);
    }
    const int n = std::max(1, framesFor(c.seconds));
    for (int i = 1; i <= n && _touching; ++i) {
        // Each point is worked out from the start angle and not from the point before it, so
        // rounding does not add up and the last step lands on the full number of turns.
        touchMove(at(start + turn * c.turns * static_cast<double>(i) / n));
        step(1);
    }
    // Only a finger that the circle itself put down is lifted. One pressed by an earlier command
    // stays down for the commands after it.
    if (newFinger && _touching) {
        touchUp(_finger, false);
        step(1);
    }
    return true;
}

bool ScenarioRunner::isShown(const Node* node) {
    // The node has to belong to the scene on screen. The last test is needed when there is no
    // current scene: a node outside any scene would then compare equal, null to null.
    if (!node || node->getScene() != Trace::currentScene() || !node->getScene()) return false;
    // Visibility is a flag on each node, so one hidden ancestor is enough to hide the whole
    // branch.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (node->getDisplayedOpacity() == 0) return false;
    const engine::AffineTransform toWorld = node->getNodeToWorldTransform();
    // This determinant is the factor by which the transform scales areas. Half size on both axes
    // gives 0.25 and passes, while a scale of 0 on either axis gives 0 even if the other is full
    // size.
    if (std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-6f) return false;  // shrunk to nothing
    // A picture whose file failed to load draws nothing: only what it holds can show.
    if (pictureOf(node) == Picture::Missing) {
        for (const Node* child : node->getChildren())
            if (isShown(child)) return true;
        return false;
    }
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const engine::Rect screen(origin, visible);
    const engine::Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        // Any overlap with the visible area is enough, but the comparisons are strict, so a node
        // that only touches the edge from outside is not shown. Rotation is covered by taking the
        // box around the transformed node.
        const engine::Rect box = toWorld.applyRect(engine::Rect(0, 0, size.width, size.height));
        return box.getMaxX() > screen.getMinX() && box.getMinX() < screen.getMaxX() &&
               box.getMaxY() > screen.getMinY() && box.getMinY() < screen.getMaxY();
    }
    // A node without an area, such as a plain container, is judged by its origin alone, and here a
    // point on the edge of the screen counts as shown.
    const Vec2 p = toWorld.apply(Vec2());
    return p.x >= screen.getMinX() && p.x <= screen.getMaxX() && p.y >= screen.getMinY() &&
           p.y <= screen.getMaxY();
}

bool ScenarioRunner::screenshot(const std::string& file, std::string& why) {
    Director* director = Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    const bool borrowed = !renderer;
    if (borrowed) {
        // Made at the first screenshot that needs it and kept for later ones; the destructor
        // deletes it.
        if (!_renderer) _renderer = engine::Renderer::createDefault();
        renderer = _renderer;
        director->setRenderer(renderer);
    }
    director->drawScene();
    engine::Image* picture = renderer->captureFrame();
    // Taken back before the result is looked at, so that a failed capture also leaves the director
    // without a renderer and the following frames go undrawn as before.
    if (borrowed) director->setRenderer(nullptr);
    if (!picture) {
        why = "there is nothing to draw";
        return false;
    }
    // A relative name goes under the screenshot folder if one is set, and the outcome is then made
    // absolute: "a/b.png" with the folder "shots" becomes "shots/a/b.png" below the working
    // folder. An absolute name is used as it is.
    std::string path = file;
    if (!engine::FileUtils::isAbsolutePath(path) && !_options.screenshotDir.empty())
        path = _options.screenshotDir + "/" + path;
    // Relative to the working folder (the engine would take a relative folder as in the writable one).
    if (!engine::FileUtils::isAbsolutePath(path)) path = std::filesystem::absolute(path).string();
    const std::string parent = parentFolder(path);
    if (!parent.empty()) engine::FileUtils::getInstance()->createDirectory(parent);
    // Success is judged by whether the folder is there afterwards, so one that existed already is
    // no error.
    if (!parent.empty() && !engine::FileUtils::getInstance()->isDirectoryExist(parent)) {
        why = "cannot save " + clipped(path) + ": cannot make the folder";
        return false;
    }
    // Encoded and written here rather than by the picture itself, so that a failure is this
    // one line with its reason; a failed save leaves a previous screenshot of that name whole.
    const std::vector<uint8_t> bytes = picture->encodePNG(false);
    std::string reason = "the picture could not be encoded";
    // Without any bytes the write is not attempted and the reason set above stands; otherwise a
    // failed write puts its own reason in its place.
    if (bytes.empty() ||
        !engine::FileUtils::replaceFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
        why = "cannot save " + clipped(path) + ": " + reason;
        return false;
    }
    return true;
}

// Carries out one command for both run and play. Touches and keys are only queued, so a case that
// does not step leaves its input for the first frame of a later command. Every case returns,
// either true or through fail with the line's message.
bool ScenarioRunner::execute(const ScenarioCommand& c) {
    std::string why;
    Vec2 p, q;
    switch (c.kind) {
        case Kind::Wait:
            // A game that ends during the wait does not fail this line; the check before the next
            // line reports it.
            step(framesFor(c.seconds));
            return true;

        case Kind::WaitScene: {
            const int limit = framesFor(c.seconds);
            // The condition is tested before any frame is run, so a limit of 0 is a single check
            // without waiting. With a limit of 60 frames there are up to 61 checks and 60 steps.
            for (int waited = 0;; ++waited) {
                Director* director = Director::getInstance();
                engine::Scene* running = director->getRunningScene();
                // The name alone is not enough: a transition must be over as well, so that the
                // lines that follow act on the new screen and not on one still coming in.
                if (running && !director->isInTransition() &&
                    !dynamic_cast<engine::TransitionScene*>(running) && Trace::screenName(running) == c.text)
                    return true;
                if (gameEnded()) return fail(c, "the game ended while waiting");
                if (waited >= limit) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%g", c.seconds);
                    return fail(c, std::string("not reached within ") + buf + " s (the screen is " +
                                       Trace::screenName(Trace::currentScene()) + ")");
                }
                step(1);
            }
        }

        case Kind::Tap:
            if (!resolve(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            // The press and the lift each get a frame of their own, so the game sees the finger
            // down for one frame before it goes up. A tap therefore takes two frames.
            step(1);
            touchUp(p, false);
            step(1);
            return true;

        case Kind::Press:
            if (!resolve(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            return true;

        case Kind::Move: {
            if (!_touching) return fail(c, "no finger is down (press first)");
            if (!resolve(c.target, p, why, true)) return fail(c, why);
            const int n = framesFor(c.seconds);
            // Without a duration the finger jumps to the target and no frame runs; the move is
            // handled together with the next command that steps.
            if (n == 0) {
                touchMove(p);
                return true;
            }
            // The start is copied because touchMove changes _finger at each step. Moving from 0,0
            // to 100,0 in 4 frames gives x = 25, 50, 75 and 100.
            const Vec2 from = _finger;
            for (int i = 1; i <= n && _touching; ++i) {
                touchMove(from + (p - from) * (static_cast<float>(i) / static_cast<float>(n)));
                step(1);
            }
            return true;
        }

        case Kind::Release:
        case Kind::Cancel:
            if (!_touching) return fail(c, "no finger is down");
            p = _finger;
            // Without a target the finger goes up where it last was. A target that cannot be
            // resolved fails the line and leaves the finger down.
            if (c.hasTarget && !resolve(c.target, p, why)) return fail(c, why);
            touchUp(p, c.kind == Kind::Cancel);
            return true;

        case Kind::Drag: {
            // Both ends are fixed before the finger goes down, so a missing end leaves no touch
            // behind, and a node that moves with the finger does not shift the goal. A relative
            // end counts from the start point resolved just before it.
            if (!resolve(c.target, p, why) || !resolve(c.to, q, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            step(1);
            const int n = std::max(1, framesFor(c.seconds));
            for (int i = 1; i <= n; ++i) {
                touchMove(p + (q - p) * (static_cast<float>(i) / static_cast<float>(n)));
                step(1);
            }
            touchUp(q, false);
            step(1);
            return true;
        }

        case Kind::Hold:
            if (!resolve(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            // At least one frame passes before the lift, even for a duration of 0, so the touch is
            // down for a frame as in a tap.
            step(std::max(1, framesFor(c.seconds)));
            touchUp(p, false);
            step(1);
            return true;

        case Kind::Tilt: {
            const int n = framesFor(c.seconds);
            const double from[3] = {_tilt[0], _tilt[1], _tilt[2]};
            // Without a duration the new tilt is stored at once and goes out with the next frame
            // that runs. Otherwise it moves evenly from the old value and reaches the target
            // exactly on the last frame.
            if (n == 0) {
                for (int k = 0; k < 3; ++k) _tilt[k] = c.tilt[k];
                return true;
            }
            for (int i = 1; i <= n; ++i) {
                const double t = static_cast<double>(i) / n;
                for (int k = 0; k < 3; ++k) _tilt[k] = from[k] + (c.tilt[k] - from[k]) * t;
                step(1);
            }
            return true;
        }

        case Kind::Back:
            // Down and up are queued together without a step, so both are waiting when the next
            // frame runs.
            engine::InputQueue::instance().keyPressed(engine::KeyCode::Back);
            engine::InputQueue::instance().keyReleased(engine::KeyCode::Back);
            return true;

        case Kind::Key: {
            // Through the window's own input, as a desktop's key down and up: Tab moves the
            // focus ring, Enter held on a button holds a touch there, and so on.
            if (_touching) return fail(c, "a finger is already down (release it first)");
            WindowInput::Hooks hooks;
            hooks.send = [](engine::DesktopInput::Kind kind, const Vec2& at) {
                WindowInput::queueForGame(kind, at);
            };
            // The same object has to see both the key going down and the key coming up, so it
            // lives through the frames in between. Its hook puts what it produces into the game's
            // input.
            WindowInput keys(std::move(hooks), 1);
            SDL_Event event;
            WindowInput::keyEvent(c.text, true, 1, event);
            keys.handle(event);
            step(std::max(1, framesFor(c.seconds)));
            WindowInput::keyEvent(c.text, false, 1, event);
            keys.handle(event);
            step(1);
            return true;
        }

        case Kind::Circle:
            if (!circle(c, why)) return fail(c, why);
            return true;

        case Kind::WaitUntil: {
            const int limit = framesFor(c.seconds);
            for (int waited = 0;; ++waited) {
                // Looked up again for each frame, since the game may remove or replace the node
                // while the script waits.
                Node* node = findNode(c.text);
                // A node that does not exist counts as hidden, so waiting for something to
                // disappear also succeeds when it is taken out of the scene.
                if ((node && isShown(node)) == c.visible) return true;
                if (gameEnded()) return fail(c, "the game ended while waiting");
                if (waited >= limit) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "%g", c.seconds);
                    return fail(c, quoted(c.text) + " is still " + (c.visible ? "hidden" : "visible") +
                                       " after " + buf + " s");
                }
                step(1);
            }
        }

        case Kind::Log:
            _trace.event("log", c.text);
            return true;

        case Kind::ExpectPicture: {
            Node* node = findNode(c.text);
            if (!node) return fail(c, "no node named " + quoted(c.text) + " on screen");
            std::string shown;
            if (!showsPicture(node, c.path, shown)) return fail(c, quoted(c.text) + " " + shown);
            return true;
        }

        case Kind::ExpectCount: {
            // Only nodes that are shown are counted, so an expected count of 0 holds when the name
            // is missing as well as when all its nodes are hidden.
            const int n = countShown(c.text);
            if (n != c.count)
                return fail(c, std::to_string(n) + " " + quoted(c.text) + " on screen, not " +
                                   std::to_string(c.count));
            return true;
        }

        case Kind::Screenshot:
            if (!screenshot(c.text, why)) return fail(c, why);
            return true;

        case Kind::ExpectScene: {
            const std::string name = Trace::screenName(Trace::currentScene());
            if (name != c.text)
                return fail(c, "the screen is " + (name.empty() ? std::string("none") : name));
            return true;
        }

        case Kind::ExpectVisible: {
            Node* node = findNode(c.text);
            if (!node) return fail(c, "no node named " + quoted(c.text) + " on screen");
            if (!isShown(node)) return fail(c, quoted(c.text) + " is not visible");
            return true;
        }

        case Kind::ExpectHidden: {
            Node* node = findNode(c.text);
            // A missing node passes here, while expect-visible treats it as a failure.
            if (node && isShown(node)) return fail(c, quoted(c.text) + " is visible");
            return true;
        }

        case Kind::ExpectSound: {
            const std::vector<std::string>& sounds = _trace.sounds();
            // Limits the start to the end of the list, since a start past it would make the search
            // below begin outside the vector.
            const std::size_t from = std::min(_soundsChecked, sounds.size());
            const bool played = std::find(sounds.begin() + static_cast<std::ptrdiff_t>(from), sounds.end(),
                                          c.text) != sounds.end();
            if (!played) {
                std::string heard;
                // At most eight names are listed, which keeps the message to a readable line; with
                // ten sounds the first eight are followed by "...".
                for (std::size_t i = from; i < sounds.size() && i < from + 8; ++i)
                    heard += (heard.empty() ? "" : ", ") + sounds[i];
                if (sounds.size() > from + 8) heard += ", ...";
                return fail(c, "not played since the previous expect-sound (played: " +
                                   (heard.empty() ? std::string("nothing") : heard) + ")");
            }
            // What was heard before is never asked for again: let it go (long and repeated runs).
            _trace.clearSounds();
            // The start index belongs to the list just emptied and must go back to 0 with it, or
            // the next sounds would be skipped. A failed check clears nothing, so with keepGoing
            // the next expect-sound still searches the same sounds.
            _soundsChecked = 0;
            return true;
        }

        case Kind::ExpectFile: {
            std::string path = c.text;
            // A relative path is looked up in the game's writable folder, and its last part may
            // hold wildcards.
            if (!engine::FileUtils::isAbsolutePath(path))
                path = engine::FileUtils::getInstance()->getWritablePath() + path;
            if (!matchingFileExists(path)) return fail(c, "there is no file " + clipped(path));
            return true;
        }
    }
    return fail(c, "unknown command");
}

// Parses and plays a script in a game that is already running. An empty result means success,
// otherwise it is the message of the failure. A script that does not parse is rejected before any
// of its lines is played.
std::string playScenario(const std::string& text, const PlayOptions& options) {
    ScenarioScript script;
    script.name = options.name;
    int line = 0;
    std::string error;
    if (!parseScenario(text, script, line, error))
        return options.name + ":" + std::to_string(line) + ": " + error;
    ScenarioRunner::Options runnerOptions;
    runnerOptions.screenshotDir = options.screenshotDir;
    // A trace handed in by the caller is used as it is: its hooks and its attachment are left to
    // the caller. Only the trace made below is set up and taken down here.
    if (options.trace) {
        ScenarioRunner runner(script, *options.trace, runnerOptions);
        return runner.run() == 0 ? std::string() : runner.failure();
    }
    Trace trace;
    installGameTraceHooks(trace);
    trace.attach();
    std::string failure;
    {
        // The runner lives in its own block so that it is gone before the trace it uses is
        // detached. The message is copied out first because it has to outlive the runner.
        ScenarioRunner runner(script, trace, runnerOptions);
        if (runner.run() != 0) failure = runner.failure();
    }
    // Taken down in the reverse order of the setup, and before the local trace goes out of scope,
    // so that no hook is left for an object that no longer exists.
    trace.detach();
    removeGameTraceHooks();
    return failure;
}

int runScenarioHeadless(engine::Application& app, const engine::DesktopOptions& options,
                        const ScenarioScript& script, Trace& trace,
                        const ScenarioRunner::Options& runnerOptions) {
    engine::DesktopOptions headless = options;
    // Frames are drawn only for screenshots, so runs go as fast as the CPU allows; every frame
    // when they are timed.
    headless.render = runnerOptions.frameTimes != nullptr;
    engine::View* view = engine::View::createHeadless(headless.frame);
    // A failed launch still goes through the shutdown, so that whatever part of the application
    // had started is ended too.
    if (!engine::launchApplication(app, headless, view)) {
        std::fprintf(stderr, "%s: the game did not launch\n", script.name.c_str());
        engine::shutdownApplication();
        return 1;
    }
    int code = 0;
    {
        // The block ends the runner before shutdownApplication: its destructor still needs the
        // director and the current scene to finish the frame times and to give back its renderer.
        ScenarioRunner runner(script, trace, runnerOptions);
        code = runner.run();
        if (code != 0) std::fprintf(stderr, "%s\n", runner.failure().c_str());
        // A run that goes on after failed lines says how far it got, failed lines or none.
        if (runnerOptions.keepGoing && runner.reachedTheEnd())
            std::fprintf(stderr, "%s: played to its end: %d lines, %d failed\n", script.name.c_str(),
                         runner.linesPlayed(), runner.linesFailed());
    }
    engine::shutdownApplication();
    return code;
}

}  // namespace splash
