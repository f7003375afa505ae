/*
 * Turns a JSON scenario into a Scenario, refusing bad input with a message that names the source
 * and, where there is one, the member at fault. Loading goes through fixed stages: a size-limited
 * file read, a parse that rejects duplicate members, a member-by-member fill of the specs, and a
 * check of references between them. The reader keeps the object ids it has met, so one reader
 * serves one document. Range errors take a second parse, which exists to find the member's path.
 */
#include "platform/sim/scenario.h"

#include "platform/sim/scenario_reader.h"
#include "platform/strict_json.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace platform {

namespace {

using nlohmann::json;

// Reads one scenario document; every fault names the member's path.
class Reader : private ScenarioReader {
  public:
    explicit Reader(const std::string& source) : ScenarioReader(source) {}

    // The order of the document's members does not matter, since each is looked up by name.
    // References are checked last because they may point to Bluetooth audio devices, which arrive
    // with the desktop part.
    Scenario scenario(const json& root) {
        if (!root.is_object()) fail("", "顶层应为对象");
        // A misspelt member would otherwise leave its part out without a word. The timeline is read (and
        // checked) by ScenarioTimeline.
        static const std::set<std::string> known{"comment",      "devices",      "processes", "defaultOutput",
                                                 "defaultInput", "home",         "self",      "folders",
                                                 "bundles",      "applications", "bluetooth", "timeline"};
        for (const auto& [key, value] : root.items())
            if (!known.count(key)) fail(key, "未知成员");
        // A note for the reader of the file; the world ignores it.
        if (const json* v = member(root, "comment")) string(*v, "comment");
        Scenario s;
        if (const json* devices = member(root, "devices")) {
            requireArray(*devices, "devices");
            for (std::size_t i = 0; i < devices->size(); ++i)
                s.devices.push_back(device((*devices)[i], element("devices", i)));
        }
        if (const json* processes = member(root, "processes")) {
            requireArray(*processes, "processes");
            for (std::size_t i = 0; i < processes->size(); ++i)
                s.processes.push_back(process((*processes)[i], element("processes", i)));
        }
        // The desktop part gets this reader's own device parser, so devices nested there pass the
        // same checks and share the same set of used ids.
        readDesktopSpec(
            root, source(), [this](const json& v, const std::string& path) { return device(v, path); },
            s.desktop);
        if (const json* v = member(root, "defaultOutput")) s.defaultOutput = string(*v, "defaultOutput");
        if (const json* v = member(root, "defaultInput")) s.defaultInput = string(*v, "defaultInput");
        checkReferences(s);
        return s;
    }

  private:
    // A four-character code as its four characters ("usb ") or as a number.
    UInt32 code(const json& v, const std::string& path) const {
        if (v.is_number()) return UInt32(integer(v, path, 0, 0xFFFFFFFFll));
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            bool printable = s.size() == 4;
            // The test works on bytes, so a non-ASCII character is refused even if its UTF-8 form
            // makes the string four bytes long.
            for (unsigned char c : s)
                printable = printable && c >= 0x20 && c <= 0x7E;
            // The first character lands in the highest byte: "usb " becomes 0x75736220.
            if (printable)
                return UInt32(std::uint8_t(s[0])) << 24 | UInt32(std::uint8_t(s[1])) << 16 |
                       UInt32(std::uint8_t(s[2])) << 8 | UInt32(std::uint8_t(s[3]));
        }
        fail(path, "应为四字符代码（如 \"usb \"）或数字");
    }

    VolumeSpec volume(const json& v, const std::string& path) const {
        // A bare number is short for a settable volume: 0.5 means value 0.5, settable true. The
        // object form without "settable" keeps the default of VolumeSpec.
        if (v.is_number()) return VolumeSpec{Float32(number(v, path)), true};
        // Tested ahead of requireObject so that the message can name both accepted forms.
        if (!v.is_object()) fail(path, "应为数字或 {\"value\", \"settable\"} 对象");
        requireObject(v, path, {"value", "settable"});
        VolumeSpec spec;
        spec.value = Float32(number(required(v, "value", path), path + ".value"));
        if (const json* s = member(v, "settable")) spec.settable = boolean(*s, path + ".settable");
        return spec;
    }

