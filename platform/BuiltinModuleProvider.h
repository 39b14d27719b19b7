#pragma once
// Lets the host's LoadLibrary / GetProcAddress reach the components built into the program
// (the registry of platform/compress/BuiltinModuleRegistry.h).

// Installs the provider once; later calls do nothing.
void InstallBuiltinModuleProvider();
