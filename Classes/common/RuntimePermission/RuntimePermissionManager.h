// Runtime permission requests to the host; the answer comes back through the registered
// callback as (request code, granted).
#pragma once

#include <functional>

class RuntimePermissionManager {
public:
    static RuntimePermissionManager* getInstance();

    // Registered by the caller before asking; replaced by the next registration.
    std::function<void(int requestCode, bool granted)> onPermissionGrantedResult;

    void requestRuntimePermissions(int requestCode, int permissions);
    // The host's answer (may arrive later, on the main thread).
    void onPermissionResult(int requestCode, bool granted);
};
