#include "search/searchstate.h"
