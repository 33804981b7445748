// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/gui/frameTagCloudViewer_unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"
#include "common/gui/FocusRect.h"
#include "common/gui/QtBridge.h"
#include "common/gui/WindowMessages.h"
#include "controls/zLed.h"
#include "tagcloud/SpherePoints.h"
#include "tagcloud/ViewerMath.h"
#include "tagcloud/gui/ImageDisplay.h"

namespace brindle {

namespace {

Q_LOGGING_CATEGORY(lcTagCloud, "brindle.tagcloud", QtWarningMsg)

constexpr int kWorkspaceSize = TCloudCompositor::kWorkspaceSize;
constexpr int kFrameInterval = 50;
// The tick of a cloud that nobody sees or that stands still: a frame would change nothing (or
// show nothing), so it wakes the program once a second instead of twenty times. The elapsed-time
// rule turns a hidden sphere by the whole second; steering, thawing and showing it bring the
// frame tick back at once.
constexpr int kIdleInterval = 1000;
constexpr int kBottomPanelHeight = 25;
constexpr int kMotionPanelWidth = 89;
constexpr QPoint kFakeCursorPlace{104, 96};
// Where a tag shown alone stands: straight in front of the viewer.
constexpr CVX_Vec3D kFrontOfTheSphere{0.0L, 0.0L, -1.0L};
constexpr char kMotionHint[]
    = "If this light is not blinking, then the ball is frozen until you click the mouse on it.";

// A small arrow, the fake cursor's picture.
QPixmap fakeCursorPixmap()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon(
        {QPoint(0, 0), QPoint(0, 13), QPoint(4, 10), QPoint(7, 15), QPoint(9, 14), QPoint(6, 9), QPoint(11, 9)}));
    return pixmap;
}

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;
    ~TFlagGuard() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

// ---- Creation ----

TframeTagCloudViewer::TframeTagCloudViewer(QWidget* parent)
    : TFrame(parent)
    , m_clock(nowDateTime)
{
    buildLayout();
    timUpdateTagCloudViewer = new QTimer(this);
    timUpdateTagCloudViewer->setObjectName(QStringLiteral("timUpdateTagCloudViewer"));
    timUpdateTagCloudViewer->setInterval(kFrameInterval);
    connect(timUpdateTagCloudViewer, &QTimer::timeout, this, &TframeTagCloudViewer::timUpdateTagCloudViewerTimer);
}

TframeTagCloudViewer::~TframeTagCloudViewer()
{
    timUpdateTagCloudViewer->stop();
}

