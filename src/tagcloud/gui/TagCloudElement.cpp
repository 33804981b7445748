// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/gui/TagCloudElement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QColor>
#include <QGuiApplication>
#include <QPainter>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"
#include "common/TextHelpers.h"
#include "common/gui/FocusRect.h"
#include "common/gui/QtBridge.h"

namespace brindle {

namespace {

constexpr std::int32_t kMinDisplayWidth = 200;
constexpr std::int32_t kStartFontHeight = 100;
constexpr std::int32_t kFittingThreshold = 75;
constexpr std::int32_t kMinDrawnFontHeight = 6;
constexpr long double kBitmapWidthFactor = 0.95L;
constexpr long double kBitmapHeightFactor = 1.05L;
constexpr std::int32_t kHighlightMargin = 14;
constexpr long double kBackOpacity = 0.4L;
constexpr long double kFrontOpacity = 0.7L;
// Room the fitted text leaves before the bitmap's right edge.
constexpr std::int32_t kFitSlack = 3;
constexpr CVX_Vec3D kTowardViewer{0.0L, 0.0L, -1.0L};
// The text coverage an element keeps, in bytes: all its heights on a display of four times the
// main window's, and at most 25 MB for a cloud of 50 tags.
constexpr std::size_t kCoverageBudget = 512 * 1024;
// The coloured text an element keeps, in bytes (four a pixel): all its heights at the main
// window's display size (about 320 KB for a long tag), at most 25 MB for a cloud of 50 tags.
constexpr std::size_t kColouredBudget = 512 * 1024;

std::int32_t cellHeightAtPixelSize(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

// The pixel size at which `face` has a cell (ascent plus descent) of `cellHeight` pixels: the
// largest size whose cell is no taller. Qt sizes fonts by their em, while a font height here is
// the whole cell, so the size is searched from an estimate. Hinted metrics skip the odd height
// (a cell of 96 may not exist between 95 and 97); the text then comes out one pixel short.
// Cached per face and height, since every draw asks; used on the GUI thread only.
int pixelSizeForCellHeight(const QString& face, std::int32_t cellHeight)
{
    static std::map<std::pair<QString, std::int32_t>, int> cache;
    const auto key = std::make_pair(face, cellHeight);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;

    const QFont font(face);
    constexpr int kReferenceSize = 100;
    const long long estimate = static_cast<long long>(cellHeight) * kReferenceSize
        / std::max(1, cellHeightAtPixelSize(font, kReferenceSize));
    constexpr int kLargestSize = std::numeric_limits<int>::max() - 1;
    int size = static_cast<int>(std::clamp<long long>(estimate, 1, kLargestSize));
    while (size > 1 && cellHeightAtPixelSize(font, size) > cellHeight)
        --size;
    while (size < kLargestSize && cellHeightAtPixelSize(font, size + 1) <= cellHeight)
        ++size;
    cache.emplace(key, size);
    return size;
}

// The fonts met of each face, kept for the whole run. GUI thread only.
TCellHeightFonts& cellHeightFonts(const QString& face)
{
    static std::map<QString, TCellHeightFonts> faces;
    return faces.try_emplace(face, face).first->second;
}

// A character is a whole code point: dropping half of a surrogate pair (or of a UTF-8
// sequence) would leave a broken glyph on screen.
qsizetype characterCount(const QString& text)
{
    return text.toUcs4().size();
}

// Offsets into `text` (in UTF-16 units) of the end of each prefix of 0, 1, ... n code points.
std::vector<qsizetype> prefixEnds(const QString& text)
{
    std::vector<qsizetype> ends{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    return ends;
}

// A pixel of text of `colour` on white, the text covering `c` 255ths of it. Mixed as the painter
// mixes a glyph's pixel into an opaque one, channel by channel: colour times coverage plus white
// times the rest, each product divided by 255 and rounded.
QRgb shadeOf(QRgb colour, unsigned c)
{
    const auto times = [c](int channel) {
        const unsigned v = static_cast<unsigned>(channel) * c;
        return static_cast<int>((v + (v >> 8) + 0x80) >> 8);
    };
    const int rest = static_cast<int>(255 - c);
    return qRgb(times(qRed(colour)) + rest, times(qGreen(colour)) + rest, times(qBlue(colour)) + rest);
}

// shadeOf for `count` pixels of coverage at once. Every product fits 16 bits, so eight pixels
// are worked out per vector, the same as one by one.
void shadeRow(QRgb* to, const uchar* from, int count, QRgb colour)
{
    int x = 0;
#if defined(__SSE2__)
    const auto channel = [](int value) { return _mm_set1_epi16(static_cast<short>(value)); };
    const __m128i red = channel(qRed(colour));
    const __m128i green = channel(qGreen(colour));
    const __m128i blue = channel(qBlue(colour));
    const __m128i half = channel(0x80);
    const __m128i full = channel(255);
    const __m128i opaque = channel(0xFF00);
    const auto mixed = [&](__m128i c, __m128i value) {
        const __m128i v = _mm_mullo_epi16(c, value);
        const __m128i times = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half), 8);
        return _mm_add_epi16(times, _mm_sub_epi16(full, c));
    };
    // Channels in 16-bit lanes, interleaved into B, G, R, A bytes: a QRgb in memory.
    const auto putEight = [&](__m128i c, QRgb* at) {
        const __m128i blueGreen = _mm_or_si128(mixed(c, blue), _mm_slli_epi16(mixed(c, green), 8));
        const __m128i redAlpha = _mm_or_si128(mixed(c, red), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi16(blueGreen, redAlpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_unpackhi_epi16(blueGreen, redAlpha));
    };
    for (; x + 16 <= count; x += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        putEight(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), to + x);
        putEight(_mm_unpackhi_epi8(bytes, _mm_setzero_si128()), to + x + 8);
    }
#endif
    for (; x < count; ++x)
        to[x] = shadeOf(colour, from[x]);
}

// Fills `area` of `bitmap` with text of `colour` on white, the text's share of each pixel taken
// from `coverage` (none beyond it).
void paintCoverage(QImage& bitmap, const QRect& area, const QImage& coverage, QRgb colour)
{
    const QRect inside = area & bitmap.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(bitmap.scanLine(y)) + inside.left();
        const int covered = y < coverage.height() ? std::clamp(coverage.width() - inside.left(), 0, inside.width()) : 0;
        if (covered > 0)
            shadeRow(to, coverage.constScanLine(y) + inside.left(), covered, colour);
        std::fill(to + covered, to + inside.width(), shadeOf(colour, 0));
    }
}

// Qt keeps opacity in 256ths and scales it by 255/256 when blending, so alpha / 255 lands one
// step low (102 blends as 101); rounding the 256ths up blends with exactly `alpha`.
qreal qtOpacityForAlpha(std::int32_t alpha)
{
    return ((alpha * 256 + 254) / 255) / 256.0;
}

} // namespace

