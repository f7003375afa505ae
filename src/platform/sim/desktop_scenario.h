// What a simulated world holds beside Core Audio: a file tree with application bundles, the running
// applications, this process, and the Bluetooth devices. Part of a Scenario; read from its top-level members
// "home", "self", "folders", "bundles", "applications" and "bluetooth".
#pragma once

#include "platform/applications.h"
#include "platform/core_audio_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct DeviceSpec;

// An application (or other) bundle at a path of the file tree. Image files are host PNG files, named
// relative to the scenario's asset folder.
struct BundleSpec {
    std::string path;                                   // absolute, e.g. "/Applications/Music.app"
    std::map<std::string, InfoValue, std::less<>> info; // "CFBundleIdentifier", "CFBundleName", ...
    std::map<std::string, std::string> resources;       // file name in Contents/Resources -> image file
    std::map<std::string, std::string> images;          // named image resource -> image file
    std::optional<std::string> workspaceIcon; // image file the workspace shows for the bundle's path
    bool registered = true; // the workspace finds it by identifier (Launch Services knows it)
};

// One running application, as the platform reports it for a pid.
struct RunningApplicationSpec {
    SInt32 pid = 0;
    std::optional<std::string> bundle; // bundle path
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> name; // localized name
    std::optional<std::string> icon; // image file
};

// How a paired device answers a baseband connection request.
struct BluetoothConnectSpec {
    double after = 1.0;    // seconds the device takes to answer; beyond the page timeout it times out
    SInt32 status = 0;     // what the connection returns once it answers (0: connected)
    bool reachable = true; // false: never answers, the request runs into its page timeout
    bool connectsDespiteStatus = false; // ends connected although the status is not 0
    // Seconds after the connection until its audio devices join the world; none: they never come.
    std::optional<double> audioAfter = 0.0;
};

struct BluetoothDeviceSpec {
    std::optional<std::string> address; // the platform's address string, e.g. "ac-de-48-00-11-22"
    std::optional<std::string> name;
    bool paired = true;
    bool connected = false;
    std::vector<std::uint16_t> services; // 16-bit service UUIDs with a record (0x110B, 0x111E, ...)
    std::uint32_t majorClass = 0;
    std::uint32_t minorClass = 0;
    std::vector<DeviceSpec> audio; // the Core Audio devices it brings while connected
    BluetoothConnectSpec connect;
};

struct BluetoothSpec {
    bool available = true; // false: the paired-device list is unavailable
    std::vector<BluetoothDeviceSpec> devices;
};

struct DesktopSpec {
    std::string home = "/Users/user";
    std::optional<SInt32> ownPID;     // this process's pid in the world; none: no process of the world is it
    std::vector<std::string> folders; // extra (empty) folders of the file tree
    std::vector<BundleSpec> bundles;
    std::vector<RunningApplicationSpec> applications;
    BluetoothSpec bluetooth;
};

using DeviceSpecReader = std::function<DeviceSpec(const nlohmann::json&, const std::string& path)>;

// Reads the desktop members of a scenario's top level into `out`; `device` reads one Core Audio device (for
// the devices a Bluetooth device brings). Throws ScenarioError naming `source` and the member's path.
void readDesktopSpec(const nlohmann::json& root, const std::string& source, const DeviceSpecReader& device,
                     DesktopSpec& out);

} // namespace platform
