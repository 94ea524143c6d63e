#include "platform/headless/HeadlessBackend.h"
