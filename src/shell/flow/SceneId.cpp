#include "shell/flow/SceneId.h"