// ---- TCellHeightFonts ----

const TCellHeightFont& TCellHeightFonts::at(std::int32_t cellHeight)
{
    if (const auto found = m_fonts.find(cellHeight); found != m_fonts.end())
        return found->second;
    QFont font(m_face);
    font.setPixelSize(pixelSizeForCellHeight(m_face, cellHeight));
    const QFontMetrics metrics(font);
    return m_fonts.emplace(cellHeight, TCellHeightFont{font, metrics, metrics.ascent() + metrics.descent()})
        .first->second;
}

// ---- TCanvasScale ----

QRect TCanvasScale::map(const QRect& workspaceRect) const
{
    if (x == 1.0L && y == 1.0L)
        return workspaceRect;
    const auto edge = [](int value, long double scale) { return truncToInt32(std::floor(value * scale)); };
    const int left = edge(workspaceRect.left(), x);
    const int top = edge(workspaceRect.top(), y);
    return QRect(left, top, edge(workspaceRect.left() + workspaceRect.width(), x) - left,
                 edge(workspaceRect.top() + workspaceRect.height(), y) - top);
}

// ---- TTagCloudElement ----

TTagCloudElement::TTagCloudElement()
    : textBitmap(200, 400, QImage::Format_ARGB32_Premultiplied)
{
}

TTagCloudElement::~TTagCloudElement() = default;

void TTagCloudElement::DrawHighlightBox(QImage& /*canvas*/)
{
    throw EBrindleError("TTagCloudElement.DrawHighlightBox", "Not implemented yet.");
}

void TTagCloudElement::DrawHighlightBox(QImage& /*canvas*/, const TProjectionArea& /*area*/)
{
    throw EBrindleError("TTagCloudElement.DrawHighlightBox", "Not implemented yet.");
}

