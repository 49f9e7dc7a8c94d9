/*
 * Holds the one host of the process and carries out the game's requests on the desktop with
 * folders, child processes and files. A request reaches DesktopHost through
 * HostServices::current(), which builds one when none is installed, and apart from displayMetrics
 * each override reports to the observer before it acts. Programs run in two ways: readProgram
 * waits and collects the output, launch returns at once. The album path and the mail outbox fall
 * back on folders under the data folder, and failures there are logged, not thrown.
 */
#include "common/systemfunction/HostServices.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "common/RuntimePermission/RuntimePermissionManager.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "scene/Scheduler.h"
#include "stage/Director.h"

namespace {

// Built on the first call, so it works however early that call comes. It returns a reference
// because current() and install() must change the same slot.
std::unique_ptr<HostServices>& installedHost() {
    static std::unique_ptr<HostServices> host;
    return host;
}

// An empty function means that nobody listens; notify() tests for that before it calls.
std::function<void(const std::string&, const std::string&)>& observer() {
    static std::function<void(const std::string&, const std::string&)> callback;
    return callback;
}

// Makes every missing folder of `path` with the user's umask (never forced world-writable).
bool makeFolders(const std::string& path) {
    // An empty path has no parts, so the loop would make nothing and still report success.
    if (path.empty()) return false;
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (path[0] == '/') partial = "/";
    // Goes one level at a time, as mkdir makes only the last folder of a path: "/a//b" makes "/a",
    // then "/a/b", the empty part between the slashes being skipped. A relative path starts in the
    // working folder.
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        // mkdir also reports EEXIST when a plain file has that name, so only stat shows that it is
        // a folder. A link to a folder passes.
        struct stat st {};
        if (stat(partial.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        partial += "/";
    }
    return true;
}

std::string base64(const std::vector<unsigned char>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of 3 bytes, and a line break for each full 57 bytes
    // (19 groups). 58 bytes give 20 * 4 + 2 = 82.
    out.reserve((data.size() + 2) / 3 * 4 + data.size() / 57 * 2);
    std::size_t line = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes. Missing bytes
        // count as zero bits and their places become "=": the single byte "M" (77) gives the
        // indexes 19 and 16, so "TQ==".
        unsigned v = data[i] << 16;
        if (i + 1 < data.size()) v |= data[i + 1] << 8;
        if (i + 2 < data.size()) v |= data[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[v & 63] : '=';
        if (++line == 19) {  // 76 characters a line
            out += "\r\n";
            line = 0;
        }
    }
    return out;
}

// Mail header values stay on one line whatever the game passes.
std::string oneLine(std::string s) {
    // A line break in a title would end its header line and turn the rest into a header of its
    // own. Each one becomes a blank, so CR LF leaves two.
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// "/a/b.png" gives "b.png"; a path without a slash is returned whole.
std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A program of that name in a folder of PATH ("" when none).
std::string findProgram(const std::string& name) {
    // A name with a slash is already a path, so PATH is not searched, as in a shell.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::stringstream folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        struct stat st {};
        // Folders usually carry the execute bit too, so access() alone would accept a folder of
        // that name.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// The pointers lead into the strings of `args`, which must stay alive and unchanged while the
// result is used. The closing null is how posix_spawn finds the end of the list.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs a program to its end and gives its standard output ("" when it cannot run or fails).
std::string readProgram(const std::vector<std::string>& args) {
    const std::string program = findProgram(args.at(0));
    if (program.empty()) return "";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output goes into the pipe, and the reading end, which only the parent
    // uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    std::vector<char*> argv = argvOf(args);
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's writing end must be closed before the loop below: while any writer is open,
    // read() never reports the end and the loop would hang.
    close(pipeFds[1]);
    std::string out;
    if (started == 0) {
        char buffer[512];
        ssize_t n;
        // The pipe is emptied before waitpid. A child that fills the pipe blocks until someone
        // reads, so waiting first could leave both stuck.
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        // Output from a program that failed or was killed may be partial, so none of it is used.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(pipeFds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

// Calls the virtual getSDCardPath(), so a host that overrides only that one has its album under
// its own storage folder.
std::string HostServices::getAlbumPath(const std::string& folderName) {
    return getSDCardPath() + "/" + folderName;
}

// After install(nullptr) the next call makes a fresh DesktopHost, without the launcher, pictures
// folder or metrics set on an earlier one.
HostServices& HostServices::current() {
    auto& host = installedHost();
    if (!host) host = std::make_unique<DesktopHost>();
    return *host;
}

// The previous host is destroyed here, so a reference kept from current() must not be used
// afterwards.
void HostServices::install(std::unique_ptr<HostServices> host) { installedHost() = std::move(host); }

void HostServices::setObserver(std::function<void(const std::string&, const std::string&)> callback) {
    observer() = std::move(callback);
}

// Runs the observer inside the calling request, so a slow observer delays that request.
void HostServices::notify(const std::string& call, const std::string& args) {
    if (observer()) observer()(call, args);
}

std::string HostServices::fileUrl(const std::string& absolutePath) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : absolutePath) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// ---- desktop host ---------------------------------------------------------------------------------

std::string DesktopHost::defaultDataFolder() {
    // A variable that is set but empty counts as unset. Without HOME as well, the result is a
    // relative folder in the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/splashmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/splashmoor";
    return "splashmoor-data";
}

// Slashes at the end are cut because callers append "/outbox" and the like: "/a//" becomes "/a".
// The size test keeps "/" itself.
DesktopHost::DesktopHost(std::string dataFolder)
    : _dataFolder(dataFolder.empty() ? defaultDataFolder() : std::move(dataFolder)) {
    while (_dataFolder.size() > 1 && _dataFolder.back() == '/') _dataFolder.pop_back();
}

void DesktopHost::cacheMoreGame() { notify("cacheMoreGame", ""); }

// The game shows its own "more games" panel; the desktop has no page to open.
void DesktopHost::showMoreGame() { notify("showMoreGame", ""); }

// True means only that the program was started; its own exit code is not seen by the caller.
bool DesktopHost::launch(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string program = findProgram(args[0]);
    if (program.empty()) return false;
    pid_t pid = 0;
    std::vector<char*> argv = argvOf(args);
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The browser or mail program outlives the request; its exit is collected aside.
    std::thread([pid] {
        // `pid` is captured by value because this thread outlives the call. Without waitpid the
        // ended child would stay in the process table as a zombie.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string DesktopHost::userPicturesFolder() {
    // Set in the environment, it wins over the user's folder file (as xdg-user-dir does).
    if (const char* set = std::getenv("XDG_PICTURES_DIR"); set && *set == '/') return set;
    // readProgram gives "" when the tool is missing or fails, so the test for a leading "/" covers
    // that case too.
    std::string folder = readProgram({"xdg-user-dir", "PICTURES"});
    if (!folder.empty() && folder[0] == '/') return folder;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/Pictures" : std::string();
}

// An empty result stays empty; adding the name to it would give "/Splashmoor" at the root.
std::string DesktopHost::defaultAlbumFolder() {
    const std::string pictures = userPicturesFolder();
    return pictures.empty() ? std::string() : pictures + "/Splashmoor";
}

// The pictures folder is kept after the first successful lookup, since a lookup may start a
// program and wait for it. `folderName` counts only in the fallback. When the folder cannot be
// made the path is still returned, and saveToAlbum meets the failure in its own createDirectory
// call.
std::string DesktopHost::getAlbumPath(const std::string& folderName) {
    notify("getAlbumPath", folderName);
    if (_pictures.empty()) _pictures = userPicturesFolder();
    // Without a home there is no pictures folder: the game's own data folder keeps the photos.
    const std::string album =
        _pictures.empty() ? getSDCardPath() + "/" + folderName : _pictures + "/Splashmoor";
    if (!makeFolders(album)) engine::log("host: cannot make the album folder %s", album.c_str());
    return album;
}

// The folder is made on every call, so one deleted while the game runs comes back.
std::string DesktopHost::getSDCardPath() {
    notify("getSDCardPath", "");
    if (!makeFolders(_dataFolder)) engine::log("host: cannot make the data folder %s", _dataFolder.c_str());
    return _dataFolder;
}

void DesktopHost::refreshDCIM(const std::string& path) {
    notify("refreshDCIM", path);
    engine::log("host: new picture in the album: %s", path.c_str());
}

// An unreadable picture is not offered to the mail program and ends below with a log line. The
// .eml file is written only when the launcher answers false.
void DesktopHost::sendEmailAndFilePic(const std::string& title, const std::string& text,
                                      const std::string& picturePath) {
    notify("sendEmailAndFilePic", title + " " + picturePath);
    // The user's own mail program, when there is one, composes the mail with the picture.
    if (std::ifstream(picturePath).good() &&
        _launch({"xdg-email", "--subject", title, "--body", text, "--attach", picturePath})) {
        engine::log("host: mail handed to the mail program with %s", picturePath.c_str());
        return;
    }
    std::ifstream in(picturePath, std::ios::binary);
    if (!in) {
        engine::log("host: mail not written, cannot read the picture %s", picturePath.c_str());
        return;
    }
    std::vector<unsigned char> picture((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // Uses the member, not getSDCardPath(), so the observer sees one request for a mail and not
    // two.
    const std::string outbox = _dataFolder + "/outbox";
    if (!makeFolders(outbox)) {
        engine::log("host: mail not written, cannot make the folder %s", outbox.c_str());
        return;
    }
    // The counter starts again with each host, so names already in the outbox are passed over:
    // with mail-1 and mail-2 there, the first new mail is mail-3.
    std::string path;
    do {
        path = outbox + "/mail-" + std::to_string(++_mailCounter) + ".eml";
    } while (std::ifstream(path).good());

    const std::string name = baseName(picturePath);
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::ostringstream mail;
    // The empty line after each group of headers separates them from the content. "--" before the
    // boundary opens a part, and "--" after it as well closes the mail.
    mail << "Subject: " << oneLine(title) << "\r\n"
         << "MIME-Version: 1.0\r\n"
         << "Content-Type: multipart/mixed; boundary=\"splashmoor-part\"\r\n\r\n"
         << "--splashmoor-part\r\n"
         << "Content-Type: text/plain; charset=utf-8\r\n\r\n"
         << text << "\r\n\r\n"
         << "--splashmoor-part\r\n"
         << "Content-Type: " << (png ? "image/png" : "image/jpeg") << "; name=\"" << oneLine(name) << "\"\r\n"
         << "Content-Transfer-Encoding: base64\r\n"
         << "Content-Disposition: attachment; filename=\"" << oneLine(name) << "\"\r\n\r\n"
         << base64(picture) << "\r\n"
         << "--splashmoor-part--\r\n";
    // Through a temporary file: a full disk leaves no half mail in the outbox.
    const std::string whole = mail.str();
    std::string reason;
    if (!engine::FileUtils::replaceFileAtomically(path, whole.data(), whole.size(), &reason)) {
        engine::log("host: mail not written to %s: %s", path.c_str(), reason.c_str());
        return;
    }
    // Set only once the file is in place, so after a failure lastMailPath() still names the last
    // mail written.
    _lastMail = path;
    engine::log("host: mail written to %s", path.c_str());
}

// The answer captures just the code and nothing of this host, so it can still run after another
// host is installed. Without a scheduler it is given before this call returns.
void DesktopHost::requestRuntimePermissions(int requestCode, int permissions) {
    notify("requestRuntimePermissions", std::to_string(requestCode) + " " + std::to_string(permissions));
    // The desktop has no permission dialog: the answer is yes, delivered on the next frame.
    auto answer = [requestCode] {
        RuntimePermissionManager::getInstance()->onPermissionResult(requestCode, true);
    };
    auto* director = engine::Director::getInstance();
    if (director->getScheduler())
        director->getScheduler()->performFunctionInMainThread(answer);
    else
        answer();
}

void DesktopHost::openUrl(const std::string& url) {
    notify("openUrl", url);
    if (!_launch({"xdg-open", url}))
        engine::log("host: no browser to open %s (xdg-open is missing)", url.c_str());
}

// The arguments are written only when the result is true. All three values start at 0, so the
// answer is false until setDisplayMetrics gives positive ones.
bool DesktopHost::displayMetrics(float& widthPixels, float& heightPixels, float& dpi) {
    if (_dpi <= 0 || _width <= 0 || _height <= 0) return false;
    widthPixels = _width;
    heightPixels = _height;
    dpi = _dpi;
    return true;
}

void DesktopHost::setDisplayMetrics(float widthPixels, float heightPixels, float dpi) {
    _width = widthPixels;
    _height = heightPixels;
    _dpi = dpi;
}
