/*
 * Holds one shared settings pointer, not owned; setting it returns the previous one so callers can
 * restore it.
 */
#include "uikit/tooltips/ToolkitSettings.h"

namespace {
IToolkitSettings* g_settings = nullptr;  // UI thread only
}

IToolkitSettings* SetToolkitSettings(IToolkitSettings* settings)
{
    IToolkitSettings* previous = g_settings;
    g_settings = settings;
    return previous;
}

IToolkitSettings* GetToolkitSettings()
{
    return g_settings;
}
