#include "common/systemfunction/HostServices.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "common/RuntimePermission/RuntimePermissionManager.h"
#include "core/Log.h"
#include "stage/Director.h"
#include "scene/Scheduler.h"

namespace {

std::unique_ptr<HostServices>& installedHost() {
    static std::unique_ptr<HostServices> host;
    return host;
}

std::function<void(const std::string&, const std::string&)>& observer() {
    static std::function<void(const std::string&, const std::string&)> callback;
    return callback;
}

// Makes every missing folder of `path` with the user's umask (never forced world-writable).
bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        struct stat st {};
        if (stat(partial.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        partial += "/";
    }
    return true;
}

std::string base64(const std::vector<unsigned char>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + data.size() / 57 * 2);
    std::size_t line = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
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
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HostServices& HostServices::current() {
    auto& host = installedHost();
    if (!host) host = std::make_unique<DesktopHost>();
    return *host;
}

void HostServices::install(std::unique_ptr<HostServices> host) { installedHost() = std::move(host); }

void HostServices::setObserver(std::function<void(const std::string&, const std::string&)> callback) {
    observer() = std::move(callback);
}

void HostServices::notify(const std::string& call, const std::string& args) {
    if (observer()) observer()(call, args);
}

// ---- desktop host ---------------------------------------------------------------------------------

std::string DesktopHost::defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/splashmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/splashmoor";
    return "splashmoor-data";
}

DesktopHost::DesktopHost(std::string dataFolder)
    : _dataFolder(dataFolder.empty() ? defaultDataFolder() : std::move(dataFolder)) {
    while (_dataFolder.size() > 1 && _dataFolder.back() == '/') _dataFolder.pop_back();
}

void DesktopHost::cacheMoreGame() { notify("cacheMoreGame", ""); }

void DesktopHost::showMoreGame() {
    notify("showMoreGame", "");
    engine::log("host: the cross-promotion page would open here");
}

std::string DesktopHost::getSDCardPath() {
    notify("getSDCardPath", "");
    if (!makeFolders(_dataFolder)) engine::log("host: cannot make the data folder %s", _dataFolder.c_str());
    return _dataFolder;
}

void DesktopHost::refreshDCIM(const std::string& path) {
    notify("refreshDCIM", path);
    engine::log("host: new picture in the album: %s", path.c_str());
}

void DesktopHost::sendEmailAndFilePic(const std::string& title, const std::string& text,
                                      const std::string& picturePath) {
    notify("sendEmailAndFilePic", title + " " + picturePath);
    std::ifstream in(picturePath, std::ios::binary);
    if (!in) {
        engine::log("host: mail not written, cannot read the picture %s", picturePath.c_str());
        return;
    }
    std::vector<unsigned char> picture((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    const std::string outbox = _dataFolder + "/outbox";
    if (!makeFolders(outbox)) {
        engine::log("host: mail not written, cannot make the folder %s", outbox.c_str());
        return;
    }
    std::string path;
    do {
        path = outbox + "/mail-" + std::to_string(++_mailCounter) + ".eml";
    } while (std::ifstream(path).good());

    const std::string name = baseName(picturePath);
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::ostringstream mail;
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
    std::ofstream out(path, std::ios::binary);
    out << mail.str();
    if (!out) {
        engine::log("host: mail not written to %s", path.c_str());
        return;
    }
    _lastMail = path;
    engine::log("host: mail written to %s", path.c_str());
}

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
    engine::log("host: the web page %s would open in the browser", url.c_str());
}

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
