/*
 * Stands in for the platform's host services during tests. Each host request that is logged goes
 * through record(), which stores it for called() and count() and then passes it to notify().
 * Permission requests are answered at once or queued until answerPending(), depending on a flag.
 */
#include "support/TestHost.h"

#include <algorithm>
#include <memory>

#include "common/RuntimePermission/RuntimePermissionManager.h"

TestHost& TestHost::install(const std::string& storagePath) {
    auto host = std::make_unique<TestHost>();
    host->storagePath = storagePath;
    // The reference is taken before the move empties the pointer. HostServices owns the object
    // from then on, so the reference is good only while that object is kept.
    TestHost& ref = *host;
    HostServices::install(std::move(host));
    return ref;
}

void TestHost::record(const std::string& name, const std::string& args) {
    calls.push_back({name, args});
    notify(name, args);
}

std::string TestHost::getSDCardPath() {
    record("getSDCardPath", "");
    // Even root cannot make a folder below a regular file.
    return failWrites ? std::string("/dev/null/unwritable") : storagePath;
}

void TestHost::sendEmailAndFilePic(const std::string& title, const std::string& text,
                                   const std::string& picturePath) {
    record("sendEmailAndFilePic", title + "|" + text + "|" + picturePath);
}

void TestHost::requestRuntimePermissions(int requestCode, int permissions) {
    record("requestRuntimePermissions", std::to_string(requestCode) + " " + std::to_string(permissions));
    if (answerAtOnce)
        RuntimePermissionManager::getInstance()->onPermissionResult(requestCode, grantPermissions);
    else
        pendingRequests.push_back(requestCode);
}

void TestHost::answerPending() {
    // Taking the queue out first means a request made while answering waits for the next call and
    // cannot disturb this loop.
    auto pending = std::move(pendingRequests);
    pendingRequests.clear();
    for (int code : pending)
        RuntimePermissionManager::getInstance()->onPermissionResult(code, grantPermissions);
}

bool TestHost::called(const std::string& name) const { return count(name) > 0; }

int TestHost::count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

bool TestHost::displayMetrics(float& w, float& h, float& d) {
    // Without a positive dpi the call reports failure and leaves the three outputs untouched.
    if (dpi <= 0) return false;
    w = width;
    h = height;
    d = dpi;
    return true;
}
