// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "common/Version.h"
#include "common/gui/QtBridge.h"
#include "help/gui/RtfReader.h"

namespace brindle {
namespace {

// The panels' documents as the program ships them: seeded into the help folder, assembled and
// read, with no directive or placeholder left.
class ShippedDocumentsTest : public HelpFolderTest
{
};

TEST_F(ShippedDocumentsTest, AssembleAndFitThePanels)
{
    seedHelpDocuments(BRINDLE_HELP_DEFAULTS_DIR);
    const std::vector<std::pair<std::string, std::string>> panels = {
        {"frmMainSorrel-frameHelpInstructionsLite_cloud.rtf", "Steer:"},
        {"frmMainSorrel-frameHelpInstructionsLite_list.rtf", "Score (%):"},
    };
    for (const auto& [name, firstWords] : panels) {
        const std::string assembled = processHelpDocument(helpPath(name), {}, kHelpFolder, false);
        // No directive or placeholder is left; "Score (%)" is the only percent sign.
        EXPECT_EQ(ReplaceString(assembled, "(%)", "").find('%'), std::string::npos) << assembled;

        QTextDocument document;
        setRtfText(document, assembled);
        const std::string text = toStdString(document.toPlainText());
        EXPECT_EQ(text.rfind(firstWords, 0), 0u) << text;
        EXPECT_NE(text.find("Ctrl+click this box to reload it, Shift+click to edit it. " + exeFileNameOnly() + " "
                            + getEXEVersionInfoAsString({}) + "; for help see the README's \"Getting help\" section."),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    }
}

} // namespace
} // namespace brindle
