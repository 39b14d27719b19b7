// The image tags: "bmp", "icon" and "ilst", placed like text and painted through the effect
// painter with the renderer's shadow settings.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "uikit/richtext/HtmlTokenizer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Image boxes from markup are bounded to a screen-sized area.
constexpr int kMaxBox = 4096;

// Each letter adds its flag and unknown letters are skipped. The shadow letter counts only when
// the renderer has a shadow offset: "gs" with blur on gives EFFECT_GRAY | EFFECT_BLURSHADOW, but
// just EFFECT_GRAY when both offsets are 0.
DWORD EffectLetters(const std::string& letters, bool blur, bool shadowOffset)
{
    DWORD flags = 0;
    for (char c : letters) {
        if (c == 'g')
            flags |= EFFECT_GRAY;
        else if (c == 'd')
            flags |= EFFECT_DARKER;
        else if (c == 'l')
            flags |= EFFECT_LIGHTER;
        else if (c == 's' && shadowOffset)
            flags |= blur ? EFFECT_BLURSHADOW : EFFECT_SHADOW;
    }
    return flags;
}

// A nonzero percent flag scales own, otherwise value is taken as the size itself: own 32 with
// value 150 gives 48 as a percentage and 150 as an absolute size. The product is formed in 64
// bits, so a huge number from markup reaches the clamp without overflowing.
int Scaled(int own, int value, int percent)
{
    long long v = percent ? static_cast<long long>(own) * value / 100 : value;
    return int(std::clamp<long long>(v, 0, kMaxBox));
}

// An image the renderer loaded for one tag, freed when the tag is done.
struct COwnedImage {
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    // Stays false for a handle named in the markup, which belongs to someone else and must outlive
    // the tag.
    bool owned = false;
    ~COwnedImage()
    {
        if (!owned)
            return;
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (icon != nullptr)
            DestroyIcon(icon);
    }
};

}  // namespace

// Attributes that are absent keep the defaults of ImageAttributes, so an image without width and
// height comes out at 100 percent.
ImageAttributes CHtmlTextRenderer::ReadImageAttributes(const std::string& attributes)
{
    ImageAttributes a;
    bool shadowOffset = m_shadowDx != 0 || m_shadowDy != 0;
    for (const auto& [name, value] : HtmlText::ParseAttributes(attributes)) {
        auto number = [&]() { return ParseLength(value, 0, false); };
        if (name == "index") {
            a.index = number();
        } else if (name == "idres") {
            a.idres = number();
        } else if (name == "iddll") {
            a.iddll = number();
        } else if (name == "handle") {
            // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0. Text that is no
            // number gives 0, which DoImage treats as no handle.
            a.handle = std::strtoull(value.c_str(), nullptr, 0);
        } else if (name == "cx") {
            a.cx = number();
        } else if (name == "cy") {
            a.cy = number();
        } else if (name == "width" || name == "height") {
            // The flag has to be cleared for a plain number because it starts as 1: "50%" stores
            // 50 with flag 1, half the natural size, while "50" stores 50 with flag 0.
            bool percent = !value.empty() && value.back() == '%';
            int n = percent ? std::atoi(value.c_str()) : number();
            (name == "width" ? a.width : a.height) = n;
            (name == "width" ? a.widthPercent : a.heightPercent) = percent ? 1 : 0;
        } else if (name == "speed") {
            a.speed = number();
        } else if (name == "style") {
            // Sets both looks, so a tag without hotstyle does not change under the mouse. A
            // hotstyle handled before style is overwritten here.
            a.style = a.hotStyle = EffectLetters(value, m_shadowBlur != FALSE, shadowOffset);
        } else if (name == "hotstyle") {
            a.hotStyle = EffectLetters(value, m_shadowBlur != FALSE, shadowOffset);
        } else if (name == "mask") {
            a.useMask = 1;
            a.mask = ParseColor(value, a.mask);
        } else if (name == "file") {
            a.file = value;
        } else if (name == "srcdll") {
            a.srcDll = value;
        }
    }
    return a;
}

