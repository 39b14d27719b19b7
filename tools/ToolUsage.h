#pragma once
// What every tool does with its command line before its work: --help (or -h) anywhere prints the
// usage and ends the run with success; an option the tool does not know, or one that wants a value
// and has none, is refused with the usage and exit code 2. So no option is ever taken for the name
// of a file or folder the tool would write.

#include <cstdio>
#include <cstring>
#include <initializer_list>

struct ToolOption {
    const char* name;
    bool takesValue;
};

// -1 when the command line may run; otherwise the exit code the tool ends with at once. A value
// that begins with '-' is taken as a missing value: no tool here names a file that way.
inline int CheckToolCommandLine(int argc, char** argv, const char* tool, const char* usage,
                                std::initializer_list<ToolOption> options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s\n", usage);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0')
            continue;
        const ToolOption* known = nullptr;
        for (const ToolOption& option : options) {
            if (std::strcmp(arg, option.name) == 0)
                known = &option;
        }
        if (known == nullptr) {
            std::fprintf(stderr, "%s: unknown option %s\n%s\n", tool, arg, usage);
            return 2;
        }
        if (!known->takesValue)
            continue;
        if (i + 1 >= argc || argv[i + 1][0] == '-') {
            std::fprintf(stderr, "%s: %s wants a value\n%s\n", tool, arg, usage);
            return 2;
        }
        ++i;
    }
    return -1;
}
