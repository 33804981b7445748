// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "common/DateTime.h"
#include "common/Types.h"
#include "common/gui/Frame.h"
#include "tagcloud/CvxMath.h"
#include "tagcloud/TagView.h"
#include "tagcloud/gui/CloudCompositor.h"
#include "tagcloud/gui/TagCloudElement.h"

class QFrame;
class QGroupBox;
class QLabel;
class QStatusBar;
class QTimer;

namespace brindle {

class TImageDisplay;
class TzLed;

// The panel on the main window's "Cloud" tab: a sphere of tags turned by the pointer (or the
// arrow keys) and drawn every 50 ms with the tag nearest the viewer in red, boxed and named in
// the status bar.
//
// A frame is composed by a TCloudCompositor (the sphere laid out on a 1600 x 1600 workspace and
// drawn straight at the display's size) and handed to the screen through a posted refresh
// message. A resized display shows the last frame at its new size at once.
class TframeTagCloudViewer : public TFrame
{
    Q_OBJECT

public:
    // The clock frames are timed by, as a day count; the local time by default.
    using TClock = std::function<TDateTime()>;

    explicit TframeTagCloudViewer(QWidget* parent = nullptr);
    ~TframeTagCloudViewer() override;

    // Set by the main window after a successful load; nothing animates before.
    void setIsTagCloudLoaded(bool loaded) { isTagCloudLoaded = loaded; }
    bool getIsTagCloudLoaded() const { return isTagCloudLoaded; }

    // Replaces the cloud: the elements, their places on the sphere and their shared font
    // height. Raises for an empty array, fewer than 2 views and a width or height of -1 alone;
    // those leave the viewer as it was. A later failure (a display width below 200, a blank
    // font name) leaves it empty.
    void loadTagCloudViewer(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height);
    // The tags in black Arial. Kept as one of the viewer's designed operations; Brindle itself
    // loads tag views, and only tests call this one.
    void loadTagCloudViewer(const TDynamicStringArray& tags, std::int32_t width, std::int32_t height);
    // Shows what a search found, however many tag views that is; the caller then sets
    // setIsTagCloudLoaded(true) as after a load.
    // - Two or more: exactly loadTagCloudViewer.
    // - One: that tag alone at the front of the sphere, drawn as the front tag (red, boxed,
    //   named in the status bar) and returned by getTagThatIsClosest.
    // - None: an empty sphere: no elements, a white picture, an empty status bar, and
    //   getTagThatIsClosest returns none.
    // The width and height are checked as loadTagCloudViewer checks them, and its failures
    // leave the viewer as a load's do. Like a load it starts the timer, unfreezes the sphere and
    // sets the motion light blinking.
    void showTagViews(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height);

    // Replaces the tags of a cloud that is shown and turning, for a new ranking while the user
    // types: any number of views as showTagViews takes them, the first (the best) at the point
    // nearest the viewer, so that it comes to the front. Unlike a load it keeps the turning (the
    // velocities, the freeze, the time of the last frame) and the picture on the display until the
    // new tags' first frame, composed at once, replaces it: no blank frame between. For two views
    // or more, points (one per view, the first nearest the viewer) may come worked out already;
    // otherwise the viewer spreads them.
    void reloadTagViews(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height,
                        const TDynamicCVXVec3DRealArray& points = {});

    // The text element nearest the viewer, or none while the sphere is empty.
    TTagCloudElement_text* getTagThatIsClosest();

    void stopSphere();
    void turnOnMotionIndicator();
    void turnOffMotionIndicator();
    void setIsFakeCursorShowing(bool b);
    // Gives the motion light and its label their hint; the main window calls it when it
    // switches its hints on. Before that they have none.
    void attachHints();
    // Whether the pointer is over the control, its right and bottom edges excluded, by the
    // pointer's place on the screen.
    static bool IsMouseOverControl(const QWidget* control);
    // Whether the pointer is over the display: by its place on the screen where the platform
    // knows it, else (on Wayland) by the display's own pointer events.
    bool isPointerOverDisplay() const;
    void resizeSphere();
    // Designed for the frame's owner to call before it frees the frame; the viewer holds nothing
    // that needs it, and Brindle does not call it.
    void cleanUp() { }

    // Velocities in revolutions per minute. The one-way setters raise for a negative speed.
    void setAngularVelocityLeftToRight(long double v);
    void setAngularVelocityRightToLeft(long double v);
    void setAngularVelocityBidirectionalX(long double v);
    void setAngularVelocityDownToUp(long double v);
    void setAngularVelocityUpToDown(long double v);
    void setAngularVelocityBidirectionalY(long double v);

    // The display's mouse and keys.
    void imgDisplayMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void imgDisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void imgDisplayMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void imgDisplayKeyDown(int key, Qt::KeyboardModifiers shift);

    // One tick of the animation timer, one frame, and the refresh message's handler.
    void timUpdateTagCloudViewerTimer();
    void updateTagCloud();
    void WMRefresh();

