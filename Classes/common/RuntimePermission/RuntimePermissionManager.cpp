#include "common/RuntimePermission/RuntimePermissionManager.h"

#include "common/systemfunction/HostServices.h"

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    static RuntimePermissionManager manager;
    return &manager;
}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, int permissions) {
    HostServices::current().requestRuntimePermissions(requestCode, permissions);
}

void RuntimePermissionManager::onPermissionResult(int requestCode, bool granted) {
    // A copy: the callback may register a new one while it runs.
    auto callback = onPermissionGrantedResult;
    if (callback) callback(requestCode, granted);
}