// Both passes wrap and advance x by the same w, which keeps the drawing pass in step with the
// recorded lines. The paint callback runs only while drawing, and before this returns, so callers
// may capture their locals by reference.
void CHtmlTextRenderer::PlaceBox(int w, int h, const std::function<void(int x, int y)>& paint)
{
    if (w <= 0 || h <= 0)
        return;
    // Only a line that already holds something is ended, so a box wider than the whole area goes
    // on an empty line instead of leaving a blank one above it. With 20 pixels left, a box of 32
    // moves down.
    if (m_maxWidth > 0 && m_area.hasContent && w > m_area.wrapRight - m_area.x)
        EndLine(0, 1);
    if (m_measuring) {
        RecordHeight(h, true);
        NoteContent();
        m_area.x += w;
        return;
    }
    m_area.hasContent = true;
    // Must follow the possible EndLine, which loads the next line's shift and height. The shift is
    // added for painting only and never enters m_area.x.
    int left = m_area.x + m_area.shift, top = PlaceTop(h, true);
    paint(left, top);
    AddLinkArea(RECT{left, top, left + w, top + h});
    m_area.x += w;
}

// Finds the image first, then sizes and places it by tag: 17 is a bitmap, 18 an icon, and 19 a
// cell of a bitmap strip or, when no source is named, an entry of the renderer's image list.
void CHtmlTextRenderer::DoImage(int id, const std::string& attributes)
{
    ImageAttributes a = ReadImageAttributes(attributes);
    bool icon = id == 18;
    bool strip = id == 19 && (a.idres != 0 || !a.file.empty() || a.iddll != 0 || a.handle != 0);
    COwnedImage image;
    // Source, in order of preference: program resource, file, module resource, handle.
    if (a.idres != 0 || !a.file.empty() || a.iddll != 0) {
        HINSTANCE module = ProgramModule();
        HMODULE loaded = nullptr;
        LPCSTR name = MAKEINTRESOURCE(ULONG_PTR(a.idres));
        UINT flags = 0;
        if (a.idres == 0 && !a.file.empty()) {
            module = nullptr;
            name = a.file.c_str();
            flags = LR_LOADFROMFILE | (icon ? 0 : LR_CREATEDIBSECTION);
        } else if (a.idres == 0) {
            name = MAKEINTRESOURCE(ULONG_PTR(a.iddll));
            if (!a.srcDll.empty())
                module = loaded = LoadLibraryEx(a.srcDll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            else
                module = m_resModule;
        }
        // A null module is valid only together with the file flag. Without this test, a library
        // that failed to load would make LoadImage look among the system's own images.
        if (module != nullptr || flags != 0) {
            if (icon) {
                int cx = Scaled(GetSystemMetrics(SM_CXICON), a.width, a.widthPercent);
                int cy = Scaled(GetSystemMetrics(SM_CYICON), a.height, a.heightPercent);
                image.icon = static_cast<HICON>(LoadImage(module, name, IMAGE_ICON, cx, cy, flags));
            } else {
                image.bitmap = static_cast<HBITMAP>(LoadImage(module, name, IMAGE_BITMAP, 0, 0, flags));
            }
        }
        // Released only after LoadImage has made its own copy from the module.
        if (loaded != nullptr)
            FreeLibrary(loaded);
        // Set even if loading failed, since the destructor skips null handles.
        image.owned = true;
    } else if (a.handle != 0) {
        // A handle written into the markup is used only when it names a live object of its kind.
        void* handle = reinterpret_cast<void*>(static_cast<ULONG_PTR>(a.handle));
        SIZE probe{};
        if (icon && GdiIconSize(static_cast<HICON>(handle), &probe))
            image.icon = static_cast<HICON>(handle);
        else if (!icon && GetObjectType(handle) == OBJ_BITMAP)
            image.bitmap = static_cast<HBITMAP>(handle);
    }
    bool hot = m_style.linkKind != 0 && m_style.linkNumber == m_hoverLink;
    DWORD flags = hot ? a.hotStyle : a.style;
    // Looks at both styles, so the box keeps its size when the mouse enters or leaves the link.
    // With a shadow only in hotstyle and an offset of 2, a 32 pixel box takes 34 in either state.
    BOOL shadow = (a.style | a.hotStyle) & (EFFECT_SHADOW | EFFECT_BLURSHADOW) ? TRUE : FALSE;
    auto grow = [&](SIZE s) {
        if (shadow && s.cx > 0 && s.cy > 0) {
            s.cx += m_shadowDx;
            s.cy += m_shadowDy;
        }
        return s;
    };
    // Unlike the reserved room, the shadow itself follows the current state.
    BOOL drawShadow = (flags & (EFFECT_SHADOW | EFFECT_BLURSHADOW)) ? TRUE : FALSE;

    if (id == 17) {
        SIZE own{};
        CEffectPainter::GetBitmapSize(image.bitmap, &own);
        SIZE box{Scaled(own.cx, a.width, a.widthPercent), Scaled(own.cy, a.height, a.heightPercent)};
        if (own.cx <= 0)
            return;
        SIZE outer = grow(box);
        PlaceBox(outer.cx, outer.cy, [&](int x, int y) {
            m_painter.DrawBitmap(m_dc, x, y, box.cx, box.cy, image.bitmap, a.useMask, a.mask, flags, drawShadow,
                                 m_shadowDx, m_shadowDy, m_shadowBlurW, m_shadowBlurH, m_shadowColor);
        });
        return;
    }
    if (icon) {
        SIZE own{};
        CEffectPainter::GetIconSize(image.icon, &own);
        if (own.cx <= 0)
            return;
        // Percentages refer to the system icon size, the same base used for loading; the icon's
        // own size only shows that there is one.
        SIZE box{Scaled(GetSystemMetrics(SM_CXICON), a.width, a.widthPercent),
                 Scaled(GetSystemMetrics(SM_CYICON), a.height, a.heightPercent)};
        SIZE outer = grow(box);
        PlaceBox(outer.cx, outer.cy, [&](int x, int y) {
            m_painter.DrawIcon(m_dc, x, y, box.cx, box.cy, image.icon, flags, drawShadow, m_shadowDx, m_shadowDy,
                               m_shadowBlurW, m_shadowBlurH, m_shadowColor);
        });
        return;
    }
    if (strip) {
        if (image.bitmap == nullptr || a.cx <= 0 || a.cy <= 0)
            return;
        SIZE box{Scaled(a.cx, a.width, a.widthPercent), Scaled(a.cy, a.height, a.heightPercent)};
        SIZE outer = grow(box);
        PlaceBox(outer.cx, outer.cy, [&](int x, int y) {
            m_painter.DrawBitmapCell(m_dc, x, y, box.cx, box.cy, image.bitmap, a.index, a.cx, a.cy, a.useMask,
                                     a.mask, flags, drawShadow, m_shadowDx, m_shadowDy, m_shadowBlurW,
                                     m_shadowBlurH, m_shadowColor);
        });
        return;
    }
    // From the image list.
    if (m_imageList == nullptr || a.index < 0 || a.index >= ImageList_GetImageCount(m_imageList))
        return;
    SIZE box{Scaled(m_imageWidth, a.width, a.widthPercent), Scaled(m_imageHeight, a.height, a.heightPercent)};
    SIZE outer = grow(box);
    // The icon is fetched inside the callback, so measuring creates none. ImageList_GetIcon hands
    // over a new icon, which must be destroyed after painting.
    PlaceBox(outer.cx, outer.cy, [&](int x, int y) {
        HICON listed = ImageList_GetIcon(m_imageList, a.index, ILD_NORMAL);
        if (listed == nullptr)
            return;
        m_painter.DrawIcon(m_dc, x, y, box.cx, box.cy, listed, flags, drawShadow, m_shadowDx, m_shadowDy,
                           m_shadowBlurW, m_shadowBlurH, m_shadowColor);
        DestroyIcon(listed);
    });
}
