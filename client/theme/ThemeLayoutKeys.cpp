/*
 * Builds the list that ties each layout key to the record fields its numbers belong in, and parses
 * such numbers from text. ThemeLayoutKeys runs the Add functions one after another on a shared
 * CKeyList, and the order of their calls is the order of the list. An entry holds a raw pointer
 * into the theme it was built from, so the list must not outlive that theme. Nothing is read from
 * a file here: the records change only when someone writes through those pointers.
 */
#include "client/theme/ThemeLayoutKeys.h"

#include "client/theme/Theme.h"

#include <cstdlib>
#include <cstring>

namespace {

class CKeyList {
public:
    std::vector<ThemeLayoutKey> keys;

    void Rect(const char* section, const std::string& key, RECT& rect, const std::string& failure)
    {
        // The rectangle is handed on as four consecutive ints in the order left, top, right,
        // bottom, so the text of a value must list them in that order. The entry keeps the
        // address, and the record has to stay where it is.
        keys.push_back({section, key, reinterpret_cast<int*>(&rect), 4, failure});
    }
    void Point(const char* section, const std::string& key, POINT& point, const std::string& failure)
    {
        // A point is two ints, x before y.
        keys.push_back({section, key, reinterpret_cast<int*>(&point), 2, failure});
    }
    // "LOAD RESOURCE ERROR:%s-%s" with section and key.
    void RectSK(const char* section, const std::string& key, RECT& rect)
    {
        // Section lScoreWnd with key rcWnd gives "LOAD RESOURCE ERROR:lScoreWnd-rcWnd". Keys whose
        // log line has another form go through Rect or Point with a text of their own.
        Rect(section, key, rect, std::string("LOAD RESOURCE ERROR:") + section + "-" + key);
    }
    void PointSK(const char* section, const std::string& key, POINT& point)
    {
        Point(section, key, point, std::string("LOAD RESOURCE ERROR:") + section + "-" + key);
    }
};

// Numbers start at 0 in the callers' loops: the name rcArrow with 2 gives "rcArrow2".
std::string Numbered(const char* name, int i)
{
    return name + std::to_string(i);
}

void AddMainWnd(CKeyList& k, ThemeMainWndInfo& m)
{
    const char* s = "lMainWnd";
    k.Rect(s, "rcCaption", m.rcCaption, "Load Resource Error::rcCaption");
    k.Rect(s, "rcMagicBar", m.rcMagicBar, "Load Resouce Error::rcMagicBar");
    // The three families alternate seat by seat: rcAvatar0, ptShow0, ptTail0, rcAvatar1 and so on.
    // Merging this loop with the next ones would change the reading order. The log line here names
    // the family without the seat, while the loops below put the number in.
    for (int i = 0; i < kThemeSeats; ++i) {
        k.Rect(s, Numbered("rcAvatar", i), m.rcAvatar[i], "Load Resouce Error::rcAvatar");
        k.Point(s, Numbered("ptShow", i), m.ptShow[i], "Load Resouce Error::ptShow");
        k.Point(s, Numbered("ptTail", i), m.ptTail[i], "Load Resouce Error::ptTail");
    }
    for (int i = 0; i < kThemeSeats; ++i)
        k.Rect(s, Numbered("rcFlower", i), m.rcFlower[i], "Load Resouce Error::" + Numbered("rcFlower", i));
    for (int i = 0; i < kThemeSeats; ++i) {
        const std::string shadow = Numbered("rcDiscardTileShadow", i);
        const std::string state = Numbered("rcState", i);
        k.Rect(s, shadow, m.rcDiscardTileShadow[i], "Load Resouce Error::" + shadow);
        k.Rect(s, state, m.rcState[i], "Load Resouce Error::" + state);
    }
    for (int i = 0; i < kThemeShowGroups; ++i) {
        const std::string key = Numbered("ptShowGroup", i);
        k.Point(s, key, m.ptShowGroup[i], "Load Resouce Error::" + key);
    }
    // A family of two points, apart from the kThemeShowGroups points above.
    for (int i = 0; i < 2; ++i) {
        const std::string key = Numbered("ptShowGroupFirstTile", i);
        k.Point(s, key, m.ptShowGroupFirstTile[i], "Load Resouce Error::" + key);
    }
    k.Rect(s, "rcShowGroupIcon", m.rcShowGroupIcon, "Load Resouce Error::m_rcShowGroupIcon");
}

void AddSmallWindows(CKeyList& k, CTheme& t)
{
    k.Rect("lTimer", "rcOrb", t.m_timer.rcOrb, "Load Resouce Error::rcOrb");
    k.Rect("lTimer", "rcNumber", t.m_timer.rcNumber, "Load Resouce Error::rcNumber");
    k.Rect("lTimer", "rcSandglass", t.m_timer.rcSandglass, "Load Resouce Error::rcSandglass");
    // The arrows share one log text, so a failure does not tell which seat's key is missing.
    for (int i = 0; i < kThemeSeats; ++i)
        k.Rect("lTimer", Numbered("rcArrow", i), t.m_timer.rcArrow[i], "Load Resouce Error::arcArrow");
    k.Rect("lCalltip", "rcFirstTip", t.m_callTip.rcFirstTip, "LOAD RESOURCE ERROR::rcFirstTip");
    k.Point("lCalltip", "ptFansInfo", t.m_callTip.ptFansInfo, "LOAD RESOURCE ERROR::ptFansInfo");
    k.Point("lCalltip", "ptLeftTileInfo", t.m_callTip.ptLeftTileInfo, "LOAD RESOURCE ERROR::ptLeftTileInfo");
    ThemeResultWndInfo& r = t.m_resultWnd;
    // Written out because its log line leaves the section name away; PointSK would put
    // "lResultWnd-" before the key.
    k.Point("lResultWnd", "ptResultWnd", r.ptResultWnd, "LOAD RESOURCE ERROR:ptResultWnd");
    k.RectSK("lResultWnd", "rcAdvert", r.rcAdvert);
    k.PointSK("lResultWnd", "ptHandTile", r.ptHandTile);
    k.PointSK("lResultWnd", "ptWinTile", r.ptWinTile);
    k.RectSK("lResultWnd", "rcWinMode", r.rcWinMode);
    ThemeSoundWndInfo& v = t.m_soundWnd;
    const char* sv = "lThemeSoundWnd";
    k.PointSK(sv, "ptWnd", v.ptWnd);
    for (int i = 0; i < kThemeSeats; ++i)
        k.PointSK(sv, Numbered("ptTip", i), v.ptTip[i]);
    k.RectSK(sv, "rcInnerWnd", v.rcInnerWnd);
    k.RectSK(sv, "rcTipWnd", v.rcTipWnd);
    k.RectSK(sv, "rcSelect", v.rcSelect);
    k.RectSK(sv, "rcScrollBar", v.rcScrollBar);
    for (int i = 0; i < 7; ++i)
        k.PointSK(sv, Numbered("ptBtn", i), v.ptBtn[i]);
}

void AddDialogs(CKeyList& k, CTheme& t)
{
    ThemeScoreWndInfo& s = t.m_scoreWnd;
    k.RectSK("lScoreWnd", "rcWnd", s.rcWnd);
    k.PointSK("lScoreWnd", "ptList", s.ptList);
    k.PointSK("lScoreWnd", "ptTile", s.ptTile);
    k.RectSK("lScoreWnd", "rcScrollBar", s.rcScrollBar);
    k.RectSK("lScoreWnd", "rcOkBtn", s.rcOkBtn);
    k.PointSK("lScoreWnd", "ptDefault", s.ptDefault);
    ThemeHelpWndInfo& h = t.m_helpWnd;
    k.PointSK("lHelpWnd", "ptWnd", h.ptWnd);
    k.RectSK("lHelpWnd", "rcHelp", h.rcHelp);
    k.PointSK("lHelpWnd", "ptBtnClose", h.ptBtnClose);
    k.PointSK("lHelpWnd", "ptBtnView", h.ptBtnView);
    // The key is ptWnd but the log line names ptCallSetupWnd, so PointSK cannot build it.
    k.Point("lCallSetupWnd", "ptWnd", t.m_ptCallSetupWnd, "LOAD RESOURCE ERROR:lCallSetupWnd-ptCallSetupWnd");
    // Both dialogs use the same record type and the same keys. They differ in the section that is
    // read and in the record name that goes into the log line.
    const struct {
        const char* section;
        const char* record;
        ThemeDialogPosInfo* info;
    } dialogs[] = {{"lExchange", "m_sExchangePosInfo", &t.m_sExchangePosInfo},
                   {"lAvatar", "m_sAvatarPosInfo", &t.m_sAvatarPosInfo}};
    for (const auto& d : dialogs) {
        k.Rect(d.section, "rcWnd", d.info->rcWnd, std::string("LOAD RESOURCE ERROR:") + d.record + ".rcWnd");
        // The keys are ptBtn0 to ptBtn2, but the log text ends in a literal "[ i ]", the same for
        // the three buttons.
        for (int i = 0; i < 3; ++i)
            k.Point(d.section, Numbered("ptBtn", i), d.info->ptBtn[i],
                    std::string("LOAD RESOURCE ERROR:") + d.record + ".ptBtn[ i ]");
    }
}

}  // namespace

