// The game's bridge to the application that hosts it: cross-promotion, storage, the photo
// gallery, mail, runtime permissions, the privacy page and display metrics. One host is
// installed per process (the desktop host by default; tests install a recording host).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostServices {
public:
    virtual ~HostServices() = default;

    virtual void cacheMoreGame() = 0;
    virtual void showMoreGame() = 0;
    // A writable folder for saved and shared pictures, without a trailing "/".
    virtual std::string getSDCardPath() = 0;
    // The folder the album saves photos into, without a trailing "/" (made when missing):
    // `folderName` under the storage folder unless the host keeps its own album.
    virtual std::string getAlbumPath(const std::string& folderName);
    virtual void refreshDCIM(const std::string& path) = 0;
    virtual void sendEmailAndFilePic(const std::string& title, const std::string& text,
                                     const std::string& picturePath) = 0;
    // The answer, if any, comes later through RuntimePermissionManager::onPermissionResult.
    virtual void requestRuntimePermissions(int requestCode, int permissions) = 0;
    virtual void openUrl(const std::string& url) = 0;
    // Display width and height in pixels and density in dots per inch; false when unknown.
    virtual bool displayMetrics(float& widthPixels, float& heightPixels, float& dpi) = 0;

    // The installed host (never null: a desktop host is made on first use).
    static HostServices& current();
    // Installs a host for the rest of the process (or until the next install); null restores
    // the desktop host.
    static void install(std::unique_ptr<HostServices> host);

    // Called with every request the game makes ("showMoreGame", "refreshDCIM", ...) and its
    // arguments joined by blanks; the scenario runner traces them.
    static void setObserver(std::function<void(const std::string& call, const std::string& args)> observer);
    static void notify(const std::string& call, const std::string& args);

    // The file:// address of an absolute path, every byte but letters, digits, "-._~/" written
    // as %XX (a folder with blanks, "#" or "%" in its name is still the same file).
    static std::string fileUrl(const std::string& absolutePath);
};

// The desktop host: a data folder of the game under the user's data directory, photos in the
// user's pictures folder under "Splashmoor/", mail handed to the user's mail program
// (xdg-email) or else written as .eml files into an outbox folder, web pages opened in the
// user's browser (xdg-open), permissions granted, the display diagonal from a setting or the
// real display. Programs are started without a shell, their arguments passed as they are.
class DesktopHost : public HostServices {
public:
    // `dataFolder` empty: $XDG_DATA_HOME/splashmoor or ~/.local/share/splashmoor.
    explicit DesktopHost(std::string dataFolder = "");

    void cacheMoreGame() override;
    void showMoreGame() override;
    std::string getSDCardPath() override;
    std::string getAlbumPath(const std::string& folderName) override;
    void refreshDCIM(const std::string& path) override;
    void sendEmailAndFilePic(const std::string& title, const std::string& text,
                             const std::string& picturePath) override;
    void requestRuntimePermissions(int requestCode, int permissions) override;
    void openUrl(const std::string& url) override;
    bool displayMetrics(float& widthPixels, float& heightPixels, float& dpi) override;

    // Starts a program (argv[0] looked up on PATH) without waiting for it; false when it is not
    // installed or cannot start. Tests put a recorder in its place.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    void setLauncher(Launcher launcher) { _launch = std::move(launcher); }
    static bool launch(const std::vector<std::string>& argv);
    // The album folder: "Splashmoor" in the pictures folder given here, or else
    // $XDG_PICTURES_DIR, `xdg-user-dir PICTURES`, ~/Pictures.
    void setPicturesFolder(std::string folder) { _pictures = std::move(folder); }
    static std::string userPicturesFolder();
    static std::string defaultAlbumFolder();

    // Display metrics reported by the window (pixels and dots per inch); 0 dpi = unknown.
    void setDisplayMetrics(float widthPixels, float heightPixels, float dpi);
    const std::string& dataFolder() const { return _dataFolder; }
    // The last mail written (its path), for the log and for tests.
    const std::string& lastMailPath() const { return _lastMail; }

    static std::string defaultDataFolder();

private:
    std::string _dataFolder;
    std::string _pictures;
    Launcher _launch = &DesktopHost::launch;
    std::string _lastMail;
    float _width = 0, _height = 0, _dpi = 0;
    unsigned _mailCounter = 0;
};
