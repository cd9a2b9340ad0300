// Starts the program: the application, the fonts, the tables folder, and the main window.
#include <QApplication>
#include <QDir>

#include "app/tables_folder.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/save_file.h"
#include "ui/main/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    alpharange::SetYieldHook(alpharange::platform::DoEvents);
    const QString exeDir = QCoreApplication::applicationDirPath();
    alpharange::platform::SetSaveStartFolder(QDir::currentPath(),
                                             alpharange::FoldersNotToSaveIn(exeDir));
    alpharange::SetListedTablesFolder(alpharange::WindowTablesFolder(exeDir));

    auto& form = alpharange::platform::Instance<alpharange::Form1>::Get();  // loads it
    form.show();
    return app.exec();
}
