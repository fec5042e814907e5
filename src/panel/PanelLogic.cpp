#include "PanelLogic.h"
