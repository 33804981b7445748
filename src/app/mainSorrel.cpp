#include "app/mainSorrel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brindle {

TfrmMainSorrel::TfrmMainSorrel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMainSorrel"));
    setWindowTitle(QStringLiteral("Brindle"));
    resize(960, 640);
    // The window's controls are still being built; until then it points at the command line.
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("The search window is being built. Meanwhile \"brindle search\" runs the same "
                               "search from a terminal (see \"brindle --help\")."),
                            this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
}

} // namespace brindle
