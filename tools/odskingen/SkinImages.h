#pragma once
// The pictures of the control library's default skins, drawn for one colour variant, and the
// numbers the skin files know them by.

#include "tools/odskingen/Pixmap.h"

#include <vector>

namespace odskin {

// One colour variant of the skin.
struct SkinPalette {
    const char* name;
    Rgb deep;    // frames, caption ends
    Rgb main;    // captions, selections
    Rgb light;   // highlights, hovered faces
    Rgb pale;    // faces and client areas
    Rgb text;    // text on pale faces
    Rgb accent;  // links, hot text
};

constexpr int kVariantCount = 4;
const SkinPalette& Palette(int variant);

// Image numbers ("KQImage" resources of the module, KQImage<n> of a package).
enum SkinImageId {
    kBtnOut = 101, kBtnIn, kBtnChecked, kBtnUnchecked, kBtnRadioed, kBtnUnradioed,
    kScrollSheet = 110, kDropBtnIn, kDropBtnOut,
    kHeaderBk = 120, kHeaderShadow,
    kTabBk = 130, kFlipLeftOut, kFlipLeftIn, kFlipRightOut, kFlipRightIn, kFlipTopOut, kFlipTopIn,
    kFlipBottomOut, kFlipBottomIn,
    kEdgeLeft = 140, kEdgeRight, kEdgeTop, kEdgeBottom, kEdgeLeftTop, kEdgeRightTop, kEdgeLeftBottom,
    kEdgeRightBottom,
    kTitleStart = 150, kTitleCenter, kTitleEnd, kTitleSysMenu, kTitleMin, kTitleMax, kTitleExit, kTitleZoom,
    kIconWarning = 160, kIconInformation, kIconQuestion, kIconStop, kWaitAnimation,
    kMenuEdgeLeft = 170, kMenuEdgeRight, kMenuEdgeTop, kMenuEdgeBottom, kMenuEdgeLeftTop, kMenuEdgeRightTop,
    kMenuEdgeLeftBottom, kMenuEdgeRightBottom,
};
constexpr int kLinkCursor = 1;
constexpr int kMsgDialog = 1;
constexpr int kWaitDialog = 2;
// Cell counts of the strips.
constexpr int kCaptionButtonStates = 4;
constexpr int kWaitFrames = 8;
constexpr int kScrollSize = 13;

struct SkinImage {
    int id;
    bool bitmapResource;  // stored as a plain bitmap (found through the bitmap fallback)
    CPixmap pixmap;
};

std::vector<SkinImage> DrawSkinImages(const SkinPalette& palette);
// The pointing hand shown over links; hot spot at the fingertip (kLinkHotX, kLinkHotY).
CPixmap DrawLinkCursor(const SkinPalette& palette);
constexpr int kLinkHotX = 9;
constexpr int kLinkHotY = 1;

}  // namespace odskin
