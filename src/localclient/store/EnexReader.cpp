// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/EnexReader.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "common/BrindleError.h"
#include "common/FileDescriptor.h"
#include "common/SystemError.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

std::string sizeText(std::size_t bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

void trimInPlace(std::string& text)
{
    const std::string_view trimmed = TrimView(text);
    if (trimmed.size() != text.size())
        text = std::string(trimmed);
}

// Opening a named pipe for reading waits for a writer, and a device may never end: only a
// regular file is read, and the opening does not wait, so that nothing can hang an import.
int openRegularFile(const std::string& path, std::string_view routine, struct stat& info)
{
    TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0)
        throw EBrindleError(routine, "Cannot open \"" + path + "\": " + systemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        throw EBrindleError(routine, "\"" + path + "\" is a folder, not a file.");
    if (!S_ISREG(info.st_mode))
        throw EBrindleError(
            routine, "\"" + path + "\" is not a regular file (a pipe or a device, say); only files are imported.");
    return file.release();
}

// The parser's callbacks run inside expat's C code, which an exception must not cross: each
// callback catches whatever its work raises, keeps it and stops the parser, and run()
// raises it again once expat has returned.
class TEnexParser
{
public:
    TEnexParser(const std::string& path, const TEnexNoteSink& onNote, const TEnexReadOptions& options);
    ~TEnexParser() { XML_ParserFree(m_parser); }

    TEnexParser(const TEnexParser&) = delete;
    TEnexParser& operator=(const TEnexParser&) = delete;

    void run();

private:
    enum class TField
    {
        None,
        Title,
        Content,
        Created,
        Updated,
        Tag
    };

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL onEnd(void* self, const XML_Char* name);
    static void XMLCALL onText(void* self, const XML_Char* text, int length);
    static void XMLCALL onOther(void* self, const XML_Char* text, int length);
    static void XMLCALL onEntityDeclaration(void* self, const XML_Char* name, int isParameter, const XML_Char* value,
                                            int valueLength, const XML_Char* base, const XML_Char* systemId,
                                            const XML_Char* publicId, const XML_Char* notation);
    static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int isParameter);

    template <class F>
    static void guarded(void* self, F&& work);

    void startElement(std::string_view name);
    void endElement(std::string_view name);
    void startField(TField field);
    void endField();
    void appendText(std::string_view text);
    void endNote();
    void markEvent();

    void feed(int fd, std::uint64_t totalBytes);
    void checkPendingMarkup();
    [[noreturn]] void raiseParseError();
    [[noreturn]] void fail(std::uint64_t line, const std::string& reason) const;
    std::uint64_t currentLine() const { return XML_GetCurrentLineNumber(m_parser); }
    std::string noteName() const;

    const std::string& m_path;
    const TEnexNoteSink& m_onNote;
    const TEnexReadOptions& m_options;
    XML_Parser m_parser;
    std::exception_ptr m_failure;

    int m_depth = 0;
    int m_noteDepth = 0; // 0 while outside a note
    std::uint64_t m_noteLine = 0;
    TField m_field = TField::None;
    std::string* m_target = nullptr;
    std::size_t m_targetLimit = 0;
    TEnexNote m_note;
    std::string m_tag;

    std::uint64_t m_bytesFed = 0;
    std::uint64_t m_lastEventEnd = 0;
};

TEnexParser::TEnexParser(const std::string& path, const TEnexNoteSink& onNote, const TEnexReadOptions& options)
    : m_path(path)
    , m_onNote(onNote)
    , m_options(options)
    , m_parser(XML_ParserCreate(nullptr))
{
    if (m_parser == nullptr)
        throw EBrindleError(options.routine, "Cannot create an XML parser: not enough memory.");
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_parser, onText);
    // The Expand variant: the plain one would turn off the expansion of internal entities.
    XML_SetDefaultHandlerExpand(m_parser, onOther);
    XML_SetEntityDeclHandler(m_parser, onEntityDeclaration);
    XML_SetSkippedEntityHandler(m_parser, onSkippedEntity);
    // No external entity handler is set and parameter entities are never parsed, so neither
    // the DTD named in the DOCTYPE nor any other outside resource is ever read.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

