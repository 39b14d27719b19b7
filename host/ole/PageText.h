#pragma once
// The text of a page as litehtml reads it (UTF-8): the charset named by the server's content type
// or the page's own meta tag decides; a page that names none is read as UTF-8 when it is valid
// UTF-8 and as GBK otherwise (the program's pages are GBK).

#include <string>

// "gbk", "utf-8", ... in lower case; empty when neither names one.
std::string PageCharset(const std::string& bytes, const std::string& contentType);
std::string PageToUtf8(const std::string& bytes, const std::string& contentType);
bool IsValidUtf8(const std::string& text);
// Whether a content type is one the viewer shows (HTML or plain text; none given counts as HTML).
bool IsShowableContentType(const std::string& contentType);
