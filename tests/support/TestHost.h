// A host for tests: records every call, and can refuse permissions, hold answers back or make
// the storage folder unwritable.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/systemfunction/HostServices.h"

class TestHost : public HostServices {
public:
    struct Call {
        std::string name, args;
    };

    // Installs a fresh test host for the process and returns it (owned by HostServices).
    static TestHost& install(const std::string& storagePath);

    std::vector<Call> calls;
    std::string storagePath;
    bool grantPermissions = true;
    bool answerAtOnce = true;  // false: answers wait for answerPending()
    bool failWrites = false;   // the storage path then points below a regular file
    float width = 0, height = 0, dpi = 0;
    std::vector<int> pendingRequests;

    void answerPending();
    bool called(const std::string& name) const;
    int count(const std::string& name) const;

    void cacheMoreGame() override { record("cacheMoreGame", ""); }
    void showMoreGame() override { record("showMoreGame", ""); }
    std::string getSDCardPath() override;
    void refreshDCIM(const std::string& path) override { record("refreshDCIM", path); }
    void sendEmailAndFilePic(const std::string& title, const std::string& text,
                             const std::string& picturePath) override;
    void requestRuntimePermissions(int requestCode, int permissions) override;
    void openUrl(const std::string& url) override { record("openUrl", url); }
    bool displayMetrics(float& w, float& h, float& d) override;

private:
    void record(const std::string& name, const std::string& args);
};