void TTagCloudElement::updateVectorPosition(long double angleY, long double angleX)
{
    if (angleY == 0.0L && angleX == 0.0L)
        return;
    CVX_Vec3D v = currentLoc3D;
    if (angleY != 0.0L)
        v = rotateVec3DAroundAxis_Y(v, true, angleY);
    if (angleX != 0.0L)
        v = rotateVec3DAroundAxis_X(v, true, angleX);
    currentLoc3D = v;
}

void TTagCloudElement::setInitialLoc3D(const CVX_Vec3D& v)
{
    initialLoc3D = v;
    currentLoc3D = v;
}

long double TTagCloudElement::getAngleAwayFromUser() const
{
    return vectorAngleBetween_degrees(currentLoc3D, kTowardViewer);
}

// ---- TTagCloudElement_text ----

TTagCloudElement_text::TTagCloudElement_text(std::int32_t width, std::string_view text, std::string_view face,
                                             TColor color)
{
    if (width < kMinDisplayWidth)
        throw EBrindleError("TTagCloudElement_text.Create",
                            "The display width is too small: " + std::to_string(width) + " .");
    displayWidth = width;

    // The height comes from the default face: the element's own face is not set yet.
    const std::int32_t bitmapWidth = truncToInt32((displayWidth / 2) * kBitmapWidthFactor);
    setCanvasFont(QGuiApplication::font().family(), kStartFontHeight);
    const std::int32_t bitmapHeight = truncToInt32(getTextOutHeight() * kBitmapHeightFactor);
    textBitmap = QImage(bitmapWidth, bitmapHeight, QImage::Format_ARGB32_Premultiplied);
    fittingSize = textBitmap.size();
    if (textBitmap.isNull())
        throw EBrindleError("TTagCloudElement_text.Create",
                            "The text bitmap of " + std::to_string(bitmapWidth) + " x " + std::to_string(bitmapHeight)
                                + " pixels could not be allocated.");

    fontName = Trim(face);
    if (fontName.empty())
        throw EBrindleError("TTagCloudElement_text.Create", "The font name is empty.");
    setCanvasFont(toQString(fontName), canvasCellHeight);

    tagText = Trim(text);
    if (tagText.empty())
        tagText = "(none)";
    clipText();
    fontColor = color;
}

void TTagCloudElement_text::Draw(QImage& canvas)
{
    virtual3DToScreenCoords3D(canvas, currentLoc3D);
}

void TTagCloudElement_text::Draw(QImage& canvas, const TProjectionArea& area, bool doUpdate, long double angleY,
                                 long double angleX)
{
    // Projected before DoDraw may rotate: the text lands where the element was, sized for
    // where it goes.
    const CVX_Vec3D point = virtual3DToScreenCoords3D(area, currentLoc3D);
    DoDraw(canvas, point, doUpdate, angleY, angleX);
}

void TTagCloudElement_text::DrawHighlightBox(QImage& canvas)
{
    const TProjectionArea area{canvas.width() / 2, canvas.height() / 2, canvas.width(), canvas.height()};
    doDrawHighlightBox(canvas, area);
}

void TTagCloudElement_text::DrawHighlightBox(QImage& canvas, const TProjectionArea& area)
{
    doDrawHighlightBox(canvas, area);
}

std::string TTagCloudElement_text::getLogLine() const
{
    char line[128];
    std::snprintf(line, sizeof line, "(x, y, z) - %1.3Lf %1.3Lf %1.3Lf", currentLoc3D.X, currentLoc3D.Y,
                  currentLoc3D.Z);
    return line;
}

TTagCloudElement_text::TTextAtHeight& TTagCloudElement_text::textAtCurrentHeight() const
{
    if (currentTextAtHeight)
        return *currentTextAtHeight;
    if (textVersion != textAtHeightsVersion) {
        textAtHeights.clear();
        coverageBytes = 0;
        colouredBytes = 0;
        blendSource = &textBitmap;
        textAtHeightsVersion = textVersion;
    }
    currentTextAtHeight = &textAtHeights[canvasCellHeight];
    return *currentTextAtHeight;
}

