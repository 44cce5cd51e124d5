#include "lectern/core/RecordingState.h"

int g_state = RS_IDLE;
