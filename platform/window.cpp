#include "platform/window.h"
// placeholder