void TframeTagCloudViewer::buildLayout()
{
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    grpTagCloudViewer = named(new QGroupBox(QStringLiteral("Tag Cloud Viewer"), this), "grpTagCloudViewer");
    frameLayout->addWidget(grpTagCloudViewer);

    auto* groupLayout = new QVBoxLayout(grpTagCloudViewer);
    pnlVideoHelp = named(new QFrame(grpTagCloudViewer), "pnlVideoHelp");
    pnlVideoHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlVideoHelp->setLineWidth(3);
    pnlVideoHelp->setAutoFillBackground(true);
    QPalette white = pnlVideoHelp->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlVideoHelp->setPalette(white);
    groupLayout->addWidget(pnlVideoHelp);

    auto* panelLayout = new QVBoxLayout(pnlVideoHelp);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->setSpacing(0);
    // Never shown, so never painted: the display is the image below.
    pntDisplay = named(new QWidget(pnlVideoHelp), "pntDisplay");
    pntDisplay->hide();
    imgDisplay = named(new TImageDisplay(pnlVideoHelp), "imgDisplay");
    imgDisplay->setAccessibleName(QStringLiteral("Tag cloud"));
    panelLayout->addWidget(imgDisplay, 1);

    pnlBottom = named(new QWidget(pnlVideoHelp), "pnlBottom");
    pnlBottom->setFixedHeight(kBottomPanelHeight);
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    pnlMotion = named(new QWidget(pnlBottom), "pnlMotion");
    pnlMotion->setFixedWidth(kMotionPanelWidth);
    lblMotion = named(new QLabel(QStringLiteral("MOTION"), pnlMotion), "lblMotion");
    lblMotion->move(8, 4);
    // Named, so that the green reaches the label's text and not the tool tip it shows.
    lblMotion->setStyleSheet(QStringLiteral("QLabel#lblMotion { color: green; }"));
    ledMotion = named(new TzLed(pnlMotion), "ledMotion");
    ledMotion->WriteLedColor(lctGreen);
    ledMotion->setGeometry(64, 4, 17, 17);
    bottomLayout->addWidget(pnlMotion);
    StatusBar1 = named(new QStatusBar(pnlBottom), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    bottomLayout->addWidget(StatusBar1, 1);
    panelLayout->addWidget(pnlBottom);

    // Over the display, outside the layout.
    imgCursorFake = named(new QLabel(pnlVideoHelp), "imgCursorFake");
    imgCursorFake->setPixmap(fakeCursorPixmap());
    imgCursorFake->adjustSize();
    imgCursorFake->move(kFakeCursorPlace);
    imgCursorFake->raise();

    connect(imgDisplay, &TImageDisplay::mouseMoved, this, &TframeTagCloudViewer::imgDisplayMouseMove);
    connect(imgDisplay, &TImageDisplay::mousePressed, this, &TframeTagCloudViewer::imgDisplayMouseDown);
    connect(imgDisplay, &TImageDisplay::mouseReleased, this, &TframeTagCloudViewer::imgDisplayMouseUp);
    connect(imgDisplay, &TImageDisplay::keyPressed, this, &TframeTagCloudViewer::imgDisplayKeyDown);
    connect(imgDisplay, &TImageDisplay::resized, this, &TframeTagCloudViewer::followDisplaySize);
}

void TframeTagCloudViewer::attachHints()
{
    ledMotion->setToolTip(QString::fromLatin1(kMotionHint));
    lblMotion->setToolTip(QString::fromLatin1(kMotionHint));
}

// ---- Loading and sizing ----

void TframeTagCloudViewer::loadTagCloudViewer(const TDynamicTagViewArray& tagViews, std::int32_t width,
                                              std::int32_t height)
{
    if (tagViews.empty())
        throw EBrindleError("TframeTagCloudViewer.loadTagCloudViewer", "The tags array is empty.");
    doLoadTagCloudViewer(tagViews, width, height);
}

void TframeTagCloudViewer::loadTagCloudViewer(const TDynamicStringArray& tags, std::int32_t width, std::int32_t height)
{
    if (tags.empty())
        throw EBrindleError("TframeTagCloudViewer.loadTagCloudViewer", "The tag array is empty");
    TDynamicTagViewArray views;
    stringArrayToTagViewArray(tags, clBlack, "Arial", views);
    loadTagCloudViewer(views, width, height);
}

void TframeTagCloudViewer::showTagViews(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height)
{
    if (tagViews.size() >= 2) {
        loadTagCloudViewer(tagViews, width, height);
        return;
    }
    checkLoadSize(width, height);
    releaseElements();
    if (tagViews.empty()) {
        resizeSphere();
        displayStatusMessage("");
        imgDisplay->setAccessibleDescription(QString());
        imgDisplay->update();
        startAnimation();
        return;
    }
    placeElements(tagViews, width, {kFrontOfTheSphere});
    // A load sizes the sphere only for two or more tags; one alone needs the room as much.
    sphereWidth = calcSphereWidth(kWorkspaceSize);
}

void TframeTagCloudViewer::reloadTagViews(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height,
                                          const TDynamicCVXVec3DRealArray& spread)
{
    checkLoadSize(width, height);
    TDynamicCVXVec3DRealArray points;
    if (tagViews.size() >= 2 && spread.size() == tagViews.size()) {
        points = spread;
    } else if (tagViews.size() >= 2) {
        points = spherePoints(tagViews.size());
        const auto front = std::min_element(points.begin(), points.end(),
                                            [](const CVX_Vec3D& a, const CVX_Vec3D& b) { return a.Z < b.Z; });
        std::iter_swap(points.begin(), front);
    } else if (tagViews.size() == 1) {
        points = {kFrontOfTheSphere};
    }
    // The old elements go, but not the display's picture, which shows them until the new frame.
    m_picturedPlaces.clear();
    sortList.clear();
    tagCloudElements.clear();
    m_compositor.forgetFrame();
    imgDisplay->setPlaceholderText(QString());
    if (!tagViews.empty()) {
        tagCloudElements = makeCloudElements(tagViews, width, points, m_compositor.fullRedraw());
        for (const auto& element : tagCloudElements)
            sortList.push_back(element.get());
        sphereWidth = calcSphereWidth(kWorkspaceSize);
    } else {
        // Nothing to show is a white picture, as an empty sphere's.
        resizePicture();
        imgDisplay->update();
        displayStatusMessage("");
        imgDisplay->setAccessibleDescription(QString());
    }
    isTagCloudLoaded = true;
    if (!timUpdateTagCloudViewer->isActive()) {
        timUpdateTagCloudViewer->setInterval(kFrameInterval);
        timUpdateTagCloudViewer->start();
    }
    if (isUpdating)
        return;
    const TFlagGuard updating(isUpdating);
    composeFrame(0.0L, 0.0L);
}

void TframeTagCloudViewer::doLoadTagCloudViewer(const TDynamicTagViewArray& tagViews, std::int32_t width,
                                                std::int32_t height)
{
    if (tagViews.size() < 2)
        throw EBrindleError("TframeTagCloudViewer.doLoadTagCloudViewer",
                            "There are less than 2 tags in the tag views array.");
    checkLoadSize(width, height);
    // From here a failure leaves the viewer empty, never half loaded.
    releaseElements();
    placeElements(tagViews, width, spherePoints(tagViews.size()));
}

void TframeTagCloudViewer::checkLoadSize(std::int32_t width, std::int32_t height) const
{
    if (width == -1 && height != -1)
        throw EBrindleError("TframeTagCloudViewer.doLoadTagCloudViewer",
                            "There tag cloud viewer width is -1 but the "
                            "height is not.  This combination of values is not supported.");
    if (width != -1 && height == -1)
        throw EBrindleError("TframeTagCloudViewer.doLoadTagCloudViewer",
                            "There tag cloud viewer height is -1 but the "
                            "width is not.  This combination of values is not supported.");
}

TDynamicCVXVec3DRealArray TframeTagCloudViewer::spherePoints(std::size_t count) const
{
    TDynamicCVXVec3DRealArray points;
    const TCalcEntropicSphere3DPoints generator(checkedInt32(count));
    if (m_pointSeed) {
        std::mt19937 seeded(*m_pointSeed);
        generator.getAryPoints3D_Raw(points, seeded);
    } else {
        generator.getAryPoints3D_Raw(points);
    }
    return points;
}

void TframeTagCloudViewer::placeElements(const TDynamicTagViewArray& tagViews, std::int32_t width,
                                         const TDynamicCVXVec3DRealArray& points)
{
    tagCloudElements = makeCloudElements(tagViews, width, points, m_compositor.fullRedraw());
    for (const auto& element : tagCloudElements)
        sortList.push_back(element.get());
    resizeSphere();
    startAnimation();
}

void TframeTagCloudViewer::startAnimation()
{
    timUpdateTagCloudViewer->setInterval(kFrameInterval);
    timUpdateTagCloudViewer->start();
    isFrozen = false;
    turnOnMotionIndicator();
}

void TframeTagCloudViewer::releaseElements()
{
    m_picturedPlaces.clear();
    // Whatever the display said while it had nothing to show gives way to what is loaded.
    imgDisplay->setPlaceholderText(QString());
    sortList.clear();
    tagCloudElements.clear();
    m_compositor.forgetFrame();
}

TTagCloudElement_text& TframeTagCloudViewer::getWidestTag()
{
    if (tagCloudElements.empty())
        throw EBrindleError("getWidestTag", "The Tag Cloud elements array is empty.");
    TTagCloudElement_text* widest = nullptr;
    std::int32_t widestWidth = 0;
    for (const auto& element : tagCloudElements) {
        auto* text = dynamic_cast<TTagCloudElement_text*>(element.get());
        if (text && (!widest || text->getTextOutWidth() > widestWidth)) {
            widest = text;
            widestWidth = text->getTextOutWidth();
        }
    }
    if (!widest)
        throw EBrindleError("TframeTagCloudViewer.doLoadTagCloudViewer",
                            "The tag with the widest printed width is unassigned.");
    return *widest;
}

std::int32_t TframeTagCloudViewer::calcSphereWidth(std::int32_t w)
{
    return checkedSub(w, getWidestTag().getTextOutWidthAtZ(0.0L));
}

void TframeTagCloudViewer::resizeSphere()
{
    m_picturedPlaces.clear();
    resizePicture();
    if (tagCloudElements.size() >= 2)
        sphereWidth = calcSphereWidth(kWorkspaceSize);
}

void TframeTagCloudViewer::resizePicture()
{
    imgDisplay->picture() = QImage(imgDisplay->pixelSize(), TCloudCompositor::kPictureFormat);
    imgDisplay->picture().fill(Qt::white);
}

// The sphere itself lives in the workspace, which does not change with the display: a new
// picture of the display's size shows the last frame composed anew, with the sphere as it stood,
// also while frozen. A frame being composed shows itself when it ends.
void TframeTagCloudViewer::followDisplaySize()
{
    if (imgDisplay->picture().size() == imgDisplay->pixelSize())
        return;
    resizePicture();
    if (m_compositor.hasFrame() && !isUpdating) {
        m_compositor.recompose(imgDisplay->pixelSize());
        repaintSphere();
    }
    imgDisplay->update();
}

// ---- Small state operations ----

void TframeTagCloudViewer::stopSphere()
{
    angularVelocityX = 0.0L;
    angularVelocityY = 0.0L;
    m_keyStepX = 0;
    m_keyStepY = 0;
}

void TframeTagCloudViewer::turnOnMotionIndicator()
{
    ledMotion->writeLedOn(true);
    ledMotion->SetBlink(true);
}

void TframeTagCloudViewer::turnOffMotionIndicator()
{
    ledMotion->SetBlink(false);
    ledMotion->writeLedOn(false);
}

void TframeTagCloudViewer::setIsFakeCursorShowing(bool b)
{
    imgCursorFake->setVisible(b);
}

bool TframeTagCloudViewer::IsMouseOverControl(const QWidget* control)
{
    const QRect screenRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return screenRect.contains(QCursor::pos());
}

bool TframeTagCloudViewer::isPointerOverDisplay() const
{
    // A Wayland client is told neither where its windows are nor where the pointer is outside
    // them, so QCursor::pos() there is not the pointer's place on the screen.
    static const bool placeOnScreenKnown = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return placeOnScreenKnown ? IsMouseOverControl(imgDisplay) : imgDisplay->isPointerInside();
}

void TframeTagCloudViewer::setFullRedraw(bool value)
{
    m_compositor.setFullRedraw(value);
    m_picturedPlaces.clear();
    for (auto* element : sortList)
        static_cast<TTagCloudElement_text*>(element)->setFullRedraw(value);
}

// ---- Velocities ----

void TframeTagCloudViewer::wakeForVelocity(long double v)
{
    if (v != 0.0L)
        wakeTicks(angularVelocityX == 0.0L && angularVelocityY == 0.0L);
}

void TframeTagCloudViewer::setAngularVelocityLeftToRight(long double v)
{
    if (v < 0.0L)
        throw EBrindleError("TframeTagCloudViewer.setAngularVelocityLeftToRight", "The angular velocity is negative.");
    wakeForVelocity(v);
    angularVelocityX = -v;
}

void TframeTagCloudViewer::setAngularVelocityRightToLeft(long double v)
{
    if (v < 0.0L)
        throw EBrindleError("TframeTagCloudViewer.setAngularVelocityRightToLeft", "The angular velocity is negative.");
    wakeForVelocity(v);
    angularVelocityX = v;
}

void TframeTagCloudViewer::setAngularVelocityBidirectionalX(long double v)
{
    if (v >= 0.0L)
        setAngularVelocityLeftToRight(v);
    else
        setAngularVelocityRightToLeft(std::fabs(v));
}

void TframeTagCloudViewer::setAngularVelocityDownToUp(long double v)
{
    if (v < 0.0L)
        throw EBrindleError("TframeTagCloudViewer.setAngularVelocityDownToUp", "The angular velocity is negative.");
    wakeForVelocity(v);
    angularVelocityY = v;
}

void TframeTagCloudViewer::setAngularVelocityUpToDown(long double v)
{
    if (v < 0.0L)
        throw EBrindleError("TframeTagCloudViewer.setAngularVelocityUpToDown", "The angular velocity is negative.");
    wakeForVelocity(v);
    angularVelocityY = -v;
}

void TframeTagCloudViewer::setAngularVelocityBidirectionalY(long double v)
{
    if (v >= 0.0L)
        setAngularVelocityDownToUp(v);
    else
        setAngularVelocityUpToDown(std::fabs(v));
}

// ---- Mouse and keys ----

void TframeTagCloudViewer::imgDisplayMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    if (isFrozen)
        return;
    const int halfW = imgDisplay->width() / 2;
    const int halfH = imgDisplay->height() / 2;
    if (!imgCursorFake->isHidden()) {
        stopSphere();
        return;
    }
    if (!isPointerOverDisplay())
        return;
    // The mouse takes over from the keys, from the center.
    m_keyboardSteering = false;
    m_keyStepX = 0;
    m_keyStepY = 0;
    // A display under 2 pixels has no center to steer from.
    if (halfW == 0 || halfH == 0)
        return;
    setAngularVelocityBidirectionalX(steeringSpeed(steeringPercent(halfW - X, halfW)));
    setAngularVelocityBidirectionalY(steeringSpeed(steeringPercent(halfH - Y, halfH)));
}