    StreamSpec stream(const json& v, const std::string& path) const {
        requireObject(v, path, {"channels", "terminal", "format"});
        StreamSpec spec;
        spec.channels = UInt32(integer(required(v, "channels", path), path + ".channels", 1, 64));
        if (const json* t = member(v, "terminal")) spec.terminal = code(*t, path + ".terminal");
        if (const json* f = member(v, "format")) {
            std::string at = path + ".format";
            requireObject(*f, at, {"formatID", "flags", "bitsPerChannel", "sampleRate"});
            // A format that names just some members is completed as 32-bit packed float PCM. The
            // zeroed sample rate marks "not given" until device() has read the device's own rate.
            AudioStreamBasicDescription d{};
            d.mFormatID = kAudioFormatLinearPCM;
            d.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
            d.mBitsPerChannel = 32;
            if (const json* x = member(*f, "formatID")) d.mFormatID = code(*x, at + ".formatID");
            if (const json* x = member(*f, "flags"))
                d.mFormatFlags = UInt32(integer(*x, at + ".flags", 0, 0xFFFFFFFFll));
            if (const json* x = member(*f, "bitsPerChannel"))
                d.mBitsPerChannel = UInt32(integer(*x, at + ".bitsPerChannel", 1, 64));
            if (const json* x = member(*f, "sampleRate")) d.mSampleRate = positive(*x, at + ".sampleRate");
            d.mChannelsPerFrame = spec.channels;
            d.mFramesPerPacket = 1;
            // Bits are rounded up to whole bytes: 20 bits take (20 + 7) / 8 = 3 bytes. A stereo
            // frame is then 6 bytes interleaved, but 3 when non-interleaved, where each buffer
            // carries a single channel.
            UInt32 sampleBytes = (d.mBitsPerChannel + 7) / 8;
            d.mBytesPerFrame =
                sampleBytes * ((d.mFormatFlags & kAudioFormatFlagIsNonInterleaved) ? 1 : spec.channels);
            // Equal to the frame size because a packet holds one frame; a change to
            // mFramesPerPacket has to change this too.
            d.mBytesPerPacket = d.mBytesPerFrame;
            spec.format = d; // a sample rate of 0 here is filled in with the device's below
        }
        return spec;
    }

    ScopeSpec scope(const json& v, const std::string& path) const {
        requireObject(v, path,
                      {"streams", "volume", "channelVolumes", "virtualMainVolume", "mute", "muteSettable",
                       "jack", "dataSource"});
        ScopeSpec spec;
        if (const json* streams = member(v, "streams")) {
            requireArray(*streams, path + ".streams");
            for (std::size_t i = 0; i < streams->size(); ++i)
                spec.streams.push_back(stream((*streams)[i], element(path + ".streams", i)));
        }
        if (const json* x = member(v, "volume")) spec.mainVolume = volume(*x, path + ".volume");
        if (const json* x = member(v, "channelVolumes")) {
            requireArray(*x, path + ".channelVolumes");
            for (std::size_t i = 0; i < x->size(); ++i) {
                const json& e = (*x)[i];
                // A null keeps its place in the list: [null, 0.5] leaves the first entry without a
                // volume and gives the second one 0.5.
                if (e.is_null())
                    spec.channelVolumes.push_back(std::nullopt);
                else
                    spec.channelVolumes.push_back(volume(e, element(path + ".channelVolumes", i)));
            }
        }
        if (const json* x = member(v, "virtualMainVolume"))
            spec.virtualMainVolume = volume(*x, path + ".virtualMainVolume");
        if (const json* x = member(v, "mute")) spec.mute = boolean(*x, path + ".mute");
        if (const json* x = member(v, "muteSettable")) {
            spec.muteSettable = boolean(*x, path + ".muteSettable");
            // This relies on mute having been read just above. The order of the two members in the
            // document therefore makes no difference.
            if (!spec.mute) fail(path + ".muteSettable", "没有 mute 时不能设置");
        }
        if (const json* x = member(v, "jack")) spec.jack = boolean(*x, path + ".jack");
        if (const json* x = member(v, "dataSource")) spec.dataSource = code(*x, path + ".dataSource");
        return spec;
    }

