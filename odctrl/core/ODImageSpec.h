#pragma once
// Image specs: the comma-separated skin text that names a control's picture.
//
//   0,<id>[,<key>[,<columns>[,<count>[,<frames>[,<delay>]]]]]   image <id> of the theme
//   1,<file>                                                     an animated image file
//
// key: -1 no transparency; 0, 1, 2, 3 the colour of the top-left, bottom-left, top-right or
// bottom-right pixel is transparent; any other value is the transparent COLORREF itself.
// columns: the image is a strip of that many equal frames. count, frames and delay (ms) go to
// the image as they are. Any other kind, or fewer than two fields, names no image.

#include "host/base/windef.h"

class CBitmap;

// What an image spec loads into: the skin image of a control.
class CODImageSpecTarget {
public:
    virtual ~CODImageSpecTarget() = default;
    // The caller keeps the bitmap (and deletes it afterwards); the image keeps its own copy.
    virtual BOOL LoadBitmap(CBitmap* bitmap, int key, int columns, int count, int frames, int delay,
                            BOOL grid) = 0;
    virtual BOOL LoadAnimatedImage(LPCSTR fileName) = 0;
};

constexpr int OD_SPEC_FIELDS = 7;
constexpr int OD_SPEC_FIELD_SIZE = 512;  // bytes of each field's buffer, the terminator included
// Longest skin-file field copied, without its terminator: longer fields are cut.
constexpr int OD_FIELD_MAX = OD_SPEC_FIELD_SIZE - 1;

enum ODImageSpecKind { OD_SPEC_NONE = -1, OD_SPEC_THEME_IMAGE = 0, OD_SPEC_ANIMATED_FILE = 1 };

struct ODImageSpec {
    int kind = OD_SPEC_NONE;
    int id = 0;
    int key = -1;
    int columns = 1;
    int count = 1;
    int frames = 1;
    int delay = 0;
    char file[OD_SPEC_FIELD_SIZE] = {};  // OD_SPEC_ANIMATED_FILE
};

// Reads a spec; the kind is OD_SPEC_NONE for a spec that names no image.
ODImageSpec ODParseImageSpec(LPCSTR spec);

// Splits text at sep into the maxFields output buffers that follow (char*, each large enough for
// OD_SPEC_FIELD_SIZE bytes: longer fields are cut to OD_FIELD_MAX bytes). Returns the number of
// fields in text (separators + 1), also when that is more than maxFields; 0 with nothing written
// when maxFields is 0.
int ODSplitString(char sep, const char* text, int maxFields, ...);
