#pragma once
// The recording platform services together, as the main window takes them.
#include "app/services.h"
#include "tests/platform_fakes.h"

struct FakeServices {
    FakePrompts prompts;
    FakeFileChooser files;
    FakeColorChooser colors;
    FakePrintService printer;
    app::Services services{prompts, files, colors, printer, false};
};