    VolumeSettling volumeSettling(const json& v, const std::string& path) const {
        requireObject(v, path, {"readBackOffset", "plugInVolume", "writesIgnoredAfterPlugIn"});
        VolumeSettling spec;
        if (const json* x = member(v, "readBackOffset")) {
            const double offset = number(*x, path + ".readBackOffset");
            // Compared as a double, before narrowing: 1.00000001 would round to 1 as a Float32 and
            // slip through a later test.
            if (offset < -1 || offset > 1) fail(path + ".readBackOffset", "应在 -1 到 1 之间");
            spec.readBackOffset = Float32(offset);
        }
        if (const json* x = member(v, "plugInVolume")) {
            const double volume = number(*x, path + ".plugInVolume");
            if (volume < 0 || volume > 1) fail(path + ".plugInVolume", "应在 0 到 1 之间");
            spec.plugInVolume = Float32(volume);
        }
        if (const json* x = member(v, "writesIgnoredAfterPlugIn"))
            spec.writesIgnoredAfterPlugIn = UInt32(integer(*x, path + ".writesIgnoredAfterPlugIn", 0, 1000));
        return spec;
    }

    // Returns nothing when the object has no "id". Given ids start at 2, because Core Audio uses 0
    // for the unknown object and 1 for the system object; 0xFFFFFFFF is refused too. Recording the
    // id makes this method, and so device() and process(), non-const.
    std::optional<AudioObjectID> objectID(const json& object, const std::string& path) {
        const json* v = member(object, "id");
        if (!v) return std::nullopt;
        auto id = AudioObjectID(integer(*v, path + ".id", 2, 0xFFFFFFFEll));
        // The set spans devices and processes, so a process may not reuse a device's id.
        if (!ids_.insert(id).second) fail(path + ".id", "编号 " + std::to_string(id) + " 重复");
        return id;
    }

    DeviceSpec device(const json& v, const std::string& path) {
        requireObject(v, path,
                      {"id", "uid", "name", "transport", "alive", "sampleRate", "canBeDefault", "related",
                       "output", "input", "volumeSettling"});
        DeviceSpec spec;
        spec.id = objectID(v, path);
        spec.uid = string(required(v, "uid", path), path + ".uid");
        spec.name = string(required(v, "name", path), path + ".name");
        if (const json* x = member(v, "transport")) spec.transport = code(*x, path + ".transport");
        if (const json* x = member(v, "alive")) spec.alive = boolean(*x, path + ".alive");
        if (const json* x = member(v, "sampleRate")) spec.sampleRate = positive(*x, path + ".sampleRate");
        if (const json* x = member(v, "canBeDefault"))
            spec.canBeDefault = boolean(*x, path + ".canBeDefault");
        if (const json* x = member(v, "related")) {
            requireArray(*x, path + ".related");
            for (std::size_t i = 0; i < x->size(); ++i)
                spec.relatedUIDs.push_back(string((*x)[i], element(path + ".related", i)));
        }
        if (const json* x = member(v, "output")) spec.output = scope(*x, path + ".output");
        if (const json* x = member(v, "input")) spec.input = scope(*x, path + ".input");
        if (const json* x = member(v, "volumeSettling"))
            spec.volumeSettling = volumeSettling(*x, path + ".volumeSettling");
        // Has to follow the reading of the device's sampleRate. A stream format without a rate
        // takes the device's: with the device at 44100 it becomes 44100. The loop goes over
        // pointers so that it changes the scopes in `spec` and not copies of them.
        for (ScopeSpec* s : {&spec.output, &spec.input})
            for (StreamSpec& st : s->streams)
                if (st.format && st.format->mSampleRate == 0) st.format->mSampleRate = spec.sampleRate;
        return spec;
    }

