#pragma once

namespace app {

// Registers the program's embedded drawings and icon (they live in a static library).
void initTarvoResources();

} // namespace app