void TframeTagCloudViewer::imgDisplayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::LeftButton)
        toggleFreeze();
}

void TframeTagCloudViewer::imgDisplayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { }

void TframeTagCloudViewer::toggleFreeze()
{
    if (isFrozen) {
        isFrozen = false;
        // The first frame after a thaw still pays every millisecond since the last one.
        wakeTicks(false);
        turnOnMotionIndicator();
    } else {
        isFrozen = true;
        stopSphere();
        turnOffMotionIndicator();
    }
}

// The arrows move an imagined pointer one step at a time (Left puts it left of the center, so
// the front turns right, as the mouse would); Home brings it back to the center.
void TframeTagCloudViewer::imgDisplayKeyDown(int key, Qt::KeyboardModifiers)
{
    const auto step
        = [](std::int32_t& value, std::int32_t by) { value = std::clamp(value + by, -kKeyboardSteps, kKeyboardSteps); };
    switch (key) {
    case Qt::Key_Space:
        toggleFreeze();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit showNotesRequested();
        return;
    case Qt::Key_Left:
        step(m_keyStepX, 1);
        break;
    case Qt::Key_Right:
        step(m_keyStepX, -1);
        break;
    case Qt::Key_Up:
        step(m_keyStepY, 1);
        break;
    case Qt::Key_Down:
        step(m_keyStepY, -1);
        break;
    case Qt::Key_Home:
        m_keyStepX = 0;
        m_keyStepY = 0;
        break;
    default:
        return;
    }
    steerByKeyboard();
}

