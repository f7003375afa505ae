// Global keyboard shortcuts: registers the six actions' and the scenes' shortcuts with the system's hot-key
// service under the signature 'OVKY' (ids 1 to 6 for the actions, 7 + i for the scene at position i) and
// turns each press into a call of onAction or onScene. Created and owned by the model. Main thread.
#pragma once

#include "platform/carbon_hotkeys.h"
#include "settings/advanced_preferences.h"
#include "settings/hotkey_action.h"
#include "settings/shortcut.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class HotkeyManager {
  public:
    static constexpr OSType signature = fourcc("OVKY");
    static constexpr UInt32 firstSceneID = 7;

    // Installs the one hot-key-pressed handler on the application target; registers nothing.
    HotkeyManager();
    // Unregisters every hot key and removes the handler.
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Replaces every registration: the actions' shortcuts (by HotkeyAction raw value, in case order), then
    // the scenes' (by scene id, in list order). Returns one text per refused registration, in that order.
    std::vector<std::string> apply(const std::map<std::string, Shortcut>& shortcuts,
                                   const std::vector<AudioScene>& scenes,
                                   const std::map<std::string, Shortcut>& sceneShortcuts);

    std::vector<EventHotKeyRef> references; // registered, in registration order
    EventHandlerRef handler = nullptr;      // none when the installation failed
    std::vector<std::string> sceneIDs;      // position i belongs to hot-key id 7 + i
    std::function<void(const std::string&)> onScene;
    std::function<void(HotkeyAction)> onAction;

  private:
    static OSStatus handlePress(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus handle(EventRef event);
};