    Signal signal(const json& v, const std::string& path) const {
        requireObject(v, path, {"type", "frequency", "level", "seed"});
        Signal s;
        std::string type = string(required(v, "type", path), path + ".type");
        if (type == "tone")
            s.kind = SignalKind::tone;
        else if (type == "noise")
            s.kind = SignalKind::noise;
        else if (type == "silence")
            s.kind = SignalKind::silence;
        else
            fail(path + ".type", "应为 \"tone\"、\"noise\" 或 \"silence\"");
        if (const json* x = member(v, "frequency")) s.frequency = positive(*x, path + ".frequency");
        if (const json* x = member(v, "level")) {
            double level = number(*x, path + ".level");
            // Zero passes, and no upper limit is set here.
            if (level < 0) fail(path + ".level", "不能为负数");
            s.level = Float32(level);
        }
        if (const json* x = member(v, "seed")) s.seed = UInt32(integer(*x, path + ".seed", 0, 0xFFFFFFFFll));
        // Tone and noise need an explicit level, while silence may leave it out. The test looks
        // for the member itself, so a level of 0 counts as given.
        if (s.kind != SignalKind::silence && !member(v, "level")) fail(path + ".level", "缺少必填项");
        return s;
    }

    ProcessSpec process(const json& v, const std::string& path) {
        requireObject(v, path,
                      {"id", "pid", "bundleID", "executable", "runningOutput", "runningInput", "signal"});
        ProcessSpec spec;
        spec.id = objectID(v, path);
        // The whole SInt32 range is accepted, negative numbers and 0 included.
        spec.pid = SInt32(integer(required(v, "pid", path), path + ".pid", std::numeric_limits<SInt32>::min(),
                                  std::numeric_limits<SInt32>::max()));
        if (const json* x = member(v, "bundleID")) spec.bundleID = string(*x, path + ".bundleID");
        if (const json* x = member(v, "executable")) spec.executable = string(*x, path + ".executable");
        if (const json* x = member(v, "runningOutput"))
            spec.runningOutput = boolean(*x, path + ".runningOutput");
        if (const json* x = member(v, "runningInput"))
            spec.runningInput = boolean(*x, path + ".runningInput");
        if (const json* x = member(v, "signal")) spec.signal = signal(*x, path + ".signal");
        return spec;
    }

    // Works on the finished scenario, since a reference may name a device that comes later in the
    // document. UIDs are proved unique first; the default device lookup below depends on that.
    void checkReferences(const Scenario& s) const {
        // Every device UID once, whether the device is there from the start or comes with its Bluetooth
        // connection.
        std::map<std::string, std::string> firstPath;
        auto unique = [&](const DeviceSpec& d, const std::string& path) {
            // When the UID is already there, emplace changes nothing and returns the earlier
            // entry, so the message can name both places. If the third device repeats the first
            // one's UID, the fault is reported at the third and points back to the first.
            auto [it, fresh] = firstPath.emplace(d.uid, path);
            if (!fresh) fail(path + ".uid", "UID “" + d.uid + "” 与 " + it->second + " 重复");
        };
        for (std::size_t i = 0; i < s.devices.size(); ++i)
            unique(s.devices[i], element("devices", i));
        for (std::size_t b = 0; b < s.desktop.bluetooth.devices.size(); ++b)
            for (std::size_t a = 0; a < s.desktop.bluetooth.devices[b].audio.size(); ++a)
                unique(s.desktop.bluetooth.devices[b].audio[a],
                       element(element("bluetooth.devices", b) + ".audio", a));
        // A connected Bluetooth device's audio devices are in the world from the start.
        std::vector<const DeviceSpec*> present;
        for (const DeviceSpec& d : s.devices)
            present.push_back(&d);
        for (const BluetoothDeviceSpec& b : s.desktop.bluetooth.devices)
            for (const DeviceSpec& d : b.audio)
                if (b.connected) present.push_back(&d);
        // Holds the UIDs of devices present at the start. A "related" entry that names an audio
        // device of an unconnected Bluetooth device is thus refused.
        std::set<std::string> uids;
        for (const DeviceSpec* d : present)
            uids.insert(d->uid);
        for (std::size_t i = 0; i < s.devices.size(); ++i)
            for (std::size_t r = 0; r < s.devices[i].relatedUIDs.size(); ++r)
                if (!uids.count(s.devices[i].relatedUIDs[r]))
                    fail(element(element("devices", i) + ".related", r),
                         "没有 UID 为 “" + s.devices[i].relatedUIDs[r] + "” 的设备");
        // Tests one default device; a scenario that names none passes. The device must be present,
        // alive, allowed as a default, and have at least one stream in the direction asked for. An
        // output-only device therefore fails as defaultInput.
        auto check = [&](const std::optional<std::string>& uid, bool input, const char* path) {
            if (!uid) return;
            for (const DeviceSpec* d : present) {
                if (d->uid != *uid) continue;
                const ScopeSpec& scope = input ? d->input : d->output;
                if (scope.streams.empty() || !d->alive || !d->canBeDefault)
                    fail(path, "设备 “" + *uid + "” 不能作为默认" + (input ? "输入" : "输出"));
                // UIDs are unique by now, so the first match settles the question.
                return;
            }
            fail(path, "没有 UID 为 “" + *uid + "” 的设备");
        };
        check(s.defaultOutput, false, "defaultOutput");
        check(s.defaultInput, true, "defaultInput");
    }

