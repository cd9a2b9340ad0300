// Starts the program: the application, the fonts, the tables folder, and the main window.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "app/tables_folder.h"
#include "data/table_reader.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/save_file.h"
#include "platform/saved_state.h"
#include "ui/main/form1.h"

#ifndef ALPHARANGE_VERSION
#define ALPHARANGE_VERSION "0"
#endif

namespace {

constexpr const char* kHelp = R"(usage: alpharange [--help | --version] [Qt options]

The AlphaRange windows: stopping powers and ranges of helium ions (alpha
particles) in the bundled tables and the user's own, their curves, and the
range, energy loss and straggling of an ion through a stack of layers.

It lists the user's own tables from $XDG_DATA_HOME/alpharange/tables (default
~/.local/share/alpharange/tables) beside those of the folder it is started in,
when that has qe or qec table folders, else beside the bundled tables;
ALPHARANGE_TABLES=DIR lists that one folder alone. The material and the
energy used last are kept in $XDG_CONFIG_HOME/alpharange/state.json (default
~/.config/alpharange/state.json) and chosen again at the next start.

Options:
  --help       this text
  --version    the version
  Qt's own options (-platform, -style, -reverse, ...) are passed on to Qt.

Exit codes: 0 once the last window is closed; other codes when the windows
cannot start (no display: Qt says why).

example: QT_SCALE_FACTOR=2 alpharange
)";

// --help and --version are answered before the windows start, so they work without a display.
// Any other argument is left to Qt.
int AnswerHelpOrVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("alpharange %s\n", ALPHARANGE_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const int answered = AnswerHelpOrVersion(argc, argv); answered >= 0) return answered;
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    const QString exeDir = QCoreApplication::applicationDirPath();
    alpharange::platform::SetSaveStartFolder(QDir::currentPath(),
                                             alpharange::FoldersNotToSaveIn(exeDir));
    const alpharange::WindowTables tables = alpharange::WindowTablesOf(exeDir);
    alpharange::SetListedTablesFolder(tables.folder);
    alpharange::SetListedTablesSources(tables.sources.line, tables.sources.folders);
    alpharange::platform::SetSavedStateFile(alpharange::platform::DefaultSavedStateFile());

    auto& form = alpharange::platform::Instance<alpharange::Form1>::Get();  // loads it
    form.show();
    return app.exec();
}