// Measuring shapes the whole text, and every draw asks at a height it has usually met before.
std::int32_t TTagCloudElement_text::getTextOutWidth() const
{
    TTextAtHeight& atHeight = textAtCurrentHeight();
    if (!atHeight.width)
        atHeight.width = textWidth(qDisplayText);
    return *atHeight.width;
}

std::int32_t TTagCloudElement_text::getTextOutHeight() const
{
    // The cell height, whatever the text: a line of text is always that tall.
    return canvasLoaded->textHeight;
}

std::int32_t TTagCloudElement_text::getTextOutWidthAtZ(long double z) const
{
    long double closeness = 0.0L;
    return truncToInt32(getTextOutWidth() * calcFontSizeRatio(z, closeness));
}

void TTagCloudElement_text::setFontHeightInPixels(std::int32_t h)
{
    if (h <= 0)
        throw EBrindleError("TTagCloudElement_text.setFontHeightInPixels", "The font height can not be less than one.");
    fontHeightInPixels = h;
}

// Finds the largest font height (100 down to 74) at which the text fits, then cuts the text
// to the longest prefix that fits at that height.
void TTagCloudElement_text::clipText()
{
    const QString full = toQString(tagText);
    const std::int32_t limit = fittingSize.width();
    const auto fits = [this, limit](const QString& text) { return checkedAdd(textWidth(text), kFitSlack) < limit; };

    std::int32_t h = kStartFontHeight;
    setCanvasCellHeight(h);
    while (!fits(full) && h >= kFittingThreshold)
        setCanvasCellHeight(--h);
    fontHeightInPixels = h;

    // Prefix widths grow with their length, so the longest fitting prefix is found by
    // bisection; cutting one character at a time would measure a text of thousands of
    // characters thousands of times.
    const std::vector<qsizetype> ends = prefixEnds(full);
    std::size_t fitting = ends.size() - 1;
    if (!fits(full)) {
        std::size_t low = 0;
        while (fitting - low > 1) {
            const std::size_t mid = low + (fitting - low) / 2;
            if (fits(full.left(ends[mid])))
                low = mid;
            else
                fitting = mid;
        }
        fitting = low;
    }
    QString shown = full.left(ends[fitting]);

    // The dots are not measured: a cut text may overrun the bitmap by their width. A text cut
    // by only one or two characters is shown whole, as the dots would make it longer.
    if (shown != full) {
        shown += QStringLiteral("...");
        if (characterCount(shown) > characterCount(full))
            shown = full;
    }
    qDisplayText = shown;
    displayText = shown.toStdString();
    ++textVersion;
    currentTextAtHeight = nullptr;
}

void TTagCloudElement_text::DoDraw(QImage& canvas, const CVX_Vec3D& point, bool doUpdate, long double angleY,
                                   long double angleX)
{
    if (doUpdate)
        updateVectorPosition(angleY, angleX);
    long double closeness = 0.0L;
    const long double ratio = calcFontSizeRatio(currentLoc3D.Z, closeness);
    setCanvasCellHeight(std::max(truncToInt32(fontHeightInPixels * ratio), kMinDrawnFontHeight));
    drawnArea.Width = std::min(checkedAdd(getTextOutWidth(), 1), fittingSize.width());
    drawnArea.Height = std::min(checkedAdd(getTextOutHeight(), 1), fittingSize.height());
    lastDraw.emplace(point, closeness);
    lastDrawCellHeight = canvasCellHeight;
    renderText();
    blend(canvas, point, closeness);
}

void TTagCloudElement_text::setCanvasScale(const TCanvasScale& scale)
{
    if (scale == canvasScale)
        return;
    canvasScale = scale;
    forgetCoverage();
    // A canvas larger than the workspace draws the text larger than the bitmap was made for.
    const QSize needed(truncToInt32(std::ceil(fittingSize.width() * std::max(scale.x, 1.0L))),
                       truncToInt32(std::ceil(fittingSize.height() * std::max(scale.y, 1.0L))));
    if (needed.width() > textBitmap.width() || needed.height() > textBitmap.height()) {
        QImage larger(needed.expandedTo(textBitmap.size()), QImage::Format_ARGB32_Premultiplied);
        if (larger.isNull())
            throw EBrindleError("TTagCloudElement_text.setCanvasScale",
                                "The text bitmap of " + std::to_string(needed.width()) + " x "
                                    + std::to_string(needed.height()) + " pixels could not be allocated.");
        textBitmap = std::move(larger);
        renderedText.reset();
    }
}