    // For tests and benchmarks: the clock; a fixed seed for the sphere points (else from the
    // clock); the full steps of every frame, for comparing pictures.
    void setClock(TClock clock) { m_clock = std::move(clock); }
    void setPointSeed(std::optional<std::uint32_t> seed) { m_pointSeed = seed; }
    void setFullRedraw(bool value);

    // Read-only views of the state, for the main window and tests.
    long double getAngularVelocityX() const { return angularVelocityX; }
    long double getAngularVelocityY() const { return angularVelocityY; }
    bool getIsFrozen() const { return isFrozen; }
    bool getIsUpdating() const { return isUpdating; }
    TDateTime getLastUpdateTime() const { return lastUpdateTime; }
    std::int32_t getSphereWidth() const { return sphereWidth; }
    const TDynamicTagCloudElementArray& getTagCloudElements() const { return tagCloudElements; }
    const std::vector<TTagCloudElement*>& getSortList() const { return sortList; }
    // The last frame, composed at the display's size.
    const QImage& getPreRenderBitmap() const { return m_compositor.picture(); }
    // The picture's pixels that a workspace rectangle covers.
    QRect toPicture(const QRect& workspaceRect) const { return m_compositor.toPicture(workspaceRect); }
    // The front tag's box in the last frame, in workspace pixels; empty when it was not boxed.
    const QRect& getHighlightBox() const { return m_compositor.highlightBox(); }
    std::uint64_t getComposedFrames() const { return m_compositor.composedFrames(); }
    // The picture's pixels drawn since the last clear: all the next frame clears.
    QRegion getDrawnRegion() const { return m_compositor.drawnRegion(); }
    TTagCloudElement_text& getWidestTag();
    std::int32_t calcSphereWidth(std::int32_t w);
    std::int32_t indexOfFrontMostVector(long double& angle) const;
    static std::int32_t compareByZOrder(const TTagCloudElement* a, const TTagCloudElement* b);

    // The controls, by their names.
    QGroupBox* grpTagCloudViewer = nullptr;
    QFrame* pnlVideoHelp = nullptr;
    QWidget* pntDisplay = nullptr;
    TImageDisplay* imgDisplay = nullptr;
    QLabel* imgCursorFake = nullptr;
    QWidget* pnlBottom = nullptr;
    QWidget* pnlMotion = nullptr;
    TzLed* ledMotion = nullptr;
    QLabel* lblMotion = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* timUpdateTagCloudViewer = nullptr;

signals:
    // Enter on the display: show the notes of the selected tag.
    void showNotesRequested();

protected:
    // Start-up message of the frame; nothing to do until the first search.
    void WMInitialize(const TWindowMessageEvent&) override { }
    bool windowMessageEvent(TWindowMessageEvent& message) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void doLoadTagCloudViewer(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height);
    void checkLoadSize(std::int32_t width, std::int32_t height) const;
    TDynamicCVXVec3DRealArray spherePoints(std::size_t count) const;
    void placeElements(const TDynamicTagViewArray& tagViews, std::int32_t width,
                       const TDynamicCVXVec3DRealArray& points);
    void startAnimation();
    void releaseElements();
    void resizePicture();
    void followDisplaySize();
    void composeFrame(long double dX, long double dY);
    bool isShownOnScreen() const;
    void setTickInterval(int milliseconds);
    void wakeTicks(bool wasStill);
    void wakeForVelocity(long double v);
    bool pictureShowsCurrentPlaces() const;
    void recordPicturedPlaces();
    void renderSphere();
    void postRefreshMessage();
    QRect repaintSphere();
    void displayStatusMessage(const std::string& text);
    void showSelectedTag(const TTagCloudElement_text& element);
    void toggleFreeze();
    void steerByKeyboard();
    TProjectionArea projectionArea() const;

    bool isTagCloudLoaded = false;
    TDynamicTagCloudElementArray tagCloudElements;
    std::vector<TTagCloudElement*> sortList;
    // Composes the frames at the display's size.
    TCloudCompositor m_compositor;
    std::int32_t sphereWidth = 0;
    // Where the elements stood in the last composed picture (cleared when anything else it
    // shows changes): a tick that finds them there has nothing new to show.
    std::vector<CVX_Vec3D> m_picturedPlaces;
    long double angularVelocityX = 0.0L;
    long double angularVelocityY = 0.0L;
    TDateTime lastUpdateTime = 0.0;
    bool isUpdating = false;
    bool isFrozen = false;
    long double highlightMaxAngle = 45.0L;

    TClock m_clock;
    std::optional<std::uint32_t> m_pointSeed;
    // The message of the last frame that failed; a frame failing the same way again is not
    // reported again (a clock that went back fails every tick until it catches up).
    std::string m_lastFrameFailure;
    // The arrow keys steer like a pointer offset, in steps out from the center.
    bool m_keyboardSteering = false;
    std::int32_t m_keyStepX = 0;
    std::int32_t m_keyStepY = 0;
};

} // namespace brindle
