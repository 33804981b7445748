// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brindle {

// One note of an export file written by the tests; its fields are plain text, escaped on writing.
struct TTestNote
{
    TTestNote(std::string title_, std::vector<std::string> tags_ = {})
        : title(std::move(title_))
        , tags(std::move(tags_))
    {
    }
    TTestNote& withCreated(std::string value) { return created = std::move(value), *this; }
    TTestNote& withUpdated(std::string value) { return updated = std::move(value), *this; }
    TTestNote& withContent(std::string value) { return content = std::move(value), *this; }

    std::string title;
    std::vector<std::string> tags;
    std::string created = "20240101T000000Z";
    std::string updated; // left out of the file when empty
    std::string content = "<en-note><div>text</div></en-note>";
};

inline std::string xmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A note as an export file holds it, with the attributes and resource that the reader skips.
inline std::string enexNote(const TTestNote& note)
{
    std::string xml = "<note><title>" + xmlEscaped(note.title) + "</title>\n<content><![CDATA[" + note.content
        + "]]></content>\n<created>" + note.created + "</created>\n";
    if (!note.updated.empty())
        xml += "<updated>" + note.updated + "</updated>\n";
    for (const std::string& tag : note.tags)
        xml += "<tag>" + xmlEscaped(tag) + "</tag>\n";
    return xml
        + "<note-attributes><author>a</author></note-attributes>\n"
          "<resource><data encoding=\"base64\">iVBORw0KGgoAAAANSUhEUg==</data><mime>image/png</mime>"
          "</resource>\n</note>\n";
}

inline constexpr const char* kEnexHead
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE en-export SYSTEM \"http://xml.evernote.com/pub/evernote-export3.dtd\">\n"
      "<en-export export-date=\"20240301T101010Z\" application=\"Test\">\n";

inline std::string enexDocument(const std::vector<TTestNote>& notes)
{
    std::string xml = kEnexHead;
    for (const TTestNote& note : notes)
        xml += enexNote(note);
    return xml + "</en-export>\n";
}

} // namespace brindle
