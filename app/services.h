#pragma once
#include "platform/colorchooser.h"
#include "platform/filechooser.h"
#include "platform/printing.h"
#include "platform/prompts.h"

namespace app {

// The platform services a window talks to. main() hands in the real ones;
// window tests hand in recording fakes.
struct Services {
    platform::Prompts& prompts;
    platform::FileChooser& files;
    platform::ColorChooser& colors;
    platform::PrintService& printer;
    bool showSplash = true;
    // Test hook: false keeps the map in the scroll bar from reading the file,
    // for tests that count the file's openings.
    bool drawMap = true;
};

} // namespace app