    // Ids given explicitly so far, in devices and processes alike.
    std::set<AudioObjectID> ids_;
};

} // namespace

// Puts the source ahead of the fault; callers that know the member begin `fault` with its path.
std::string scenarioMessage(const std::string& source, const std::string& fault) {
    return "音频场景文件 " + source + " 无效：" + fault;
}

namespace {

// Follows a document's members while nlohmann reads it, to name the member where reading stopped (a number
// too large for a double, say), which the library's own error does not.
class PathTracker : public nlohmann::json_sax<json> {
  public:
    // Filled by parse_error, and left empty when the fault is in the outermost value.
    std::string failedPath;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        // The key is empty until key() sets it; each later key replaces it, so the frame names the
        // member being read.
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override {
        // The frame goes first, so that value() then counts the finished object in the array
        // around it. Without that count, the 1e400 in [{}, 1e400] would be reported at index 0
        // instead of 1.
        frames_.pop_back();
        return value();
    }
    bool start_array(std::size_t) override {
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return value();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Joins the open frames from the outside in. For {"devices": [{}, {"sampleRate": 1e400}]}
        // they hold the key "devices", index 1 and the key "sampleRate", which gives
        // devices[1].sampleRate.
        for (const Frame& f : frames_) {
            if (f.array)
                failedPath += "[" + std::to_string(f.index) + "]";
            else
                failedPath += (failedPath.empty() ? "" : ".") + f.key;
        }
        // Returning false ends the parse; the other callbacks return true to let it go on.
        return false;
    }

  private:
    // The `array` flag tells which of the other two members is in use: the index for arrays, the
    // key for objects.
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
    };
    // One value of the innermost array is done.
    bool value() {
        // The index is that of the element being read: it is 0 until the first one is complete.
        // Values of an object need no count, as their key names them.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    std::vector<Frame> frames_;
};

// The member path of the value at which reading `text` fails; empty for the document itself.
std::string failingMember(const std::string& text) {
    PathTracker tracker;
    // The result is not needed, since the path is all the caller wants. The final false turns off
    // strict mode, so text after the document is not reported as an error of its own.
    json::sax_parse(text, &tracker, json::input_format_t::json, false);
    return tracker.failedPath;
}

// 16 * 1048576 = 16777216 bytes. The message in readScenarioFile spells out the same limit, so the
// two must change together.
constexpr std::size_t kMaxScenarioBytes = 16u << 20;

} // namespace

// The order of the handlers matters: parse_error derives from json::exception and would be caught
// by the general handler if that stood first.
json parseScenarioJson(const std::string& text, const std::string& source) {
    try {
        return parseJsonWithUniqueMembers(text);
    } catch (const DuplicateMemberError& duplicate) {
        // Last-one-wins would build a world from a member the author may not have meant.
        std::string path;
        for (const auto& step : duplicate.path()) {
            // A step is either a member name or an array index. Names are joined with a dot,
            // except at the very start of the path; an index follows without one.
            if (const auto* name = std::get_if<std::string>(&step))
                path += (path.empty() ? "" : ".") + *name;
            else
                path += ScenarioReader::element("", std::get<std::size_t>(step)); // not a copy per step
        }
        throw ScenarioError(scenarioMessage(source, path + "：重复出现"));
    } catch (const json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its line, column and reason.
        std::string what = e.what();
        // Calling rfind with position 0 tests for the prefix alone. The text is cut just past "]
        // ", and a message without the tag stays whole.
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        throw ScenarioError(scenarioMessage(source, "JSON 语法错误：" + what));
    } catch (const json::exception&) {
        // A number out of range (1e400) is well-formed JSON that nlohmann cannot hold.
        std::string path = failingMember(text);
        std::string fault = "数值超出范围";
        // A document that consists of nothing but the number has no path, so the fault stands
        // alone.
        throw ScenarioError(scenarioMessage(source, path.empty() ? fault : path + "：" + fault));
    }
}

