// The application entry: start-up (random seed, view, frame interval, design fitting, host
// services, resource path, sharing texts, the first screen), and pausing and resuming the game
// when it goes to the background and comes back.
#pragma once

#include <string>

#include "platform/Application.h"

class AppDelegate : public engine::Application {
public:
    static constexpr const char* kShareTitle = "Splashmoor";
    static const char* const kShareText;

    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Developers' start: open this entry of the development screen list instead of the loading
    // screen (in a scene with a physics world, as some steps need one). False when the name is
    // not in the list; the loading screen then comes first as usual.
    static bool setStartScreen(const std::string& name);
    static const std::string& getStartScreen();
    // Forgets the developers' start.
    static void clearStartScreen();
};
