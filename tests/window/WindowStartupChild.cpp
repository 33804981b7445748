// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the window program with every message box answered at once, then prints the texts of the
// boxes it answered and ends with the program's exit code: for the tests of a start-up that ends
// the program.

#include <iostream>

#include "common/gui/MessageBox.h"
#include "window/WindowProgram.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    brindle::MessageBox::setNextAnswer(QMessageBox::Ok);
    const int exitCode = brindle::runWindowProgram(argc, argv);
    for (const QString& text : brindle::MessageBox::takeAnsweredTexts())
        std::cout << text.toStdString() << '\n';
    return exitCode;
}