Scenario parseScenario(const std::string& text, const std::string& source) {
    // Stays outside the try block because it already turns the library's exceptions into
    // ScenarioError with more exact wording.
    const json root = parseScenarioJson(text, source);
    try {
        return Reader(source).scenario(root);
    } catch (const json::exception& e) {
        // The reader checks every value's type before it reads it; this is a last guard.
        throw ScenarioError(scenarioMessage(source, std::string("无法读取：") + e.what()));
    }
}

std::string readScenarioFile(const std::string& path) {
    // Throws, so the code after each call may count on the condition it tested.
    auto refuse = [&](const std::string& fault) { throw ScenarioError(scenarioMessage(path, fault)); };
    // Non-blocking, so that a FIFO cannot hold the open; only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuse(std::string("无法打开（") + std::strerror(errno) + "）");
    // Declared once the open has succeeded, so it holds a valid descriptor. It closes that
    // descriptor on the normal return as well as on each refusal below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor and not the path, so the checks apply to the very file that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) refuse(std::string("无法读取（") + std::strerror(errno) + "）");
    // A folder can be opened for reading, so it gets this far; testing it first gives a clearer
    // message than the general one.
    if (S_ISDIR(info.st_mode)) refuse("这是文件夹，不是文件");
    if (!S_ISREG(info.st_mode)) refuse("不是普通文件");
    const std::string tooLarge = "文件过大（最多 16 MiB）";
    if (std::uint64_t(info.st_size) > kMaxScenarioBytes) refuse(tooLarge);
    // Reads up to one byte past the limit, so that a file that grows while it is read is still caught.
    std::string text(std::size_t(info.st_size) + 1, '\0');
    // The extra byte in the buffer lets a file of stable size finish without growing it: 100 bytes
    // fill 100 of 101, and the next read asks for one byte and gets 0.
    std::size_t have = 0;
    while (have <= kMaxScenarioBytes) {
        // Doubles a full buffer, up to one byte past the limit. While the loop runs there is thus
        // room for at least one byte, and a read of 0 means the end of the file, not a full
        // buffer.
        if (have == text.size()) text.resize(std::min(2 * text.size(), kMaxScenarioBytes + 1));
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(std::string("读取失败（") + std::strerror(errno) + "）");
        if (n == 0) break;
        have += std::size_t(n);
    }
    // Exactly 16777216 bytes pass; one more is refused. This catches growth that the size check
    // before the loop could not see.
    if (have > kMaxScenarioBytes) refuse(tooLarge);
    // Cuts off the unused zero bytes, which would otherwise reach the JSON parser as part of the
    // text.
    text.resize(have);
    return text;
}

Scenario loadScenarioFile(const std::string& path) {
    Scenario scenario = parseScenario(readScenarioFile(path), path);
    // Set here because parseScenario knows its source just as a name for messages. For
    // "scenes/a.json" the folder is "scenes"; for a bare "a.json" it is empty.
    scenario.assetFolder = std::filesystem::path(path).parent_path().string();
    return scenario;
}

// Gives a code as readable text, highest byte first: 0x75736220 becomes "usb ", while 1 becomes
// \x00\x00\x00\x01.
std::string fourccText(UInt32 code) {
    std::string out;
    // The shift has to be signed: the loop ends when it falls from 0 to -8, and an unsigned one
    // would wrap round instead.
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto c = static_cast<unsigned char>((code >> shift) & 0xFF);
        if (c >= 0x20 && c <= 0x7E) {
            out += char(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            // High half first, then low half: 0x1F gives "1" and "F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace platform
