#include "ViewsLogic.h"
