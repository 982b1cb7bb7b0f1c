#include "app/resources.h"

// Made by rcc from resources/tarvo.qrc, at global scope: Q_INIT_RESOURCE
// declares it where it is used, so it cannot be used inside a namespace.
int qInitResources_tarvo();

namespace app {

void initTarvoResources() {
    ::qInitResources_tarvo();
}

} // namespace app
