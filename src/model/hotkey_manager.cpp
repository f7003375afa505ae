/*
 * Registers shortcuts under numeric ids and maps each press back from its id to an action or a
 * scene. Applying shortcuts rebuilds the registrations and the scene list together, and the press
 * handler relies on both coming from the same call. Presses arrive through a static callback,
 * which recovers the object from the pointer given at installation.
 */
#include "model/hotkey_manager.h"

HotkeyManager::HotkeyManager() {
    const EventTypeSpec pressed{kEventClassKeyboard, kEventHotKeyPressed};
    if (InstallEventHandler(GetApplicationEventTarget(), &HotkeyManager::handlePress, 1, &pressed, this,
                            &handler) != noErr)
        handler = nullptr; // no hot key will ever fire; nothing else depends on it
}

HotkeyManager::~HotkeyManager() {
    for (EventHotKeyRef reference : references)
        UnregisterEventHotKey(reference);
    if (handler) RemoveEventHandler(handler);
    onScene = nullptr;
    onAction = nullptr;
}

std::vector<std::string> HotkeyManager::apply(const std::map<std::string, Shortcut>& shortcuts,
                                              const std::vector<AudioScene>& scenes,
                                              const std::map<std::string, Shortcut>& sceneShortcuts) {
    // The old registrations go first, so a shortcut that is kept or moved to another action does
    // not compete with its own earlier registration.
    for (EventHotKeyRef reference : references)
        UnregisterEventHotKey(reference);
    references.clear();

    auto registered = [this](const Shortcut& shortcut, UInt32 id) {
        EventHotKeyRef reference = nullptr;
        OSStatus status = RegisterEventHotKey(shortcut.key, shortcut.modifiers, EventHotKeyID{signature, id},
                                              GetApplicationEventTarget(), 0, &reference);
        // Only successful registrations are kept, so the later unregistering loops never see a
        // null reference.
        if (status != noErr || !reference) return false;
        references.push_back(reference);
        return true;
    };

    std::vector<std::string> failures;
    for (HotkeyAction action : allHotkeyActions) {
        auto it = shortcuts.find(std::string(rawValue(action)));
        if (it == shortcuts.end()) continue;
        if (!registered(it->second, hotkeyID(action)))
            failures.push_back(std::string(title(action)) + "：" + it->second.display() +
                               " 已被占用或无法注册。");
    }
    sceneIDs.clear();
    // Lists scenes without a shortcut too, because the id encodes the position in the whole list.
    // If only the third scene has a shortcut, it gets id 7 + 2 = 9, and a press finds it again at
    // 9 - 7 = 2.
    for (const AudioScene& scene : scenes)
        sceneIDs.push_back(scene.id);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        auto it = sceneShortcuts.find(scenes[i].id);
        if (it == sceneShortcuts.end()) continue;
        if (!registered(it->second, firstSceneID + static_cast<UInt32>(i)))
            failures.push_back("场景“" + scenes[i].name + "”：" + it->second.display() +
                               " 已被占用或无法注册。");
    }
    return failures;
}

OSStatus HotkeyManager::handlePress(EventHandlerCallRef, EventRef event, void* userData) {
    if (!event || !userData) return eventNotHandledErr;
    return static_cast<HotkeyManager*>(userData)->handle(event);
}

OSStatus HotkeyManager::handle(EventRef event) {
    EventHotKeyID identifier{};
    if (GetEventParameter(event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof(identifier),
                          nullptr, &identifier) != noErr ||
        identifier.signature != signature || identifier.id == 0)
        return eventNotHandledErr;
    // Action ids start at 1, so id 3 means index 2.
    if (identifier.id <= allHotkeyActions.size()) {
        if (onAction) onAction(allHotkeyActions[identifier.id - 1]);
        return noErr;
    }
    // Action ids have already returned, so the unsigned subtraction cannot wrap. A position past
    // the list is consumed without a callback.
    std::size_t position = identifier.id - firstSceneID;
    if (position < sceneIDs.size() && onScene) {
        std::string id = sceneIDs[position]; // the callback may re-register and replace the list
        onScene(id);
    }
    return noErr;
}