template <class F>
void TEnexParser::guarded(void* self, F&& work)
{
    auto* parser = static_cast<TEnexParser*>(self);
    if (parser->m_failure)
        return; // expat may deliver a last event after being stopped
    try {
        parser->markEvent();
        work(*parser);
    } catch (...) {
        parser->m_failure = std::current_exception();
        XML_StopParser(parser->m_parser, XML_FALSE);
    }
}

void XMLCALL TEnexParser::onStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/)
{
    guarded(self, [name](TEnexParser& parser) { parser.startElement(name); });
}

void XMLCALL TEnexParser::onEnd(void* self, const XML_Char* name)
{
    guarded(self, [name](TEnexParser& parser) { parser.endElement(name); });
}

void XMLCALL TEnexParser::onText(void* self, const XML_Char* text, int length)
{
    guarded(self,
            [=](TEnexParser& parser) { parser.appendText(std::string_view(text, static_cast<std::size_t>(length))); });
}

void XMLCALL TEnexParser::onOther(void* self, const XML_Char* /*text*/, int /*length*/)
{
    guarded(self, [](TEnexParser&) {});
}

void XMLCALL TEnexParser::onEntityDeclaration(void* self, const XML_Char* name, int /*isParameter*/,
                                              const XML_Char* /*value*/, int /*valueLength*/, const XML_Char* /*base*/,
                                              const XML_Char* /*systemId*/, const XML_Char* /*publicId*/,
                                              const XML_Char* /*notation*/)
{
    guarded(self, [name](TEnexParser& parser) {
        parser.fail(parser.currentLine(),
                    "the file declares the entity \"" + std::string(name)
                        + "\"; entity declarations are refused, since they can make a "
                          "file expand without limit or read other files.");
    });
}

// Expat reports an entity it has no declaration for here instead of failing when the
// DOCTYPE names an external DTD, since that DTD (never read) might have declared it.
void XMLCALL TEnexParser::onSkippedEntity(void* self, const XML_Char* name, int isParameter)
{
    guarded(self, [=](TEnexParser& parser) {
        parser.fail(parser.currentLine(),
                    "the entity " + std::string(isParameter ? "%" : "&") + name
                        + "; is not defined; only &amp; &lt; &gt; &quot; &apos; and "
                          "character references such as &#160; are allowed.");
    });
}

void TEnexParser::markEvent()
{
    m_lastEventEnd = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(m_parser))
        + static_cast<std::uint64_t>(XML_GetCurrentByteCount(m_parser));
}

void TEnexParser::startElement(std::string_view name)
{
    ++m_depth;
    if (m_depth == 1 && name != "en-export")
        fail(currentLine(),
             "this is not a note export file: its first element is <" + std::string(name) + ">, not <en-export>.");
    if (m_depth == 2 && name == "note") {
        m_noteDepth = m_depth;
        m_noteLine = currentLine();
        m_note.title.clear();
        m_note.created.clear();
        m_note.updated.clear();
        m_note.content.clear();
        m_note.tags.clear();
    } else if (m_noteDepth != 0 && m_depth == m_noteDepth + 1) {
        startField(name == "title"         ? TField::Title
                       : name == "content" ? TField::Content
                       : name == "created" ? TField::Created
                       : name == "updated" ? TField::Updated
                       : name == "tag"     ? TField::Tag
                                           : TField::None);
    }
}

void TEnexParser::startField(TField field)
{
    m_field = field;
    m_targetLimit = field == TField::Content ? m_options.maxContentBytes : kMaxNoteFieldBytes;
    switch (field) {
    case TField::Title:
        m_target = &m_note.title;
        break;
    case TField::Content:
        m_target = &m_note.content;
        break;
    case TField::Created:
        m_target = &m_note.created;
        break;
    case TField::Updated:
        m_target = &m_note.updated;
        break;
    case TField::Tag:
        m_target = &m_tag;
        break;
    case TField::None:
        m_target = nullptr;
        break;
    }
    if (m_target != nullptr)
        m_target->clear();
}

