// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <QString>

#include "common/Types.h"
#include "tagcloud/CvxMath.h"

namespace brindle {

// One tag on the sphere: its position and a private 32-bit bitmap into which it renders itself
// before being blended onto the viewer's workspace.
//
// A canvas is a QImage the caller owns and paints nothing else on while an element draws (each
// call opens its own painter on it). Its clip rectangle is the whole image, with Right and
// Bottom one past the last pixel. A QGuiApplication must exist before an element is built.
class TTagCloudElement
{
public:
    TTagCloudElement(const TTagCloudElement&) = delete;
    TTagCloudElement& operator=(const TTagCloudElement&) = delete;
    virtual ~TTagCloudElement();

    virtual void Draw(QImage& canvas) = 0;
    // Angles in degrees. With doUpdate the element is rotated by them before it is sized.
    virtual void Draw(QImage& canvas, const TProjectionArea& area, bool doUpdate, long double angleY,
                      long double angleX)
        = 0;
    virtual void DrawHighlightBox(QImage& canvas);
    virtual void DrawHighlightBox(QImage& canvas, const TProjectionArea& area);
    // Rotates about Y first, then about X; both angles 0 leave the position exactly as it is.
    virtual void updateVectorPosition(long double angleY, long double angleX);
    virtual std::string getLogLine() const = 0;

    void setInitialLoc3D(const CVX_Vec3D& v);
    const CVX_Vec3D& getInitialLoc3D() const { return initialLoc3D; }
    const CVX_Vec3D& getCurrentLoc3D() const { return currentLoc3D; }
    // 0 when the element faces the viewer straight on, up to 180.
    long double getAngleAwayFromUser() const;
    // The part of the bitmap the last draw used; Left and Top stay 0.
    const TRectAlt& getDrawnArea() const { return drawnArea; }
    const QImage& getTextBitmap() const { return textBitmap; }

protected:
    TTagCloudElement();

    CVX_Vec3D initialLoc3D;
    CVX_Vec3D currentLoc3D;
    QImage textBitmap;
    TRectAlt drawnArea;
};

// How a canvas's pixels relate to the workspace coordinates an element is placed and sized in:
// the viewer composes straight onto its display, whose width and height are the workspace's
// scaled independently. Identity by default, when the canvas is the workspace itself.
struct TCanvasScale
{
    long double x = 1.0L;
    long double y = 1.0L;

    // The canvas pixels that `workspaceRect` covers: each edge put where the scale puts it.
    QRect map(const QRect& workspaceRect) const;
    bool operator==(const TCanvasScale&) const = default;
};

// Owned by the viewer, in tag-view order.
using TDynamicTagCloudElementArray = std::vector<std::unique_ptr<TTagCloudElement>>;

// A font and its metrics at one cell height of one face, and the height of a line of text in it.
struct TCellHeightFont
{
    QFont font;
    QFontMetrics metrics;
    std::int32_t textHeight = 0;
};

// The fonts of one face by cell height. Every element of a turning cloud changes its height with
// its depth on every frame. A QFont that is let go takes its loaded face with it, and loading a
// face again (a fontconfig match) costs more than drawing the whole frame; so each font is made
// once, with its metrics, and kept. The heights a cloud uses are few (a few dozen per face).
class TCellHeightFonts
{
public:
    explicit TCellHeightFonts(QString face)
        : m_face(std::move(face))
    {
    }

    const TCellHeightFont& at(std::int32_t cellHeight);

private:
    QString m_face;
    std::unordered_map<std::int32_t, TCellHeightFont> m_fonts;
};

// A tag drawn as one line of text. Its base font height is the height at the front; farther
// back the text is drawn smaller and fainter, down to a 6-pixel minimum and 40 percent opacity.
//
// Font heights are cell heights (ascent plus descent) in pixels: see pixelSizeForCellHeight in
// the source for how a height becomes a Qt font.
class TTagCloudElement_text : public TTagCloudElement
{
public:
    // Raises for a display width below 200 and for a font name that is blank. A blank text
    // is shown as "(none)". The text is fitted into the bitmap at once (clipText).
    TTagCloudElement_text(std::int32_t width, std::string_view text, std::string_view face, TColor color);

    // Always raises: a bare canvas gives no projection area.
    void Draw(QImage& canvas) override;
    void Draw(QImage& canvas, const TProjectionArea& area, bool doUpdate, long double angleY,
              long double angleX) override;
    // Boxes the element inside the canvas's own extent, taken as the projection area.
    void DrawHighlightBox(QImage& canvas) override;
    void DrawHighlightBox(QImage& canvas, const TProjectionArea& area) override;
    // The outline DrawHighlightBox would draw on a canvas of that size, without drawing it.
    QRect getHighlightBox(const QSize& canvas, const TProjectionArea& area) const;
    // "(x, y, z) - X Y Z" with three decimals each.
    std::string getLogLine() const override;

    // Measured in the bitmap's current font: the one the constructor fitted, or the one the
    // last draw chose for its depth.
    std::int32_t getTextOutWidth() const;
    std::int32_t getTextOutHeight() const;
    // The current width scaled by the size ratio of depth z.
    std::int32_t getTextOutWidthAtZ(long double z) const;

    // The picture the last draw blended from, its text at the top left: the text it keeps for
    // that height in that colour, or else (and always with fullRedraw) the text bitmap.
    const QImage& getBlendedText() const { return *blendSource; }
    // The font the last draw (or the constructor's fitting) used.
    const QFont& getCanvasFont() const { return canvasLoaded->font; }
    std::int32_t getFontHeightInPixels() const { return fontHeightInPixels; }
    void setFontHeightInPixels(std::int32_t h);

