#include "vok_window.h"
