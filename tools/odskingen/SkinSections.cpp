/*
 * Builds the text content of a skin's ini file for one palette. Small helpers turn numbers and
 * image references into value strings; above them one function per section returns its name and an
 * ordered list of keys, with colours taken from the palette either directly or through Shade.
 * MakeSkinSections calls these functions and fixes the order of the sections, and IniText flattens
 * the list into text. Nothing is kept between calls, so the result depends on the palette and the
 * constants alone. Image, cursor and dialog numbers come from the shared constants, because the
 * program that writes the pictures stores them under the same numbers.
 */
#include "tools/odskingen/SkinSections.h"

namespace odskin {

namespace {

constexpr Rgb kWhite = 0xFFFFFF;
// Text colours hold a contrast of at least 4.5 against what they are drawn on in every variant
// (the default skins' contrast test reads them): these two on the pale faces and white.
constexpr Rgb kDisabledText = MakeRgb(96, 96, 96);
// By the WCAG formula this gives about 6.6 to 1 on white and kDisabledText about 6.3, so both have
// room for faces somewhat darker than white. For kDisabledText the limit of 4.5 is reached near a
// grey of 219.
constexpr Rgb kHoveredLink = MakeRgb(180, 36, 16);

std::string Num(int n)
{
    return std::to_string(n);
}

// An image spec of a theme image: kind 0, id, colour key, columns, count (states), frames, delay.
std::string Spec(int id, bool keyed, int columns = 1, int count = 1, int frames = 1, int delay = 0)
{
    // -1 stands where an image has no colour key. The key goes out as a plain decimal number
    // through Num, not in the ColorText form the colour keys use.
    const int key = keyed ? int(kKey) : -1;
    // The seven fields are positional, so none may be left out. Spec(7, false, 2, 2) gives
    // "0,7,-1,2,2,1,0": image 7, no key, two columns holding two states, one frame, no delay.
    return "0," + Num(id) + "," + Num(key) + "," + Num(columns) + "," + Num(count) + "," + Num(frames) + "," +
           Num(delay);
}

// Selected text is white on p.main, so a palette's main colour must be dark enough for the
// contrast rule above, while the disabled face made from p.pale must stay light enough for
// kDisabledText.
SkinSection Edit(const SkinPalette& p)
{
    return {"ODEdit",
            {{"DisableTextColor", ColorText(kDisabledText)},
             {"TextColor", ColorText(p.text)},
             {"BkgndColor", ColorText(kWhite)},
             {"DisableBkgndColor", ColorText(Shade(p.pale, -12))},
             {"SelTextColor", ColorText(kWhite)},
             {"SelBkgndColor", ColorText(p.main)},
             {"BorderColor", ColorText(Shade(p.main, -20))},
             {"BorderWidth", "1"},
             {"UsePwdImg", "0"},
             {"BkMode", "0"},
             {"PwdChar", "*"},
             {"TextFont", "宋体"},
             {"BkImg", ""},
             {"PwdImg", ""},
             {"MenuCut", "剪切"},
             {"MenuCopy", "复制"},
             {"MenuPaste", "粘贴"},
             {"MenuClear", "删除"},
             {"MenuSelAll", "全选"}}};
}

// White text lies over the bar, which runs from p.main to p.deep, so both ends have to be dark
// enough for it; p.text is for the part the bar has not reached. Image keys stay in the list with
// empty values because the section names each key the loader reads, even those without a picture.
SkinSection Progress(const SkinPalette& p)
{
    return {"ODProgress",
            {{"BkgndColor", ColorText(Shade(p.pale, -8))},
             {"TextColor", ColorText(p.text)},
             {"TextOnBarColor", ColorText(kWhite)},
             {"BarStartColor", ColorText(p.main)},
             {"BarEndColor", ColorText(p.deep)},
             {"BkMode", "0"},
             {"PrgMode", "0"},
             {"BorderColor", ColorText(Shade(p.main, -20))},
             {"BorderWidth", "1"},
             {"BkImg", ""},
             {"VertBkImg", ""},
             {"BarImg", ""},
             {"VertBarImg", ""},
             {"GrowImg", ""},
             {"VertGrowImg", ""},
             {"BlockEdgeColor", ColorText(Shade(p.main, -30))},
             {"BlockFaceColor", ColorText(p.main)},
             {"BlockEdgeHIColor", ColorText(Shade(p.deep, -30))},
             {"BlockFaceHIColor", ColorText(p.deep)},
             {"BlockFill", "1"},
             {"BlockCount", "20"},
             {"BlockSmooth", "5"},
             {"BlockSpace", "1"},
             {"BlockMode", "0"},
             {"BlockImg", ""},
             {"VertBlockImg", ""}}};
}

// The visited colour is written out here and again in Tooltip; change both together to keep
// visited links alike. The hovered link shares kHoveredLink with Tooltip for the same reason.
SkinSection TextMover(const SkinPalette& p)
{
    return {"ODTxtMov",
            {{"TxtMovNormalColor", ColorText(p.text)},
             {"TxtMovFocusColor", ColorText(Shade(p.main, -30))},
             {"TxtMovLinkerColor", ColorText(p.accent)},
             {"TxtMovLinkerFocusColor", ColorText(kHoveredLink)},
             {"TxtMovVisitedColor", ColorText(MakeRgb(120, 40, 140))}}};
}

// Start and end colour are equal, so a gradient between them comes out as a flat p.pale.
// FocusCursor is the number under which the module script and the package's Resource section store
// the link cursor.
SkinSection Static(const SkinPalette& p)
{
    return {"ODStatic",
            {{"BorderColor", ColorText(Shade(p.main, -20))},
             {"BorderWidth", "0"},
             {"BkStartColor", ColorText(p.pale)},
             {"BkEndColor", ColorText(p.pale)},
             {"TxtMovStopOnFocus", "1"},
             {"BkMode", "2"},
             {"BkImg", ""},
             {"NormalCursor", "0"},
             {"FocusCursor", Num(kLinkCursor)}}};
}

// Appends eight image keys, one for each side and corner. The images must be numbered without gaps
// in the order of parts: with prefix "Edge" and first = kEdgeLeft, EdgeLeftImg gets kEdgeLeft and
// EdgeRightBottomImg gets kEdgeLeft + 7. A negative first still writes the eight keys, but with
// empty values.
void AddFrameKeys(SkinSection& s, const char* prefix, int first)
{
    // This order is the numbering of the images, so moving a name here pairs it with another
    // picture.
    const char* parts[] = {"Left", "Right", "Top", "Bottom", "LeftTop", "RightTop", "LeftBottom", "RightBottom"};
    for (int i = 0; i < 8; ++i)
        s.keys.push_back({std::string(prefix) + parts[i] + "Img", first < 0 ? "" : Spec(first + i, true)});
}

// Put together in three steps, since the frame keys are generated: the client area, then two sets
// of eight frame keys, then the caption.
SkinSection Dialog(const SkinPalette& p)
{
    SkinSection s{"ODDialog",
                  {{"ClientBkImg", ""},
                   {"BorderColor", ColorText(p.deep)},
                   {"ClientStartColor", ColorText(Shade(p.pale, 40))},
                   {"ClientEndColor", ColorText(p.pale)},
                   {"ClientBkMode", "0"}}};
    AddFrameKeys(s, "Edge", kEdgeLeft);
    AddFrameKeys(s, "Border", -1);  // empty: a dialog without caption takes the edge images
    // For the four caption buttons the column count equals the state count, which puts all states
    // of a button side by side in one row. The system menu picture does the same with two.
    const std::pair<std::string, std::string> caption[] = {
        {"TxtMovNormalColor", ColorText(kWhite)},
        {"TitleStartColor", ColorText(p.main)},
        {"TitleEndColor", ColorText(p.deep)},
        {"TitleBkMode", "1"},
        {"TitleAlign", "0"},
        {"TitleMove", "0.0"},
        {"TitleStartImg", Spec(kTitleStart, false)},
        {"TitleCenterImg", Spec(kTitleCenter, false)},
        {"TitleEndImg", Spec(kTitleEnd, false)},
        {"TitleSyeMenuImg", Spec(kTitleSysMenu, true, 2, 2)},
        {"TitleMinBtnImg", Spec(kTitleMin, true, kCaptionButtonStates, kCaptionButtonStates)},
        {"TitleMaxBtnImg", Spec(kTitleMax, true, kCaptionButtonStates, kCaptionButtonStates)},
        {"TitleExitBtnImg", Spec(kTitleExit, true, kCaptionButtonStates, kCaptionButtonStates)},
        {"TitleZoomBtnImg", Spec(kTitleZoom, true, kCaptionButtonStates, kCaptionButtonStates)},
        {"TitleSyeMenuPos", "(6,65535)"},
        {"TitleMinBtnPos", "(2,65535)"},
        {"TitleMaxBtnPos", "(2,65535)"},
        {"TitleExitBtnPos", "(4,65535)"},
        {"TitleTextPos", "(6,65535)"},
    };
    // Has to follow the AddFrameKeys calls if the caption keys are to stay behind the frame keys;
    // IniText writes keys in list order.
    s.keys.insert(s.keys.end(), std::begin(caption), std::end(caption));
    return s;
}

// Takes no palette, as the section holds only numbers, image specs and labels. The ids must be
// those of the controls in the dialog script of main.cpp: 1001 the picture, 1002 the text, and 1,
// 2, 6 and 7 the buttons, which are the Windows values of IDOK, IDCANCEL, IDYES and IDNO. Each MB_
// button set lists its labels from left to right, separated by commas.
SkinSection MessageDialog()
{
    return {"ODMsgDlg",
            {{"ImageID", "1001"},
             {"TextID", "1002"},
             {"DialogID", Num(kMsgDialog)},
             {"Btn1ID", "1"},
             {"Btn2ID", "2"},
             {"Btn3ID", "6"},
             {"Btn4ID", "7"},
             {"MB_ICONWARNING", Spec(kIconWarning, true)},
             {"MB_ICONINFORMATION", Spec(kIconInformation, true)},
             {"MB_ICONQUESTION", Spec(kIconQuestion, true)},
             {"MB_ICONSTOP", Spec(kIconStop, true)},
             {"MB_ABORTRETRYIGNORE", "中止,重试,忽略"},
             {"MB_OKCANCEL", "确定,取消"},
             {"MB_RETRYCANCEL", "重试,取消"},
             {"MB_YESNO", "是,否"},
             {"MB_YESNOCANCEL", "是,否,取消"},
             {"MB_OK", "确定"}}};
}

// The ids belong to the second dialog of the script in main.cpp, where 1003 is the progress bar
// and 2 the cancel button. The animation is one state whose frames lie in one row, so kWaitFrames
// is passed both as columns and as frames; with 8 frames the spec would end in "8,1,8,100".
SkinSection WaitDialog()
{
    return {"ODWaitDlg",
            {{"ImageID", "1001"},
             {"TextID", "1002"},
             {"DialogID", Num(kWaitDialog)},
             {"BtnID", "2"},
             {"ProgressID", "1003"},
             {"Image", Spec(kWaitAnimation, true, kWaitFrames, 1, kWaitFrames, 100)},
             {"Mode", "2"}}};
}

// Starts with no keys so that the eight edge images come first and the colours after them. The
// edge pictures are numbered from kMenuEdgeLeft, apart from those of a dialog.
SkinSection Menu(const SkinPalette& p)
{
    SkinSection s{"ODMenu", {}};
    AddFrameKeys(s, "Edge", kMenuEdgeLeft);
    const std::pair<std::string, std::string> colours[] = {
        {"ColumnColor", ColorText(Shade(p.light, 20))},
        {"TextBkColor", ColorText(Shade(p.pale, 30))},
        {"ImageBkColor", ColorText(Shade(p.pale, -14))},
        {"SepHiLightColor", ColorText(kWhite)},
        {"SepShadowColor", ColorText(Shade(p.light, -10))},
        {"ItemBkNormalColor", ColorText(Shade(p.pale, 30))},
        {"ItemBkMoveColor", ColorText(p.main)},
        {"ItemEdgeMoveColor", ColorText(p.deep)},
        {"ItemTextNormalColor", ColorText(kWhite)},
        {"ItemTextDisableColor", ColorText(kDisabledText)},
    };
    s.keys.insert(s.keys.end(), std::begin(colours), std::end(colours));
    return s;
}

// The border is the same shade of p.main that Edit, Progress and Static use, so frames drawn by
// different controls match.
SkinSection NcMgrWnd(const SkinPalette& p)
{
    return {"ODNcMgrWnd", {{"ColorBorder", ColorText(Shade(p.main, -20))}}};
}

// Pictures are given here as bare numbers, not as specs, so the transparent colour of each needs
// its own Trans key.
SkinSection Button(const SkinPalette& p)
{
    // Must be the colour the pictures were drawn with as their transparent one, the same kKey that
    // Spec writes for keyed images. The checked and unchecked pictures have -1 in its place.
    const std::string key = ColorText(kKey);
    return {"ODButton",
            {{"ColorBkIn", ColorText(p.light)},
             {"ColorFgIn", ColorText(p.text)},
             {"ColorBkOut", ColorText(Shade(p.pale, -10))},
             {"ColorFgOut", ColorText(p.text)},
             {"ColorBkFocus", ColorText(Shade(p.light, 40))},
             {"ColorFgFocus", ColorText(p.text)},
             {"ColorSolidBorder", ColorText(Shade(p.main, -30))},
             {"Color3DTopLeft", ColorText(kWhite)},
             {"Color3DBottomRight", ColorText(Shade(p.main, -30))},
             {"ColorCheckFgIn", ColorText(p.deep)},
             {"ColorCheckFgOut", ColorText(p.text)},
             {"ColorCheckFgFocus", ColorText(p.deep)},
             {"ColorRadioFgIn", ColorText(p.deep)},
             {"ColorRadioFgOut", ColorText(p.text)},
             {"ColorRadioFgFocus", ColorText(p.deep)},
             {"ImageBtnChecked", Num(kBtnChecked)},
             {"ImageBtnUnchecked", Num(kBtnUnchecked)},
             {"ImageBtnRadioed", Num(kBtnRadioed)},
             {"ImageBtnUnradioed", Num(kBtnUnradioed)},
             {"ImageBtnIn", Num(kBtnIn)},
             {"ImageBtnOut", Num(kBtnOut)},
             {"TransBtnChecked", "-1"},
             {"TransBtnUnchecked", "-1"},
             {"TransBtnRadioed", key},
             {"TransBtnUnradioed", key},
             {"TransBtnOut", key},
             {"TransBtnIn", key},
             {"SetSizeToContent", "0"},
             {"DefaultMakeIrregular", "0"}}};
}

// Selected rows pair white text with p.main as in Edit and ListCtrl; change the two colours
// together, or selected text may lose its contrast.
SkinSection ListBox(const SkinPalette& p)
{
    return {"ODListBox",
            {{"ColorNormalBk", ColorText(kWhite)},
             {"ColorSelBk", ColorText(p.main)},
             {"ColorNormalText", ColorText(p.text)},
             {"ColorSelText", ColorText(kWhite)},
             {"ColorHotText", ColorText(p.accent)}}};
}

// The background passes through three colours, white, a shade of p.pale and p.pale itself, so text
// and link colours have to be readable on all three and not just on white.
SkinSection Tooltip(const SkinPalette& p)
{
    return {"ODToolTip",
            {{"ColorFg", ColorText(p.text)},
             {"ColorBkBegin", ColorText(kWhite)},
             {"ColorBkMid", ColorText(Shade(p.pale, 20))},
             {"ColorBkEnd", ColorText(p.pale)},
             {"ColorLink", ColorText(p.accent)},
             {"ColorVisited", ColorText(MakeRgb(120, 40, 140))},
             {"ColorHover", ColorText(kHoveredLink)},
             {"ColorShadow", ColorText(MakeRgb(160, 160, 160))},
             {"ColorBorder", ColorText(Shade(p.main, -30))}}};
}

// A selection without focus gets a background made from p.light, and its text therefore goes back
// to p.text; white belongs only to the focused selection on p.main. The image numbers are 0, which
// the resource compiler refuses as an id, so they can never name a picture of the module.
SkinSection ListCtrl(const SkinPalette& p)
{
    return {"ODListCtrl",
            {{"ColorBackground", ColorText(kWhite)},
             {"ColorBkSelected", ColorText(p.main)},
             {"ColorBkSelectedNoFocus", ColorText(Shade(p.light, 60))},
             {"ColorText", ColorText(p.text)},
             {"ColorTextSelected", ColorText(kWhite)},
             {"ColorTextSelectedNoFocus", ColorText(p.text)},
             {"ColorGrid", ColorText(Shade(p.pale, -16))},
             {"Color3DFace", ColorText(p.pale)},
             {"Color3DLight", ColorText(kWhite)},
             {"Color3DShadow", ColorText(Shade(p.light, -20))},
             {"Color3DHilight", ColorText(kWhite)},
             {"Color3DDarkShadow", ColorText(p.deep)},
             {"BkImageID", "0"},
             {"TopLeftImageID", "0"},
             {"TopImageID", "0"},
             {"LeftImageID", "0"}}};
}

// The palette is not used, because the background is white in every variant; the variant shows
// only in the two button pictures.
SkinSection ComboBox(const SkinPalette&)
{
    return {"ODComboBox",
            {{"ColorBk", ColorText(kWhite)},
             {"ImageDropBtnIn", Num(kDropBtnIn)},
             {"ImageDropBtnOut", Num(kDropBtnOut)}}};
}

// Size and sheet number come from the shared constants, so they follow a change there; the
// smallest slider size is a literal of this section.
SkinSection ScrollContainer()
{
    return {"SBContainer",
            {{"ScrollSize", Num(kScrollSize)}, {"ScrollImageID", Num(kScrollSheet)}, {"MinSliderSize", "10"}}};
}

// The white text has no background colour beside it in this section: it relies on the kHeaderBk
// picture being dark enough.
SkinSection Header(const SkinPalette& p)
{
    return {"ODHeaderCtrl",
            {{"ColorText", ColorText(kWhite)},
             {"ColorDividerLight", ColorText(Shade(p.light, 20))},
             {"ColorDividerDark", ColorText(p.deep)},
             {"HeaderImageID", Num(kHeaderBk)},
             {"LeftShadowImageID", Num(kHeaderShadow)}}};
}

// The selected tab has the same p.pale as the background of Static, so labels on a page blend with
// its tab. Flip pictures come in pairs, Out and In, for each of the four directions, and each has
// its own image number.
SkinSection Tab(const SkinPalette& p)
{
    return {"ODTabCtrl",
            {{"ColorBorder", ColorText(p.deep)},
             {"ColorSelTab", ColorText(p.pale)},
             {"ColorBackTab", ColorText(Shade(p.light, 30))},
             {"ColorTabText", ColorText(p.text)},
             {"ColorBackTabText", ColorText(Shade(p.text, 20))},
             {"DefBkImage", Num(kTabBk)},
             {"FlipLeftOutImage", Num(kFlipLeftOut)},
             {"FlipLeftInImage", Num(kFlipLeftIn)},
             {"FlipRightOutImage", Num(kFlipRightOut)},
             {"FlipRightInImage", Num(kFlipRightIn)},
             {"FlipTopOutImage", Num(kFlipTopOut)},
             {"FlipTopInImage", Num(kFlipTopIn)},
             {"FlipBottomOutImage", Num(kFlipBottomOut)},
             {"FlipBottomInImage", Num(kFlipBottomIn)}}};
}

// Has one fixed value and no colour, so it is the same in all variants.
SkinSection ScrollBar()
{
    return {"ScrollBarEx", {{"FixedSliderSize", "20"}}};
}

}  // namespace

// A new section function has to be listed here as well, or its section never reaches the ini file
// or the package. The caller puts its own "Resource" section in front.
std::vector<SkinSection> MakeSkinSections(const SkinPalette& p)
{
    // In the order the library's reload reads them; the text mover's section with the label's.
    return {Edit(p),         Progress(p), TextMover(p), Static(p),  Dialog(p),          MessageDialog(),
            WaitDialog(),    Menu(p),     NcMgrWnd(p),  Button(p),  ListBox(p),         Tooltip(p),
            ListCtrl(p),     ComboBox(p), ScrollContainer(), Header(p), Tab(p), ScrollBar()};
}

// Writes names and values as they are, without quoting or escaping, so neither may contain a line
// break. A section A with x=1 followed by an empty section B gives "[A]", "x=1", a blank line and
// "[B]", each ended by CR LF.
std::string IniText(const std::vector<SkinSection>& sections)
{
    std::string text;
    for (const SkinSection& section : sections) {
        // Puts the blank line between sections only: text is still empty at the first one, so the
        // file starts directly with its header.
        if (!text.empty())
            text += "\r\n";
        text += "[" + section.name + "]\r\n";
        // The keys are a vector of pairs and not a map, so they come out in the order they were
        // listed, and a key listed twice would be written twice.
        for (const auto& [key, value] : section.keys)
            text += key + "=" + value + "\r\n";
    }
    return text;
}

}  // namespace odskin
