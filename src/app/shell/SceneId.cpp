#include "app/shell/SceneId.h"
