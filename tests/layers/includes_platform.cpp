// Built only by the layer checks: a platform header, which a platform test may
// include and an engine test may not.
#include "platform/twips.h"

int main() {
    return 0;
}