std::vector<ThemeLayoutKey> ThemeLayoutKeys(CTheme& theme)
{
    // Call this again for another theme instead of reusing a list, as the entries point into the
    // records of the theme passed here.
    CKeyList k;
    for (int i = 0; i < 8; ++i)
        k.Rect("lGamePane", Numbered("rcGamePane", i), theme.m_rcGamePane[i], "Load Resouce Error::rcGamePane");
    AddMainWnd(k, theme.m_mainWnd);
    AddSmallWindows(k, theme);
    AddDialogs(k, theme);
    return k.keys;
}

int ParseLayoutNumbers(const char* text, int* fields, int count)
{
    int read = 0;
    const char* p = text;
    while (read < count) {
        // A run of separators counts as one, so an empty place does not skip a field. With count
        // 4, "10, 20,,30" fills three fields with 10, 20 and 30, leaves the fourth alone and
        // returns 3.
        while (*p == ',' || *p == ' ' || *p == '\t')
            ++p;
        if (*p == 0)
            break;
        // A word that does not begin with a number is stored as 0 and still counts as read. The
        // caller must provide room for count ints.
        fields[read++] = std::atoi(p);
        // Drops what atoi left of the word: "12px" gives 12, and the next search starts behind
        // "px".
        while (*p != 0 && *p != ',' && *p != ' ' && *p != '\t')
            ++p;
    }
    return read;
}