void TframeTagCloudViewer::steerByKeyboard()
{
    if (isFrozen || !imgCursorFake->isHidden()) {
        stopSphere();
        return;
    }
    m_keyboardSteering = true;
    setAngularVelocityBidirectionalX(steeringSpeed(keyboardStepPercent(m_keyStepX)));
    setAngularVelocityBidirectionalY(steeringSpeed(keyboardStepPercent(m_keyStepY)));
}

// ---- Animation ----

void TframeTagCloudViewer::timUpdateTagCloudViewerTimer()
{
    if (imgCursorFake->isHidden() && !m_keyboardSteering && !isPointerOverDisplay())
        stopSphere();
    const bool idle = isFrozen || !isShownOnScreen() || (angularVelocityX == 0.0L && angularVelocityY == 0.0L);
    setTickInterval(idle ? kIdleInterval : kFrameInterval);
    if (isFrozen)
        return;
    try {
        updateTagCloud();
        m_lastFrameFailure.clear();
    } catch (const EBrindleError& error) {
        // Shown once: the same failure on the following ticks only goes to the debug channel,
        // until a frame succeeds.
        if (m_lastFrameFailure == error.what()) {
            qCDebug(lcTagCloud) << error.what();
            return;
        }
        m_lastFrameFailure = error.what();
        throw;
    }
}

