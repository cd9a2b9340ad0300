#include "platform/open_file.h"

#include <QFileDialog>

#include "platform/save_file.h"

namespace alpharange::platform {
namespace {

OpenFileChooser& Chooser() {
    static OpenFileChooser chooser;
    return chooser;
}

}  // namespace

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) {
    if (Chooser()) return Chooser()(caption);
    return QFileDialog::getOpenFileName(parent, caption, SaveFolder(), filter);
}

void SetOpenFileChooser(OpenFileChooser chooser) { Chooser() = std::move(chooser); }

}  // namespace alpharange::platform