void TTagCloudElement_text::redrawLast(QImage& canvas)
{
    if (!lastDraw)
        return;
    setCanvasCellHeight(lastDrawCellHeight);
    renderText();
    blend(canvas, lastDraw->first, lastDraw->second);
}

void TTagCloudElement_text::forgetCoverage()
{
    for (auto& [height, atHeight] : textAtHeights) {
        atHeight.coverage = QImage();
        atHeight.coloured = QImage();
    }
    coverageBytes = 0;
    colouredBytes = 0;
}

QRect TTagCloudElement_text::renderedArea() const
{
    return fullRedraw ? textBitmap.rect() : textArea();
}

QRect TTagCloudElement_text::textArea() const
{
    // One pixel more than the scaled size: a blended rectangle's edges are each put on the
    // canvas's pixels on their own, so its width may come out one larger.
    const auto scaled = [](int value, long double scale) {
        return scale == 1.0L ? value : truncToInt32(std::floor(value * scale)) + 1;
    };
    return QRect(0, 0, scaled(drawnArea.Width, canvasScale.x), scaled(drawnArea.Height, canvasScale.y))
        & textBitmap.rect();
}

// Only the drawn area is ever blended, so only it is whitened unless a full redraw is asked
// for; pixels beyond it keep whatever earlier draws left there. The text is not clipped to it:
// Qt fills large glyphs as paths, and a clipped path comes out a shade different.
void TTagCloudElement_text::renderText()
{
    blendSource = &textBitmap;
    if (!fullRedraw) {
        if (const QImage* kept = colouredAtCurrentHeight()) {
            blendSource = kept;
            return;
        }
    }
    const QRect used = renderedArea();
    const TRenderedText wanted{textVersion, canvasCellHeight, fontColor, used, canvasScale};
    if (renderedText == wanted)
        return;
    // The area is white, so the text has the opaque white background it is blended with.
    paintCoverage(textBitmap, used, coverageAtCurrentHeight(textArea().size()), toQColor(fontColor).rgb());
    renderedText = wanted;
}

// A turning element meets the same few heights again and again, in its own colour: the text of
// each height is coloured once and kept (none when the budget is spent or the area is empty).
// The front element's red colours it again, and its own colour once more after.
const QImage* TTagCloudElement_text::colouredAtCurrentHeight()
{
    TTextAtHeight& atHeight = textAtCurrentHeight();
    const QSize size = textArea().size();
    if (size.isEmpty())
        return nullptr;
    if (atHeight.coloured.size() == size && atHeight.colouredWith == fontColor)
        return &atHeight.coloured;
    if (atHeight.coloured.size() != size) {
        colouredBytes -= static_cast<std::size_t>(atHeight.coloured.sizeInBytes());
        atHeight.coloured = QImage();
        const auto bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
        if (colouredBytes + bytes > kColouredBudget)
            return nullptr;
        atHeight.coloured = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (atHeight.coloured.isNull())
            return nullptr;
        colouredBytes += static_cast<std::size_t>(atHeight.coloured.sizeInBytes());
    }
    paintCoverage(atHeight.coloured, atHeight.coloured.rect(), coverageAtCurrentHeight(size),
                  toQColor(fontColor).rgb());
    atHeight.colouredWith = fontColor;
    return &atHeight.coloured;
}

// The glyphs of a height are drawn once, as coverage, of which its text is coloured. Past its
// budget an element keeps no more: on a display many times the main window's size it draws the
// glyphs of its further heights each time.
const QImage& TTagCloudElement_text::coverageAtCurrentHeight(const QSize& area)
{
    TTextAtHeight& atHeight = textAtCurrentHeight();
    if (atHeight.coverage.size() == area && !atHeight.coverage.isNull())
        return atHeight.coverage;
    const auto bytes = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height());
    const bool kept = coverageBytes + bytes <= kCoverageBudget;
    QImage& coverage = kept ? atHeight.coverage : scratchCoverage;
    drawCoverage(coverage, area, atHeight);
    if (kept)
        coverageBytes += bytes;
    return coverage;
}

