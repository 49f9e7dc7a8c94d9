// The keys a scenario can name, as the SDL events a desktop sends for them. Apart from the rest of
// the window's input so that the scenario reader (and its fuzz target) needs no game to check a
// key's name.
#include "WindowInput.h"

namespace splash {

bool WindowInput::keyEvent(const std::string& name, bool down, Uint32 windowId, SDL_Event& e) {
    static const struct {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
    } keys[] = {{"tab", SDLK_TAB, KMOD_NONE},       {"shift+tab", SDLK_TAB, KMOD_LSHIFT},
                {"enter", SDLK_RETURN, KMOD_NONE},  {"space", SDLK_SPACE, KMOD_NONE},
                {"escape", SDLK_ESCAPE, KMOD_NONE}, {"m", SDLK_m, KMOD_NONE},
                {"y", SDLK_y, KMOD_NONE},           {"n", SDLK_n, KMOD_NONE},
                {"f11", SDLK_F11, KMOD_NONE},       {"f12", SDLK_F12, KMOD_NONE}};
    for (const auto& k : keys) {
        if (name != k.name) continue;
        e = SDL_Event{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k.key;
        e.key.keysym.mod = k.mod;
        return true;
    }
    return false;
}

}  // namespace splash