void TframeTagCloudViewer::updateTagCloud()
{
    if (!isTagCloudLoaded || isUpdating)
        return;
    const TFlagGuard updating(isUpdating);
    if (lastUpdateTime == 0.0) {
        lastUpdateTime = m_clock();
        return;
    }
    const std::int32_t ms = diffMilliseconds(lastUpdateTime, m_clock());
    const long double dX = calcDeltaTheta(ms, angularVelocityX);
    const long double dY = calcDeltaTheta(ms, angularVelocityY);
    composeFrame(dX, dY);
    lastUpdateTime = m_clock();
}

TProjectionArea TframeTagCloudViewer::projectionArea() const
{
    return m_compositor.projectionArea(sphereWidth);
}

// Every tick turns the sphere and names the front tag, shown or not, so that a hidden sphere
// comes back where it would be. Only a picture that someone can see (on a display of at least a
// pixel) and that would differ from the last one is composed: a hidden or resting cloud costs
// next to nothing.
void TframeTagCloudViewer::composeFrame(long double dX, long double dY)
{
    if (tagCloudElements.empty()) {
        m_compositor.beginFrame(imgDisplay->pixelSize());
        m_compositor.endFrame(QRect());
        return;
    }
    if (tagCloudElements.size() != sortList.size())
        throw EBrindleError("TframeTagCloudViewer.updateTagCloud",
                            "The number of elements in the tag cloud array "
                            "does not match the number of elements in the sort array.");
    for (const auto& element : tagCloudElements)
        element->updateVectorPosition(dX, dY);
    std::sort(sortList.begin(), sortList.end(),
              [](const TTagCloudElement* a, const TTagCloudElement* b) { return compareByZOrder(a, b) < 0; });

    const TProjectionArea area = projectionArea();
    const bool draw = isShownOnScreen() && !imgDisplay->pixelSize().isEmpty() && !pictureShowsCurrentPlaces();
    if (draw) {
        m_compositor.beginFrame(imgDisplay->pixelSize());
        m_compositor.drawElements(area, sortList, dX, dY);
    } else {
        // Drawing turns each element once more.
        for (const auto& element : tagCloudElements)
            element->updateVectorPosition(dX, dY);
    }

    long double angle = 0.0L;
    const std::int32_t index = indexOfFrontMostVector(angle);
    if (index < 0)
        throw EBrindleError("TForm1.updateTagCloud", "The index of the closest tag cloud element was negative.");
    auto* front = dynamic_cast<TTagCloudElement_text*>(tagCloudElements[static_cast<std::size_t>(index)].get());
    if (draw) {
        m_compositor.endFrame(front && highlightMaxAngle >= std::fabs(angle)
                                  ? front->getHighlightBox(TCloudCompositor::workspaceSize(), area)
                                  : QRect());
        renderSphere();
        recordPicturedPlaces();
    }
    if (front)
        showSelectedTag(*front);
}

