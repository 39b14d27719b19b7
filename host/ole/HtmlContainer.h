#pragma once
// The drawing side of the page viewer: litehtml lays pages out and calls this for fonts, text
// measures, drawing and images, all through our own fonts, text and images. litehtml speaks
// UTF-8; our drawing calls take GBK, so text is converted here. Images are read only from local
// files (a remote page's pictures are not fetched). UI thread only.

#include "host/base/windef.h"
#include "host/base/handles.h"

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

class CHtmlContainer final : public litehtml::document_container {
public:
    struct CEvents {
        std::function<void(const std::string& titleGbk)> caption;
        std::function<void(const std::string& url, const std::string& target)> anchorClick;
        std::function<void(const std::string& cursor)> cursor;
    };

    CHtmlContainer();
    ~CHtmlContainer();
    CHtmlContainer(const CHtmlContainer&) = delete;
    CHtmlContainer& operator=(const CHtmlContainer&) = delete;

    void SetEvents(CEvents events) { m_events = std::move(events); }
    // The view size litehtml lays out for.
    void SetClientSize(int width, int height);
    // The address relative links and pictures are resolved against.
    void SetBaseUrl(const std::string& url) { m_baseUrl = url; }
    const std::string& BaseUrl() const { return m_baseUrl; }
    // href resolved against the base address.
    std::string Resolve(const std::string& href) const;
    // Whether pictures may be read from local files (a remote page's may not).
    void AllowLocalImages(bool allow) { m_localImages = allow; }

    // The shared stylesheet every page starts from.
    litehtml::context& Context() { return m_context; }

    // document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const char* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const char* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const char* tag_name, const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;

private:
    struct CFont {
        HFONT font = nullptr;
        bool underline = false;
        bool strike = false;
        int ascent = 0;
        int height = 0;
    };
    Gdiplus::Image* FindImage(const char* src, const char* baseurl);
    std::string LocalFileOf(const std::string& url) const;

    litehtml::context m_context;
    CEvents m_events;
    HDC m_measure = nullptr;  // a memory DC for text measures
    int m_width = 0;
    int m_height = 0;
    std::string m_baseUrl;
    bool m_localImages = true;
    std::map<std::string, std::unique_ptr<Gdiplus::Image>> m_images;  // by resolved address
    std::vector<int> m_clips;  // saved DC states of set_clip
    HDC m_clipDc = nullptr;
};

// Splits "scheme:rest" off an address; empty when the address has no scheme.
std::string UrlScheme(const std::string& url);
