#pragma once

// The SWF writer's diagnostic hook. Consistency checks (a value too wide for
// its bit field, a bit count above 32, a push block that is full) report here.
// The writer reports nothing to its callers, and this hook writes nothing: it
// is the one place to attach a logger when debugging the writer.
void SwfTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
