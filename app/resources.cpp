#include "app/resources.h"

#include <QtGlobal>

void initTarvoResources() {
    Q_INIT_RESOURCE(tarvo);
}
