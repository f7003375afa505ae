// A scene being applied, and the wall-clock time after which its application is given up.
#pragma once

#include "settings/advanced_preferences.h"

struct PendingScene {
    AudioScene scene;
    double deadline = 0; // wall clock, s since 1970
    bool operator==(const PendingScene&) const = default;
};