    const std::string& getTagText() const { return tagText; }
    const std::string& getDisplayText() const { return displayText; }
    const std::string& getFontName() const { return fontName; }
    std::int32_t getDisplayWidth() const { return displayWidth; }
    TColor getFontColor() const { return fontColor; }
    // The viewer paints the front element red for one draw and then gives its colour back.
    void setFontColor(TColor color) { fontColor = color; }

    // Where on the canvas the last draw blended (before clipping to the canvas, in the canvas's
    // pixels), and the outline of the last highlight box (empty before the first): all the
    // pixels they changed.
    const QRect& getLastBlendRect() const { return lastBlendRect; }
    const QRect& getLastHighlightRect() const { return lastHighlightRect; }
    // A draw renders only the part of the bitmap it blends, or blends the text it keeps for its
    // height; with fullRedraw it clears and writes the whole bitmap and blends that. The canvas
    // comes out the same either way.
    void setFullRedraw(bool value) { fullRedraw = value; }

    // The canvases drawn on from now are the workspace scaled by `scale`: places, sizes and the
    // blended rectangle are worked out in workspace pixels as ever, and the text is drawn at
    // its scaled size, stretched as the scale stretches it.
    void setCanvasScale(const TCanvasScale& scale);
    const TCanvasScale& getCanvasScale() const { return canvasScale; }
    // Blends the last draw again, unchanged, onto a canvas of another scale (none before the
    // first draw).
    void redrawLast(QImage& canvas);
    // A painter already open on the canvas, which draws blend with rather than opening their
    // own (a frame of fifty elements would open fifty); none to open one each time.
    void setCanvasPainter(QPainter* painter) { canvasPainter = painter; }

private:
    void clipText();
    void DoDraw(QImage& canvas, const CVX_Vec3D& point, bool doUpdate, long double angleY, long double angleX);
    void renderText();
    void blend(QImage& canvas, const CVX_Vec3D& point, long double closeness);
    // The pixels of the bitmap a draw renders: the text's area, or all with fullRedraw.
    QRect renderedArea() const;
    // The pixels of the bitmap the text is drawn into: the drawn area at the canvas's scale.
    QRect textArea() const;
    void doDrawHighlightBox(QImage& canvas, const TProjectionArea& area);

    // The bitmap canvas's font: face and cell height; the Qt font follows both.
    void setCanvasFont(const QString& face, std::int32_t cellHeight);
    void setCanvasCellHeight(std::int32_t cellHeight);
    std::int32_t textWidth(const QString& text) const;

    std::string tagText;
    std::string displayText;
    std::string fontName;
    TColor fontColor = clBlack;
    std::int32_t fontHeightInPixels = 1;
    std::int32_t displayWidth = 0;
    bool fullRedraw = false;
    TCanvasScale canvasScale;
    // The bitmap's size in workspace pixels: what the text is fitted to and what a draw may use,
    // whatever larger size a canvas scale above one needs.
    QSize fittingSize;
    // What the last draw blended: where, how opaque and at which cell height.
    std::optional<std::pair<CVX_Vec3D, long double>> lastDraw;
    std::int32_t lastDrawCellHeight = 0;
    QRect lastBlendRect;
    QPainter* canvasPainter = nullptr;
    QRect lastHighlightRect;

    QString qDisplayText;
    QString canvasFace;
    std::int32_t canvasCellHeight = 0;
    TCellHeightFonts* canvasFonts = nullptr; // of canvasFace
    const TCellHeightFont* canvasLoaded = nullptr; // at canvasCellHeight
    // Changes with the face and with the display text: what was measured or drawn of the text
    // before is of no use after.
    std::uint32_t textVersion = 0;
    // What the text bitmap holds: a draw that would render the same again leaves it as it is
    // (a turning element keeps its height for several frames).
    struct TRenderedText
    {
        std::uint32_t textVersion = 0;
        std::int32_t cellHeight = 0;
        TColor colour = clBlack;
        QRect area;
        TCanvasScale scale;
        bool operator==(const TRenderedText&) const = default;
    };
    std::optional<TRenderedText> renderedText;
    // The display text measured and laid out at each cell height met, for one face and display
    // text: a turning element goes through the same few heights again and again, and shaping
    // its text anew at each would cost more than drawing it.
    struct TTextAtHeight
    {
        std::optional<std::int32_t> width;
        std::optional<QStaticText> layout;
        // How much of each pixel the text's glyphs cover, at the canvas scale: a colour and a
        // white background make the rendered text of it without drawing a glyph again.
        QImage coverage;
        // The text rendered of the coverage in `colouredWith` on white: the pixels the text
        // bitmap's text area would get, which a draw in that colour blends as they are.
        QImage coloured;
        TColor colouredWith = clBlack;
    };
    const QImage* colouredAtCurrentHeight();
    const QImage& coverageAtCurrentHeight(const QSize& area);
    void drawCoverage(QImage& coverage, const QSize& area, TTextAtHeight& atHeight) const;
    void forgetCoverage();
    TTextAtHeight& textAtCurrentHeight() const;
    mutable std::unordered_map<std::int32_t, TTextAtHeight> textAtHeights;
    mutable std::uint32_t textAtHeightsVersion = 0;
    // The entry of canvasCellHeight, once looked up: a draw asks for it several times.
    mutable TTextAtHeight* currentTextAtHeight = nullptr;
    // The bytes of coverage kept, and where a height past the budget has its coverage drawn.
    mutable std::size_t coverageBytes = 0;
    QImage scratchCoverage;
    // The bytes of coloured text kept; a height past the budget renders the text bitmap.
    mutable std::size_t colouredBytes = 0;
    // What the last draw blended from: the text kept for its height, or the text bitmap.
    mutable const QImage* blendSource = &textBitmap;
};

} // namespace brindle
