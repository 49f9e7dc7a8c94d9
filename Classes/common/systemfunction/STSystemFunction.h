// What the screens ask of the host application; every call forwards to the installed host.
#pragma once

#include <string>

class STSystemFunction {
public:
    void cacheMoreGame();
    void showMoreGame();
    std::string getSDCardPath();
    void refreshDCIM(const std::string& path);
    void sendEmailAndFilePic(const std::string& title, const std::string& text,
                             const std::string& picturePath);
    void openPrivacyPage(const std::string& url);
};

// Display size of the device, read once per process.
class DeviceInfo {
public:
    // Diagonal in inches: sqrt(width² + height²) / density; 0 when the host reports nothing.
    static float getDiagonal();
    // Forgets the kept value (tests install another host and measure again).
    static void reset();
};
