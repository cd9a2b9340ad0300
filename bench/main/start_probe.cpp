// Starts as the program does, shows the main window and quits as soon as it is shown. With
// "--go" it first picks the first element table and runs GO. With "--time-first-go" it lets the
// shown window paint, then picks the first element table, runs GO with what it paints, and
// writes the nanoseconds that took to standard output. For timing the start and the first GO,
// and for measuring peak memory; it is a bench tool, not the program.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/tables_folder.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "ui/main/form1.h"

int main(int argc, char* argv[]) {
    const bool go = argc > 1 && std::strcmp(argv[1], "--go") == 0;
    const bool timeGo = argc > 1 && std::strcmp(argv[1], "--time-first-go") == 0;
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    alpharange::SetListedTablesFolder(
        alpharange::WindowTablesFolder(QCoreApplication::applicationDirPath()));

    auto& form = alpharange::platform::Instance<alpharange::Form1>::Get();
    form.show();
    QTimer::singleShot(0, [&] {
        if (timeGo) {
            alpharange::platform::DoEvents();  // the window painted, as it is before anyone can
                                               // press GO
            if (form.elementList->ListCount() == 0) {
                QCoreApplication::exit(1);
                return;
            }
            form.elementList->SetListIndex(0);
            alpharange::platform::DoEvents();
            const auto start = std::chrono::steady_clock::now();
            form.Command2_Click();
            alpharange::platform::DoEvents();  // the list and the new chart window painted
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            std::printf("%lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
        } else if (go && form.elementList->ListCount() > 0) {
            form.elementList->SetListIndex(0);
            form.Command2_Click();
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
