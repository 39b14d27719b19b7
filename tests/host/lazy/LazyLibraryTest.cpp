#include "host/lazy/LazyLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* const kLibcNames[] = {"strlen", "memchr"};
const char* const kMissingEntry[] = {"strlen", "no_such_entry_point_in_libc"};

TEST(LazyLibrary, OpensOnceAndRefusesWhatItCannotUseWithTheCause)
{
    struct Case {
        const char* file;
        const char* const* names;
        bool opens;
        const char* cause;  // part of the refusal
    };
    const Case cases[] = {
        {"libc.so.6", kLibcNames, true, ""},
        {"libtorva-no-such-library.so.0", kLibcNames, false, "libtorva-no-such-library.so.0"},
        {"libc.so.6", kMissingEntry, false, "libc.so.6 has no no_such_entry_point_in_libc"},
    };
    for (const Case& c : cases) {
        CLazyLibrary library(c.file, c.names, 2);
        EXPECT_FALSE(library.IsOpen());
        // A quiet entry does not open the library.
        EXPECT_EQ(library.Entry(0, true), nullptr);
        EXPECT_FALSE(library.IsOpen());
        std::string error;
        EXPECT_EQ(library.Load(&error), c.opens) << c.file;
        EXPECT_EQ(library.IsOpen(), c.opens);
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        // The second answer is the first one.
        std::string again;
        EXPECT_EQ(library.Load(&again), c.opens);
        EXPECT_EQ(again, error);
        EXPECT_EQ(library.Entry(2, true), nullptr);  // past the names
    }
}

TEST(LazyLibrary, EntriesCallIntoTheOpenedLibrary)
{
    CLazyLibrary library("libc.so.6", kLibcNames, 2);
    // A loud entry opens the library itself.
    auto length = reinterpret_cast<size_t (*)(const char*)>(library.Entry(0, false));
    ASSERT_NE(length, nullptr);
    EXPECT_TRUE(library.IsOpen());
    EXPECT_EQ(length("seven!!"), 7u);
    auto find = reinterpret_cast<const void* (*)(const void*, int, size_t)>(library.Entry(1, true));
    ASSERT_NE(find, nullptr);
    const char text[] = "abcdef";
    EXPECT_EQ(find(text, 'd', 6), text + 3);
}

// The program's own libraries are named as this system has them and have every entry it calls.
TEST(LazyLibrary, TheProgramsLibrariesAreFoundOnThisSystem)
{
    for (CLazyLibrary* library : {&SdlLibrary(), &MixerLibrary(), &CurlLibrary()}) {
        std::string error;
        EXPECT_TRUE(library->Load(&error)) << library->File() << ": " << error;
    }
}

}  // namespace
