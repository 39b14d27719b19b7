// The replay driver of the normal build: feeds every file of the folders (or files) named on the
// command line through the harness, in name order, and reports how many it ran. A crash or a
// sanitizer report ends the program; a folder without files is a failure (the corpus is missing).

#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv)
{
    FuzzSetUp();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(argv[i], error)) {
            files.push_back(argv[i]);
        } else {
            std::fprintf(stderr, "%s: no such corpus folder or file\n", argv[i]);
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files given\n");
        return 1;
    }
    for (const auto& file : files) {
        std::vector<uint8_t> bytes = FuzzReadFile(file.string());
        std::fprintf(stderr, "running %s (%zu bytes)\n", file.c_str(), bytes.size());
        // A copy of exactly the file's size, so a read past the end is caught.
        std::vector<uint8_t> exact(bytes);
        static uint8_t none = 0;
        LLVMFuzzerTestOneInput(exact.empty() ? &none : exact.data(), exact.size());
    }
    std::printf("%zu inputs ran\n", files.size());
    return 0;
}
