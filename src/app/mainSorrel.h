#pragma once

#include <QWidget>

class QShowEvent;

namespace brindle {

class TframeHelpInstructionsLite;
class TframeTagCloudViewer;

// The main window. Today it holds the two views with their help panels and the tag cloud
// viewer; the login, the search terms and the commands join it next.
class TfrmMainSorrel : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMainSorrel(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeCloudTab();
    QWidget* makeListTab();

    bool m_framesStarted = false;
};

} // namespace brindle
