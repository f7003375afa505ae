/*
 * Turns the desktop part of a scenario's JSON into a DesktopSpec, checking types, ranges and
 * duplicates on the way. readDesktopSpec makes a short-lived DesktopReader, whose read method
 * visits the top-level members and hands each nested object to a helper that returns a filled
 * spec. The helpers pass down the textual path of the value they are reading, so a fault can name
 * its exact place. Members that are absent leave the target's existing value alone. Code after a
 * fail call counts on that call not returning.
 */
#include "platform/sim/desktop_scenario.h"

#include "platform/sim/scenario.h"
#include "platform/sim/scenario_reader.h"

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace platform {

namespace {

using nlohmann::json;

// Reads the desktop members; every fault names the member's path, as the rest of the scenario does.
class DesktopReader : private ScenarioReader {
  public:
    // Keeps a reference to device, not a copy, so the caller's reader has to outlive this object.
    DesktopReader(const std::string& source, const DeviceSpecReader& device)
        : ScenarioReader(source), device_(device) {}

    // Members are visited in the order written here, not in their order in the JSON, which decides
    // the fault that is met first. Lists are appended to out, and a fault halfway leaves the
    // earlier members already stored, so discard out after a failure.
    void read(const json& root, DesktopSpec& out) {
        if (const json* v = member(root, "home")) out.home = absolutePath(*v, "home");
        if (const json* v = member(root, "self")) {
            // The object may hold nothing but pid, and pid is mandatory once self is given.
            requireObject(*v, "self", {"pid"});
            out.ownPID = pid(required(*v, "pid", "self"), "self.pid");
        }
        if (const json* v = member(root, "folders")) {
            requireArray(*v, "folders");
            for (std::size_t i = 0; i < v->size(); ++i)
                out.folders.push_back(absolutePath((*v)[i], element("folders", i)));
        }
        if (const json* v = member(root, "bundles")) {
            requireArray(*v, "bundles");
            std::set<std::string> paths;
            for (std::size_t i = 0; i < v->size(); ++i) {
                std::string at = element("bundles", i);
                out.bundles.push_back(bundle((*v)[i], at));
                // Compares the stored path, from which bundle() has already cut trailing slashes,
                // so "/A.app" and "/A.app/" count as duplicates.
                if (!paths.insert(out.bundles.back().path).second) fail(at + ".path", "路径重复");
            }
        }
        if (const json* v = member(root, "applications")) {
            requireArray(*v, "applications");
            std::set<SInt32> pids;
            for (std::size_t i = 0; i < v->size(); ++i) {
                std::string at = element("applications", i);
                out.applications.push_back(application((*v)[i], at));
                // Uniqueness is checked within applications only; the program's own pid from self
                // may be listed here too.
                if (!pids.insert(out.applications.back().pid).second) fail(at + ".pid", "进程号重复");
            }
        }
        if (const json* v = member(root, "bluetooth")) out.bluetooth = bluetooth(*v, "bluetooth");
    }

  private:
    std::string absolutePath(const json& v, const std::string& path) const {
        std::string s = string(v, path);
        if (s.empty() || s.front() != '/') fail(path, "应为以 “/” 开头的绝对路径");
        return s;
    }

    SInt32 pid(const json& v, const std::string& path) const {
        // The bounds run from 1 to the largest SInt32, so zero and negative numbers are refused
        // and the cast loses nothing.
        return SInt32(integer(v, path, 1, std::numeric_limits<SInt32>::max()));
    }

    // A 16-bit UUID as a number or as hex text ("0x110B").
    std::uint16_t uuid16(const json& v, const std::string& path) const {
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            // Exactly four hex digits must follow the prefix: "0x11" and "110B" both end in the
            // fault below.
            if (s.size() == 6 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
                unsigned value = 0;
                bool ok = true;
                for (std::size_t i = 2; i < 6; ++i) {
                    char c = s[i];
                    // 16 marks a character that is not a hex digit, as no real digit reaches it.
                    unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                                     : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                     : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                            : 16u;
                    ok = ok && digit < 16;
                    // Shifts in one digit at a time: "0x110B" gives 1, 17, 272 and then 4363. The
                    // mask drops the marker 16, and ok already records that the result must not be
                    // used.
                    value = value * 16 + (digit & 15u);
                }
                if (ok) return std::uint16_t(value);
            }
            fail(path, "应为 0x0000 到 0xFFFF 的服务 UUID（如 \"0x110B\"）");
        }
        return std::uint16_t(integer(v, path, 0, 0xFFFF));
    }

    std::map<std::string, std::string> files(const json& v, const std::string& path) const {
        if (!v.is_object()) fail(path, "应为对象（名称 → 图像文件）");
        std::map<std::string, std::string> out;
        for (const auto& [key, value] : v.items()) {
            // Only the key is limited to a bare name; the image file it maps to may contain
            // slashes.
            if (key.empty() || key.find('/') != std::string::npos)
                fail(path + "." + key, "名称不能为空或含 “/”");
            out[key] = string(value, path + "." + key);
        }
        return out;
    }

    BundleSpec bundle(const json& v, const std::string& path) const {
        requireObject(v, path, {"path", "info", "resources", "images", "workspaceIcon", "registered"});
        BundleSpec spec;
        spec.path = absolutePath(required(v, "path", path), path + ".path");
        // The size test keeps a bare "/" from being emptied.
        while (spec.path.size() > 1 && spec.path.back() == '/')
            spec.path.pop_back();
        if (const json* info = member(v, "info")) {
            if (!info->is_object()) fail(path + ".info", "应为对象");
            for (const auto& [key, value] : info->items()) {
                // The JSON type is kept, so "1" stays a string and true stays a bool. Every number
                // becomes a double, which is exact for integers up to 2^53. Null, arrays and
                // nested objects are refused.
                if (value.is_string())
                    spec.info[key] = value.get<std::string>();
                else if (value.is_boolean())
                    spec.info[key] = value.get<bool>();
                else if (value.is_number())
                    spec.info[key] = value.get<double>();
                else
                    fail(path + ".info." + key, "应为字符串、数字或 true/false");
            }
        }
        if (const json* x = member(v, "resources")) spec.resources = files(*x, path + ".resources");
        if (const json* x = member(v, "images")) spec.images = files(*x, path + ".images");
        if (const json* x = member(v, "workspaceIcon"))
            spec.workspaceIcon = string(*x, path + ".workspaceIcon");
        if (const json* x = member(v, "registered")) spec.registered = boolean(*x, path + ".registered");
        return spec;
    }

    RunningApplicationSpec application(const json& v, const std::string& path) const {
        requireObject(v, path, {"pid", "bundle", "bundleIdentifier", "name", "icon"});
        RunningApplicationSpec spec;
        spec.pid = pid(required(v, "pid", path), path + ".pid");
        if (const json* x = member(v, "bundle")) spec.bundle = absolutePath(*x, path + ".bundle");
        if (const json* x = member(v, "bundleIdentifier"))
            spec.bundleIdentifier = string(*x, path + ".bundleIdentifier");
        if (const json* x = member(v, "name")) spec.name = string(*x, path + ".name");
        if (const json* x = member(v, "icon")) spec.icon = string(*x, path + ".icon");
        return spec;
    }

    BluetoothSpec bluetooth(const json& v, const std::string& path) const {
        requireObject(v, path, {"available", "devices"});
        BluetoothSpec spec;
        if (const json* x = member(v, "available")) spec.available = boolean(*x, path + ".available");
        if (const json* devices = member(v, "devices")) {
            requireArray(*devices, path + ".devices");
            for (std::size_t i = 0; i < devices->size(); ++i)
                spec.devices.push_back(bluetoothDevice((*devices)[i], element(path + ".devices", i)));
        }
        return spec;
    }

    BluetoothDeviceSpec bluetoothDevice(const json& v, const std::string& path) const {
        requireObject(v, path,
                      {"address", "name", "paired", "connected", "services", "majorClass", "minorClass",
                       "audio", "connect"});
        BluetoothDeviceSpec spec;
        if (const json* x = member(v, "address")) spec.address = string(*x, path + ".address");
        if (const json* x = member(v, "name")) spec.name = string(*x, path + ".name");
        if (const json* x = member(v, "paired")) spec.paired = boolean(*x, path + ".paired");
        if (const json* x = member(v, "connected")) spec.connected = boolean(*x, path + ".connected");
        if (const json* x = member(v, "services")) {
            requireArray(*x, path + ".services");
            for (std::size_t i = 0; i < x->size(); ++i)
                spec.services.push_back(uuid16((*x)[i], element(path + ".services", i)));
        }
        // The limits are the largest values that fit in 5 bits for the major class and 6 bits for
        // the minor class.
        if (const json* x = member(v, "majorClass"))
            spec.majorClass = std::uint32_t(integer(*x, path + ".majorClass", 0, 31));
        if (const json* x = member(v, "minorClass"))
            spec.minorClass = std::uint32_t(integer(*x, path + ".minorClass", 0, 63));
        if (const json* x = member(v, "audio")) {
            requireArray(*x, path + ".audio");
            // Audio devices go through the caller's device reader, so their format is decided
            // there and not in this class.
            for (std::size_t i = 0; i < x->size(); ++i)
                spec.audio.push_back(device_((*x)[i], element(path + ".audio", i)));
        }
        // Checked once both flags are read, so their order in the JSON does not matter. If either
        // is absent, the default in BluetoothDeviceSpec takes part in the test.
        if (spec.connected && !spec.paired) fail(path + ".connected", "未配对的设备不能处于连接状态");
        if (const json* c = member(v, "connect")) {
            std::string at = path + ".connect";
            requireObject(*c, at, {"after", "status", "reachable", "connectsDespiteStatus", "audioAfter"});
            if (const json* x = member(*c, "after")) {
                // The type test comes first because get<double> throws on a string. Both 0 and
                // 3600 are accepted, and the negated comparison would also refuse a NaN.
                if (!x->is_number() || !(x->get<double>() >= 0) || x->get<double>() > 3600)
                    fail(at + ".after", "应为 0 到 3600 之间的秒数");
                spec.connect.after = x->get<double>();
            }
            // Any SInt32 is allowed, negative ones included.
            if (const json* x = member(*c, "status"))
                spec.connect.status = SInt32(integer(*x, at + ".status", std::numeric_limits<SInt32>::min(),
                                                     std::numeric_limits<SInt32>::max()));
            if (const json* x = member(*c, "reachable"))
                spec.connect.reachable = boolean(*x, at + ".reachable");
            if (const json* x = member(*c, "connectsDespiteStatus"))
                spec.connect.connectsDespiteStatus = boolean(*x, at + ".connectsDespiteStatus");
            if (const json* x = member(*c, "audioAfter")) {
                // Null and absent differ: null clears the value, while an absent member keeps the
                // default. Null has to be tested first, as it is not a number and would otherwise
                // be refused.
                if (x->is_null())
                    spec.connect.audioAfter.reset(); // its audio devices never come
                else if (!x->is_number() || !(x->get<double>() >= 0) || x->get<double>() > 3600)
                    fail(at + ".audioAfter", "应为 0 到 3600 之间的秒数或 null");
                else
                    spec.connect.audioAfter = x->get<double>();
            }
        }
        return spec;
    }

    const DeviceSpecReader& device_;
};

} // namespace

void readDesktopSpec(const nlohmann::json& root, const std::string& source, const DeviceSpecReader& device,
                     DesktopSpec& out) {
    // The reader is a temporary that is gone when this statement ends, so its reference to device
    // never outlasts the call.
    DesktopReader(source, device).read(root, out);
}

} // namespace platform
