/*
 * Keeps one module handle for the program, null until set.
 */
#include "ui/app_instance.h"

namespace {
HINSTANCE app_instance = nullptr;
}

HINSTANCE AppInstance() { return app_instance; }

void SetAppInstance(HINSTANCE instance) { app_instance = instance; }
