// What the screens ask of the host application; every call forwards to the installed host.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Image;
}

class STSystemFunction {
public:
    void cacheMoreGame();
    void showMoreGame();
    std::string getSDCardPath();
    void refreshDCIM(const std::string& path);
    void sendEmailAndFilePic(const std::string& title, const std::string& text,
                             const std::string& picturePath);
    void openPrivacyPage(const std::string& url);
    // Writes the picture as "<ms since 1970>.jpg" (RGB) into the folder `folderName` under the
    // storage path, tells `callback` whether it was written, then tells the gallery about it.
    void saveToAlbum(engine::Image* image, const std::function<void(bool)>& callback,
                     const std::string& folderName);
};

// Display size of the device, read once per process.
class DeviceInfo {
public:
    // Diagonal in inches: sqrt(width² + height²) / density; 0 when the host reports nothing.
    static float getDiagonal();
    // Forgets the kept value (tests install another host and measure again).
    static void reset();
};
