/*
 * Reads a control's picture spec by cutting the text at commas into fixed-size buffers and
 * converting the fields to numbers or a file name. ODParseImageSpec starts from the defaults in
 * ODImageSpec and overwrites only what the text supplies, so a rejected spec returns with kind
 * OD_SPEC_NONE.
 */
#include "odctrl/core/ODImageSpec.h"

#include "host/base/gbk.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Copies at most OD_FIELD_MAX bytes, never half a double-byte character: a field from a skin
// file is outside text, and the buffers it goes to hold OD_SPEC_FIELD_SIZE.
void CopyField(char* out, const char* begin, size_t length)
{
    if (out == nullptr)
        return;
    if (length > size_t(OD_FIELD_MAX))
        length = GbkFitLength(std::string(begin, length).c_str(), size_t(OD_FIELD_MAX));
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

}  // namespace

// Neighbouring separators give an empty field: "0,12,,4" has four. Fields past maxFields are
// counted but no argument is read for them. A null output pointer skips its field.
int ODSplitString(char sep, const char* text, int maxFields, ...)
{
    if (maxFields <= 0)
        return 0;
    if (text == nullptr)
        text = "";
    va_list outputs;
    va_start(outputs, maxFields);
    int fields = 0;
    const char* start = text;
    // strchr finds the terminator when sep is '\0', so that case must not enter the loop, where
    // start would move past the end of the text.
    for (const char* cut = std::strchr(start, sep); sep != '\0' && cut != nullptr; cut = std::strchr(start, sep)) {
        if (fields < maxFields)
            CopyField(va_arg(outputs, char*), start, size_t(cut - start));
        ++fields;
        start = cut + 1;
    }
    if (fields < maxFields)
        CopyField(va_arg(outputs, char*), start, std::strlen(start));
    va_end(outputs);
    return fields + 1;
}

ODImageSpec ODParseImageSpec(LPCSTR spec)
{
    ODImageSpec result;
    if (spec == nullptr || *spec == '\0')
        return result;
    char fields[OD_SPEC_FIELDS][OD_SPEC_FIELD_SIZE] = {};
    // The number of buffers listed must match OD_SPEC_FIELDS, since the compiler cannot check
    // variable arguments.
    int found = ODSplitString(',', spec, OD_SPEC_FIELDS, fields[0], fields[1], fields[2], fields[3], fields[4],
                              fields[5], fields[6]);
    if (found < 2)
        return result;
    int kind = std::atoi(fields[0]);
    if (kind == OD_SPEC_ANIMATED_FILE) {
        result.kind = kind;
        std::memcpy(result.file, fields[1], sizeof(result.file));
        return result;
    }
    if (kind != OD_SPEC_THEME_IMAGE)
        return result;
    result.kind = kind;
    int* values[] = {&result.id, &result.key, &result.columns, &result.count, &result.frames, &result.delay};
    // found may exceed the number of buffers, hence both limits. Fields left off the end keep
    // their defaults, but an empty one reads as 0: "0,12,,4" sets key to 0, not -1.
    for (int i = 1; i < OD_SPEC_FIELDS && i < found; ++i)
        *values[i - 1] = std::atoi(fields[i]);
    return result;
}
