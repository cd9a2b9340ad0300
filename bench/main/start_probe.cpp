// Starts as the program does, shows the main window and quits as soon as it is shown. With
// "--go" it first picks the first element table and runs GO. For timing the start and for
// measuring peak memory; it is a bench tool, not the program.
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "app/tables_folder.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "ui/main/form1.h"

int main(int argc, char* argv[]) {
    const bool go = argc > 1 && std::strcmp(argv[1], "--go") == 0;
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    alpharange::SetYieldHook(alpharange::platform::DoEvents);
    alpharange::UseBundledTablesIfNeeded(QCoreApplication::applicationDirPath());

    auto& form = alpharange::platform::Instance<alpharange::Form1>::Get();
    form.show();
    QTimer::singleShot(0, [&] {
        if (go && form.File1->ListCount() > 0) {
            form.File1->SetListIndex(0);
            form.Command2_Click();
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
