#pragma once

// Registers the program's embedded drawings and icon (they live in a static library).
void initTarvoResources();