void TTagCloudElement_text::drawCoverage(QImage& coverage, const QSize& area, TTextAtHeight& atHeight) const
{
    coverage = QImage();
    if (area.isEmpty())
        return;
    coverage = QImage(area, QImage::Format_Alpha8);
    if (coverage.isNull())
        throw EBrindleError("TTagCloudElement_text.Draw",
                            "The text coverage of " + std::to_string(area.width()) + " x "
                                + std::to_string(area.height()) + " pixels could not be allocated.");
    coverage.fill(0);
    if (!atHeight.layout) {
        atHeight.layout.emplace(qDisplayText);
        atHeight.layout->setTextFormat(Qt::PlainText);
    }
    QPainter painter(&coverage);
    painter.scale(static_cast<qreal>(canvasScale.x), static_cast<qreal>(canvasScale.y));
    painter.setFont(canvasLoaded->font);
    painter.setPen(Qt::black);
    // Laid out at the top left, the text's first line has the font's ascent above its baseline,
    // as a drawText at the ascent would have it.
    painter.drawStaticText(QPointF(0, 0), *atHeight.layout);
}

// Source-over with one constant alpha for the whole rectangle, white background included, so a
// near tag veils the tags behind it: 40 percent opaque at the back, 70 at the front.
void TTagCloudElement_text::blend(QImage& canvas, const CVX_Vec3D& point, long double closeness)
{
    const std::int32_t w = drawnArea.Width;
    const std::int32_t h = drawnArea.Height;
    const std::int32_t x = truncToInt32(point.X - w / 2.0L);
    const std::int32_t y = truncToInt32(point.Y - h / 2.0L);
    const std::int32_t alpha = truncToInt32((kBackOpacity + (kFrontOpacity - kBackOpacity) * closeness) * 255);

    lastBlendRect = canvasScale.map(QRect(x, y, w, h));
    QPainter own;
    QPainter* painter = canvasPainter != nullptr && canvasPainter->device() == &canvas ? canvasPainter : &own;
    if (painter == &own && (canvas.isNull() || !own.begin(&canvas)))
        throw EBrindleError("TTagCloudElement_text.Draw", "Alphablend() call failed.");
    painter->setOpacity(qtOpacityForAlpha(alpha));
    painter->drawImage(lastBlendRect.topLeft(), *blendSource, QRect(QPoint(0, 0), lastBlendRect.size()));
}

// The box of the last draw's size around where the element is now, with a margin on the left
// and top only, kept inside the canvas.
QRect TTagCloudElement_text::getHighlightBox(const QSize& canvas, const TProjectionArea& area) const
{
    const std::int32_t halfW = drawnArea.Width / 2;
    const std::int32_t halfH = drawnArea.Height / 2;
    const CVX_Vec3D s = virtual3DToScreenCoords3D(area, currentLoc3D);
    const std::int32_t left = std::max(checkedSub(truncToInt32(s.X - halfW), kHighlightMargin), 0);
    const std::int32_t top = std::max(checkedSub(truncToInt32(s.Y - halfH), kHighlightMargin), 0);
    const std::int32_t right = std::min(truncToInt32(halfW + s.X), canvas.width());
    const std::int32_t bottom = std::min(truncToInt32(halfH + s.Y), canvas.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TTagCloudElement_text::doDrawHighlightBox(QImage& canvas, const TProjectionArea& area)
{
    lastHighlightRect = getHighlightBox(canvas.size(), area);
    drawFocusRect(canvas, lastHighlightRect.left(), lastHighlightRect.top(), lastHighlightRect.right() + 1,
                  lastHighlightRect.bottom() + 1);
}

void TTagCloudElement_text::setCanvasFont(const QString& face, std::int32_t cellHeight)
{
    if (canvasFonts && face == canvasFace) {
        setCanvasCellHeight(cellHeight);
        return;
    }
    canvasFace = face;
    canvasFonts = &cellHeightFonts(face);
    ++textVersion;
    canvasLoaded = nullptr;
    setCanvasCellHeight(cellHeight);
}

void TTagCloudElement_text::setCanvasCellHeight(std::int32_t cellHeight)
{
    if (canvasLoaded && cellHeight == canvasCellHeight)
        return;
    canvasCellHeight = cellHeight;
    canvasLoaded = &canvasFonts->at(cellHeight);
    currentTextAtHeight = nullptr;
}

std::int32_t TTagCloudElement_text::textWidth(const QString& text) const
{
    return canvasLoaded->metrics.horizontalAdvance(text);
}

} // namespace brindle