void TframeTagCloudViewer::setTickInterval(int milliseconds)
{
    if (timUpdateTagCloudViewer->interval() == milliseconds)
        return;
    timUpdateTagCloudViewer->setInterval(milliseconds);
    if (timUpdateTagCloudViewer->isActive())
        timUpdateTagCloudViewer->start();
}

// Back to the frame tick. A sphere that stood still owes no turn for the slow ticks' time; a
// hidden one that turned does, and the next frame pays it.
void TframeTagCloudViewer::wakeTicks(bool wasStill)
{
    if (timUpdateTagCloudViewer->interval() == kFrameInterval)
        return;
    if (wasStill && lastUpdateTime != 0.0)
        lastUpdateTime = m_clock();
    setTickInterval(kFrameInterval);
}

void TframeTagCloudViewer::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    if (QWidget* top = window(); top != this)
        top->installEventFilter(this);
    wakeTicks(false);
}

bool TframeTagCloudViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowStateChange && !window()->isMinimized())
        wakeTicks(false);
    return TFrame::eventFilter(watched, event);
}

// Hidden behind another tab, minimised, or (where the window system tells) fully covered.
bool TframeTagCloudViewer::isShownOnScreen() const
{
    if (!imgDisplay->isVisible() || window()->isMinimized())
        return false;
    const QWindow* handle = window()->windowHandle();
    return !handle || handle->isExposed();
}

bool TframeTagCloudViewer::pictureShowsCurrentPlaces() const
{
    if (!m_compositor.hasFrame() || m_picturedPlaces.size() != tagCloudElements.size())
        return false;
    for (std::size_t i = 0; i < tagCloudElements.size(); ++i) {
        if (!(tagCloudElements[i]->getCurrentLoc3D() == m_picturedPlaces[i]))
            return false;
    }
    return true;
}