void TEnexParser::endElement(std::string_view /*name*/)
{
    if (m_noteDepth != 0 && m_depth == m_noteDepth + 1)
        endField();
    else if (m_noteDepth != 0 && m_depth == m_noteDepth)
        endNote();
    --m_depth;
}

void TEnexParser::endField()
{
    if (m_field == TField::Tag) {
        // A tag of no-break or ideographic spaces alone would look like no tag at all.
        if (const std::string_view tag = trimUnicodeSpaces(m_tag); !tag.empty())
            m_note.tags.emplace_back(tag);
    }
    m_field = TField::None;
    m_target = nullptr;
}

void TEnexParser::endNote()
{
    trimInPlace(m_note.title);
    trimInPlace(m_note.created);
    trimInPlace(m_note.updated);
    m_noteDepth = 0;
    m_onNote(m_note);
}

// Only text directly inside a note's field is kept; everything else, resource data above
// all, is passed over without being stored.
void TEnexParser::appendText(std::string_view text)
{
    if (m_target == nullptr || m_depth != m_noteDepth + 1)
        return;
    if (m_target->size() + text.size() > m_targetLimit) {
        if (m_field == TField::Content)
            fail(m_noteLine,
                 noteName() + " has more than " + sizeText(m_targetLimit) + " of content, the most a note may have.");
        fail(currentLine(), "a field of " + noteName() + " is longer than " + sizeText(m_targetLimit) + ".");
    }
    m_target->append(text);
}

std::string TEnexParser::noteName() const
{
    return m_note.title.empty() ? std::string("the untitled note") : "the note \"" + m_note.title + "\"";
}

void TEnexParser::fail(std::uint64_t line, const std::string& reason) const
{
    throw EBrindleError(m_options.routine, "\"" + m_path + "\", line " + std::to_string(line) + ": " + reason);
}

void TEnexParser::run()
{
    struct stat info = {};
    const TFileDescriptor file(openRegularFile(m_path, m_options.routine, info));
    feed(file.fd(), static_cast<std::uint64_t>(info.st_size));
}

void TEnexParser::feed(int fd, std::uint64_t totalBytes)
{
    for (;;) {
        void* buffer = XML_GetBuffer(m_parser, static_cast<int>(kChunkBytes));
        if (buffer == nullptr)
            raiseParseError();
        ssize_t length = 0;
        do
            length = ::read(fd, buffer, kChunkBytes);
        while (length < 0 && errno == EINTR);
        if (length < 0)
            throw EBrindleError(m_options.routine, "Cannot read \"" + m_path + "\": " + systemErrorText(errno));
        m_bytesFed += static_cast<std::uint64_t>(length);
        if (XML_ParseBuffer(m_parser, static_cast<int>(length), length == 0) != XML_STATUS_OK)
            raiseParseError();
        checkPendingMarkup();
        if (m_options.progress)
            m_options.progress(m_bytesFed, totalBytes);
        if (length == 0)
            return;
    }
}

// Expat holds a tag, comment or declaration in memory until it has read all of it; text it
// passes on piece by piece. A single piece of markup larger than a note may be is refused
// here, so a file cannot make the parser buffer without bound.
void TEnexParser::checkPendingMarkup()
{
    if (m_bytesFed - m_lastEventEnd > m_options.maxContentBytes)
        fail(currentLine(), "a single piece of markup is longer than " + sizeText(m_options.maxContentBytes) + ".");
}

void TEnexParser::raiseParseError()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    fail(currentLine(), XML_ErrorString(XML_GetErrorCode(m_parser)));
}

} // namespace

void checkEnexFile(const std::string& path, std::string_view routine)
{
    struct stat info = {};
    const TFileDescriptor file(openRegularFile(path, routine, info));
}

void readEnexFile(const std::string& path, const TEnexNoteSink& onNote, const TEnexReadOptions& options)
{
    TEnexParser(path, onNote, options).run();
}

} // namespace brindle
