// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a realistic ENEX export file of about the size asked for, for the import benchmark:
// notes of ENML text between a few hundred bytes and some kilobytes, about 60 percent of
// the bytes in base64 attachments (in lines of 76 characters, as exports have them) and a few
// thousand tags, drawn so that some are common and most are rare.
//
//   make_enex OUTPUT [MEGABYTES=200] [TAGS=3000] [SEED=1]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Forty words feed titles, paragraphs and tag names; kWordCount is derived from the array so that
// words can be added without touching any other line.
constexpr const char* kWords[] = {
    "garden",  "budget", "meeting", "travel", "recipe", "project", "invoice", "school", "health", "review",
    "robot",   "plan",   "summer",  "winter", "music",  "family",  "tax",     "report", "draft",  "ideas",
    "kitchen", "code",   "design",  "market", "books",  "photo",   "car",     "doctor", "sports", "lecture",
    "client",  "house",  "garage",  "paint",  "friend", "party",   "flight",  "hotel",  "museum", "river",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

class TRandom
{
public:
    // Seed 0 becomes state 1: the shift-and-xor steps of next() keep a zero state at zero forever,
    // so the added 1 keeps the smallest seed usable.
    explicit TRandom(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    std::uint64_t next()
    {
        // Each of the three xor-shift steps can be undone, so a nonzero state stays nonzero and
        // the sequence never sticks at zero.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Reduces by modulo, so bound must not be zero; main turns a tag count of 0 into 1 for that
    // reason, since popularTag draws below the number of tags.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t m_state;
};

class TEnexWriter
{
public:
    TEnexWriter(const char* path, std::uint64_t targetBytes, std::size_t tagCount, std::uint64_t seed)
        : m_file(std::fopen(path, "wb"))
        , m_target(targetBytes)
        , m_random(seed)
    {
        if (m_file == nullptr) {
            std::perror(path);
            std::exit(1);
        }
        // Tag i joins word i mod 40, word (i / 40) mod 40 and i itself, so names never repeat: tag
        // 0 is "garden-garden-0", tag 41 is "budget-budget-41".
        for (std::size_t i = 0; i < tagCount; ++i)
            m_tags.push_back(std::string(kWords[i % kWordCount]) + "-" + kWords[(i / kWordCount) % kWordCount] + "-"
                             + std::to_string(i));
    }

    void write()
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE en-export SYSTEM "
            "\"http://xml.evernote.com/pub/evernote-export3.dtd\">\n"
            "<en-export export-date=\"20240301T101010Z\" application=\"Bench\" version=\"10\">\n");
        // The test comes before each note, so the file overshoots the target by up to one whole
        // note plus the closing tag; a target of 0 writes only the header and the closing tag.
        for (std::size_t note = 0; m_total < m_target; ++note)
            writeNote(note);
        put("</en-export>\n");
        flush();
        std::fclose(m_file);
    }

private:
    void writeNote(std::size_t index)
    {
        // Three to eight words, and the index keeps every title unique.
        put("<note><title>" + words(3 + m_random.below(6)) + " " + std::to_string(index) + "</title>\n");
        // Only the content element is measured, from here to contentBytes, and its size sets the
        // size of the attachment.
        const std::uint64_t before = m_total;
        put("<content><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<!DOCTYPE en-note SYSTEM \"http://xml.evernote.com/pub/enml2.dtd\">\n<en-note>");
        // One to twelve paragraphs of 10 to 69 words each.
        for (std::size_t paragraphs = 1 + m_random.below(12); paragraphs > 0; --paragraphs)
            put("<div>" + words(10 + m_random.below(60)) + "</div>");
        // The hash is random hex, not a digest of the resource that follows.
        put("<en-media hash=\"" + hex(32) + "\" type=\"image/png\"/></en-note>]]></content>\n");
        const std::uint64_t contentBytes = m_total - before;
        put("<created>2023" + date() + "</created>\n<updated>2024" + date() + "</updated>\n");
        // Zero to six tags; the same tag can be drawn twice for one note.
        for (std::size_t tags = m_random.below(7); tags > 0; --tags)
            put("<tag>" + m_tags[popularTag()] + "</tag>\n");
        put("<note-attributes><author>bench</author><source>desktop.mac</source></note-attributes>\n");
        // About 1.5 bytes of attachment per byte of the rest of the note.
        writeResource(contentBytes * (1 + m_random.below(4)) * 3 / 5);
        put("</note>\n");
    }

    // base64Bytes is a lower bound: whole lines are written until it is reached.
    void writeResource(std::uint64_t base64Bytes)
    {
        put("<resource><data encoding=\"base64\">\n");
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string line(76, 'A');
        // A line is 76 characters plus its newline, so the counter moves 77 at a time; 200
        // requested bytes gives lines at 0, 77 and 154, which is 231 bytes, and 0 gives an empty
        // data element.
        for (std::uint64_t done = 0; done < base64Bytes; done += 77) {
            for (char& c : line)
                c = kAlphabet[m_random.next() & 63];
            put(line);
            put("\n");
        }
        put("</data><mime>image/png</mime><width>640</width><height>480</height>"
            "<resource-attributes><file-name>photo.png</file-name></resource-attributes></resource>\n");
    }

    // Low indexes far more often than high ones.
    std::size_t popularTag()
    {
        const std::size_t a = m_random.below(m_tags.size());
        // When the first draw falls in the lower half it is drawn again from 0 to itself, which
        // piles weight on the low indexes; a draw in the upper half stands, so high tags stay rare
        // but possible.
        return a < m_tags.size() / 2 ? m_random.below(a + 1) : a;
    }

    std::string words(std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += kWords[m_random.below(kWordCount)];
        }
        return text;
    }

    std::string hex(std::size_t digits)
    {
        std::string text;
        for (std::size_t i = 0; i < digits; ++i)
            text += "0123456789abcdef"[m_random.next() & 15];
        return text;
    }

    std::string date()
    {
        char text[32];
        // Month and day, then hour, minute and second; days stop at 28 so that every month is
        // valid, and the caller puts the year in front.
        std::snprintf(text, sizeof text, "%02zu%02zuT%02zu%02zu%02zuZ", 1 + m_random.below(12), 1 + m_random.below(28),
                      m_random.below(24), m_random.below(60), m_random.below(60));
        return text;
    }

    void put(const std::string& text)
    {
        m_buffer += text;
        m_total += text.size();
        // The buffer goes to the file once it holds 1 MiB, so memory stays flat whatever the
        // target.
        if (m_buffer.size() >= (1u << 20))
            flush();
    }

    void flush()
    {
        // A short write ends the program instead of leaving a cut-off file that looks complete.
        if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
            std::perror("write");
            std::exit(1);
        }
        m_buffer.clear();
    }

    std::FILE* m_file;
    std::uint64_t m_target;
    TRandom m_random;
    std::vector<std::string> m_tags;
    std::string m_buffer;
    std::uint64_t m_total = 0; // bytes put so far, flushed or not
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_enex OUTPUT [MEGABYTES=200] [TAGS=3000] [SEED=1]\n");
        return 2;
    }
    // Input that is not a number reads as 0, which gives a file with no notes.
    const std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200;
    const std::size_t tags = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 3000;
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
    // Megabytes are decimal, 1,000,000 bytes each.
    TEnexWriter(argv[1], megabytes * 1000 * 1000, tags == 0 ? 1 : tags, seed).write();
    return 0;
}
