// The built-in default world: what a newcomer sees without a scenario file.
#include "platform/sim/scenario.h"

namespace platform {

// Hands out the JSON text unparsed; defaultScenario below is what turns it into a Scenario. The
// compiler sees only a string, so a misspelt key or an entry out of range shows up when the text
// is parsed, not when the program is built. The members home, self, folders, bundles, applications
// and bluetooth are in the form DesktopReader accepts: for example, bundle paths start with a
// slash and do not repeat, and no pid appears twice under applications.
const std::string& defaultScenarioText() {
    // Entries refer to each other by plain text, so change both ends together: defaultOutput
    // repeats a device uid, and pid 612 stands under processes and applications. Pids 734 and 402
    // are processes without an application entry, while 530, the self pid, is an application
    // without a process entry. The keyboard is connected but does not mention paired, so it passes
    // DesktopReader only while BluetoothDeviceSpec starts out as paired. LSUIElement appears both
    // as the string "1" and as true, and each keeps its type when read. Save the file as UTF-8,
    // which nlohmann::json expects.
    static const std::string text = R"json({
  "devices": [
    {
      "uid": "BuiltInSpeakerDevice",
      "name": "MacBook Pro扬声器",
      "transport": "bltn",
      "related": ["BuiltInMicrophoneDevice"],
      "output": {
        "streams": [{"channels": 2, "terminal": "spkr"}],
        "volume": 0.5,
        "mute": false,
        "dataSource": "ispk"
      }
    },
    {
      "uid": "BuiltInMicrophoneDevice",
      "name": "MacBook Pro麦克风",
      "transport": "bltn",
      "related": ["BuiltInSpeakerDevice"],
      "input": {
        "streams": [{"channels": 1, "terminal": "micr"}],
        "volume": 0.7,
        "mute": false,
        "dataSource": "imic"
      }
    },
    {
      "uid": "BuiltInHeadphoneOutputDevice",
      "name": "外置耳机",
      "transport": "bltn",
      "output": {
        "streams": [{"channels": 2, "terminal": "hdph"}],
        "volume": 0.35,
        "mute": false,
        "jack": true,
        "dataSource": "hdpn"
      }
    },
    {
      "uid": "AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2",
      "name": "USB Audio Interface",
      "transport": "usb ",
      "sampleRate": 44100,
      "output": {
        "streams": [{"channels": 2, "terminal": "line"}],
        "channelVolumes": [0.8, 0.8]
      },
      "input": {
        "streams": [{"channels": 2, "terminal": "line"}],
        "channelVolumes": [0.6, 0.6]
      }
    },
    {
      "uid": "DisplayAudio:UltraView27:6E2D",
      "name": "UltraView 27",
      "transport": "dprt",
      "output": {
        "streams": [{"channels": 2}]
      }
    }
  ],
  "defaultOutput": "BuiltInHeadphoneOutputDevice",
  "defaultInput": "BuiltInMicrophoneDevice",
  "processes": [
    {
      "pid": 612,
      "bundleID": "com.apple.Music",
      "executable": "/System/Applications/Music.app/Contents/MacOS/Music",
      "runningOutput": true,
      "signal": {"type": "tone", "frequency": 440, "level": 0.25}
    },
    {
      "pid": 701,
      "bundleID": "com.google.Chrome",
      "executable": "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"
    },
    {
      "pid": 734,
      "bundleID": "com.google.Chrome.helper",
      "executable": "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/Current/Helpers/Google Chrome Helper.app/Contents/MacOS/Google Chrome Helper",
      "runningOutput": true,
      "signal": {"type": "noise", "level": 0.1, "seed": 7}
    },
    {
      "pid": 815,
      "bundleID": "com.tencent.meeting",
      "executable": "/Applications/TencentMeeting.app/Contents/MacOS/TencentMeeting",
      "runningOutput": true,
      "runningInput": true,
      "signal": {"type": "tone", "frequency": 300, "level": 0.2}
    },
    {
      "pid": 402,
      "bundleID": "com.apple.PowerChime",
      "executable": "/System/Library/CoreServices/PowerChime.app/Contents/MacOS/PowerChime",
      "signal": {"type": "silence"}
    }
  ],
  "home": "/Users/lin",
  "self": {"pid": 530},
  "folders": ["/Applications/Utilities", "/Users/lin/Applications"],
  "bundles": [
    {
      "path": "/System/Applications/Music.app",
      "info": {"CFBundleIdentifier": "com.apple.Music", "CFBundleName": "Music", "CFBundleDisplayName": "音乐",
               "CFBundleIconFile": "AppIcon"},
      "resources": {"AppIcon.icns": "icons/music.png"}
    },
    {
      "path": "/Applications/Google Chrome.app",
      "info": {"CFBundleIdentifier": "com.google.Chrome", "CFBundleName": "Chrome",
               "CFBundleDisplayName": "Google Chrome", "CFBundleIconFile": "app.icns"},
      "resources": {"app.icns": "icons/browser.png"}
    },
    {
      "path": "/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Versions/Current/Helpers/Google Chrome Helper.app",
      "info": {"CFBundleIdentifier": "com.google.Chrome.helper", "CFBundleName": "Google Chrome Helper",
               "LSUIElement": "1"}
    },
    {
      "path": "/Applications/TencentMeeting.app",
      "info": {"CFBundleIdentifier": "com.tencent.meeting", "CFBundleName": "TencentMeeting",
               "CFBundleDisplayName": "腾讯会议", "CFBundleIconName": "AppIcon"},
      "images": {"AppIcon": "icons/meeting.png"}
    },
    {
      "path": "/System/Library/CoreServices/PowerChime.app",
      "info": {"CFBundleIdentifier": "com.apple.PowerChime", "CFBundleName": "PowerChime", "LSUIElement": true,
               "CFBundleIconFile": "PowerChime.icns"},
      "resources": {"PowerChime.icns": "icons/chime.png"}
    },
    {
      "path": "/Applications/Brevaly.app",
      "info": {"CFBundleIdentifier": "com.local.Olvent", "CFBundleName": "Brevaly", "CFBundleIconFile": "AppIcon",
               "LSUIElement": true},
      "resources": {"AppIcon.icns": "icons/brevaly.png"}
    }
  ],
  "applications": [
    {"pid": 612, "bundle": "/System/Applications/Music.app", "bundleIdentifier": "com.apple.Music", "name": "音乐",
     "icon": "icons/music.png"},
    {"pid": 701, "bundle": "/Applications/Google Chrome.app", "bundleIdentifier": "com.google.Chrome",
     "name": "Google Chrome", "icon": "icons/browser.png"},
    {"pid": 815, "bundle": "/Applications/TencentMeeting.app", "bundleIdentifier": "com.tencent.meeting",
     "name": "腾讯会议", "icon": "icons/meeting.png"},
    {"pid": 530, "bundle": "/Applications/Brevaly.app", "bundleIdentifier": "com.local.Olvent", "name": "Brevaly"}
  ],
  "bluetooth": {
    "devices": [
      {
        "address": "ac-de-48-23-45-67",
        "name": "Lin的AirPods Pro",
        "services": ["0x110B", "0x110E", "0x111E"],
        "majorClass": 4,
        "minorClass": 1,
        "connect": {"after": 2.5},
        "audio": [
          {"uid": "AC-DE-48-23-45-67:output", "name": "Lin的AirPods Pro", "transport": "blue",
           "output": {"streams": [{"channels": 2, "terminal": "spkr"}], "volume": 0.5, "mute": false}},
          {"uid": "AC-DE-48-23-45-67:input", "name": "Lin的AirPods Pro", "transport": "blue",
           "input": {"streams": [{"channels": 1, "terminal": "micr"}], "volume": 0.8}}
        ]
      },
      {
        "address": "f4-5c-89-aa-01-02",
        "name": "客厅音箱",
        "services": ["0x110B"],
        "majorClass": 4,
        "minorClass": 5,
        "connect": {"reachable": false},
        "audio": [
          {"uid": "F4-5C-89-AA-01-02:output", "name": "客厅音箱", "transport": "blue",
           "output": {"streams": [{"channels": 2, "terminal": "spkr"}], "volume": 0.4}}
        ]
      },
      {
        "address": "70-a2-b3-10-20-30",
        "name": "Magic Keyboard",
        "services": ["0x1124"],
        "majorClass": 5,
        "minorClass": 16,
        "connected": true
      }
    ]
  }
}
)json";
    // The string is built on the first call, and the language makes that initialization happen
    // once even when threads race to it. Later calls return the same object, so the reference
    // stays usable until static objects are destroyed at exit.
    return text;
}

// Each call runs the parse again and returns a Scenario by value, so a caller can change its
// result without touching the shared text or what another caller got. Keep the result rather than
// calling this in a loop, since the whole text is read every time.
Scenario defaultScenario() {
    // The second argument is a label for where the text came from. There is no file name to give
    // here, so it says in words that this is the built-in default scenario.
    Scenario scenario = parseScenario(defaultScenarioText(), "（内置默认场景）");
    // Set after the parse so that it replaces whatever folder the parse left in the scenario. The
    // text names its images by relative paths such as icons/music.png, which say nothing about
    // where they are kept, so the folder has to be supplied separately.
    scenario.assetFolder = BREVALY_RESOURCE_DIR;
    return scenario;
}

} // namespace platform