void TframeTagCloudViewer::recordPicturedPlaces()
{
    m_picturedPlaces.clear();
    for (const auto& element : tagCloudElements)
        m_picturedPlaces.push_back(element->getCurrentLoc3D());
}

std::int32_t TframeTagCloudViewer::compareByZOrder(const TTagCloudElement* a, const TTagCloudElement* b)
{
    const long double za = a->getCurrentLoc3D().Z;
    const long double zb = b->getCurrentLoc3D().Z;
    if (za > zb)
        return -1;
    if (za < zb)
        return 1;
    return 0;
}

std::int32_t TframeTagCloudViewer::indexOfFrontMostVector(long double& angle) const
{
    if (tagCloudElements.empty())
        throw EBrindleError("TframeTagCloudViewer.indexOfFrontMostVector",
                            "The tag cloud element array is unassigned.");
    std::int32_t best = 0;
    angle = std::fabs(tagCloudElements[0]->getAngleAwayFromUser());
    for (std::size_t i = 1; i < tagCloudElements.size(); ++i) {
        const long double a = std::fabs(tagCloudElements[i]->getAngleAwayFromUser());
        if (a < angle) {
            angle = a;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

TTagCloudElement_text* TframeTagCloudViewer::getTagThatIsClosest()
{
    if (tagCloudElements.empty())
        return nullptr;
    long double angle = 0.0L;
    const std::int32_t index = indexOfFrontMostVector(angle);
    if (index < 0)
        return nullptr;
    auto* text = dynamic_cast<TTagCloudElement_text*>(tagCloudElements[static_cast<std::size_t>(index)].get());
    if (!text)
        throw EBrindleError("TframeTagCloudViewer.getTagThatIsClosest",
                            "The tag cloud element that is closest is not "
                            "a TTagCloudElement_text element.");
    return text;
}

void TframeTagCloudViewer::showSelectedTag(const TTagCloudElement_text& element)
{
    displayStatusMessage(selectedTagStatus(element.getTagText()));
    // A screen reader announces the selected tag as the display's description.
    const QString tag = toQString(element.getTagText());
    if (imgDisplay->accessibleDescription() != tag)
        imgDisplay->setAccessibleDescription(tag);
}

void TframeTagCloudViewer::displayStatusMessage(const std::string& text)
{
    const QString message = toQString(text);
    if (StatusBar1->currentMessage() != message)
        StatusBar1->showMessage(message);
}

// ---- Rendering ----

// The frame is already at the display's size: it only has to reach the screen.
void TframeTagCloudViewer::renderSphere()
{
    postRefreshMessage();
}

// A lost refresh needs no report: the next frame posts another.
void TframeTagCloudViewer::postRefreshMessage()
{
    postWindowMessage(this, WM_REFRESH, 0, 0);
}

bool TframeTagCloudViewer::windowMessageEvent(TWindowMessageEvent& message)
{
    if (message.message() == WM_REFRESH) {
        WMRefresh();
        return true;
    }
    return TFrame::windowMessageEvent(message);
}

void TframeTagCloudViewer::WMRefresh()
{
    const QRect changed = repaintSphere();
    // Only what the frames changed goes to the screen, unless the display's pixels are not its
    // picture's (a scaled screen).
    if (imgDisplay->pixelSize() == imgDisplay->size())
        imgDisplay->repaint(changed);
    else
        imgDisplay->repaint();
}

// The display takes the last frame's picture, which follows the display's size, as it is: the
// pixels are shared, not copied, and the next frame is composed on another picture. Gives what
// the screen has to take again.
QRect TframeTagCloudViewer::repaintSphere()
{
    if (isUpdating) {
        qCDebug(lcTagCloud) << "(TframeTagCloudViewer.repaintSphere) sphere update already in progress. Exiting.";
        return {};
    }
    const QImage& frame = m_compositor.picture();
    if (!m_compositor.hasFrame() || frame.isNull() || frame.size() != imgDisplay->pixelSize())
        return {};
    QRect changed = m_compositor.takeChangedRect();
    if (imgDisplay->picture().size() != frame.size())
        changed = frame.rect();
    imgDisplay->picture() = frame;
    return changed;
}

} // namespace brindle
