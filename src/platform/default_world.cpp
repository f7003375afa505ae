// The built-in default world: what a newcomer sees without a scenario file.
#include "platform/scenario.h"

namespace platform {

// Supplies a ready-made audio setup as JSON text and turns it into a Scenario on request. The text
// describes devices, the default output and input, and processes with the signals they play;
// defaultScenario() passes it to parseScenario(). Entries refer to each other by uid: both
// defaults and the "related" lists repeat a device's uid exactly, so renaming a device means
// changing those places too.
const std::string& defaultScenarioText() {
    // Built once, on the first call, even when several threads arrive together. The raw string's
    // json delimiter lets the text hold quotes and parentheses unescaped. Transport, terminal and
    // data source codes are four characters long, so the trailing space in "usb " is part of the
    // value and must survive reformatting.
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
  ]
}
)json";
    // The reference stays valid until static objects are destroyed at exit, so callers need not
    // copy the text.
    return text;
}

// Parses again on each call and returns the result by value, so changing one returned Scenario
// leaves the text as it was for the next call. An exception from parseScenario() passes to the
// caller.
Scenario defaultScenario() {
    return parseScenario(defaultScenarioText(), "（内置默认场景）");
}

} // namespace platform
