#pragma once

#include <QWidget>

namespace brindle {

// The main window.
class TfrmMainSorrel : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMainSorrel(QWidget* parent = nullptr);
};

} // namespace brindle
